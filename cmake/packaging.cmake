# Installable packages through CPack: a .deb of the window and colvane-cli on
# Linux, a .zip of colvane.exe, colvane-cli.exe, a short readme and the
# licences in the Windows build.
#   cpack --config <build>/CPackConfig.cmake
# scripts/package builds both.

set(CPACK_PACKAGE_NAME colvane)
set(CPACK_PACKAGE_VENDOR "Colvane")
# The project, not a person, maintains the package.
set(CPACK_PACKAGE_CONTACT "Colvane developers <colvane@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lists the result columns of PowerBuilder DataWindow exports")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # CR LF line ends and a .txt name, so that a double click opens each in an
  # editor. Only the readme has @VARIABLES@ to fill in.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt
                 ${PROJECT_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
  set(colvane_windows_papers ${PROJECT_BINARY_DIR}/packaging/README.txt)
  foreach(paper IN ITEMS LICENSE THIRD_PARTY_NOTICES)
    configure_file(${PROJECT_SOURCE_DIR}/${paper} ${PROJECT_BINARY_DIR}/packaging/${paper}.txt
                   @ONLY NEWLINE_STYLE CRLF)
    list(APPEND colvane_windows_papers ${PROJECT_BINARY_DIR}/packaging/${paper}.txt)
  endforeach()
  install(FILES ${colvane_windows_papers} DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME colvane-${PROJECT_VERSION}-win64)
else()
  if(TARGET colvane)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/colvane.desktop DESTINATION share/applications)
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/man_pages.cmake)

  # Debian's machine-readable copyright file, with the text of LICENSE in the
  # form that format asks for: indented by one space, "." for an empty line.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE colvane_license_text)
  string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" colvane_license_text "${colvane_license_text}")
  string(REGEX REPLACE "\n+$" "" colvane_license_text "${colvane_license_text}")
  string(REPLACE "\n\n" "\n.\n" colvane_license_text "${colvane_license_text}")
  string(REPLACE "\n" "\n " colvane_license_text " ${colvane_license_text}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/deb-copyright.in
                 ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright ${PROJECT_SOURCE_DIR}/README.md
                ${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES
          DESTINATION share/doc/colvane)
  # The documents the README links to, where its links lead.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/formats.md ${PROJECT_SOURCE_DIR}/docs/reliability.md
                ${PROJECT_SOURCE_DIR}/docs/performance.md
          DESTINATION share/doc/colvane/docs)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_PACKAGE_DESCRIPTION "Colvane reads every DataWindow export (.srd) in a folder, takes each
DataWindow's name and the names of its result columns, and writes the reports
ex_cols.txt and FilesProcessed.txt into that folder. colvane is the window;
colvane-cli runs the same for scripts and build servers.")
  # The libraries the programs link decide the dependencies (dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
