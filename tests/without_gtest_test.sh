#!/bin/sh
# Configures and builds the project as on a machine without GoogleTest
# (find_package(GTest) disabled), and checks that the tool still builds and
# lists the example, that one configure message says the tests are left
# out, that ctest --no-tests=error then fails, and that -DLYSTREL_TESTS=ON
# makes the missing GoogleTest a configure error.
#
#   without_gtest_test.sh <source folder> <C++ compiler> <generator>
set -eu
source=$(cd "$1" && pwd) compiler=$2 generator=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

configure() {
    folder=$1
    shift
    cmake -S "$source" -B "$folder" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON "$@" 2>&1
}

configure "$scratch/auto" >"$scratch/auto.log"
grep -i -e gtest -e googletest "$scratch/auto.log" >"$scratch/messages" || true
cat "$scratch/messages"
# (-eq, as BSD's wc pads its count with blanks)
test "$(wc -l <"$scratch/messages")" -eq 1
grep -q 'LYSTREL_TESTS=ON' "$scratch/messages"

cmake --build "$scratch/auto" --parallel 2 >/dev/null
"$scratch/auto/lystrel" "$source/examples/hello.tap" | grep -qxF '   10 REM Hello, Spectrum'
(cd "$scratch/auto" && ctest --no-tests=error >/dev/null 2>&1) && exit 1
echo "without GoogleTest: the tool builds and lists; ctest --no-tests=error fails"

if configure "$scratch/on" -DLYSTREL_TESTS=ON >"$scratch/on.log"; then
    echo "-DLYSTREL_TESTS=ON configured without GoogleTest" >&2
    exit 1
fi
grep -q GTest "$scratch/on.log"
echo "-DLYSTREL_TESTS=ON without GoogleTest: configure fails"
