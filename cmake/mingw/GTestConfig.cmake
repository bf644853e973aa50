# GoogleTest for the cross build: compiled from the sources of Debian's
# googletest package with the cross compiler, instead of a prebuilt library.
if(NOT TARGET GTest::gtest)
  set(COLVANE_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest sources")
  if(NOT EXISTS ${COLVANE_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${COLVANE_GTEST_SOURCE}; install googletest")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${COLVANE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
set(GTest_FOUND TRUE)
