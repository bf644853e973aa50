# Installable packages through CPack: a .deb of the window and colvane-cli on
# Linux, a .zip of colvane.exe, colvane-cli.exe and a short readme in the Windows build.
#   cpack --config <build>/CPackConfig.cmake
# scripts/package builds both.

if(TARGET colvane AND NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/colvane.desktop DESTINATION share/applications)
endif()
if(WIN32)
  # CR LF line ends, for every Windows editor.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt
                 ${PROJECT_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/README.txt DESTINATION .)
endif()

set(CPACK_PACKAGE_NAME colvane)
set(CPACK_PACKAGE_VENDOR "Colvane")
set(CPACK_PACKAGE_CONTACT "Colvane developers <colvane@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lists the result columns of PowerBuilder DataWindow exports")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME colvane-${PROJECT_VERSION}-win64)
else()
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
