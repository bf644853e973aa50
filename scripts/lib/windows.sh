# The Windows cross build and the Wine it runs under; shared by the scripts
# that build or test the Windows programs. Source common.sh first.
# shellcheck shell=bash

COLVANE_WINDOWS_BUILD="${COLVANE_WINDOWS_BUILD:-$COLVANE_ROOT/build-windows}"
COLVANE_WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64 googletest libcli11-dev nlohmann-json3-dev)
COLVANE_WINE_PACKAGES=(wine wine64)

# Starts a Wine of our own in a temporary prefix; the caller runs stop_wine
# when it exits. Dot-files are shown as ordinary files, as Windows itself has
# them; without this Wine would mark them hidden.
start_wine() {
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  COLVANE_WINE_PREFIX="$(mktemp -d "${TMPDIR:-/tmp}/colvane-wine.XXXXXX")"
  export WINEPREFIX="$COLVANE_WINE_PREFIX"
  say "starting Wine in $WINEPREFIX"
  wineserver -p
  wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1 ||
    die "Wine does not start"
}

# Ends the Wine that start_wine started and removes its prefix.
stop_wine() {
  [ -n "${COLVANE_WINE_PREFIX:-}" ] || return 0
  WINEPREFIX="$COLVANE_WINE_PREFIX" wineserver -k 2>/dev/null || true
  WINEPREFIX="$COLVANE_WINE_PREFIX" wineserver -w 2>/dev/null || true
  rm -rf "$COLVANE_WINE_PREFIX"
  COLVANE_WINE_PREFIX=
}

# Configures and builds the Windows programs into $COLVANE_WINDOWS_BUILD
# (extra arguments go to cmake). The window is not part of it.
build_windows() {
  cmake -S "$COLVANE_ROOT" -B "$COLVANE_WINDOWS_BUILD" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$COLVANE_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOLVANE_BUILD_UI=OFF "$@" >/dev/null
  cmake --build "$COLVANE_WINDOWS_BUILD"
}

# Fails when a Windows program needs a MinGW DLL beside it.
check_static() {
  local program="$1" dlls
  dlls="$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')"
  if grep -Eiq '^(libstdc\+\+|libgcc|libwinpthread)' <<<"$dlls"; then
    die "$program needs MinGW DLLs: $(tr '\n' ' ' <<<"$dlls")"
  fi
}
