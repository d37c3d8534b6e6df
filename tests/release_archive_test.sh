#!/bin/sh
# Checks the Windows release archive: its name, the files it holds, the
# documents' contents, and that the programs in it convert: lystrel lists a
# tape and tzx2tap turns a TZX into that tape (each run by the emulator
# words given, such as wine). Given a build folder, makes the archive from
# it with cpack first, in a scratch folder.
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

programs="lystrel tzx2tap"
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
cmp README.md "$source/README.md"
cmp LICENSE.txt "$source/LICENSE"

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

# The same tape as a TZX file: the header, then each of the tape's two
# blocks (a program's header block is 21 bytes long) as a standard speed
# block with a pause of 1000 ms.
{
    printf 'ZXTape!\032\001\024\020\350\003'
    head -c 21 guess.tap
    printf '\020\350\003'
    tail -c +22 guess.tap
} > guess.tzx
"$@" ./tzx2tap.exe guess.tzx guess-again.tap
cmp guess-again.tap guess.tap
echo "$folder.zip:" $contents
