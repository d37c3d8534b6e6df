#!/usr/bin/env bash
# Remakes the seed corpus of tapelist's fuzz target (fuzz/tapelist-corpus/):
# tapes of several programs, TAP and TZX, joined from the one-program tapes
# of lystrel's seed corpus (fuzz/corpus/): programs in a row with code
# between them, listings that end inside a line, programs left out, and
# tapes cut inside a block. The TZX images carry each TAP block in a data
# block of one of the three kinds, among blocks with no tape data. Then
# programs written byte by byte for the listing of each as it is stored:
# saved variables and code saved after a program, machine code in a REM
# line, lines numbered 16384 or more, and line lengths past the program.
# The TR-DOS disk images, TRD and SCL, hold the one-program tapes' files,
# made by examples/make-disk.sh: a TRD image ends after its last file's
# sectors. So do the +3 disks' DSK images, standard and extended, which end
# after the tracks that hold their files, or inside a file's sector; the
# Hobeta files, each of one tape's first file; and the Microdrive
# cartridges, one with its records out of order, one missing a record. The
# memory snapshots hold a one-program tape's program, made by
# examples/make-snapshot.sh: an SNA, and Z80s of each version and of a
# 128K machine, an SLT among them, one cut inside its program, and one
# whose program is empty (variables.tap saves its variables alone).
set -eu
cd "$(dirname "$0")"
. ./hex-words.sh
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

# Programs as they are stored, written word by word (hex-words.sh). Every
# number of two bytes is low byte first, but a line's number.
# The words of `value` as a number of two bytes.
two_bytes() { printf '%02x %02x' $(($1 & 0xFF)) $(($1 >> 8)); }
# A TAP block of the words $1, flag first, and their checksum.
tap_block() {
    local sum=0 word
    for word in $1; do
        sum=$((sum ^ 0x$word))
    done
    hex "$(two_bytes $(($(count "$1") + 1))) $1 $(printf %02x $sum)"
}
# The words of a BASIC line numbered $1 (high byte first) of the text $2.
line() { echo "$(printf '%02x %02x' $(($1 >> 8)) $(($1 & 0xFF))) $(two_bytes "$(count "$2")") $2"; }
# A program named $1 that runs from line $2, of the words $3, saved with
# the words $4 after it.
stored() {
    tap_block "00 00 $(text "$(printf %-10s "$1")") $(two_bytes "$(count "$3 $4")") $(two_bytes "$2") $(two_bytes "$(count "$3")")"
    tap_block "FF $3 $4"
}
small_integer() { echo "00 00 $(two_bytes "$1") 00"; }

print_a="$(line 10 "F5 22 41 22 0D")"
run="$(line 20 "F7 0D")"
{
    # Every kind of variable, and then bytes past the 0x80 that ends them.
    stored vars 10 "$print_a $run" "61 $(small_integer 5) B4 6F 74 61 EC 80 00 00 00 00
        4E 04 00 $(text TEXT) 53 04 00 22 0D 0E C5
        82 23 00 02 02 00 03 00 $(for i in 1 2 3 4 5 6; do small_integer $i; done)
        C3 0B 00 02 02 00 03 00 $(text ABCDEF)
        E9 $(small_integer 11) $(small_integer 10) $(small_integer 1) 14 00 02 80 F3 C9"
    # A loader's code where the variables would be.
    stored code 0 "$print_a" "F3 21 00 40 11 01 40 01 FF 17 36 00 ED B0 C9"
} >saved-variables.tap
# Machine code in a REM line, 0x0D and 0x0E among its bytes, which a line
# after it calls.
stored rem-code 20 "$(line 10 "EA F3 3E 0D D3 FE 0E 01 02 FB C9 0D")
    $(line 20 "F9 C0 32 33 37 36 30 0E 00 00 D0 5C 00 0D")" "" >code-in-rem.tap
{
    # Lines numbered 16384 or more among lines that fill the program.
    stored protected 32768 "$print_a $(line 16384 "EA 78 0D") $(line 65535 "") $run" ""
    # Where the lines do not fill it, the program ends at one.
    stored ends-at 32768 "$print_a $(line 16384 "EA 0D") 01 02" ""
} >protection-line.tap
{
    # A line whose length runs past the program, which LIST ends at its
    # first 0x0D; then one with no 0x0D.
    stored past-0d 32768 "$print_a 00 14 FF 00 EC 31 0E 00 00 0D 00 00 0D 41 42" ""
    stored past-end 32768 "$print_a 00 14 FF FF F7 41 0E 01" ""
} >line-past-end.tap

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
# Hobeta files: a program saved with its variables, one cut inside its
# program, and a code file.
../../examples/make-disk.sh hobeta 'variables.$b' ../corpus/variables.tap
../../examples/make-disk.sh hobeta "$blocks/pattern.\$b" ../corpus/pattern.tap
head -c 60 "$blocks/pattern.\$b" >'cut.$b'
cat "$blocks/maze-3" "$blocks/maze-4" >"$blocks/code.tap"
../../examples/make-disk.sh hobeta 'code.$c' "$blocks/code.tap"

# The cartridges, made by examples/make-disk.sh too, kept to their first
# sectors: the sector of each file of three tapes, without the
# write-protect byte; a file of two records whose sectors are swapped,
# between files of one, then a free sector and the write-protect byte;
# and the same file with its second record gone.
cartridge=$blocks/cartridge.mdr
sector() { tail -c +$(($1 * 543 + 1)) "$cartridge" | head -c 543; }
../../examples/make-disk.sh mdr "$cartridge" ../corpus/hello.tap ../corpus/maze.tap ../corpus/guess.tap
for i in 0 1 2 3; do sector $i; done >programs.mdr
../../examples/make-disk.sh mdr "$cartridge" ../corpus/variables.tap ../corpus/inventory.tap ../corpus/hello.tap
{ for i in 0 2 1 3 4; do sector $i; done; printf '\000'; } >out-of-order.mdr
for i in 0 1 3; do sector $i; done >missing-record.mdr

# The snapshots: each kind, an SLT (a Z80 of version 3 whose blocks end
# at one of length 0, with more data after it), and a Z80 cut inside the
# page its program is in.
../../examples/make-snapshot.sh sna hello.sna ../corpus/hello.tap
../../examples/make-snapshot.sh z80 maze.z80 ../corpus/maze.tap
../../examples/make-snapshot.sh z80v2 guess-v2.z80 ../corpus/guess.tap
../../examples/make-snapshot.sh z80v1 variables-v1.z80 ../corpus/variables.tap
../../examples/make-snapshot.sh z80-128k pattern-128k.z80 ../corpus/pattern.tap
{ cat maze.z80; printf '\000\000\000\001\000\003\000'; } >maze.slt
../../examples/make-snapshot.sh z80 "$blocks/cut.z80" ../corpus/inventory.tap
head -c 400 "$blocks/cut.z80" >cut.z80
# The +3 disks: the standard image's first three tracks, which hold the
# files; the same tracks in an extended image; an image that ends inside
# the second sector of its second file.
disk=$blocks/disk.dsk
../../examples/make-disk.sh dsk "$disk" ../corpus/hello.tap ../corpus/maze.tap ../corpus/guess.tap
head -c $((256 + 3 * 4864)) "$disk" >programs.dsk
{
    printf 'EXTENDED CPC DSK File\r\nDisk-Info\r\nlystrel       \003\001\000\000\023\023\023'
    head -c 201 /dev/zero
    tail -c +257 programs.dsk
} >extended.dsk
../../examples/make-disk.sh dsk "$disk" ../corpus/variables.tap ../corpus/pattern.tap
# Track 1's block, then the sectors of R 1 to 7 and 100 bytes of R 8.
head -c $((256 + 4864 + 256 + 7 * 512 + 100)) "$disk" >cut.dsk
