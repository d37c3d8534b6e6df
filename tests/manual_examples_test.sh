#!/bin/sh
# Runs the examples of the manual pages as they are written, in a copy of
# the folder of the example tapes (as the pages ask), with the programs
# first on the PATH. An example is a block of the page that starts with a
# command after `$ `; a command goes on in the lines after `> `, and the
# other lines are what the block's commands write, standard output and
# standard error together. Each block runs in a shell of its own, in
# order, and must end with status 0 and write exactly the lines shown;
# one that shows none is not judged by what it writes. The block that
# makes the copy is the one this script does itself.
#
#   manual_examples_test.sh <folder of the programs> <folder of the examples> <manual page>...
#
# A manual page may be gzip-compressed (NAME.1.gz), as a package holds it.
set -eu
tools=$(cd "$1" && pwd) examples=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$examples" "$scratch/copy"
PATH=$tools:$PATH
export PATH

for page; do
    case $page in
    *.gz) gzip -dc "$page" ;;
    *) cat "$page" ;;
    esac >"$scratch/page"
    rm -f "$scratch"/block*
    # Each example's text as the page shows it: roff's escapes for a
    # hyphen, quotes, a backtick and a backslash undone.
    awk -v dir="$scratch" '
        /^\.EX/ { block = 1; lines = 0; next }
        /^\.EE/ { block = 0; next }
        block && lines++ == 0 && /^\$ / { examples++ }
        block && lines == 1 && !/^\$ / { block = 0 }
        block { print > (dir "/block" examples) }
    ' "$scratch/page"
    for block in "$scratch"/block*; do
        test -f "$block" || { echo "$page: no example" >&2; exit 1; }
        sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\(ga/`/g' -e 's/\\(dq/"/g' -e 's/\\&//g' -e 's/\\e/\\/g' \
            "$block" >"$scratch/example"
        sed -n -e 's/^\$ //p' -e 's/^> //p' "$scratch/example" >"$scratch/commands"
        grep -v -e '^\$ ' -e '^> ' "$scratch/example" >"$scratch/shown" || true
        first=$(head -n 1 "$scratch/commands")
        case $first in
        "cp -r /usr/share/doc/lystrel/examples lystrel-examples")
            continue ;;
        unzip*)
            if ! command -v unzip >/dev/null; then
                echo "no unzip here, so not run: $first"
                continue
            fi ;;
        esac
        status=0
        (cd "$scratch/copy" && sh "$scratch/commands") >"$scratch/written" 2>&1 || status=$?
        if [ "$status" -ne 0 ]; then
            echo "$page: this example ends with status $status:" >&2
            cat "$scratch/commands" "$scratch/written" >&2
            exit 1
        fi
        if [ -s "$scratch/shown" ] && ! cmp -s "$scratch/shown" "$scratch/written"; then
            echo "$page: this example writes other lines than it shows:" >&2
            cat "$scratch/commands" >&2
            diff "$scratch/shown" "$scratch/written" >&2 || true
            exit 1
        fi
        echo "runs as written: $first"
    done
done
