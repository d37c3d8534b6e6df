// Writes the two benchmark tapes: a one-line program, and the largest
// program a tape can hold (a data block body of 65,533 bytes), made of the
// lines of real programs repeated and renumbered.
//
//   make_tapes <program.tap>... <one-line.tap> <largest.tap>
//
// The programs given first supply the lines: keywords, numbers with their
// hidden forms, strings, REM text.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t largest_body = 65533;

std::string read_file(char const* path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The line texts (up to and including their end byte) of the program in a
// tape whose data block holds whole lines only.
std::vector<std::string> program_lines(std::string const& tape)
{
    std::size_t const body_start = 21 + 3;
    std::size_t const body_length =
        static_cast<unsigned char>(tape[21]) + 256 * static_cast<unsigned char>(tape[22]) - 2;
    std::vector<std::string> lines;
    for (std::size_t at = body_start; at < body_start + body_length;) {
        std::size_t const text_length = static_cast<unsigned char>(tape[at + 2]) +
                                        256 * static_cast<unsigned char>(tape[at + 3]);
        lines.push_back(tape.substr(at + 4, text_length));
        at += 4 + text_length;
    }
    return lines;
}

void append_line(std::string& body, int number, std::string const& text)
{
    body += static_cast<char>(number >> 8);
    body += static_cast<char>(number & 0xFF);
    body += static_cast<char>(text.size() & 0xFF);
    body += static_cast<char>(text.size() >> 8);
    body += text;
}

char checksum(std::string const& bytes)
{
    char sum = 0;
    for (char const c : bytes)
        sum ^= c;
    return sum;
}

void write_tape(char const* path, std::string const& body)
{
    std::string header = std::string("\x00\x00", 2) + "benchmark " + std::string(6, '\0');
    header[12] = static_cast<char>(body.size() & 0xFF);
    header[13] = static_cast<char>(body.size() >> 8);
    std::string const data = '\xFF' + body;
    std::string tape = std::string("\x13\x00", 2) + header + checksum(header);
    std::size_t const data_length = data.size() + 1;
    tape += static_cast<char>(data_length & 0xFF);
    tape += static_cast<char>(data_length >> 8);
    tape += data + checksum(data);
    std::ofstream(path, std::ios::binary) << tape;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fputs("Use: make_tapes <program.tap>... <one-line.tap> <largest.tap>\n", stderr);
        return 1;
    }
    std::vector<std::string> lines;
    for (int i = 1; i < argc - 2; ++i)
        for (auto const& line : program_lines(read_file(argv[i])))
            lines.push_back(line);

    std::string one_line;
    append_line(one_line, 10, lines.front());
    write_tape(argv[argc - 2], one_line);

    // Whole lines while they fit, then one REM line that fills the body to
    // the last byte.
    std::string body;
    int number = 1;
    for (std::size_t next = 0; body.size() + 4 + lines[next].size() + 6 <= largest_body;
         next = (next + 1) % lines.size())
        append_line(body, number++, lines[next]);
    std::size_t const rem_length = largest_body - body.size() - 4;
    append_line(body, number, '\xEA' + std::string(rem_length - 2, 'x') + '\x0D');
    write_tape(argv[argc - 1], body);
    return 0;
}
