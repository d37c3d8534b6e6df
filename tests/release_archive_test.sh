#!/bin/sh
# Checks the Windows release archive: its name, the files it holds, the
# documents' contents, that every link of its README leads to a file of the
# archive or a heading of the README, and that the programs in it convert:
# lystrel lists a tape, tzx2tap turns a TZX into that tape (and writes it
# to NUL as well), each program refuses an output that is its input, and
# tapelist lists both programs of a tape of two, TAP and TZX (each run by
# the emulator words given, such as wine). Given a build folder, makes the
# archive from it with cpack first, in a scratch folder.
#
#   release_archive_test.sh <build folder | archive.zip> <source folder> [<emulator>...]
set -eu
source=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ -d "$1" ]; then
    build=$(cd "$1" && pwd)
    version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
    test -n "$version"
    folder=lystrel-$version-win64
    (cd "$scratch" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null)
    zip=$scratch/package/$folder.zip
else
    zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    folder=$(basename "$zip" .zip)
    version=${folder#lystrel-}
    version=${version%-win64}
fi
shift 2
case $folder in
lystrel-*.*.*-win64) ;;
*)
    echo "not the name of a release archive: $folder.zip"
    exit 1
    ;;
esac
test -f "$zip"

programs="lystrel tzx2tap tapelist"
contents=$(cmake -E tar tf "$zip" | LC_ALL=C sort)
expected=$(for file in LICENSE.txt README.md $(for program in $programs; do echo "$program.exe $program.txt"; done); do
    echo "$folder/$file"
done | LC_ALL=C sort)
if [ "$contents" != "$expected" ]; then
    printf 'the archive holds:\n%s\ninstead of:\n%s\n' "$contents" "$expected"
    exit 1
fi
(cd "$scratch" && cmake -E tar xf "$zip")
cd "$scratch/$folder"
cmp LICENSE.txt "$source/LICENSE"

# The README is the project's, every section of it, and each of its links
# that is no web address leads to a file beside it in the archive or to a
# heading of the README itself (named as GitHub names a heading's anchor).
grep '^#' "$source/README.md" > "$scratch/headings"
grep '^#' README.md | cmp - "$scratch/headings"
sed '/^```/,/^```/d' README.md | sed -n 's/^#\{1,6\} //p' | tr '[:upper:]' '[:lower:]' |
    sed 's/[^a-z0-9 _-]//g; s/ /-/g' > "$scratch/anchors"
grep -o '](\([^)]*\))' README.md | sed 's/^](//; s/)$//' | while read -r address; do
    file=${address%%#*}
    anchor=${address#"$file"}
    case $file in
    *:*) continue ;;
    esac
    if [ -n "$file" ] && [ ! -f "$file" ]; then
        echo "README.md links to $address, and the archive holds no $file"
        exit 1
    fi
    if [ -z "$file" ] && ! grep -qx -- "${anchor#\#}" "$scratch/anchors"; then
        echo "README.md links to $address, and no heading of it has that anchor"
        exit 1
    fi
done

# Each manual as plain text: ASCII only (no overstrikes, no escape codes),
# the page of its program and of this version.
for program in $programs; do
    if LC_ALL=C grep -n '[^ -~]' "$program.txt"; then
        echo "$program.txt holds more than plain ASCII text"
        exit 1
    fi
    grep -q '^NAME$' "$program.txt"
    grep -q "^ *$program - " "$program.txt"
    grep -q "^lystrel $version " "$program.txt"
done
grep -q "lystrel - list the BASIC program saved in a ZX Spectrum tape image" lystrel.txt

cp "$source/tests/tapes/guess.tap" .
"$@" ./lystrel.exe guess.tap guess.bas
cmp guess.bas "$source/tests/tapes/guess.lst"

# Writes the TZX image of the TAP file $1: the header, then each of the
# tape's blocks as a standard speed block with a pause of 1000 ms.
tzx_of_tap() {
    size=$(wc -c < "$1") at=0
    printf 'ZXTape!\032\001\024'
    while [ "$at" -lt "$size" ]; do
        block_size=$(od -An -tu1 -j "$at" -N 2 "$1" | awk '{ print $1 + 256 * $2 + 2 }')
        printf '\020\350\003'
        tail -c +$((at + 1)) "$1" | head -c "$block_size"
        at=$((at + block_size))
    done
}

# The same tape as a TZX file.
tzx_of_tap guess.tap > guess.tzx
"$@" ./tzx2tap.exe guess.tzx guess-again.tap
cmp guess-again.tap guess.tap

# An output that is the input, by its own name or by another path to it, is
# refused with status 3 and its message, and the tape is kept byte for
# byte: runs program $1 on the tape $2 with the output $3 (by the emulator
# words that follow).
refuses_the_input_as_output() {
    program=$1 tape=$2 output=$3
    shift 3
    cp "$tape" kept
    status=0
    "$@" "./$program.exe" "$tape" "$output" 2> message || status=$?
    if [ "$status" -ne 3 ] || [ "$(cat message)" != "Output file is the input file: $output" ]; then
        echo "$program $tape $output: status $status, message:"
        cat message
        exit 1
    fi
    cmp "$tape" kept
}
for output in guess.tap ./guess.tap '.\guess.tap' GUESS.TAP; do
    refuses_the_input_as_output lystrel guess.tap "$output" "$@"
    refuses_the_input_as_output tapelist guess.tap "$output" "$@"
done
for output in guess.tzx ./guess.tzx '.\guess.tzx' GUESS.TZX; do
    refuses_the_input_as_output tzx2tap guess.tzx "$output" "$@"
    refuses_the_input_as_output tapelist guess.tzx "$output" "$@"
done

# NUL, Windows' null device, is no terminal: tzx2tap writes its TAP image
# there as to any output.
"$@" ./tzx2tap.exe guess.tzx NUL

# A tape of two programs, as TAP and as TZX: tapelist lists both, one after
# the other, as lystrel lists each.
cat guess.tap "$source/tests/tapes/pattern.tap" > two.tap
tzx_of_tap two.tap > two.tzx
cat "$source/tests/tapes/guess.tapelist" "$source/tests/tapes/pattern.tapelist" > two.lst
for tape in two.tap two.tzx; do
    "$@" ./tapelist.exe "$tape" two.bas
    cmp two.bas two.lst
done
echo "$folder.zip:" $contents
