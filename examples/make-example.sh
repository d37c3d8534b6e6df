#!/bin/sh
# Remakes the example tapes from their BASIC sources with zmakebas (Debian
# package zmakebas). maze.tap is a game's tape: its loader program, then a
# CODE block with the game's code, written here byte by byte as zmakebas
# makes only program blocks.
set -e
cd "$(dirname "$0")"
zmakebas -n hello -a 10 -o hello.tap hello.bas
zmakebas -n maze -a 10 -o maze.tap maze.bas

# Writes the bytes given as decimal numbers.
put_bytes() {
    for byte; do
        printf "\\$(printf %03o "$byte")"
    done
}
# Writes one TAP block of the bytes given (its flag first): their count
# with the checksum, low byte first, then the bytes, then the checksum
# (all of them XORed together).
put_block() {
    sum=0
    for byte; do
        sum=$((sum ^ byte))
    done
    length=$(($# + 1))
    put_bytes $((length % 256)) $((length / 256)) "$@" "$sum"
}

# The game's code, loaded at 32768: di; ld a,2; out (254),a; ei; ret.
code="243 62 2 211 254 251 201"
# A CODE header: flag 0, type 3, the name "maze code ", the length, the
# address twice (as SAVE "maze code" CODE 32768,7 writes it).
put_block 0 3 109 97 122 101 32 99 111 100 101 32 7 0 0 128 0 128 >>maze.tap
put_block 255 $code >>maze.tap
