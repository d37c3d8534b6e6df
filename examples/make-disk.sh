#!/bin/sh
# Makes a TR-DOS disk image from the files of TAP tapes, as TR-DOS would
# save them: each program (header, then data block) becomes a BASIC file,
# its line to run from after the bytes 128 170 (0x80 0xAA) where it has
# one, and each code block a code file. Or a +3 disk image, as +3DOS would
# save them: each file's data after a PLUS3DOS header that holds its tape
# header's fields.
#
#   make-disk.sh trd|scl|dsk <output> <tape.tap>...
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
# BAS for a program and BIN for code. Needs only a POSIX shell, od, head,
# tail and tr.
set -eu
kind=$1 output=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes the bytes given as decimal numbers.
put_bytes() {
    for byte; do
        # shellcheck disable=SC2059
        printf "\\$(printf %03o "$byte")"
    done
}
put_word() {
    put_bytes $(($1 % 256)) $(($1 / 256))
}
# The bytes of file $1 from offset $2 on, $3 of them.
bytes_of() {
    tail -c +$(($2 + 1)) "$1" | head -c "$3"
}

# Each file: its entry's first 14 bytes (name, type, A, B, sector count)
# in $work/entry-N and its sectors in $work/file-N.
files=0
# Adds file number $files from its bytes in $work/bytes: type $1, A $2 and
# B $3, named by the 8 bytes in $work/name.
add_file() {
    file_size=$(wc -c <"$work/bytes")
    sectors=$(((file_size + 255) / 256))
    { cat "$work/name"; printf %s "$1"; put_word "$2"; put_word "$3"; put_bytes "$sectors"; } >"$work/entry-$files"
    { cat "$work/bytes"; head -c $((sectors * 256 - file_size)) /dev/zero; } >"$work/file-$files"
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
    { tr a-z A-Z <"$work/name"; printf %s "$extension"; } >"$work/entry-$files"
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
                bytes_of "$tape" $((header_at + 4)) 8 >"$work/name"
                bytes_of "$tape" $((offset + 3)) $((length - 2)) >"$work/bytes"
                if [ "$kind" = dsk ]; then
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
    sum=$(od -An -v -tu1 "$work/image" | awk '{ for (i = 1; i <= NF; i++) sum += $i } END { print sum }')
    { cat "$work/image"; put_word $((sum % 65536)); put_word $((sum / 65536)); } >"$output"
    ;;
*)
    echo "Use: make-disk.sh trd|scl|dsk <output> <tape.tap>..." >&2
    exit 1
    ;;
esac
