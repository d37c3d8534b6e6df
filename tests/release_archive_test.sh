#!/bin/sh
# Makes the Windows release archive with cpack and checks it: its name, the
# files it holds, the documents' contents, and that the tool in it lists a
# tape (run by the emulator words given, such as wine).
#
#   release_archive_test.sh <build folder> <source folder> [<emulator>...]
set -eu
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
test -n "$version"
folder=lystrel-$version-win64
(cd "$scratch" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null)
zip=$scratch/package/$folder.zip
test -f "$zip"

contents=$(cmake -E tar tf "$zip" | LC_ALL=C sort)
expected=$(printf '%s\n' "$folder/LICENSE.txt" "$folder/README.md" "$folder/lystrel.exe" "$folder/lystrel.txt")
if [ "$contents" != "$expected" ]; then
    printf 'the archive holds:\n%s\ninstead of:\n%s\n' "$contents" "$expected"
    exit 1
fi
(cd "$scratch" && cmake -E tar xf "$zip")
cd "$scratch/$folder"
cmp README.md "$source/README.md"
cmp LICENSE.txt "$source/LICENSE"

# The manual as plain text: ASCII only (no overstrikes, no escape codes),
# the page of this version.
if LC_ALL=C grep -n '[^ -~]' lystrel.txt; then
    echo "lystrel.txt holds more than plain ASCII text"
    exit 1
fi
grep -q '^NAME$' lystrel.txt
grep -q "lystrel - list the BASIC program saved in a ZX Spectrum tape image" lystrel.txt
grep -q "^lystrel $version " lystrel.txt

cp "$source/tests/tapes/guess.tap" .
"$@" ./lystrel.exe guess.tap guess.bas
cmp guess.bas "$source/tests/tapes/guess.lst"
echo "$folder.zip:" $contents
