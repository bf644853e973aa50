# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (posix
# thread model). The programs are linked statically, so they run without any
# MinGW DLL beside them; tests run under Wine.
#
#   cmake -S . -B build-windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCOLVANE_BUILD_UI=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(colvane_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${colvane_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${colvane_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${colvane_mingw}-windres)
set(CMAKE_STRIP /usr/bin/${colvane_mingw}-strip CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${colvane_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest and test discovery start the Windows programs through Wine.
find_program(COLVANE_WINE wine)
if(COLVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${COLVANE_WINE})
endif()

# GoogleTest is built from the sources Debian ships, and CLI11 and nlohmann-json
# are taken from the host's headers alone; all through package configs of the project's own.
set(GTest_DIR ${CMAKE_CURRENT_LIST_DIR}/mingw CACHE PATH "")
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/mingw CACHE PATH "")
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/mingw CACHE PATH "")
