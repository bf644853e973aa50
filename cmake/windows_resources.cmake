# The Windows resources of the programs: the icon, the version resource and
# the application manifest (packaging/windows/), compiled by the resource
# compiler of the toolchain: MinGW's windres in the cross build, rc.exe with
# Visual Studio. Included from the top directory of a Windows build only.
#
#   colvane_add_windows_resources(TARGET DESCRIPTION "what the program is" [ICON file.ico])
#
# DESCRIPTION is the version resource's FileDescription (Explorer shows it)
# and the manifest's description; ICON defaults to the application icon.
enable_language(RC)

set(COLVANE_WINDOWS_RESOURCES ${PROJECT_SOURCE_DIR}/packaging/windows)
set(COLVANE_APPLICATION_ICON ${PROJECT_SOURCE_DIR}/src/ui/icons/colvane.ico)

function(colvane_add_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;ICON" "")
  if(NOT arg_DESCRIPTION)
    message(FATAL_ERROR "colvane_add_windows_resources(${target}): DESCRIPTION is missing")
  endif()
  if(NOT arg_ICON)
    set(arg_ICON ${COLVANE_APPLICATION_ICON})
  endif()
  get_target_property(colvane_rc_name ${target} OUTPUT_NAME)
  if(NOT colvane_rc_name)
    set(colvane_rc_name ${target})
  endif()
  set(colvane_rc_description ${arg_DESCRIPTION})
  set(colvane_rc_icon ${arg_ICON})

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(manifest ${dir}/${colvane_rc_name}.manifest)
  configure_file(${COLVANE_WINDOWS_RESOURCES}/program.manifest.in ${manifest} @ONLY)
  if(MSVC)
    # The linker of Visual Studio writes a manifest of its own; one listed
    # among the sources is merged into it instead of a second one in the .rc.
    set(colvane_rc_manifest "")
    target_sources(${target} PRIVATE ${manifest})
  else()
    set(colvane_rc_manifest "CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${manifest}\"")
  endif()
  configure_file(${COLVANE_WINDOWS_RESOURCES}/program.rc.in ${dir}/${colvane_rc_name}.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/${colvane_rc_name}.rc)
  # The resource compiler reads the icon and the manifest; a change to either
  # compiles the .rc again.
  set_source_files_properties(${dir}/${colvane_rc_name}.rc PROPERTIES
                              OBJECT_DEPENDS "${arg_ICON};${manifest}")
endfunction()
