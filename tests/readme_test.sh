#!/bin/sh
# Checks the README against the tool and the build:
#
#   readme_test.sh listings <folder of the programs> <README.md>
#       every command shown after `$ ` in a console block of the README
#       prints exactly the lines shown after it, run in order by sh in a
#       scratch folder whose examples/ is the README's, with the programs
#       first on the PATH; every example tape is listed so
#   readme_test.sh quick-start <README.md>
#       the quick start is one code block of exactly two commands, the
#       second of which fails when no test ran
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

case $1 in
listings)
    tools=$(cd "$2" && pwd) readme=$3
    cd "$(dirname "$readme")"
    mkdir "$scratch/work"
    ln -s "$(pwd)/examples" "$scratch/work/examples"
    awk -v dir="$scratch" '
        /^```console/ { block = 1; shown = 0; next }
        block && /^```/ { block = 0; next }
        block && /^\$ / {
            shown = sprintf("%03d", ++commands)
            sub(/^\$ /, "")
            print > (dir "/command" shown)
            printf "" > (dir "/expected" shown)
            next
        }
        block && shown { print > (dir "/expected" shown) }
    ' "$readme"
    for command in "$scratch"/command*; do
        test -f "$command" || { echo "no command in the README" >&2; exit 1; }
        expected=$scratch/expected${command##*command}
        # Its status is not shown: a tape that does not list, or a diff,
        # ends with one that is not 0.
        (cd "$scratch/work" && PATH=$tools:$PATH sh -c "$(cat "$command")") >"$scratch/actual" || true
        if ! cmp -s "$expected" "$scratch/actual"; then
            echo "the README shows another listing for: $(cat "$command")" >&2
            diff "$expected" "$scratch/actual" >&2 || true
            exit 1
        fi
        echo "as shown: $(cat "$command")"
    done
    for tape in examples/*.tap examples/*.tzx; do
        grep -qE "^[a-z]+ $tape\$" "$scratch"/command* || { echo "the README does not show $tape" >&2; exit 1; }
    done
    ;;
quick-start)
    readme=$2
    awk '/^## / { section = /^## Try it: quick start/ }
         section' "$readme" >"$scratch/section"
    test "$(grep -c '^```' "$scratch/section")" = 2
    awk '/^```/ { block = !block; next } block' "$scratch/section" >"$scratch/commands"
    cat "$scratch/commands"
    # (-eq, as BSD's wc pads its count with blanks)
    test "$(wc -l <"$scratch/commands")" -eq 2
    test "$(grep -c -e 'cmake --build build -j' -e 'cmake --build build --parallel' "$scratch/commands")" = 2
    sed -n 2p "$scratch/commands" | grep -q 'ctest .*--no-tests=error'
    ;;
*)
    echo "readme_test.sh: unknown check $1" >&2
    exit 2
    ;;
esac
