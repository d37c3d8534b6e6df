#!/bin/sh
# Installs the built tool into a scratch prefix and packs it as a Debian
# package, and checks that both hold the binary and the manual page, that
# the package holds the files Debian asks for, and that making the package
# leaves the install's manifest (what its uninstall removes) alone.
#
#   install_test.sh <build folder>
set -eu
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
manifest=$build/install_manifest.txt

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
test -x "$scratch/prefix/bin/lystrel"
test -f "$scratch/prefix/share/man/man1/lystrel.1"
"$scratch/prefix/bin/lystrel" </dev/null 2>/dev/null && exit 1
echo "install: bin/lystrel and share/man/man1/lystrel.1"

# The manifest names the two files installed, and nothing else.
printf '%s\n' "$scratch/prefix/bin/lystrel" "$scratch/prefix/share/man/man1/lystrel.1" >"$scratch/expected"
{ cat "$manifest"; echo; } | sed '/^$/d' | sort >"$scratch/listed"
cmp "$scratch/expected" "$scratch/listed"
cp "$manifest" "$scratch/manifest"

if command -v dpkg-deb >/dev/null; then
    (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null)
    deb=$(ls "$scratch"/package/*.deb)
    dpkg-deb -c "$deb" | awk '{ print $1, $NF }' >"$scratch/contents"
    for entry in \
        '-rwxr-xr-x ./usr/bin/lystrel' \
        '-rw-r--r-- ./usr/share/man/man1/lystrel.1.gz' \
        '-rw-r--r-- ./usr/share/doc/lystrel/copyright' \
        '-rw-r--r-- ./usr/share/doc/lystrel/changelog.gz'; do
        grep -qxF -- "$entry" "$scratch/contents"
    done
    test "$(grep -c '^-' "$scratch/contents")" = 4
    dpkg-deb -f "$deb" Package Version Maintainer | tr '\n' ' '
    echo

    # The maintainer is the one configured.
    contact=$(sed -n 's/^LYSTREL_PACKAGE_CONTACT:STRING=//p' "$build/CMakeCache.txt")
    test "$(dpkg-deb -f "$deb" Maintainer)" = "$contact"

    # cpack installed through components of its own: the manifest of the
    # install under the prefix is still the one written by that install.
    cmp "$scratch/manifest" "$manifest"
    echo "install_manifest.txt unchanged by cpack"
fi
