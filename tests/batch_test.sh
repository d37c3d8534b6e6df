#!/bin/sh
# Runs the README's recipe for converting a whole folder on a few tapes, TAP
# and TZX files, malformed ones among them, and checks the listings and the
# failures named.
#
#   batch_test.sh <folder of tapelist> <README.md> <folder of test tapes>
set -eu
tool_dir=$(cd "$1" && pwd) readme=$2 tapes=$(cd "$3" && pwd)
test -x "$tool_dir/tapelist"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

recipe=$(awk '/^## Converting a whole folder/ { section = 1 }
              section && /^```sh/ { block = 1; next }
              block && /^```/ { exit }
              block { print }' "$readme")
test -n "$recipe"

# Writes the bytes given as decimal numbers.
put_bytes() {
    for byte; do
        printf "\\$(printf %03o "$byte")"
    done
}
# Writes the TZX image of the TAP file $1: the TZX header, a text block,
# the first TAP block as standard speed data and the others as turbo speed
# data, each with the bytes of the TAP block as they are.
tzx_of_tap() {
    tap=$1 size=$(wc -c <"$1") offset=0 block=1
    printf 'ZXTape!\032\001\024'
    text="made from $(basename "$tap")"
    put_bytes 48 ${#text}
    printf %s "$text"
    while [ "$offset" -lt "$size" ]; do
        # shellcheck disable=SC2046
        set -- $(od -An -tu1 -j "$offset" -N 2 "$tap")
        length=$(($1 + 256 * $2))
        if [ "$block" = 1 ]; then
            # ID 10, a pause of 1000 ms, the TAP block's length
            put_bytes 16 232 3 "$1" "$2"
        else
            # ID 11: pilot, sync and bit pulses of a loader twice the ROM's
            # speed, the pilot's length, 8 bits used in the last byte, no
            # pause, the length in three bytes
            put_bytes 17 60 4 78 1 111 1 172 1 88 3 151 12 8 0 0 "$1" "$2" 0
        fi
        tail -c "+$((offset + 3))" "$tap" | head -c "$length"
        offset=$((offset + 2 + length)) block=$((block + 1))
    done
}

mkdir -p "$scratch/tapes/deep/er" "$scratch/tapes/with space" "$scratch/tmp"
cp "$tapes/guess.tap" "$scratch/tapes/"
cp "$tapes/pattern.tap" "$scratch/tapes/deep/er/PATTERN.TAP"
cp "$tapes/inventory.tap" "$scratch/tapes/with space/inventory.tap"
# Two programs on one tape: both listed.
cat "$tapes/guess.tap" "$tapes/inventory.tap" > "$scratch/tapes/two.tap"
cat "$tapes/guess.tapelist" "$tapes/inventory.tapelist" > "$scratch/two.lst"
printf '\023\000\000\003' > "$scratch/tapes/deep/bad.tap"
# The same game as a TZX file beside its TAP file: each gets a listing.
tzx_of_tap "$tapes/guess.tap" > "$scratch/tapes/guess.tzx"
# A direct recording after the program is left out; the listing is whole.
{ tzx_of_tap "$tapes/pattern.tap"; put_bytes 21 79 0 0 0 8 3 0 0 255 0 255; } \
    > "$scratch/tapes/deep/er/PATTERN.TZX"
# Cut inside the program's data: listed as far as it goes, as the TAP file
# cut at the same byte is.
without_last_10_bytes() {
    head -c "$(($(wc -c <"$1") - 10))" "$1"
}
tzx_of_tap "$tapes/inventory.tap" > "$scratch/inventory.tzx"
without_last_10_bytes "$scratch/inventory.tzx" > "$scratch/tapes/with space/cut.tzx"
without_last_10_bytes "$tapes/inventory.tap" > "$scratch/cut.tap"
"$tool_dir/tapelist" "$scratch/cut.tap" "$scratch/cut.lst" 2>/dev/null || test $? = 13
# A TAP file named as a TZX file: read as the TAP file it is.
cp "$tapes/guess.tap" "$scratch/tapes/deep/tap.tzx"
# A ZIP archive is no tape, and not taken for one.
printf 'PK\005\006%018d' 0 | tr 0 '\000' > "$scratch/tapes/deep/empty.tzx"

cd "$scratch"
find tapes -type f | LC_ALL=C sort > tapes-before
status=0
failures=$(PATH="$tool_dir:$PATH" TMPDIR=$scratch/tmp sh -c "$recipe" 2>/dev/null) || status=$?
test "$status" = 123

cmp tapes/guess.tap.bas "$tapes/guess.tapelist"
cmp tapes/guess.tzx.bas "$tapes/guess.tapelist"
cmp tapes/deep/er/PATTERN.TAP.bas "$tapes/pattern.tapelist"
cmp tapes/deep/er/PATTERN.TZX.bas "$tapes/pattern.tapelist"
cmp "tapes/with space/inventory.tap.bas" "$tapes/inventory.tapelist"
cmp "tapes/with space/cut.tzx.bas" cut.lst
cmp tapes/two.tap.bas two.lst
cmp tapes/deep/tap.tzx.bas "$tapes/guess.tapelist"
test ! -s tapes/deep/bad.tap.bas
test ! -s tapes/deep/empty.tzx.bas

# One line for each tape that fails, the tapes in any order.
test "$(echo "$failures" | LC_ALL=C sort)" = "$(printf '%s\n' \
    'tapes/deep/bad.tap: tapelist exit status 13' \
    'tapes/deep/empty.tzx: tapelist exit status 13' \
    'tapes/deep/er/PATTERN.TZX: tapelist exit status 6' \
    'tapes/with space/cut.tzx: tapelist exit status 13')"

# Nothing is left but the tapes and their listings: no TAP file of a TZX
# file beside it, none in the temporary folder.
find tapes -type f ! -name '*.bas' | LC_ALL=C sort | cmp - tapes-before
test -z "$(ls tmp)"
echo "listed 5 TAP and 5 TZX files; failures named:"
echo "$failures"
