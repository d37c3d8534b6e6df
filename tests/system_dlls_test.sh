#!/bin/sh
# Checks that a Windows program imports from no DLL beyond those of
# Windows itself: KERNEL32.dll, msvcrt.dll and the api-ms-win-* sets.
#
#   system_dlls_test.sh <objdump for the target> <program.exe>
set -eu
objdump=$1 program=$2

dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
test -n "$dlls"
echo "$dlls"
others=$(echo "$dlls" | grep -v -i -x -E 'kernel32\.dll|msvcrt\.dll|api-ms-win-.*\.dll' || true)
if [ -n "$others" ]; then
    echo "needs a DLL that Windows does not have: $others"
    exit 1
fi
