# The manual pages of the Linux programs (packaging/man/), gzipped as Debian
# installs them into share/man/man1. colvane-cli.1 is made from the program's
# own --help by Debian's help2man, so its options and exit statuses never
# drift from the code; colvane.1 is written by hand (a test holds its options
# against the window's --help). Both share the FILES section of
# packaging/man/files.h2m.
set(COLVANE_MAN_PAGES "AUTO" CACHE STRING "Make the manual pages: ON, OFF or AUTO (when help2man is found)")
if(COLVANE_MAN_PAGES)
  find_program(COLVANE_HELP2MAN help2man)
  find_program(COLVANE_GZIP gzip)
  if(NOT COLVANE_HELP2MAN OR NOT COLVANE_GZIP)
    if(COLVANE_MAN_PAGES STREQUAL "AUTO")
      message(STATUS "help2man or gzip not found: the manual pages are not made")
      return()
    endif()
    message(FATAL_ERROR "The manual pages need help2man and gzip; install them")
  endif()

  set(colvane_man_source ${PROJECT_SOURCE_DIR}/packaging/man)
  set(colvane_man ${PROJECT_BINARY_DIR}/man)
  set(colvane_man_pages "")

  if(TARGET colvane-cli)
    add_custom_command(
      OUTPUT ${colvane_man}/colvane-cli.1.gz
      COMMAND ${COLVANE_HELP2MAN} --no-info --version-string=${PROJECT_VERSION}
              "--name=list the result columns of PowerBuilder DataWindow exports"
              --include=${colvane_man_source}/colvane-cli.h2m
              --include=${colvane_man_source}/files.h2m
              --output=${colvane_man}/colvane-cli.1 $<TARGET_FILE:colvane-cli>
      # The exit statuses that end --help are a section of their own in a manual page.
      COMMAND sed -i "s/^\\.SS \"Exit status:\"$/.SH \"EXIT STATUS\"/" ${colvane_man}/colvane-cli.1
      COMMAND ${COLVANE_GZIP} -9nf ${colvane_man}/colvane-cli.1
      DEPENDS colvane-cli ${colvane_man_source}/colvane-cli.h2m ${colvane_man_source}/files.h2m
      COMMENT "Making the manual page of colvane-cli with help2man"
      VERBATIM)
    list(APPEND colvane_man_pages ${colvane_man}/colvane-cli.1.gz)
  endif()

  if(TARGET colvane)
    # files.h2m less its section line; the date honours SOURCE_DATE_EPOCH, as help2man does.
    file(READ ${colvane_man_source}/files.h2m COLVANE_MAN_FILES)
    string(REGEX REPLACE "^\\[FILES\\]\n" "" COLVANE_MAN_FILES "${COLVANE_MAN_FILES}")
    string(TIMESTAMP COLVANE_MAN_DATE "%B %Y")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${colvane_man_source}/files.h2m)
    configure_file(${colvane_man_source}/colvane.1.in ${colvane_man}/colvane.1 @ONLY)
    add_custom_command(
      OUTPUT ${colvane_man}/colvane.1.gz
      COMMAND ${COLVANE_GZIP} -9nc ${colvane_man}/colvane.1 > ${colvane_man}/colvane.1.gz
      DEPENDS ${colvane_man}/colvane.1
      VERBATIM)
    list(APPEND colvane_man_pages ${colvane_man}/colvane.1.gz)
  endif()

  add_custom_target(colvane_man_pages ALL DEPENDS ${colvane_man_pages})
  install(FILES ${colvane_man_pages} DESTINATION share/man/man1)
endif()
