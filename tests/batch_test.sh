#!/bin/sh
# Runs the README's recipe for converting a whole folder on a few tapes, a
# malformed one among them, and checks the listings and the failures named.
#
#   batch_test.sh <folder of lystrel> <README.md> <folder of test tapes>
set -eu
tool_dir=$1 readme=$2 tapes=$(cd "$3" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

recipe=$(awk '/^## Converting a whole folder/ { section = 1 }
              section && /^```sh/ { block = 1; next }
              block && /^```/ { exit }
              block { print }' "$readme")
test -n "$recipe"

mkdir -p "$scratch/tapes/deep/er" "$scratch/tapes/with space"
cp "$tapes/guess.tap" "$scratch/tapes/"
cp "$tapes/pattern.tap" "$scratch/tapes/deep/er/PATTERN.TAP"
cp "$tapes/inventory.tap" "$scratch/tapes/with space/inventory.tap"
printf '\023\000\000\003' > "$scratch/tapes/deep/bad.tap"

cd "$scratch"
status=0
failures=$(PATH="$tool_dir:$PATH" sh -c "$recipe" 2>/dev/null) || status=$?
test "$status" = 123

cmp tapes/guess.bas "$tapes/guess.lst"
cmp tapes/deep/er/PATTERN.bas "$tapes/pattern.lst"
cmp "tapes/with space/inventory.bas" "$tapes/inventory.lst"
test "$failures" = "tapes/deep/bad.tap: exit status 13"
echo "converted 3 tapes; failures named: $failures"
