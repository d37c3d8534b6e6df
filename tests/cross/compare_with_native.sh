#!/usr/bin/env bash
# Runs a cross-built lystrel and the native one on the same tapes and checks
# that they behave alike, byte for byte: standard output, standard error,
# exit status and the output file, in all three argument modes.
#
#   compare_with_native.sh NATIVE CROSS [RUNNER [ARG...]]
#
# RUNNER and its arguments go before CROSS on each run of it, such as
#   compare_with_native.sh build/lystrel build-s390x/lystrel qemu-s390x-static -L /usr/s390x-linux-gnu
#   compare_with_native.sh build/lystrel build-win64/lystrel.exe env WINEDEBUG=-all wine
#
# The tapes: those of the test suite, the example, the fuzz corpus, and
# tapes made here that hold 0x1A and 0x0D 0x0A (the bytes a text-mode stream
# changes) in the tape name, the other header fields and the program body,
# a name of high bytes, truncated and malformed tapes, and bytes after the
# data block. Then the argument-mode rules are checked on the cross build
# against their fixed outcomes. Every run is made in a scratch work folder
# with relative file names, which a runner such as wine passes through as
# they are. Prints each difference, the first in detail, and a summary
# line; exits with status 1 on any difference.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "Use: $0 NATIVE CROSS [RUNNER [ARG...]]" >&2
    exit 2
fi
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
native_name=$1 cross_name=$2
native=$(absolute "$1")
cross=$(absolute "$2")
shift 2
runner=("$@")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
work=$scratch/work
mkdir -p "$work/tapes/suite" "$work/tapes/examples" "$work/tapes/corpus" "$work/tapes/made"
cp "$source_dir"/tests/tapes/*.tap "$work/tapes/suite/"
cp "$source_dir"/examples/*.tap "$work/tapes/examples/"
cp "$source_dir"/fuzz/corpus/* "$work/tapes/corpus/"

# ---- Making tapes. Bytes are written as blank-separated hex pairs.

# Writes the bytes to standard output.
bytes() {
    local pair format=
    for pair in $*; do format+="\\x$pair"; done
    printf "$format"
}

# The hex pairs of a text.
text() { printf %s "$1" | od -An -v -tx1; }

# The XOR of the bytes: a block's checksum.
checksum() {
    local pair sum=0
    for pair in $*; do sum=$((sum ^ 0x$pair)); done
    printf '%02x' "$sum"
}

# The header block of a BASIC program: the name (padded with blanks to ten
# bytes) and the six bytes of data length and parameters.
header_block() {
    local name=($1)
    while [ ${#name[@]} -lt 10 ]; do name+=(20); done
    local block="00 00 ${name[*]} $2"
    echo "13 00 $block $(checksum "$block")"
}

# A data block whose length covers the body exactly; $2 replaces its flag.
data_block() {
    local body=($1)
    local length=$((${#body[@]} + 2))
    local block="${2:-ff} ${body[*]}"
    printf '%02x %02x %s %s\n' $((length & 0xFF)) $((length >> 8)) "$block" "$(checksum "$block")"
}

# A tape file: the bytes of header and data blocks, in tapes/made/.
tape() { bytes "$2" > "$work/tapes/made/$1.tap"; }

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

# ---- Running and comparing.

outputs=(out.bas new.bas third.bas)   # the output files looked at after each run
passed=0 failed=0 runner_retries=0

# Runs one build in the work folder and keeps what it did in the folder $1:
# standard output, standard error, exit status, and each of the output
# files or a note that it does not exist. $2 is the standard input.
run_build() {
    local result=$1 input=$2 status=0 name
    shift 2
    rm -rf "$result" "$work/nodir"
    mkdir -p "$result"
    for name in "${outputs[@]}"; do rm -f "$work/$name"; done
    if [ -n "${old_output:-}" ]; then printf %s "$old_output" > "$work/out.bas"; fi
    (cd "$work" && "$@" < "$input" > "$result/stdout" 2> "$result/stderr") || status=$?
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
    local expected=$1 actual=$2 what=$3 part differing=()
    for part in status stdout stderr $(for name in "${outputs[@]}"; do echo "file-$name no-$name"; done); do
        if [ -e "$expected/$part" ] || [ -e "$actual/$part" ]; then
            cmp -s "$expected/$part" "$actual/$part" 2>/dev/null || differing+=("$part")
        fi
    done
    if [ ${#differing[@]} -eq 0 ]; then
        passed=$((passed + 1))
        return
    fi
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

# Runs the cross build into $scratch/cross. The tool's status 1 always comes
# with the usage text on standard output, so a status 1 with nothing there
# is the runner failing to start the program (wine does, very rarely, under
# load): such a run is made again, at most twice, and counted.
run_cross() {
    local input=$1 attempt
    shift
    for attempt in 1 2 3; do
        run_build "$scratch/cross" "$input" "${runner[@]}" "$cross" "$@"
        [ "$(cat "$scratch/cross/status")" = 1 ] && [ ! -s "$scratch/cross/stdout" ] || return 0
        [ $attempt -eq 3 ] || runner_retries=$((runner_retries + 1))
    done
}

# Let the runner do any set-up of its own first (wine makes its prefix on
# its first run), so that it shows in no case.
(cd "$work" && "${runner[@]}" "$cross" tapes/examples/hello.tap) > /dev/null 2>&1 || true

tapes=$(cd "$work" && ls tapes/*/*)
for tape in $tapes; do
    both "standard input to standard output: $tape" "$work/$tape"
    both "file to standard output: $tape" /dev/null "$tape"
    both "file to file: $tape" /dev/null "$tape" out.bas
done
old_output=$(printf 'an older and much longer listing\n%.0s' $(seq 40))
both "file to an existing file, written over: tapes/examples/hello.tap" /dev/null tapes/examples/hello.tap out.bas
old_output=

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
expect 1 $'Use: lystrel [<input.tap> [<output.bas]]\n' ""
rule "three arguments: usage on standard output, no file opened" tapes/examples/hello.tap new.bas third.bas
expect 2 "" $'Cannot open input file: missing.tap\n'
rule "a missing input leaves the output file uncreated" missing.tap out.bas
expect 2 "" $'Cannot open input file: -h\n'
rule "a name starting with a hyphen is a file name" -h
expect 3 "" $'Cannot open output file: nodir/out.bas\n'
rule "an output in a missing folder cannot be opened" tapes/examples/hello.tap nodir/out.bas

[ $runner_retries -eq 0 ] || echo "the runner failed to start the program $runner_retries times; those runs were made again"
echo "$cross_name${runner[*]:+ (run by ${runner[*]})} against $native_name: $passed passed, $failed failed"
[ $failed -eq 0 ]
