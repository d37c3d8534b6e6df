# The byte writing that the corpus scripts share, for bash. Bytes are
# given in hexadecimal words, such as "00 0A FF", since a shell variable
# cannot hold a NUL byte.

# Writes the bytes of hexadecimal words.
hex() {
    local byte
    for byte in $1; do
        printf "\\x$byte"
    done
}

# The words of a text's bytes.
text() { printf %s "$1" | od -An -v -tx1; }

# The number of words.
count() {
    set -- $1
    echo $#
}
