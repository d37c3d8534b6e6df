#!/bin/sh
# Remakes the example tape from its BASIC source with zmakebas (Debian
# package zmakebas).
set -e
cd "$(dirname "$0")"
zmakebas -n hello -a 10 -o hello.tap hello.bas
