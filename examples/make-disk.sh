#!/bin/sh
# Makes a TR-DOS disk image from the files of TAP tapes, as TR-DOS would
# save them: each program (header, then data block) becomes a BASIC file,
# its line to run from after the bytes 128 170 (0x80 0xAA) where it has
# one, and each code block a code file.
#
#   make-disk.sh trd|scl <output> <tape.tap>...
#
# A TRD image is a whole double-sided disk of 80 tracks (640 KiB): its
# catalogue, its sector 8 (first free sector and track, the disk's kind,
# file count, free sectors, the TR-DOS id 0x10 and the label "lystrel "),
# then the files from track 1 on. An SCL image is the signature SINCLAIR,
# the file count, the entries, the files' sectors and the sum of its
# bytes. Needs only a POSIX shell, od, head and tail.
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
                if [ "$type" -eq 0 ]; then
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

case $kind in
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
    echo "Use: make-disk.sh trd|scl <output> <tape.tap>..." >&2
    exit 1
    ;;
esac
