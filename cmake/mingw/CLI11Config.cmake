# CLI11 for the cross build: the header-only library that Debian's
# libcli11-dev installs, copied into the build tree so that the cross
# compiler sees the CLI headers and no other host header.
if(NOT TARGET CLI11::CLI11)
  set(COLVANE_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11 headers")
  if(NOT EXISTS ${COLVANE_CLI11_HEADERS}/CLI.hpp)
    message(FATAL_ERROR "No CLI11 headers in ${COLVANE_CLI11_HEADERS}; install libcli11-dev")
  endif()
  set(colvane_cli11_include ${CMAKE_BINARY_DIR}/cli11-include)
  file(COPY ${COLVANE_CLI11_HEADERS} DESTINATION ${colvane_cli11_include})
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                                ${colvane_cli11_include})
endif()
set(CLI11_FOUND TRUE)
