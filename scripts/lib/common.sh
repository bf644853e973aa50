# Shared by the project's scripts: where things are, and installing what is missing.
# shellcheck shell=bash

COLVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
COLVANE_BUILD="${COLVANE_BUILD:-$COLVANE_ROOT/build}"
# The real exports (corpus/), libraries (libraries/) and solutions (solutions/)
# that some tests, the benchmark and the fuzzer read; the tests take the same
# variable and the same default.
COLVANE_SHARED="${COLVANE_SHARED:-$COLVANE_ROOT/../shared}"

# Debian packages every build needs (libsqlite3-dev for the tests only:
# SQLite's parser checks the SQL the PBSELECT queries are written as).
COLVANE_BUILD_PACKAGES=(cmake ninja-build g++ libgtest-dev libcli11-dev nlohmann-json3-dev libpugixml-dev libsqlite3-dev)
# The window program and its tests on a real X server.
COLVANE_UI_PACKAGES=(qt6-base-dev xvfb xauth)

say() { printf '==> %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Installs the named Debian packages that are not installed yet.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  command -v apt-get >/dev/null 2>&1 ||
    die "apt-get is not available; install these packages by hand: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || die "need root or sudo to install: ${missing[*]}"
    sudo=(sudo)
  fi
  say "installing ${missing[*]}"
  # Another installer (an unattended upgrade, a second build) may hold dpkg's
  # lock for a while: wait for it rather than fail.
  local lock_wait=(-o DPkg::Lock::Timeout=600)
  "${sudo[@]}" apt-get "${lock_wait[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${lock_wait[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}"
}

# Configures and builds the project into $COLVANE_BUILD, with warnings as
# errors (extra arguments go to cmake). COLVANE_TARGETS, when set, names the
# targets to build instead of all of them.
# The test builds keep line tables (-g1) for backtraces, not full debug
# information, which takes a third of the compile time; COLVANE_OPTIMIZE
# overrides the level (the sanitizer builds take -O1, which halves theirs).
build_project() {
  cmake -S "$COLVANE_ROOT" -B "$COLVANE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=${COLVANE_OPTIMIZE:--O2} -g1 -DNDEBUG" \
    -DCOLVANE_WERROR=ON "$@" >/dev/null
  local targets=()
  for target in ${COLVANE_TARGETS:-}; do targets+=(--target "$target"); done
  cmake --build "$COLVANE_BUILD" "${targets[@]}"
}

# Where the session has no runtime folder (XDG_RUNTIME_DIR is not set), Qt
# makes one in the temporary folder and leaves it there; this gives the
# programs started from here one inside the folder DIR instead, which the
# caller removes.
use_runtime_dir_in() {
  [ -z "${XDG_RUNTIME_DIR:-}" ] || return 0
  export XDG_RUNTIME_DIR="$1/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# A temporary copy of examples/, so that a run never writes into the work tree.
copy_examples() {
  local dir
  dir="$(mktemp -d "${TMPDIR:-/tmp}/colvane-examples.XXXXXX")"
  cp -R "$COLVANE_ROOT/examples/." "$dir/"
  printf '%s\n' "$dir"
}

# Runs ctest with the arguments given and, when scripts/test asked for them
# ($COLVANE_TEST_SKIPS names a file), adds a line for each test that skipped
# itself to that file: the test's name, a TAB and the reason it gave, up to
# the reason's first ":" ("no ../shared"). Its status is ctest's.
ctest_noting_skips() {
  local junit status=0
  junit="$(mktemp "${TMPDIR:-/tmp}/colvane-ctest.XXXXXX")"
  ctest "$@" --output-junit "$junit" || status=$?
  if [ -n "${COLVANE_TEST_SKIPS:-}" ] && [ -s "$junit" ]; then
    # A skipped test's output has "FILE:LINE: Skipped", then the reason.
    awk '
      /<testcase / {
        skipped = /status="notrun"/
        match($0, /name="[^"]*"/)
        name = substr($0, RSTART + 6, RLENGTH - 7)
        reason = ""; next_is_reason = 0
      }
      skipped && next_is_reason { reason = $0; sub(/:.*/, "", reason); next_is_reason = 0 }
      skipped && /: Skipped$/ { next_is_reason = 1 }
      skipped && /<\/testcase>/ {
        if (reason == "" || reason ~ /^\[/) reason = "no reason given"
        printf "%s\t%s\n", name, reason
        skipped = 0
      }' "$junit" >>"$COLVANE_TEST_SKIPS"
  fi
  rm -f "$junit"
  return "$status"
}

# ", 5 skipped: no ../shared" for the file of ctest_noting_skips, counting each
# test once however many steps skipped it, the reasons by how often they were
# given (with their counts where there are several); nothing when no test skipped.
skip_summary() {
  local file="$1" count kinds
  count="$(cut -f1 "$file" | sort -u | wc -l)"
  [ "$count" -gt 0 ] || return 0
  kinds="$(sort -u "$file" | cut -f2 | sort -u | wc -l)"
  printf ', %d skipped: ' "$count"
  sort -u "$file" | cut -f2 | sort | uniq -c | sort -k1,1rn -k2 |
    awk -v kinds="$kinds" '
      { n = $1; sub(/^ *[0-9]+ /, "")
        printf "%s%s", (NR > 1 ? ", " : ""), (kinds > 1 ? $0 " (" n ")" : $0) }'
}
