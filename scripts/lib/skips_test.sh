#!/usr/bin/env bash
# The count of skipped tests that ends scripts/test: ctest_noting_skips on real
# tests that skip themselves for want of the shared data, run twice as two
# steps would, and skip_summary over what it noted. Takes the build folder.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build="${1:?usage: skips_test.sh BUILD}"
work="$(mktemp -d "${TMPDIR:-/tmp}/colvane-skips.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export COLVANE_TEST_SKIPS="$work/skips"
: >"$COLVANE_TEST_SKIPS"
skipping='^(Corpus\.EveryFolderIsListedWholeAndKnownFilesComeOutExactly|ReadPblLibrary\.RealLibrariesReadWhole)$'
for step in 1 2; do
  COLVANE_SHARED="$work/none" ctest_noting_skips --test-dir "$build" -R "$skipping" >/dev/null
done
printf 'Other.Test\tno python3\n' >>"$COLVANE_TEST_SKIPS"
got="$(skip_summary "$COLVANE_TEST_SKIPS")"
want=", 3 skipped: no ../shared (2), no python3 (1)"
[ "$got" = "$want" ] || die "skip_summary gave '$got', not '$want'; noted: $(cat "$COLVANE_TEST_SKIPS")"
: >"$COLVANE_TEST_SKIPS"
[ -z "$(skip_summary "$COLVANE_TEST_SKIPS")" ] || die "a summary with no skipped test"
echo "skip counting: $want"
