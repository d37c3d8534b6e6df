#!/bin/sh
# Installs the built tool into a scratch prefix and packs it as a Debian
# package, and checks that both hold the binary and the manual page.
#
#   install_test.sh <build folder>
set -eu
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
test -x "$scratch/prefix/bin/lystrel"
test -f "$scratch/prefix/share/man/man1/lystrel.1"
"$scratch/prefix/bin/lystrel" </dev/null 2>/dev/null && exit 1
echo "install: bin/lystrel and share/man/man1/lystrel.1"

if command -v dpkg-deb >/dev/null; then
    (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null)
    deb=$(ls "$scratch"/package/*.deb)
    contents=$(dpkg-deb -c "$deb")
    echo "$contents" | grep -q ' ./usr/bin/lystrel$'
    echo "$contents" | grep -q ' ./usr/share/man/man1/lystrel.1$'
    dpkg-deb -f "$deb" Package Version Maintainer | tr '\n' ' '
    echo
fi
