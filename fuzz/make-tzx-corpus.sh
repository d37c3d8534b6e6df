#!/usr/bin/env bash
# Remakes the seed corpus of tzx2tap's fuzz target (fuzz/tzx-corpus/):
# small TZX images, one for each kind of block and of end, written byte by
# byte. Bytes are given in hexadecimal words, such as "00 0A FF", since a
# shell variable cannot hold a NUL byte. Every number is little-endian.
set -eu
cd "$(dirname "$0")"
. ./hex-words.sh
cd tzx-corpus

# Writes `value` as a little-endian number of `size` bytes.
number() {
    local value=$1 size=$2 i
    for ((i = 0; i < size; i++)); do
        hex "$(printf %02x $(((value >> (8 * i)) & 0xFF)))"
    done
}

header() { printf 'ZXTape!\x1A'; hex "${1:-01 14}"; }

# The data blocks, each holding the words of $1 and stating their count:
# standard speed (pause, length), turbo speed (timings, used bits, pause,
# length) and pure data (timings, used bits, pause, length).
turbo_timings="78 08 9B 02 DF 02 57 03 AE 06 7F 1F 08 E8 03"
standard() { hex "10 E8 03"; number "$(count "$1")" 2; hex "$1"; }
turbo() { hex "11 $turbo_timings"; number "$(count "$1")" 3; hex "$1"; }
pure() { hex "14 57 03 AE 06 08 00 00"; number "$(count "$1")" 3; hex "$1"; }
# A block of ID $1 and fixed bytes $3, then a length field of $2 bytes
# counting the words of $4, then those.
counted() { hex "$1 $3"; number "$(count "$4")" "$2"; hex "$4"; }

program_header="00 00 $(text "GUESS     ") 10 00 0A 00 10 00 58"
program="FF 00 0A 02 00 FB 0D 2C"

header > header-only.tzx
{ header; standard "$program_header"; standard "$program"; } > standard.tzx
{ header; standard "$program_header"; turbo "$program"; pure "$(text pure)"; } > turbo-and-pure.tzx
{ header; standard ""; turbo ""; pure ""; } > empty-data.tzx
{ header "0A 01"; standard "$program"; } > version-10.01.tzx
{
    header
    hex "12 78 08 7F 1F"                         # pure tone
    hex "13 02 9B 02 DF 02"                      # pulse sequence
    hex "20 00 00"                               # stop the tape
    counted 21 1 "" "$(text group)"              # group start
    standard "$program_header"
    hex "22"                                     # group end
    hex "23 02 00 24 02 00 25"                   # jump, loop start, loop end
    hex "26 01 00 01 00 27"                      # call sequence, return
    counted 28 2 "" "01 01 00 03 $(text one)"    # select
    counted 2A 4 "" ""                           # stop if 48K
    counted 2B 4 "" "01"                         # signal level
    counted 30 1 "" "$(text text)"               # text
    counted 31 1 "05" "$(text message)"          # message
    counted 32 2 "" "01 00 04 $(text Game)"      # archive info
    hex "33 01 00 00 01"                         # hardware type
    hex "34 01 00 05 44 00 01 C8 00"             # emulation info
    counted 35 4 "$(text "POKEs           ")" "$(text poke)"  # custom info
    hex "5A 58 54 61 70 65 21 1A 01 14"          # glue
    standard "$program"
} > passed-over.tzx
{
    header
    counted 15 3 "4F 00 E8 03 08" "55 AA 55"     # direct recording
    counted 16 4 "" "$(text c64)"                # C64 ROM data
    counted 17 4 "" "$(text c64)"                # C64 turbo data
    counted 18 4 "" "$(text csw)"                # CSW recording
    counted 19 4 "" "$(text gdb)"                # generalized data
    counted 40 3 "00" "$(text snapshot)"         # snapshot
    counted 4B 4 "" "$(text extension)"          # an ID TZX 1.20 does not have
    standard "$program"
} > left-out.tzx
# Turbo data stating 65536 bytes, of which four are there.
{ header; hex "11 $turbo_timings"; number 65536 3; hex "$(text data)"; } > long-turbo-cut.tzx
{ header; standard "$program_header"; hex "10 E8 03"; number 100 2; hex "61 62 63"; } > cut-in-data.tzx
{ header; standard "$program_header"; hex "11 78 08 9B 02"; } > cut-in-block-header.tzx
header | head -c 9 > cut-in-file-header.tzx
