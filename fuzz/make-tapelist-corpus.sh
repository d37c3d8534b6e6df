#!/usr/bin/env bash
# Remakes the seed corpus of tapelist's fuzz target (fuzz/tapelist-corpus/):
# tapes of several programs, TAP and TZX, joined from the one-program tapes
# of lystrel's seed corpus (fuzz/corpus/): programs in a row with code
# between them, listings that end inside a line, programs left out, and
# tapes cut inside a block. The TZX images carry each TAP block in a data
# block of one of the three kinds, among blocks with no tape data. The
# TR-DOS disk images, TRD and SCL, hold the same tapes' files, made by
# examples/make-disk.sh: a TRD image ends after its last file's sectors.
set -eu
cd "$(dirname "$0")"
blocks=$(mktemp -d)
trap 'rm -rf "$blocks"' EXIT

# Splits each TAP image of lystrel's corpus into its blocks, each a file
# holding its two length bytes and its data: hello.tap gives
# $blocks/hello-1 and $blocks/hello-2.
for tape in corpus/*.tap; do
    name=$(basename "$tape" .tap)
    size=$(wc -c <"$tape")
    at=0
    i=0
    while ((at + 2 <= size)); do
        length=$(od -An -tu1 -j "$at" -N2 "$tape" | awk '{ print $1 + 256 * $2 }')
        i=$((i + 1))
        tail -c +$((at + 1)) "$tape" | head -c $((2 + length)) >"$blocks/$name-$i"
        at=$((at + 2 + length))
    done
done

# The TZX file header (version 1.20), and the data block of each kind for
# the TAP block in the file $1. A TAP block's two length bytes are a
# standard speed block's length field; turbo speed and pure data blocks
# have three.
tzx_header() { printf 'ZXTape!\x1A\x01\x14'; }
standard() { printf '\x10\xE8\x03'; cat "$1"; }
long_length() { head -c 2 "$1"; printf '\x00'; tail -c +3 "$1"; }
turbo() { printf '\x11\x78\x08\x9B\x02\xDF\x02\x57\x03\xAE\x06\x7F\x1F\x08\xE8\x03'; long_length "$1"; }
pure() { printf '\x14\x57\x03\xAE\x06\x08\x00\x00'; long_length "$1"; }

cd tapelist-corpus
# maze.tap holds a code header and its block after the program.
cat ../corpus/hello.tap ../corpus/maze.tap ../corpus/guess.tap >programs.tap
# The first two listings end inside a line.
cat ../corpus/number-at-end.tap ../corpus/variables.tap ../corpus/hello.tap >unended.tap
# A header that a header follows, and one at the end.
cat ../corpus/header-only.tap ../corpus/hello.tap "$blocks/maze-3" "$blocks/maze-4" \
    ../corpus/header-only.tap >left-out.tap
{ cat ../corpus/hello.tap; head -c -100 ../corpus/guess.tap; } >cut.tap
{
    tzx_header
    printf '\x21\x06loader'                        # group start
    standard "$blocks/hello-1"
    standard "$blocks/hello-2"
    printf '\x22'                                  # group end
    printf '\x30\x06side A'                        # text
    turbo "$blocks/maze-1"
    turbo "$blocks/maze-2"
    standard "$blocks/maze-3"
    pure "$blocks/maze-4"
    printf '\x12\x78\x08\x7F\x1F'                  # pure tone
    pure "$blocks/guess-1"
    pure "$blocks/guess-2"
} >programs.tzx
{
    tzx_header
    standard "$blocks/hello-1"
    printf '\x15\x4F\x00\xE8\x03\x08\x03\x00\x00\x55\xAA\x55' # direct recording, left out
    standard "$blocks/hello-2"
    standard "$blocks/number-at-end-1"
    turbo "$blocks/number-at-end-2"
    standard "$blocks/controls-1"
    standard "$blocks/controls-2" | head -c -5 # cut inside its data
} >left-out-and-cut.tzx

# The disks: the programs of three tapes and a code file.
../../examples/make-disk.sh scl programs.scl ../corpus/hello.tap ../corpus/maze.tap ../corpus/guess.tap
../../examples/make-disk.sh scl cut.scl ../corpus/variables.tap ../corpus/pattern.tap
head -c -300 cut.scl >cut.tmp && mv cut.tmp cut.scl
disk=$blocks/disk.trd
../../examples/make-disk.sh trd "$disk" ../corpus/hello.tap ../corpus/maze.tap ../corpus/guess.tap
# The first free sector and track say where the files end.
# shellcheck disable=SC2046
set -- $(od -An -tu1 -j $((0x8E1)) -N 2 "$disk")
head -c $((($2 * 16 + $1) * 256)) "$disk" >programs.trd
# The second file deleted, and the image ending inside the last.
{ head -c 16 programs.trd; printf '\001'; tail -c +18 programs.trd; } | head -c -200 >deleted-and-cut.trd
