#!/bin/sh
# Makes a TR-DOS disk image, a +3 disk image or a Microdrive cartridge
# image from the files of TAP tapes, as TR-DOS, +3DOS or Interface 1 would
# save them: each program (header, then data block) becomes a BASIC file,
# and each code block a code file. TR-DOS saves a program's line to run
# from after the bytes 128 170 (0x80 0xAA) where it has one; +3DOS saves
# each file's data after a PLUS3DOS header that holds its tape header's
# fields; SAVE * starts each file with a header of 9 bytes.
#
#   make-disk.sh trd|scl|dsk|hobeta|mdr <output> <tape.tap>...
#
# A TRD image is a whole double-sided disk of 80 tracks (640 KiB): its
# catalogue, its sector 8 (first free sector and track, the disk's kind,
# file count, free sectors, the TR-DOS id 0x10 and the label "lystrel "),
# then the files from track 1 on. An SCL image is the signature SINCLAIR,
# the file count, the entries, the files' sectors and the sum of its
# bytes. A DSK image is a standard one (the container's signature
# "MV - CPCEMU"), of the standard +3 format: one side of 40 tracks of 9
# sectors of 512 bytes, R 1 to 9 in order; track 0 reserved, its first
# sector the format's record; the directory in the first two blocks of
# 1 KiB after it, and the files' blocks from block 2 on. A file is named
# by the first 8 bytes of its tape name in capitals, with the extension
# BAS for a program and BIN for code. A Hobeta file holds the first file
# alone: its entry's name, type, A and B, then 0, its sector count, the
# checksum of those 15 bytes (the sum of 257 * byte i + i, modulo 65536)
# and its sectors. An MDR image is a whole cartridge named "lystrel" of
# 254 sectors of 543 bytes, numbered from 254 down, the files' records in
# the first ones and the rest free, then the write-protect byte (0: not
# protected). Needs only a POSIX shell, od, awk, head, tail and tr.
set -eu
kind=$1 output=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=examples/put-bytes.sh
. "$(dirname "$0")/put-bytes.sh"
# The bytes of file $1 from offset $2 on, $3 of them.
bytes_of() {
    tail -c +$(($2 + 1)) "$1" | head -c "$3"
}
# The sum of the bytes of file $1.
sum_of() {
    od -An -v -tu1 "$1" | awk '{ for (i = 1; i <= NF; i++) sum += $i } END { print sum + 0 }'
}

# Each file of a disk: its entry's first 14 bytes (name, type, A, B,
# sector count) in $work/entry-N and its sectors in $work/file-N. Each
# file of a cartridge: its name of 10 bytes in $work/entry-N and its
# bytes, header first, in $work/file-N.
files=0
# Adds file number $files from its bytes in $work/bytes: type $1, A $2 and
# B $3, named by the 10 bytes of its tape header in $work/name.
add_file() {
    file_size=$(wc -c <"$work/bytes")
    sectors=$(((file_size + 255) / 256))
    { head -c 8 "$work/name"; printf %s "$1"; put_word "$2"; put_word "$3"; put_bytes "$sectors"; } >"$work/entry-$files"
    { cat "$work/bytes"; head -c $((sectors * 256 - file_size)) /dev/zero; } >"$work/file-$files"
    files=$((files + 1))
}
# Adds file number $files of a cartridge from its bytes in $work/bytes:
# type $1, length $2, start $3, program length $4 and autostart line $5,
# named by the 10 bytes in $work/name.
add_cartridge_file() {
    cp "$work/name" "$work/entry-$files"
    { put_bytes "$1"; put_word "$2"; put_word "$3"; put_word "$4"; put_word "$5"; cat "$work/bytes"; } >"$work/file-$files"
    files=$((files + 1))
}

# Adds file number $files as +3DOS saves it, from its bytes in
# $work/bytes: a PLUS3DOS header (issue 1, version 0, the file's size, the
# tape header's type $1, length $2 and parameters $3 and $4, and the sum
# of its bytes), then the bytes; its name and extension in $work/entry-N.
add_plus3_file() {
    plus3_size=$((128 + $(wc -c <"$work/bytes")))
    {
        printf 'PLUS3DOS\032'
        put_bytes 1 0
        put_word $((plus3_size % 65536))
        put_word $((plus3_size / 65536))
        put_bytes "$1"
        put_word "$2"
        put_word "$3"
        put_word "$4"
        head -c 105 /dev/zero
    } >"$work/header"
    sum=$(od -An -v -tu1 "$work/header" | awk '{ for (i = 1; i <= NF; i++) sum += $i } END { print sum % 256 }')
    { cat "$work/header"; put_bytes "$sum"; cat "$work/bytes"; } >"$work/file-$files"
    extension=BIN
    [ "$1" -eq 0 ] && extension=BAS
    # ASCII's letters alone, whatever the locale: a name's other bytes stay.
    # shellcheck disable=SC2018,SC2019
    { head -c 8 "$work/name" | tr a-z A-Z; printf %s "$extension"; } >"$work/entry-$files"
    files=$((files + 1))
}

for tape; do
    size=$(wc -c <"$tape") offset=0 header=
    while [ $((offset + 2)) -le "$size" ]; do
        # shellcheck disable=SC2046
        set -- $(od -An -tu1 -j "$offset" -N 2 "$tape")
        length=$(($1 + 256 * $2))
        if [ "$length" -eq 19 ] && [ -z "$header" ]; then
            # shellcheck disable=SC2046
            header=$(od -An -tu1 -j $((offset + 2)) -N 19 "$tape") header_at=$offset
        elif [ -n "$header" ]; then
            # shellcheck disable=SC2086
            set -- $header
            if [ "$1" -eq 0 ] && [ "$(od -An -tu1 -j $((offset + 2)) -N 1 "$tape" | tr -d ' ')" -eq 255 ]; then
                type=$2 a=$((${13} + 256 * ${14})) autostart=$((${15} + 256 * ${16})) b=$((${17} + 256 * ${18}))
                bytes_of "$tape" $((header_at + 4)) 10 >"$work/name"
                bytes_of "$tape" $((offset + 3)) $((length - 2)) >"$work/bytes"
                if [ "$kind" = mdr ]; then
                    # A program starts at PROG, 23755, and code has no
                    # program length or line to run from.
                    if [ "$type" -eq 0 ]; then
                        add_cartridge_file 0 "$a" 23755 "$b" "$autostart"
                    elif [ "$type" -eq 3 ]; then
                        add_cartridge_file 3 "$a" "$autostart" 65535 65535
                    fi
                elif [ "$kind" = dsk ]; then
                    add_plus3_file "$type" "$a" "$autostart" "$b"
                elif [ "$type" -eq 0 ]; then
                    if [ "$autostart" -lt 32768 ]; then
                        { put_bytes 128 170; put_word "$autostart"; } >>"$work/bytes"
                    fi
                    add_file B "$a" "$b"
                elif [ "$type" -eq 3 ]; then
                    # A code file's A is its address, B its length.
                    add_file C "$autostart" "$a"
                fi
            fi
            header=
        fi
        offset=$((offset + 2 + length))
    done
done

# The files' entries, each followed by the first sector and track of its
# file on a TRD disk.
trd_catalogue() {
    sector=16 i=0
    while [ "$i" -lt "$files" ]; do
        cat "$work/entry-$i"
        put_bytes $((sector % 16)) $((sector / 16))
        sector=$((sector + $(wc -c <"$work/file-$i") / 256))
        i=$((i + 1))
    done
}
all_files() {
    i=0
    while [ "$i" -lt "$files" ]; do
        cat "$work/file-$i"
        i=$((i + 1))
    done
}

# Writes $1 bytes 0xE5, what a formatted sector holds.
unused() {
    head -c "$1" /dev/zero | tr '\0' '\345'
}

# The +3 disk's directory, an entry for each 16 KiB extent of each file
# (user 0, name and extension, extent number, record count and 16 block
# numbers), in $work/directory, and the files' blocks in $work/blocks.
plus3_directory() {
    : >"$work/directory"
    : >"$work/blocks"
    block=2 i=0
    while [ "$i" -lt "$files" ]; do
        size=$(wc -c <"$work/file-$i")
        records=$(((size + 127) / 128)) extent=0
        while [ $((extent * 128)) -lt "$records" ]; do
            held=$((records - extent * 128))
            [ "$held" -gt 128 ] && held=128
            {
                put_bytes 0
                cat "$work/entry-$i"
                put_bytes "$extent" 0 0 "$held"
                n=0
                while [ "$n" -lt 16 ]; do
                    if [ $((n * 8)) -lt "$held" ]; then put_bytes $((block + n)); else put_bytes 0; fi
                    n=$((n + 1))
                done
            } >>"$work/directory"
            block=$((block + (held + 7) / 8)) extent=$((extent + 1))
        done
        { cat "$work/file-$i"; head -c $(((size + 1023) / 1024 * 1024 - size)) /dev/zero; } >>"$work/blocks"
        i=$((i + 1))
    done
}

case $kind in
dsk)
    plus3_directory
    # The disk's bytes in order: track 0, whose first sector holds the
    # format's record, then the directory and the blocks.
    {
        put_bytes 0 0 40 9 2 1 3 2 42 82
        unused $((4608 - 10))
        cat "$work/directory"
        unused $((2048 - $(wc -c <"$work/directory")))
        cat "$work/blocks"
        unused $((39 * 4608 - 2048 - $(wc -c <"$work/blocks")))
    } >"$work/disk"
    {
        printf 'MV - CPCEMU Disk-File\r\nDisk-Info\r\nlystrel       '
        put_bytes 40 1
        put_word 4864
        head -c 204 /dev/zero
        track=0
        while [ "$track" -lt 40 ]; do
            # The Track-Info block: track, side, sector size, count, gap,
            # filler, and each sector's C, H, R, N, status and length.
            printf 'Track-Info\r\n'
            put_bytes 0 0 0 0 "$track" 0 0 0 2 9 78 229
            sector=1
            while [ "$sector" -le 9 ]; do
                put_bytes "$track" 0 "$sector" 2 0 0 0 2
                sector=$((sector + 1))
            done
            head -c 160 /dev/zero
            bytes_of "$work/disk" $((track * 4608)) 4608
            track=$((track + 1))
        done
    } >"$output"
    ;;
trd)
    trd_catalogue >"$work/catalogue"
    all_files >"$work/files"
    used=$((16 + $(wc -c <"$work/files") / 256))
    {
        cat "$work/catalogue"
        head -c $((0x8E1 - $(wc -c <"$work/catalogue"))) /dev/zero
        # first free sector and track, 80 tracks on two sides, the file
        # count, the free sectors, the TR-DOS id
        put_bytes $((used % 16)) $((used / 16)) 22 "$files"
        put_word $((2560 - used))
        put_bytes 16
        head -c 13 /dev/zero
        printf 'lystrel '
        head -c $((4096 - 0x8FD)) /dev/zero
        cat "$work/files"
        head -c $(((2560 - used) * 256)) /dev/zero
    } >"$output"
    ;;
scl)
    {
        printf SINCLAIR
        put_bytes "$files"
        i=0
        while [ "$i" -lt "$files" ]; do
            cat "$work/entry-$i"
            i=$((i + 1))
        done
        all_files
    } >"$work/image"
    sum=$(sum_of "$work/image")
    { cat "$work/image"; put_word $((sum % 65536)); put_word $((sum / 65536)); } >"$output"
    ;;
hobeta)
    { head -c 13 "$work/entry-0"; put_bytes 0; tail -c 1 "$work/entry-0"; } >"$work/header"
    sum=$(od -An -v -tu1 "$work/header" | awk '{ for (i = 1; i <= NF; i++) sum += 257 * $i + n++ } END { print sum % 65536 }')
    { cat "$work/header"; put_word "$sum"; cat "$work/file-0"; } >"$output"
    ;;
mdr)
    printf 'lystrel   ' >"$work/cartridge"
    name_sum=$(sum_of "$work/cartridge")
    # Writes sector $1's header: its flag 1, its number, 2 bytes unused,
    # the cartridge's name, and their checksum, their sum modulo 255.
    sector_header() {
        put_bytes 1 "$1" 0 0
        cat "$work/cartridge"
        put_bytes $(((1 + $1 + name_sum) % 255))
    }
    sector=254 i=0
    {
        while [ "$i" -lt "$files" ]; do
            size=$(wc -c <"$work/file-$i") record=0 at=0
            name_sum_i=$(sum_of "$work/entry-$i")
            while [ "$record" -eq 0 ] || [ "$at" -lt "$size" ]; do
                if [ "$sector" -eq 0 ]; then
                    echo "make-disk.sh: the files take more than a cartridge's 254 sectors" >&2
                    exit 1
                fi
                length=$((size - at < 512 ? size - at : 512))
                # SAVE *'s flag 4, and 2 on the file's last record.
                flag=$((at + 512 >= size ? 6 : 4))
                sector_header "$sector"
                put_bytes "$flag" "$record"
                put_word "$length"
                cat "$work/entry-$i"
                put_bytes $(((flag + record + length % 256 + length / 256 + name_sum_i) % 255))
                { bytes_of "$work/file-$i" "$at" "$length"; head -c $((512 - length)) /dev/zero; } >"$work/data"
                cat "$work/data"
                put_bytes $(($(sum_of "$work/data") % 255))
                sector=$((sector - 1)) record=$((record + 1)) at=$((at + 512))
            done
            i=$((i + 1))
        done
        # The free sectors: a record of no bytes.
        while [ "$sector" -gt 0 ]; do
            sector_header "$sector"
            head -c 528 /dev/zero
            sector=$((sector - 1))
        done
        put_bytes 0
    } >"$output"
    ;;
*)
    echo "Use: make-disk.sh trd|scl|dsk|hobeta|mdr <output> <tape.tap>..." >&2
    exit 1
    ;;
esac
