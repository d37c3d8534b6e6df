# Writing bytes from a POSIX shell, for the scripts that make the example
# images (sourced, not run).

# Writes the bytes given as decimal numbers.
put_bytes() {
    for byte; do
        # shellcheck disable=SC2059
        printf "\\$(printf %03o "$byte")"
    done
}
# Writes a number of two bytes, low byte first.
put_word() {
    put_bytes $(($1 % 256)) $(($1 / 256))
}
