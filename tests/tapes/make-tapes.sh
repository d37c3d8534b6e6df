#!/bin/sh
# Remakes the test tapes from their BASIC sources with zmakebas (Debian
# package zmakebas). The expected listings (*.lst) were checked by hand
# against the sources.
set -e
cd "$(dirname "$0")"
zmakebas -n guess -o guess.tap guess.bas
zmakebas -n "my pattern" -a 5 -o pattern.tap pattern.bas
zmakebas -n inventory -o inventory.tap inventory.bas
