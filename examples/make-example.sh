#!/bin/sh
# Remakes the example tapes from their BASIC sources with zmakebas (Debian
# package zmakebas). maze.tap is a game's tape: its loader program, then a
# CODE block with the game's code, written here byte by byte as zmakebas
# makes only program blocks; maze.tzx is the same tape as a TZX file, its
# code saved at a turbo speed. lessons.tap holds two programs, a menu and
# the lesson it loads. vault.tap, the disk images programs.trd and
# programs.scl and the archive programs.zip are made below (the archive
# with zip, Debian package zip).
set -e
cd "$(dirname "$0")"
zmakebas -n hello -a 10 -o hello.tap hello.bas
zmakebas -n maze -a 10 -o maze.tap maze.bas
zmakebas -n menu -a 10 -o menu.tap menu.bas
zmakebas -n "lesson 1" -o lesson.tap lesson.bas
cat menu.tap lesson.tap >lessons.tap
rm menu.tap lesson.tap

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

# maze.tzx: the TZX header (version 1.20), a text description, the header
# and the loader as standard speed data (ID 10, a pause of 1000 ms), and the
# code as turbo speed data (ID 11) with a loader's own timings, as games
# saved their code.
{
    printf 'ZXTape!\032\001\024'
    text="maze, made from maze.tap"
    put_bytes 48 ${#text}
    printf %s "$text"
    size=$(wc -c <maze.tap) offset=0
    while [ "$offset" -lt "$size" ]; do
        # shellcheck disable=SC2046
        set -- $(od -An -tu1 -j "$offset" -N 2 maze.tap)
        length=$(($1 + 256 * $2))
        if [ $((offset + 2 + length)) -lt "$size" ]; then
            put_bytes 16 232 3 "$1" "$2"
        else
            # pilot, sync and bit pulses, pilot length, 8 bits used in the
            # last byte, a pause of 1000 ms, and a three-byte length
            put_bytes 17 120 8 155 2 223 2 87 3 174 6 127 12 8 232 3 "$1" "$2" 0
        fi
        dd if=maze.tap bs=1 skip=$((offset + 2)) count="$length" 2>/dev/null
        offset=$((offset + 2 + length))
    done
} >maze.tzx

# vault.tap: a program saved after it ran, so that its variables were saved
# with it, and with a line numbered 16384, the trick that stops LIST there
# and hides the lines after it. zmakebas numbers lines up to 9999 and saves
# no variables, so the program is written here byte by byte: each line is
# its number (high byte first), its length (low byte first) and its text.
#   10 REM vault
#   20 LET c=1234
#   25 LET n$="vault"
#   16384 REM hidden
#   30 PRINT n$;c
#   40 FOR i=1 TO 3: NEXT i
program="0 10 7 0 234 118 97 117 108 116 13
0 20 14 0 241 99 61 49 50 51 52 14 0 0 210 4 0 13
0 25 12 0 241 110 36 61 34 118 97 117 108 116 34 13
64 0 8 0 234 104 105 100 100 101 110 13
0 30 6 0 245 110 36 59 99 13
0 40 22 0 235 105 61 49 14 0 0 1 0 0 204 51 14 0 0 3 0 0 58 243 105 13"
# The variables as the run left them, in the order it made them: c, n$,
# and the FOR loop's i (value 4, limit 3, step 1, looping to line 40,
# statement 2), then the byte 0x80 that ends them.
variables="99 0 0 210 4 0
78 5 0 118 97 117 108 116
233 0 0 4 0 0 0 0 3 0 0 0 0 1 0 0 40 0 2
128"
# shellcheck disable=SC2086
set -- $program
program_length=$#
# shellcheck disable=SC2086
set -- $program $variables
data_length=$#
# A program header: flag 0, type 0, the name "vault     ", the data length,
# the autostart line 10 and the program length, each low byte first.
{
    put_block 0 0 118 97 117 108 116 32 32 32 32 32 \
        $((data_length % 256)) $((data_length / 256)) 10 0 \
        $((program_length % 256)) $((program_length / 256))
    # shellcheck disable=SC2086
    put_block 255 $program $variables
} >vault.tap

# programs.trd and programs.scl: the files of the game's tape and the
# lessons on a TR-DOS disk, each program a BASIC file and the game's code a
# code file, as a TRD image and as an SCL image (see make-disk.sh); and
# programs.dsk: the same files on a +3 disk.
./make-disk.sh trd programs.trd maze.tap lessons.tap
./make-disk.sh scl programs.scl maze.tap lessons.tap

# programs.zip: the TRD image in a ZIP archive, as disk images are often
# downloaded, made with zip (Debian package zip). Its entry is dated
# 1980-01-01, the earliest date a ZIP archive holds, its mode is 0644 and
# no extra field is kept, so that every run makes the same bytes.
zip_folder=$(mktemp -d)
cp programs.trd "$zip_folder/programs.trd"
chmod 644 "$zip_folder/programs.trd"
TZ=UTC0 touch -t 198001010000 "$zip_folder/programs.trd"
rm -f programs.zip
TZ=UTC0 zip -q -X -9 -j programs.zip "$zip_folder/programs.trd"
rm -rf "$zip_folder"
# vault.hobeta: the vault's program alone as a Hobeta file, as single
# files of TR-DOS disks are passed around (most often named .$B, a name
# that a shell takes for a variable unless it is quoted).
./make-disk.sh hobeta vault.hobeta vault.tap
# programs.mdr: the same files on a Microdrive cartridge, as SAVE * writes
# them (see make-disk.sh).
./make-disk.sh mdr programs.mdr maze.tap lessons.tap
# vault.z80: a snapshot of a 48K machine that has loaded vault.tap, as an
# emulator saves one, its program and variables in memory (see
# make-snapshot.sh).
./make-snapshot.sh z80 vault.z80 vault.tap
./make-disk.sh dsk programs.dsk maze.tap lessons.tap
