#!/usr/bin/env bash
# Runs the cross-built lystrel, tzx2tap and tapelist and the native ones on
# the same inputs and checks that they behave alike, byte for byte: standard
# output, standard error, exit status and the output file, in all three
# argument modes, the standard input read from a file and from a pipe.
#
#   compare_with_native.sh NATIVE_BUILD CROSS_BUILD [RUNNER [ARG...]]
#
# NATIVE_BUILD and CROSS_BUILD are build folders holding the programs
# (PROGRAM, or PROGRAM.exe in a Windows build). RUNNER and its arguments go
# before each cross-built program on each run of it, such as
#   compare_with_native.sh build build-s390x qemu-s390x-static -L /usr/s390x-linux-gnu
#   compare_with_native.sh build build-windows env WINEDEBUG=-all wine
#
# lystrel's tapes: those of the test suite, the example, the fuzz corpus,
# and tapes made here that hold 0x1A and 0x0D 0x0A (the bytes a text-mode
# stream changes) in the tape name, the other header fields and the program
# body, a name of high bytes, truncated and malformed tapes, and bytes after
# the data block.
#
# tzx2tap's TZX files, made here too (with any of the test suite and the
# fuzz corpus): the tapes above as standard speed blocks; turbo speed and
# pure data blocks, up to the longest a TAP block holds and one byte more;
# empty data blocks; every block that carries no tape data, passed over;
# every block that TAP cannot carry and an unknown ID, left out; bad
# signatures and odd version bytes; a tape cut at points in its header and
# in each of its blocks; and 0x1A and 0x0D 0x0A in lengths, timings, texts
# and data.
#
# tapelist's tapes: all of the above, TAP and TZX alike, and tapes made here
# as TAP and TZX images: several programs among code, arrays and headerless
# blocks; a program whose listing ends inside a line, then another;
# programs left out (their header followed by another header, an empty
# block, a block whose flag is not FF, or nothing), named with 0x1A, 0x0D
# 0x0A, high bytes and a zero byte; tapes with no program; and a tape of
# several programs cut at points in each of its blocks. And TR-DOS disk
# images, TRD and SCL: the examples' and the fuzz corpus's, and made here
# from the examples' disks, one cut inside a file, one inside its
# catalogue, one with a deleted file, one with no BASIC file. And +3 disks'
# DSK images: the example's and the fuzz corpus's, and made here from the
# example, one cut inside a file, one with a deleted file. And Hobeta
# files: the example's and the fuzz corpus's, and the example's cut inside
# its program, and without its checksum, whole and cut. And Microdrive
# cartridge images, MDR: the example's and the fuzz corpus's, and made
# here from the example's, its sectors out of order, a program whose
# record is not marked last, a cartridge of code alone, and one cut inside
# a sector, which is no cartridge. And memory snapshots, SNA, Z80 and SLT:
# the example's and the fuzz corpus's, and made here from the example's
# vault.tap, of each kind, one cut inside its program, one of another
# machine, one with no program.
#
# Then each program's argument-mode rules are checked on the cross build
# against their fixed outcomes. Every run is made in a scratch work folder
# with relative file names, which a runner such as wine passes through as
# they are. Prints each difference, the first in detail, and a summary line
# for each program; exits with status 1 on any difference.
set -euo pipefail

if [ $# -lt 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
    echo "Use: $0 NATIVE_BUILD CROSS_BUILD [RUNNER [ARG...]] (two build folders)" >&2
    exit 2
fi
native_build=$(cd "$1" && pwd) cross_build=$(cd "$2" && pwd)
native_build_name=$1 cross_build_name=$2
shift 2
runner=("$@")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

# The program named $2 in the build folder $1: PROGRAM or PROGRAM.exe.
program_in() {
    local candidate
    for candidate in "$1/$2" "$1/$2.exe"; do
        if [ -f "$candidate" ]; then
            echo "$candidate"
            return
        fi
    done
    echo "no $2 (nor $2.exe) in $1: build it first" >&2
    exit 2
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
work=$scratch/work
mkdir -p "$work"/tapes/{suite,examples,corpus,made} "$work"/tzx/{suite,corpus,from-tap,made,cut} \
    "$work"/tapelist/{made,from-tap,cut} "$work"/disks/{examples,corpus,made} "$work"/snapshots/{examples,corpus,made}
# Inputs of either program, by their names' endings.
shopt -s nullglob
for file in "$source_dir"/tests/tapes/*.tap "$source_dir"/tests/tapes/*.tzx \
    "$source_dir"/examples/*.tap "$source_dir"/fuzz/corpus/*; do
    case $file in
    */tests/tapes/*.tzx) cp "$file" "$work/tzx/suite/" ;;
    */tests/tapes/*) cp "$file" "$work/tapes/suite/" ;;
    */examples/*) cp "$file" "$work/tapes/examples/" ;;
    *.tzx) cp "$file" "$work/tzx/corpus/" ;;
    *) cp "$file" "$work/tapes/corpus/" ;;
    esac
done
cp "$source_dir"/examples/*.trd "$source_dir"/examples/*.scl "$source_dir"/examples/*.dsk "$source_dir"/examples/*.mdr "$work/disks/examples/"
cp "$source_dir"/fuzz/tapelist-corpus/*.trd "$source_dir"/fuzz/tapelist-corpus/*.scl \
    "$source_dir"/fuzz/tapelist-corpus/*.dsk "$source_dir"/fuzz/tapelist-corpus/*.mdr "$work/disks/corpus/"
cp "$source_dir"/examples/*.hobeta "$work/disks/examples/"
# The corpus's Hobeta files (.$b, .$c, ...) under names ending in .hobeta,
# as a $ in a name is not passed through every runner alike: code.$c as
# code-c.hobeta.
for file in "$source_dir"/fuzz/tapelist-corpus/*.\$?; do
    name=${file##*/}
    cp "$file" "$work/disks/corpus/${name%.*}-${name##*.\$}.hobeta"
done
cp "$source_dir"/examples/*.z80 "$work/snapshots/examples/"
cp "$source_dir"/fuzz/tapelist-corpus/*.z80 "$source_dir"/fuzz/tapelist-corpus/*.sna \
    "$source_dir"/fuzz/tapelist-corpus/*.slt "$work/snapshots/corpus/"
shopt -u nullglob

# ---- Making tapes. Bytes are written as blank-separated hex pairs.

# Writes the bytes to standard output.
bytes() {
    local pairs=($*)
    [ ${#pairs[@]} -gt 0 ] || return 0
    printf "$(printf '\\x%s' "${pairs[@]}")"
}

# The hex pairs of a text.
text() { printf %s "$1" | od -An -v -tx1; }

# The hex pairs of the number $1 in $2 bytes, little-endian.
number() {
    local value=$1 size=$2 pairs=()
    for _ in $(seq "$size"); do
        pairs+=("$(printf '%02x' $((value & 0xFF)))")
        value=$((value >> 8))
    done
    echo "${pairs[*]}"
}

# $1 bytes: the hex pairs of $2 over and over.
repeated() {
    awk -v count="$1" -v pattern="$2" \
        'BEGIN { n = split(pattern, pair, " "); for (i = 0; i < count; i++) printf "%s ", pair[i % n + 1] }'
}

# The XOR of the bytes: a block's checksum.
checksum() {
    local pair sum=0
    for pair in $*; do sum=$((sum ^ 0x$pair)); done
    printf '%02x' "$sum"
}

# The header block of a BASIC program, or of the type $3 (01 and 02 arrays,
# 03 code): the name (padded with blanks to ten bytes) and the six bytes of
# data length and parameters.
header_block() {
    local name=($1)
    while [ ${#name[@]} -lt 10 ]; do name+=(20); done
    local block="00 ${3:-00} ${name[*]} $2"
    echo "13 00 $block $(checksum "$block")"
}

# A data block whose length covers the body exactly; $2 replaces its flag.
data_block() {
    local body=($1)
    local length=$((${#body[@]} + 2))
    local block="${2:-ff} ${body[*]}"
    printf '%02x %02x %s %s\n' $((length & 0xFF)) $((length >> 8)) "$block" "$(checksum "$block")"
}

# A tape file: the bytes of header and data blocks, in tapes/made/ or the
# work folder's folder $3.
tape() { bytes "$2" > "$work/${3:-tapes/made}/$1.tap"; }

fields="38 00 0a 00 38 00"                  # data length 56, autostart line 10, program length 56
crlf_fields="0d 0a 1a 00 0d 0a"             # the same fields, holding 0x0D 0x0A and 0x1A
hello="00 0a 05 00 f5 22 48 22 0d"          # 10 PRINT "H"
# Lines and number forms full of 0x0D 0x0A and 0x1A.
ctrl_body="00 0a 05 00 ea 1a 1a 1a 0d
           0d 0a 09 00 f5 31 0e 00 00 0d 0a 00 0d
           1a 0d 03 00 ea 0a 0d
           00 1a 0d 0a 0d
           00 28 04 00 f5 1a 0d 0d 0d"
# A body of 2,571 bytes: its block length 0x0A0D is stored as 0x0D 0x0A.
long_body=$(for _ in $(seq 320); do echo "0d 0a 04 00 ea 1a 0a 0d"; done; echo "00 1e 07 00 ea 41 42 43 44 45 0d")

tape name-1a "$(header_block "1a $(text TAPE)" "$fields") $(data_block "$hello")"
tape name-crlf "$(header_block "0d 0a $(text NAME) 0d 0a 0d 0a" "$fields") $(data_block "$hello")"
tape name-crlf-blanks "$(header_block "$(text AB) 0d 0a 1a" "$fields") $(data_block "$hello")"
tape name-high "$(header_block "80 8f 90 a4 a5 c0 e9 fe ff 7f" "$fields") $(data_block "$hello")"
tape name-high-blanks "$(header_block "ff 1a a0" "$fields") $(data_block "$hello")"
tape name-blank "$(header_block "" "$fields") $(data_block "$hello")"
tape fields-crlf "$(header_block "$(text FIELDS)" "$crlf_fields") $(data_block "$hello")"
tape body-crlf "$(header_block "$(text BODY)" "$crlf_fields") $(data_block "$ctrl_body")"
tape length-crlf "$(header_block "$(text LONG)" "$fields") $(data_block "$long_body")"
tape everything-crlf "$(header_block "0d 0a 1a 0d 0a" "$crlf_fields") $(data_block "$ctrl_body") 0d 0a 1a"
tape after-data "$(header_block "$(text AFTER)" "$fields") $(data_block "$hello")
                 $(header_block "$(text SECOND)" "$fields") $(data_block "$ctrl_body") 0d 0a 1a 0d 0a 1a"
tape empty ""
tape bad-length "14 00 00 00"
tape bad-length-crlf "0d 0a 00 00"
tape bad-length-1a "1a 00 00 00"
tape bad-type "13 00 00 03 $(text CODE)"
tape bad-type-1a "13 00 00 1a $(text CODE)"
tape bad-flag "$(header_block "$(text FLAG)" "$fields") $(data_block "$hello" 00)"
tape bad-flag-1a "$(header_block "$(text FLAG)" "$fields") $(data_block "$hello" 1a)"
tape bad-flag-crlf "$(header_block "$(text FLAG)" "$fields") $(data_block "$hello" 0d) 0a"
# Cut short: inside the name, after the header, after the data flag, and
# in body-crlf where the last byte is 0x1A, a line's 0x0D, the 0x0D of a
# 0x0D 0x0A line number, and a 0x0D inside a number form.
for cut in 3 12 21 24 25 30 33 34 43; do
    head -c $cut "$work/tapes/made/body-crlf.tap" > "$work/tapes/made/body-crlf-cut-$cut.tap"
done
head -c 200 "$work/tapes/suite/pattern.tap" > "$work/tapes/made/pattern-cut-200.tap"

# ---- Making TZX files.

# The TZX header: the signature and the version bytes, 1.20 unless $1.
tzx_header() { echo "$(text 'ZXTape!') 1a ${1:-01 14}"; }

# A TZX file of the blocks $2 after the header, in tzx/made/; $3 replaces
# the version bytes.
tzx() { bytes "$(tzx_header "${3:-}") $2" > "$work/tzx/made/$1.tzx"; }

# The bytes of a TAP block without its two length bytes.
tap_data() { local pairs=($1); echo "${pairs[*]:2}"; }

# A standard speed data block (10) of the TAP block $1 (length bytes and
# data), followed by a pause of 1000 ms or of the hex pairs $2.
standard_block() { echo "10 ${2:-e8 03} $1"; }

# A turbo speed data block (11) of the data bytes $1: the ROM's timings, all
# eight bits of the last byte used, a pause of 1000 ms, or the 15 bytes $2
# instead; its length of three bytes is the data's own, or the hex pairs $3.
turbo_block() {
    local data=($1)
    echo "11 ${2:-78 08 9b 02 df 02 57 03 ae 06 7f 1f 08 e8 03} ${3:-$(number ${#data[@]} 3)} ${data[*]}"
}

# A pure data block (14), likewise, with 7 bytes of timings, used bits and
# pause.
pure_block() {
    local data=($1)
    echo "14 ${2:-57 03 ae 06 08 e8 03} ${3:-$(number ${#data[@]} 3)} ${data[*]}"
}

# A block of ID $1 whose body is a length of $2 bytes, then the bytes $3.
sized_block() { local body=($3); echo "$1 $(number ${#body[@]} "$2") ${body[*]}"; }

# Writes the TZX image of the TAP file $1, its blocks as standard speed
# blocks with the pause $2; a TAP file cut inside a block gives a TZX cut
# inside the same block.
tzx_of_tape() {
    local pairs=($(od -An -v -tx1 "$1")) at=0 length blocks=
    while [ $at -lt ${#pairs[@]} ]; do
        length=$((0x${pairs[at]} + 0x${pairs[at + 1]:-00} * 256 + 2))
        blocks+=" $(standard_block "${pairs[*]:at:length}" "$2")"
        at=$((at + length))
    done
    bytes "$(tzx_header) $blocks"
}
for file in "$work"/tapes/suite/*.tap "$work"/tapes/examples/*.tap; do
    tzx_of_tape "$file" "e8 03" > "$work/tzx/from-tap/$(basename "$file" .tap).tzx"
done
for name in name-1a name-crlf fields-crlf body-crlf length-crlf everything-crlf after-data bad-flag-crlf; do
    tzx_of_tape "$work/tapes/made/$name.tap" "0d 0a" > "$work/tzx/from-tap/$name.tzx"
done

hello_header=$(header_block "$(text HELLO)" "$fields")
hello_data=$(data_block "$hello")
hello_blocks="$(standard_block "$hello_header") $(standard_block "$hello_data" "00 00")"
crlf_header=$(header_block "0d 0a 1a 0d 0a" "$crlf_fields")
crlf_data=$(data_block "$ctrl_body")
crlf_timings="0d 0a 1a 0d 0a 1a 0d 0a 1a 0d 0a 1a 08 0d 0a"
text_crlf="$(text LINE) 0d 0a $(text 'END OF') 1a $(text TEXT) 0d"
# Lengths whose bytes are 0x0D 0x0A and 0x1A: 2573 is stored as 0D 0A,
# 3354 as 1A 0D, 26 as 1A.
data_2573=$(repeated 2573 "ff 0d 0a 1a 00")
data_3354=$(repeated 3354 "0d 0a 1a")

# The header alone, and odd version bytes (1.21, 1.20 swapped as 10.01,
# and versions of the bytes a text-mode stream changes).
tzx no-blocks ""
tzx version-1.21 "$hello_blocks" "01 15"
tzx version-10.01 "$hello_blocks" "0a 01"
tzx version-crlf "$hello_blocks" "0d 0a"
tzx version-1a "$hello_blocks" "1a 1a"
tzx version-0.0 "$hello_blocks" "00 00"

# Not a TZX: a TAP file, a signature that differs in a letter or in its
# last byte (0x0D or 0x0A where 0x1A belongs), and one that stops short.
bytes "$hello_header $hello_data" > "$work/tzx/made/bad-signature-tap.tzx"
bytes "$(text ZXTape?) 1a 01 14 $hello_blocks" > "$work/tzx/made/bad-signature-letter.tzx"
bytes "$(text zxtape!) 1a 01 14 $hello_blocks" > "$work/tzx/made/bad-signature-case.tzx"
bytes "$(text ZXTape!) 0d 0a 01 14 $hello_blocks" > "$work/tzx/made/bad-signature-crlf.tzx"
bytes "$(text ZXTape!) 0a 01 14 $hello_blocks" > "$work/tzx/made/bad-signature-lf.tzx"
bytes "$(text ZXTa)" > "$work/tzx/made/bad-signature-short.tzx"
: > "$work/tzx/made/bad-signature-empty.tzx"

# Data blocks kept: standard speed with pauses of 0x0D 0x0A and 0x1A;
# turbo and pure data, also with timings of those bytes and lengths of
# 26, 2573 and 3354; empty data blocks of each ID.
tzx standard-pauses "$(standard_block "$crlf_header" "0d 0a") $(standard_block "$crlf_data" "1a 00")
                     $(standard_block "$(data_block "$long_body")" "0a 0d")"
tzx turbo "$(turbo_block "$(tap_data "$hello_header")") $(turbo_block "$(tap_data "$hello_data")")"
tzx turbo-crlf "$(turbo_block "$(tap_data "$crlf_header")" "$crlf_timings")
                $(turbo_block "$(tap_data "$crlf_data")" "$crlf_timings")
                $(turbo_block "$(repeated 26 "0d 0a")") $(turbo_block "$data_2573") $(turbo_block "$data_3354")"
tzx pure "$(pure_block "$(tap_data "$hello_header")") $(pure_block "$(tap_data "$hello_data")")"
tzx pure-crlf "$(pure_block "$(tap_data "$crlf_header")" "0d 0a 1a 0d 0a 0d 0a")
               $(pure_block "$(tap_data "$crlf_data")" "1a 0d 0a 1a 07 1a 00")
               $(pure_block "$(repeated 26 "1a")") $(pure_block "$data_3354") $(pure_block "$data_2573")"
tzx mixed-speeds "$(standard_block "$hello_header") $(turbo_block "$(tap_data "$hello_data")")
                  $(pure_block "$(tap_data "$crlf_header")") $(standard_block "$crlf_data")"
tzx empty-data "10 e8 03 00 00 $(turbo_block "") $(pure_block "") $hello_blocks"

# Passed over: a block of each kind that carries no tape data, between
# data blocks, some with 0x0D 0x0A and 0x1A in their lengths and texts.
archive_info="03 00 $(sized_block "" 1 "$(text 'A GAME')") 01 $(sized_block "" 1 "$text_crlf") ff 0d $(repeated 13 "0d 0a")"
tzx passed-text "$(sized_block 30 1 "$text_crlf") $hello_blocks $(sized_block 30 1 "$(repeated 26 "1a 0d 0a")")"
tzx passed-groups "$(sized_block 21 1 "$(text 'SIDE A') 0d 0a") $hello_blocks 22
                   $(sized_block 21 1 "") $(sized_block 21 1 "$(repeated 255 "0d 0a 1a")") 22"
tzx passed-archive-info "$(sized_block 32 2 "$archive_info") $hello_blocks $(sized_block 32 2 "$data_2573")"
tzx passed-pauses "20 00 00 $(standard_block "$hello_header") 20 0d 0a 20 1a 00 $(standard_block "$hello_data")"
tzx passed-glue "$hello_blocks 5a $(text XTape!) 1a 01 14 $hello_blocks 5a $(text XTape!) 1a 0d 0a"
tzx passed-calls "26 02 00 01 00 0d 0a $hello_blocks 27 23 fe ff 24 1a 00 $hello_blocks 25
                  28 05 00 01 01 00 01 $(text A) 27"
tzx passed-others "12 78 08 7f 1f 13 02 9b 02 df 02 $hello_blocks 2a 00 00 00 00 2b 01 00 00 00 01
                   31 0a $(sized_block "" 1 "$text_crlf") 33 02 00 00 00 00 03 1a 34 $(repeated 8 "0d 0a")
                   35 $(text 'CUSTOM INFO 1a0d') $(sized_block "" 4 "$data_2573") 5a $(repeated 9 1a)
                   $(standard_block "$crlf_data")"
tzx passed-loops-and-jumps-not-followed "24 03 00 $(standard_block "$hello_header") 25 23 ff ff
                                         $(standard_block "$hello_data") 23 02 00 $hello_blocks"

# Left out: each block that TAP cannot carry and an unknown ID, between data
# blocks, and the longest turbo and pure data blocks a TAP block holds
# against those one byte longer.
direct_recording="15 4f 00 e8 03 08 $(number 2573 3) $data_2573"
tzx left-out-direct "$direct_recording $hello_blocks 15 4f 00 00 00 04 1a 00 00 $(repeated 26 "0d 0a")"
tzx left-out-c64 "$(sized_block 16 4 "$(repeated 40 "0d 0a")") $hello_blocks $(sized_block 17 4 "$data_3354")"
tzx left-out-csw "$(standard_block "$hello_header") $(sized_block 18 4 "$data_2573") $(standard_block "$hello_data")"
tzx left-out-generalized "$hello_blocks $(sized_block 19 4 "$(repeated 26 "1a")") $(sized_block 19 4 "")"
tzx left-out-snapshot "40 00 $(number 2573 3) $data_2573 $hello_blocks 40 01 1a 00 00 $(repeated 26 "0d")"
tzx left-out-unknown-id "$(sized_block 4b 4 "$data_2573") $hello_blocks $(sized_block 0d 4 "0a 1a") $(sized_block 1a 4 "")
                         $(sized_block ff 4 "$(repeated 26 "0d 0a")") $(standard_block "$crlf_data")"
tzx left-out-each "$direct_recording $(sized_block 16 4 "00") $(sized_block 17 4 "00") $(sized_block 18 4 "00")
                   $(sized_block 19 4 "00") 40 00 01 00 00 00 $(sized_block 4b 4 "00") $hello_blocks"
for size in 65535 65536; do
    data=$(repeated $size "0d 0a 1a ff 00")
    tzx turbo-$size "$(turbo_block "$data") $hello_blocks"
    tzx pure-$size "$hello_blocks $(pure_block "$data" "0d 0a 1a 0d 08 0d 0a")"
done
tzx turbo-0x1a0d0a-bytes "$(turbo_block "$(repeated 26 00)" "" "0a 0d 1a") $hello_blocks"

# Cut: a tape of every kind of block, cut inside its signature and its
# version bytes, after the header, and in each block after its ID, after
# two and four bytes, a byte before its end and at its end.
cut_blocks=("$(standard_block "$crlf_header" "0d 0a")" "$(sized_block 30 1 "$text_crlf")"
            "$(turbo_block "$(tap_data "$crlf_data")" "$crlf_timings")" "$(sized_block 18 4 "$(repeated 26 "0d 0a")")"
            "$(sized_block 21 1 "$(text GROUP)")" "22" "$(pure_block "$(tap_data "$hello_data")")"
            "$(sized_block 32 2 "$archive_info")" "$(standard_block "$crlf_data" "1a 00")")
bytes "$(tzx_header) ${cut_blocks[*]}" > "$scratch/whole.tzx"
cuts=(0 4 7 8 9)
at=10
for block in "${cut_blocks[@]}"; do
    pairs=($block)
    cuts+=($((at + 1)) $((at + 2)) $((at + 4)) $((at + ${#pairs[@]} - 1)) $((at + ${#pairs[@]})))
    at=$((at + ${#pairs[@]}))
done
for cut in "${cuts[@]}"; do
    [ -e "$work/tzx/cut/cut-$cut.tzx" ] || head -c "$cut" "$scratch/whole.tzx" > "$work/tzx/cut/cut-$cut.tzx"
done

# ---- Making tapes of several programs, for tapelist.

code_header=$(header_block "$(text SCREEN)" "28 00 00 40 00 80" 03)
code_data=$(data_block "$(repeated 40 "0d 0a 1a 00")")
array_blocks="$(header_block "$(text NUMBERS)" "0a 00 00 81 00 80" 01) $(data_block "01 02 00 0d 0a 1a 00 00 00 00")"
headerless_block=$(data_block "$(repeated 26 "1a 0d 0a")")
# A program whose last line stops before its end, so that its listing ends
# inside a line.
unended_header=$(header_block "$(text UNENDED)" "$fields")
unended_data=$(data_block "00 0a 05 00 f5 22 48")
# Each block of a tape of several programs, one to an element.
several_blocks=("$hello_header" "$hello_data" "$code_header" "$code_data" "$crlf_header" "$crlf_data"
                "$headerless_block" "$unended_header" "$unended_data" "$hello_header" "$(data_block "$ctrl_body")")
# Headers that no data block follows, named with the bytes a text-mode
# stream changes, high bytes, blanks alone and a zero byte.
left_out_headers="$(header_block "0d 0a $(text NAME) 0d 0a" "$fields") $(header_block "1a $(text EOF)" "$crlf_fields")
                  $(header_block "80 a5 ff" "$fields") $(header_block "" "$fields")
                  $(header_block "$(text AB) 00 $(text CD)" "$fields")"
list=tapelist/made

tape several "${several_blocks[*]} $array_blocks
              $(header_block "80 8f 90 a4 a5 c0 e9 fe ff 7f" "$fields") $(data_block "$long_body")" $list
tape unended-then-next "$unended_header $unended_data $hello_header $hello_data $unended_header $unended_data" $list
tape left-out-by-header "$(header_block "$(text FIRST)" "$fields") $hello_header $hello_data" $list
tape left-out-by-empty-block "$hello_header 00 00 $hello_header $hello_data" $list
tape left-out-by-flag "$hello_header $(data_block "$hello" 00) $crlf_header $crlf_data" $list
tape left-out-by-code "$crlf_header $code_header $code_data $hello_header $hello_data" $list
tape left-out-at-end "$hello_header $hello_data $crlf_header" $list
tape left-out-names "$left_out_headers $hello_header $hello_data $left_out_headers" $list
tape left-out-only "$left_out_headers" $list
tape no-program "$code_header $code_data $array_blocks $headerless_block" $list
tape no-program-empty-blocks "00 00 00 00 $code_header $code_data 00 00" $list
# A block of a header's length flagged as data, and a program header one
# byte too long, each before a data block.
tape no-program-not-headers "$(data_block "00 $(text HELLO) 20 20 20 20 20 $fields") $hello_data
                             14 00 $(tap_data "$hello_header") 00 $hello_data" $list
for file in "$work"/$list/*.tap; do
    tzx_of_tape "$file" "0d 0a" > "$work/tapelist/from-tap/$(basename "$file" .tap).tzx"
done
# Programs in turbo and pure data blocks, among blocks passed over and
# blocks left out, and a program left out.
bytes "$(tzx_header) $(turbo_block "$(tap_data "$crlf_header")" "$crlf_timings") $(sized_block 30 1 "$text_crlf")
       $(pure_block "$(tap_data "$crlf_data")") $direct_recording
       $(standard_block "$(header_block "$(text LOST)" "$fields")") $(sized_block 18 4 "00")
       $(pure_block "$(tap_data "$hello_header")") 20 1a 00 $(turbo_block "$(tap_data "$hello_data")")" \
    > "$work/$list/several-speeds.tzx"

# The tape of several programs cut inside each block's length, after it,
# after its flag and a byte before its end; and as a TZX image of standard
# speed blocks, cut at the same points and after each block's ID.
bytes "${several_blocks[*]}" > "$scratch/several.tap"
tzx_of_tape "$scratch/several.tap" "00 00" > "$scratch/several.tzx"
at=0 index=0
for block in "${several_blocks[@]}"; do
    pairs=($block)
    # The TZX holds its header, then before each TAP block its ID and pause.
    head -c $((10 + at + 3 * index + 1)) "$scratch/several.tzx" > "$work/tapelist/cut/several-cut-$at-id.tzx"
    for cut in $((at + 1)) $((at + 2)) $((at + 3)) $((at + ${#pairs[@]} - 1)); do
        head -c $cut "$scratch/several.tap" > "$work/tapelist/cut/several-cut-$cut.tap"
        head -c $((10 + cut + 3 * (index + 1))) "$scratch/several.tzx" > "$work/tapelist/cut/several-cut-$cut.tzx"
    done
    at=$((at + ${#pairs[@]})) index=$((index + 1))
done

# ---- Making disk images, for tapelist.

disks=$work/disks/made
trd=$work/disks/examples/programs.trd scl=$work/disks/examples/programs.scl
head -c 4500 "$trd" > "$disks/cut-in-file.trd"
head -c 1000 "$scl" > "$disks/cut-in-file.scl"
head -c 30 "$scl" > "$disks/cut-in-catalogue.scl"
{ head -c 16 "$trd"; bytes 01; tail -c +18 "$trd"; } > "$disks/deleted.trd"
# The code file's entry alone, first in the catalogue.
{ head -c 48 "$trd" | tail -c 16; head -c $((0x8E1 - 16)) /dev/zero; tail -c +$((0x8E1 + 1)) "$trd"; } \
    > "$disks/no-basic.trd"
hobeta=$work/disks/examples/vault.hobeta
head -c 100 "$hobeta" > "$disks/cut-in-program.hobeta"
# Its checksum broken, a cut file is no Hobeta file; whole, it still is.
{ head -c 15 "$hobeta"; bytes 00 00; tail -c +18 "$hobeta"; } > "$disks/no-checksum.hobeta"
head -c 100 "$disks/no-checksum.hobeta" > "$disks/no-checksum-cut.hobeta"
# The example's cartridge: maze's program, its code, the menu and the
# lesson, each one sector of 543 bytes, then free sectors.
mdr=$work/disks/examples/programs.mdr
mdr_sector() { head -c $((($1 + 1) * 543)) "$mdr" | tail -c 543; }
{ for i in 3 0 2 1; do mdr_sector $i; done; tail -c +$((4 * 543 + 1)) "$mdr"; } > "$disks/out-of-order.mdr"
{ head -c 15 "$mdr"; bytes 04; tail -c +17 "$mdr"; } > "$disks/not-last.mdr"
{ mdr_sector 1; mdr_sector 4; } > "$disks/code-alone.mdr"
head -c -2 "$mdr" > "$disks/cut.mdr"

# The +3 disk's directory starts after the image's block of disk
# information, track 0 and track 1's Track-Info block; the first file's
# sector (R 5) is cut, and its entry deleted. (The corpus's cut.dsk ends
# inside a file's second sector.)
dsk=$work/disks/examples/programs.dsk directory=$((256 + 4864 + 256))
head -c $((directory + 2048 + 300)) "$dsk" > "$disks/cut-in-file.dsk"
{ head -c $directory "$dsk"; bytes e5; tail -c +$((directory + 2)) "$dsk"; } > "$disks/deleted.dsk"

# ---- Making memory snapshots, for tapelist.

snapshots=$work/snapshots/made
for kind in sna z80 z80v2 z80v1 z80-128k; do
    "$source_dir"/examples/make-snapshot.sh "$kind" "$snapshots/vault.$kind" "$source_dir/examples/vault.tap"
done
head -c 300 "$snapshots/vault.z80" > "$snapshots/cut-in-program.z80"
# Hardware mode 128 is no Spectrum's.
{ head -c 34 "$snapshots/vault.z80"; bytes 80; tail -c +36 "$snapshots/vault.z80"; } > "$snapshots/other-machine.z80"
# PROG and VARS the same: the program is empty.
{ head -c $((27 + 23627 - 16384)) "$snapshots/vault.sna"; bytes cb 5c; tail -c +$((27 + 23627 - 16384 + 3)) "$snapshots/vault.sna"; } \
    > "$snapshots/no-program.sna"

# ---- Running and comparing.

passed=0 failed=0 runner_retries=0

# Runs one build in the work folder and keeps what it did in the folder $1:
# standard output, standard error, exit status, and each of the output
# files or a note that it does not exist. $2 is the standard input, the file
# itself, or while $piped is set a pipe that it is written to (the program
# may close it before the end, as lystrel does after its program).
run_build() {
    local result=$1 input=$2 status=0 name
    shift 2
    rm -rf "$result" "$work/nodir" "${outputs[@]/#/$work/}"
    mkdir -p "$result"
    if [ -n "${old_output:-}" ]; then printf %s "$old_output" > "$work/${outputs[0]}"; fi
    if [ -n "${piped:-}" ]; then
        (cd "$work" && { cat "$input" 2> /dev/null || true; } | "$@" > "$result/stdout" 2> "$result/stderr") ||
            status=$?
    else
        (cd "$work" && "$@" < "$input" > "$result/stdout" 2> "$result/stderr") || status=$?
    fi
    echo "$status" > "$result/status"
    for name in "${outputs[@]}"; do
        if [ -e "$work/$name" ]; then cp "$work/$name" "$result/file-$name"; else echo absent > "$result/no-$name"; fi
    done
}

# Shows how two files differ: the first differing byte and a hex dump of
# the lines around it.
show_difference() {
    cmp "$1" "$2" || true
    diff -U 2 --label "$3" --label "$4" <(od -A d -t x1z -v "$1") <(od -A d -t x1z -v "$2") | head -n 24 || true
}

# Compares the results kept in folders $1 and $2 for the case named $3:
# names the parts that differ, and shows the first difference of the run.
compare() {
    local expected=$1 actual=$2 what="$program: $3" part differing=()
    if diff -r -q "$expected" "$actual" > /dev/null; then
        passed=$((passed + 1))
        return
    fi
    for part in status stdout stderr $(for name in "${outputs[@]}"; do echo "file-$name no-$name"; done); do
        if [ -e "$expected/$part" ] || [ -e "$actual/$part" ]; then
            cmp -s "$expected/$part" "$actual/$part" 2>/dev/null || differing+=("$part")
        fi
    done
    failed=$((failed + 1))
    echo "FAIL $what: ${differing[*]}"
    [ $failed -eq 1 ] || return 0
    part=${differing[0]}
    if [ -e "$expected/$part" ] && [ -e "$actual/$part" ]; then
        show_difference "$expected/$part" "$actual/$part" "$(basename "$expected")" "$(basename "$actual")"
    else
        echo "  $part: only in the $( [ -e "$expected/$part" ] && basename "$expected" || basename "$actual") run"
    fi
}

# Runs both builds on one case and compares them: $1 is the case's name,
# $2 the standard input, the rest the arguments.
both() {
    local what=$1 input=$2
    shift 2
    run_build "$scratch/native" "$input" "$native" "$@"
    run_cross "$input" "$@"
    compare "$scratch/native" "$scratch/cross" "$what"
}

# Runs the cross build into $scratch/cross. Each program's status 1 always
# comes with its usage text on standard output, so a status 1 with nothing
# there is the runner failing to start the program (wine does, very rarely,
# under load): such a run is made again, at most twice, and counted.
run_cross() {
    local input=$1 attempt status
    shift
    for attempt in 1 2 3; do
        run_build "$scratch/cross" "$input" "${runner[@]}" "$cross" "$@"
        read -r status < "$scratch/cross/status"
        [ "$status" = 1 ] && [ ! -s "$scratch/cross/stdout" ] || return 0
        [ $attempt -eq 3 ] || runner_retries=$((runner_retries + 1))
    done
}

# The argument-mode rules, checked on the cross build against their fixed
# outcomes as well as against the native build.
expect() {
    local result=$scratch/expected name
    rm -rf "$result"
    mkdir -p "$result"
    echo "$1" > "$result/status"
    printf %s "$2" > "$result/stdout"
    printf %s "$3" > "$result/stderr"
    for name in "${outputs[@]}"; do echo absent > "$result/no-$name"; done
}
rule() {
    both "$1" /dev/null "${@:2}"
    compare "$scratch/expected" "$scratch/cross" "$1 (fixed outcome)"
}

# Compares the program $1 of both builds on the inputs in the work folder's
# folders named in $2, whose names end in .$3, writing files whose names end
# in .$4; $5 is an input that it converts whole, $6 its usage line.
compare_program() {
    program=$1
    local folders=$2 input_ending=$3 output_ending=$4 example=$5 usage=$6 input
    local first_passed=$passed first_failed=$failed
    native=$(program_in "$native_build" "$program")
    cross=$(program_in "$cross_build" "$program")
    outputs=("out.$output_ending" "new.$output_ending" "third.$output_ending")

    # Let the runner do any set-up of its own first (wine makes its prefix
    # on its first run), so that it shows in no case.
    (cd "$work" && "${runner[@]}" "$cross" "$example") > /dev/null 2>&1 || true

    for input in $(cd "$work" && for folder in $folders; do ls "$folder"/*/*; done); do
        both "standard input to standard output: $input" "$work/$input"
        piped=yes
        both "a pipe to standard output: $input" "$work/$input"
        piped=
        both "file to standard output: $input" /dev/null "$input"
        both "file to file: $input" /dev/null "$input" "${outputs[0]}"
    done
    old_output=$(printf 'an older and much longer output file\n%.0s' $(seq 40))
    both "file to an existing file, written over: $example" /dev/null "$example" "${outputs[0]}"
    old_output=

    expect 1 "$usage"$'\n' ""
    rule "three arguments: usage on standard output, no file opened" "$example" "${outputs[1]}" "${outputs[2]}"
    expect 2 "" "Cannot open input file: missing.$input_ending"$'\n'
    rule "a missing input leaves the output file uncreated" "missing.$input_ending" "${outputs[0]}"
    expect 2 "" $'Cannot open input file: -h\n'
    rule "a name starting with a hyphen is a file name" -h
    expect 3 "" "Cannot open output file: nodir/${outputs[0]}"$'\n'
    rule "an output in a missing folder cannot be opened" "$example" "nodir/${outputs[0]}"

    echo "${cross#"$cross_build"/}${runner[*]:+ (run by ${runner[*]})} of $cross_build_name against" \
        "$native_build_name: $((passed - first_passed)) passed, $((failed - first_failed)) failed"
}

compare_program lystrel tapes tap bas tapes/examples/hello.tap 'Use: lystrel [<input.tap> [<output.bas]]'
compare_program tzx2tap tzx tzx tap tzx/from-tap/hello.tzx 'Use: tzx2tap [<input.tzx> [<output.tap>]]'
compare_program tapelist "tapes tzx tapelist disks snapshots" tap bas tapelist/made/several.tap 'Use: tapelist [<input> [<output.bas>]]'

[ $runner_retries -eq 0 ] || echo "the runner failed to start a program $runner_retries times; those runs were made again"
[ $failed -eq 0 ]
