#!/bin/sh
# Installs the built programs into a scratch prefix and packs them as a
# Debian package, and checks that the install and the package each hold
# every program, its manual page and the example tapes, that the manual
# pages' examples run as written on the installed programs and tapes, that
# the package holds the files Debian asks for and says what it holds, and
# that making the package leaves the install's manifest (what its
# uninstall removes) alone.
#
#   install_test.sh <build folder> <program>...
set -eu
build=$(cd "$1" && pwd)
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
manifest=$build/install_manifest.txt

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
: >"$scratch/expected"
for program in "$@"; do
    test -x "$scratch/prefix/bin/$program"
    test -f "$scratch/prefix/share/man/man1/$program.1"
    # It runs: an empty input is no tape for any of the programs (status 13).
    status=0
    "$scratch/prefix/bin/$program" </dev/null 2>/dev/null || status=$?
    test "$status" = 13
    echo "install: bin/$program and share/man/man1/$program.1"
    printf '%s\n' "$scratch/prefix/bin/$program" "$scratch/prefix/share/man/man1/$program.1" >>"$scratch/expected"
done

# The example tapes, disks and archive that the manual pages use.
source=$(cd "$(dirname "$0")/.." && pwd)
examples="hello.tap lessons.tap maze.tap maze.tzx vault.tap programs.trd programs.scl programs.zip vault.hobeta programs.mdr vault.z80 programs.dsk"
for example in $examples; do
    cmp "$source/examples/$example" "$scratch/prefix/share/doc/lystrel/examples/$example"
    echo "$scratch/prefix/share/doc/lystrel/examples/$example" >>"$scratch/expected"
done
echo "install: share/doc/lystrel/examples: $examples"
sh "$(dirname "$0")/manual_examples_test.sh" "$scratch/prefix/bin" "$scratch/prefix/share/doc/lystrel/examples" \
    "$scratch"/prefix/share/man/man1/*.1

# The manifest names the files installed, and nothing else.
sort -o "$scratch/expected" "$scratch/expected"
{ cat "$manifest"; echo; } | sed '/^$/d' | sort >"$scratch/listed"
cmp "$scratch/expected" "$scratch/listed"
cp "$manifest" "$scratch/manifest"

if command -v dpkg-deb >/dev/null; then
    (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null)
    deb=$(ls "$scratch"/package/*.deb)
    dpkg-deb -c "$deb" | awk '{ print $1, $NF }' >"$scratch/contents"
    for program in "$@"; do
        printf '%s\n' "-rwxr-xr-x ./usr/bin/$program" "-rw-r--r-- ./usr/share/man/man1/$program.1.gz"
    done >"$scratch/files"
    printf '%s\n' '-rw-r--r-- ./usr/share/doc/lystrel/copyright' \
        '-rw-r--r-- ./usr/share/doc/lystrel/changelog.gz' >>"$scratch/files"
    for example in $examples; do
        echo "-rw-r--r-- ./usr/share/doc/lystrel/examples/$example"
    done >>"$scratch/files"
    # The package's files are these, and no other.
    grep '^-' "$scratch/contents" | sort >"$scratch/packed"
    sort "$scratch/files" | cmp - "$scratch/packed"
    dpkg-deb -f "$deb" Package Version Maintainer | tr '\n' ' '
    echo

    # The description says what the package holds: each program, the
    # tape and disk images tapelist reads, and where the examples are.
    summary=$(dpkg-deb -f "$deb" Description | head -n 1)
    test "$summary" = "list the BASIC programs of ZX Spectrum tapes, disks and snapshots"
    # (its lines joined, as a phrase may be broken across two)
    dpkg-deb -f "$deb" Description | tr '\n' ' ' | tr -s ' ' >"$scratch/description"
    for word in "$@" TAP TZX TRD SCL DSK Hobeta MDR SNA Z80 SLT "every BASIC program" "as it is stored" /usr/share/doc/lystrel/examples; do
        grep -q -F -e "$word" "$scratch/description" || { echo "the description does not say $word" >&2; exit 1; }
    done
    echo "description: $summary"

    # The maintainer is the one configured.
    contact=$(sed -n 's/^LYSTREL_PACKAGE_CONTACT:STRING=//p' "$build/CMakeCache.txt")
    test "$(dpkg-deb -f "$deb" Maintainer)" = "$contact"

    # cpack installed through components of its own: the manifest of the
    # install under the prefix is still the one written by that install.
    cmp "$scratch/manifest" "$manifest"
    echo "install_manifest.txt unchanged by cpack"
fi
