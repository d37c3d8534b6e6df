#!/bin/sh
# Renders the manual page with man at 80 columns, as a terminal of that
# width shows it, in the C locale and in a UTF-8 one, and checks that no
# line takes more than 80 bytes. Exits 77 (skipped) where man is missing.
#
#   manual_width_test.sh <manual page>
set -eu
# A page named with a slash is read from that file, by man-db's man and by
# BSD's (macOS's), which has no -l.
case $1 in
*/*) page=$1 ;;
*) page=./$1 ;;
esac
command -v man >/dev/null || exit 77
# man's sandbox cannot start under some tracers and containers.
export MAN_DISABLE_SECCOMP=1
for locale in C C.UTF-8; do
    rendered=$(LC_ALL=$locale MANWIDTH=80 man "$page" 2>&1)
    test -n "$rendered"
    wide=$(printf '%s\n' "$rendered" | LC_ALL=C awk 'length > 80')
    if [ -n "$wide" ]; then
        echo "wider than 80 columns in the $locale locale:" >&2
        printf '%s\n' "$wide" >&2
        exit 1
    fi
done
echo "the manual fits 80 columns"
