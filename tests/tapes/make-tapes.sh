#!/bin/sh
# Remakes the test tapes from their BASIC sources with zmakebas (Debian
# package zmakebas). The expected listings were checked by hand against
# the sources: lystrel's (*.lst), and tapelist's (*.tapelist), which name
# the autostart line too.
set -e
cd "$(dirname "$0")"
zmakebas -n guess -o guess.tap guess.bas
zmakebas -n "my pattern" -a 5 -o pattern.tap pattern.bas
zmakebas -n inventory -o inventory.tap inventory.bas
