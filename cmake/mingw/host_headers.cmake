# For the cross build's package configs of header-only libraries: the headers
# that a Debian package installs on the host, copied into the build tree so
# that the cross compiler sees that library's headers and no other host header.
#
#   colvane_host_headers(TARGET SETTING FOLDER FILE PACKAGE)
# makes the INTERFACE target TARGET from the headers in FOLDER, which the
# cache path SETTING (COLVANE_<NAME>_HEADERS) may point elsewhere; FOLDER must
# hold FILE, or the error names the Debian PACKAGE to install.
function(colvane_host_headers target setting folder file package)
  if(TARGET ${target})
    return()
  endif()
  set(${setting} ${folder} CACHE PATH "${target} headers")
  if(NOT EXISTS ${${setting}}/${file})
    message(FATAL_ERROR "No ${target} headers in ${${setting}}; install ${package}")
  endif()
  string(REGEX REPLACE "^COLVANE_(.*)_HEADERS$" "\\1" name ${setting})
  string(TOLOWER "${CMAKE_BINARY_DIR}/${name}-include" include)
  file(COPY ${${setting}} DESTINATION ${include})
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${include})
endfunction()
