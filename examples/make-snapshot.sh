#!/bin/sh
# Makes a memory snapshot of a Spectrum that has loaded the first program
# of a TAP tape, as an emulator saves one: the program where LOAD puts it,
# at 23755 (0x5CCB) just past the system variables, with its variables
# after it (the end mark 0x80 alone where none were saved), then the edit
# line; PROG, VARS and E_LINE say where each starts.
#
#   make-snapshot.sh sna|z80|z80v2|z80v1|z80-128k <output> <tape.tap>
#
# sna is a 48K SNA: its 27 bytes of registers, then the memory from
# 0x4000 to 0xFFFF. The Z80 snapshots have their memory compressed (ED ED
# n b for n copies of b): z80 is version 3 of a 48K machine, its pages 8,
# 4 and 5 in blocks; z80v2 the same in version 2; z80v1 version 1, the
# whole memory in one run that ends with 00 ED ED 00; z80-128k version 3
# of a 128K machine, its eight RAM banks as pages 3 to 10, bank 0 paged
# at 0xC000. Needs only a POSIX shell, od, awk, head and tail.
set -eu
kind=$1 output=$2 tape=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=examples/put-bytes.sh
. "$(dirname "$0")/put-bytes.sh"
zeros() {
    head -c "$1" /dev/zero
}

# The tape's first two blocks: a program header (flag 0, type 0), then
# its data block.
# shellcheck disable=SC2046
set -- $(od -An -tu1 -N 21 "$tape")
if [ "$1" -ne 19 ] || [ "$2" -ne 0 ] || [ "$3" -ne 0 ] || [ "$4" -ne 0 ]; then
    echo "make-snapshot.sh: $tape does not start with a program's header" >&2
    exit 1
fi
data_length=$((${15} + 256 * ${16})) program_length=$((${19} + 256 * ${20}))
prog=23755
vars=$((prog + program_length))
{
    tail -c +25 "$tape" | head -c "$data_length"
    [ "$data_length" -gt "$program_length" ] || put_bytes 128
} >"$work/saved"
e_line=$((prog + $(wc -c <"$work/saved")))

# The 48K from 0x4000: a blank screen (black ink on white paper), the
# printer buffer and the system variables, the program, the edit line,
# and at the top of the stack the address an SNA's run goes on from, in
# the ROM's main loop (4777).
{
    zeros 6144
    head -c 768 /dev/zero | tr '\0' '\070'
    zeros $((23627 - 23296))
    put_word "$vars"
    zeros $((23635 - 23629))
    put_word "$prog"
    zeros $((23641 - 23637))
    put_word "$e_line"
    zeros $((prog - 23643))
    cat "$work/saved"
    put_bytes 13 128
    zeros $((65532 - e_line - 2))
    put_word 4777
    zeros 2
} >"$work/memory"

# The Z80 compression of the bytes of file $1: a run of five or more of a
# byte, or of two or more EDs, becomes ED ED n b; the byte after a single
# ED is never taken into a run.
compress() {
    od -An -v -tu1 "$1" | LC_ALL=C awk '
        { for (i = 1; i <= NF; i++) b[n++] = $i }
        END {
            for (i = 0; i < n;) {
                run = 1
                while (i + run < n && b[i + run] == b[i] && run < 255)
                    run++
                if (!after_ed && (run >= 5 || (b[i] == 237 && run >= 2))) {
                    printf "%c%c%c%c", 237, 237, run, b[i]
                    i += run
                } else {
                    after_ed = b[i] == 237 && !after_ed
                    printf "%c", b[i++]
                }
            }
        }'
}
# The 16K of the memory at slot $1 (0 at 0x4000, 1 at 0x8000, 2 at 0xC000).
slot() {
    tail -c +$(($1 * 16384 + 1)) "$work/memory" | head -c 16384
}
# A memory block: its compressed length, page $1, and the compressed
# bytes of standard input.
block() {
    cat >"$work/page"
    compress "$work/page" >"$work/block"
    put_word "$(wc -c <"$work/block")"
    put_bytes "$1"
    cat "$work/block"
}

# A Z80 header's first 30 bytes: A, F, BC, HL, then PC $1, SP, I, R, the
# flags $2 (border 7, and bit 5 where the memory is compressed), DE, the
# other registers, IY as the ROM keeps it, IX, interrupts on in mode 1.
z80_first_part() {
    put_bytes 0 0 0 0 0 0
    put_word "$1"
    put_word 65534
    put_bytes 63 0 "$2"
    zeros 10
    put_word 23610
    put_word 0
    put_bytes 1 1 1
}
# The header of version 2 or 3, its second part $1 bytes long: PC, the
# hardware mode $2, the last write to port 0x7FFD $3, then zeros.
z80_paged_header() {
    z80_first_part 0 14
    put_word "$1"
    put_word 4777
    put_bytes "$2" "$3"
    zeros $(($1 - 4))
}
blocks_48k() {
    slot 0 | block 8
    slot 1 | block 4
    slot 2 | block 5
}

case $kind in
sna)
    {
        put_bytes 63
        zeros 14
        put_word 23610
        put_word 0
        put_bytes 4 0 0 0
        put_word 65360
        put_bytes 1 7
        cat "$work/memory"
    } >"$output"
    ;;
z80)
    { z80_paged_header 54 0 0; blocks_48k; } >"$output"
    ;;
z80v2)
    { z80_paged_header 23 0 0; blocks_48k; } >"$output"
    ;;
z80v1)
    { z80_first_part 4777 46; compress "$work/memory"; put_bytes 0 237 237 0; } >"$output"
    ;;
z80-128k)
    {
        z80_paged_header 54 4 16
        # Banks 0 to 7, as pages 3 to 10: bank 5 at 0x4000, bank 2 at
        # 0x8000 and bank 0 at 0xC000; the others blank.
        for bank in 0 1 2 3 4 5 6 7; do
            case $bank in
            5) slot 0 ;;
            2) slot 1 ;;
            0) slot 2 ;;
            *) zeros 16384 ;;
            esac | block $((bank + 3))
        done
    } >"$output"
    ;;
*)
    echo "Use: make-snapshot.sh sna|z80|z80v2|z80v1|z80-128k <output> <tape.tap>" >&2
    exit 1
    ;;
esac
