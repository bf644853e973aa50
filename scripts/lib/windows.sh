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

# Ends the Wine that start_wine started and removes its prefix, and the
# folder that its wineserver made in the temporary folder: wine-XXXXXX/
# server-DEVICE-INODE, named after the prefix (both numbers in hex).
stop_wine() {
  [ -n "${COLVANE_WINE_PREFIX:-}" ] || return 0
  local server server_dir
  server="server-$(stat -c %D "$COLVANE_WINE_PREFIX")-$(printf '%x' "$(stat -c %i "$COLVANE_WINE_PREFIX")")"
  WINEPREFIX="$COLVANE_WINE_PREFIX" wineserver -k 2>/dev/null || true
  WINEPREFIX="$COLVANE_WINE_PREFIX" wineserver -w 2>/dev/null || true
  rm -rf "$COLVANE_WINE_PREFIX"
  for server_dir in "${TMPDIR:-/tmp}"/wine-*/"$server"; do
    [ -d "$server_dir" ] || continue
    rm -rf "$server_dir"
    rmdir "$(dirname "$server_dir")" 2>/dev/null || true
  done
  COLVANE_WINE_PREFIX=
}

# Configures and builds the Windows programs into $COLVANE_WINDOWS_BUILD
# (extra arguments go to cmake): colvane-cli.exe, the window colvane.exe, and
# the tests. The window's driver, colvane_window_tests, is built on request.
build_windows() {
  cmake -S "$COLVANE_ROOT" -B "$COLVANE_WINDOWS_BUILD" -G Ninja -DCOLVANE_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$COLVANE_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DCOLVANE_BUILD_UI=OFF "$@" >/dev/null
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

# Fails unless a Windows program carries its resources: the application icon
# (each PNG of src/ui/icons as it is), a version resource of the given version
# and a manifest that asks for long paths and Common Controls 6 and sets no
# code page of its own. DIR is an empty folder for the extracted resources.
# Needs icoutils and libxml2-utils.
check_windows_resources() {
  local program="$1" version="$2" dir="$3" name png size pair key value
  name="$(basename "$program" .exe)"
  mkdir -p "$dir/icon"
  wrestool -x --type=14 "$program" >"$dir/icon.ico"
  icotool -x -o "$dir/icon" "$dir/icon.ico" || die "$program carries no icon"
  for png in "$COLVANE_ROOT"/src/ui/icons/colvane-*.png; do
    size="${png##*-}"
    size="${size%.png}"
    cmp -s "$png" "$dir/icon/icon_"*"_${size}x${size}x32.png" ||
      die "the icon of $program lacks $(basename "$png") as it is now; run scripts/make-icons"
  done

  # The strings of the version resource come as key, value, key, value...
  wrestool -x --raw --type=16 "$program" | strings -el >"$dir/version.txt"
  # CompanyName and LegalCopyright are the same in every program.
  for pair in ProductName=Colvane "ProductVersion=$version" "FileVersion=$version" \
    "OriginalFilename=$name.exe" "CompanyName=The Colvane developers" \
    "LegalCopyright=$(grep -m 1 '^Copyright (c) ' "$COLVANE_ROOT/LICENSE"), MIT licence"; do
    key="${pair%%=*}" value="${pair#*=}"
    [ "$(awk -v key="$key" 'previous == key { print; exit } { previous = $0 }' "$dir/version.txt")" = "$value" ] ||
      die "the version resource of $program lacks $key $value"
  done

  wrestool -x --raw --type=24 --name=1 "$program" >"$dir/manifest.xml"
  xmllint --noout "$dir/manifest.xml" || die "$program carries no manifest, or one that is not XML"
  # Each query with its answer: the element names, whatever their namespace.
  while IFS='|' read -r query value meaning; do
    [ "$(xmllint --xpath "$query" "$dir/manifest.xml")" = "$value" ] ||
      die "the manifest of $program $meaning"
  done <<'QUERIES'
string(//*[local-name()='longPathAware'])|true|does not ask for long paths
count(//*[local-name()='dependentAssembly']/*[@name='Microsoft.Windows.Common-Controls' and @version='6.0.0.0'])|1|does not ask for Common Controls 6
count(//*[local-name()='activeCodePage'])|0|sets a code page: the reports are written in the ANSI code page
QUERIES
}

# Runs the window's driver, colvane_window_tests.exe ($2; more arguments go
# to it), under the Wine of start_wine on a virtual display. The folder of its
# long runs, thousands of files, is made here in the folder $1: Wine itself
# creates files in a large folder slowly.
run_window_tests() {
  local work="$1" driver="$2" long_run
  shift 2
  long_run="$work/long-run"
  mkdir -p "$long_run"
  # One tee writes its input into thousands of files, where a cp for each would take long.
  (cd "$long_run" && seq -f "d_%g.srd" 100000 119999 |
    xargs -n 2000 sh -c 'tee "$@" <"$0" >/dev/null' "$COLVANE_ROOT/examples/d_department.srd")
  COLVANE_LONG_RUN_FOLDER="$(winepath -w "$long_run" 2>/dev/null)" \
    xvfb-run -a -s "-screen 0 1280x1024x24" wine "$driver" "$@"
}
