// Writes the benchmark tapes. For lystrel, two TAP images: a one-line
// program, and the largest program a tape can hold (a data block body of
// 65,533 bytes), made of the lines of real programs repeated and
// renumbered. When four more names follow, the last two ending in .tzx,
// for tapelist two TAP images of many programs: the one-line program 20
// times, and a compilation of about 1 MB (see compilation_tap); and for
// tzx2tap two TZX images: the one-line program, and a compilation of some
// megabytes laid out as archived tapes are (see compilation_tzx).
//
//   make_tapes <program.tap>... <one-line.tap> <largest.tap> [<twenty.tap> <compilation.tap> <small.tzx> <large.tzx>]
//
// The programs given first supply the lines (keywords, numbers with their
// hidden forms, strings, REM text), and their tapes the BASIC loaders of
// the compilations.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t largest_body = 65533;
// The most bytes a TAP block can hold (its length field has two bytes).
constexpr std::size_t largest_block = 0xFFFF;

std::string read_file(char const* path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

unsigned byte_at(std::string const& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

std::string little_endian(std::size_t value, int size)
{
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The blocks of a TAP image, each without its two length bytes.
std::vector<std::string> tap_blocks(std::string const& tape)
{
    std::vector<std::string> blocks;
    for (std::size_t at = 0; at + 2 <= tape.size();) {
        std::size_t const length = byte_at(tape, at) + 256 * byte_at(tape, at + 1);
        blocks.push_back(tape.substr(at + 2, length));
        at += 2 + length;
    }
    return blocks;
}

// The line texts (up to and including their end byte) of the program in a
// tape whose data block holds whole lines only.
std::vector<std::string> program_lines(std::string const& tape)
{
    std::string const data = tap_blocks(tape).at(1);
    std::string const body = data.substr(1, data.size() - 2); // without flag and checksum
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < body.size();) {
        std::size_t const text_length = byte_at(body, at + 2) + 256 * byte_at(body, at + 3);
        lines.push_back(body.substr(at + 4, text_length));
        at += 4 + text_length;
    }
    return lines;
}

void append_line(std::string& body, int number, std::string const& text)
{
    body += static_cast<char>(number >> 8);
    body += static_cast<char>(number & 0xFF);
    body += little_endian(text.size(), 2);
    body += text;
}

// A tape block: the flag byte, the bytes, and the checksum that the ROM
// tests (all of them XORed).
std::string tape_block(char flag, std::string const& bytes)
{
    std::string block = flag + bytes;
    char sum = 0;
    for (char const c : block)
        sum ^= c;
    return block + sum;
}

// The header block of a program of `length` bytes named "benchmark",
// saved with no variables and no autostart line.
std::string program_header(std::size_t length)
{
    constexpr std::size_t no_autostart = 0x8000;
    return tape_block('\x00', '\x00' + std::string("benchmark ") + little_endian(length, 2) +
                                  little_endian(no_autostart, 2) + little_endian(length, 2));
}

void write_file(char const* path, std::string const& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The TAP image of a program's header and data blocks.
std::string program_tape(std::string const& body)
{
    std::string tape;
    for (std::string const& block : {program_header(body.size()), tape_block('\xFF', body)})
        tape += little_endian(block.size(), 2) + block;
    return tape;
}

// The largest program: whole lines while they fit, then one REM line that
// fills the body to the last byte.
std::string largest_program(std::vector<std::string> const& lines)
{
    std::string body;
    int number = 1;
    for (std::size_t next = 0; body.size() + 4 + lines[next].size() + 6 <= largest_body;
         next = (next + 1) % lines.size())
        append_line(body, number++, lines[next]);
    std::size_t const rem_length = largest_body - body.size() - 4;
    append_line(body, number, '\xEA' + std::string(rem_length - 2, 'x') + '\x0D');
    return body;
}

// The TZX blocks, each its ID and body. Times are in milliseconds, pulse
// lengths in Z80 clock cycles.
std::string const tzx_signature = std::string("ZXTape!\x1A") + '\x01' + '\x14'; // version 1.20

std::string standard_speed(std::string const& block, std::size_t pause)
{
    return '\x10' + little_endian(pause, 2) + little_endian(block.size(), 2) + block;
}

// The ROM's pilot and sync pulses with shorter bit pulses, as turbo
// loaders save.
std::string turbo_speed(std::string const& block)
{
    std::string body;
    for (std::size_t const pulse : {2168, 667, 735, 600, 1200, 3223})
        body += little_endian(pulse, 2);
    return '\x11' + body + '\x08' + little_endian(1000, 2) + little_endian(block.size(), 3) + block;
}

// A custom loader's block: its own pilot tone and sync pulses, then the
// bits alone.
std::string custom_loader(std::string const& block)
{
    return '\x12' + little_endian(2000, 2) + little_endian(4000, 2) + //
           '\x13' + '\x02' + little_endian(600, 2) + little_endian(800, 2) + //
           '\x14' + little_endian(570, 2) + little_endian(1140, 2) + '\x08' + little_endian(0, 2) +
           little_endian(block.size(), 3) + block + //
           '\x20' + little_endian(2000, 2);
}

std::string text_block(char id, std::string const& text)
{
    return id + little_endian(text.size(), 1) + text;
}

std::string archive_info(std::vector<std::string> const& texts)
{
    std::string entries = little_endian(texts.size(), 1);
    for (std::size_t i = 0; i < texts.size(); ++i)
        entries += static_cast<char>(i) + little_endian(texts[i].size(), 1) + texts[i];
    return '\x32' + little_endian(entries.size(), 2) + entries;
}

// Where two TZX images were joined into one.
std::string const glue = '\x5A' + tzx_signature.substr(1);

// Bytes with no pattern, as compressed code and screens are; the same on
// every run.
std::string code_bytes(std::size_t count, std::uint32_t& state)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}

// A game of a compilation, as archives keep them: a BASIC loader (the
// blocks of a real program's tape), a loading screen, and the game's code,
// either saved at turbo speed in one block near 65,535 bytes, or the
// shorter pure data of a custom loader.
struct Game {
    std::vector<std::string> loader;
    std::string screen;
    std::string code;
    bool custom_loader;
};

// The first `count` games of a compilation; the same on every run.
std::vector<Game> compilation_games(std::vector<std::string> const& loaders, int count)
{
    constexpr std::size_t screen_length = 6912;
    std::uint32_t state = 2463534242;
    std::vector<Game> games;
    for (int game = 0; game < count; ++game) {
        bool const custom_loader = game % 2 == 1;
        std::size_t const code_length = largest_block - 2 - 37 * game;
        std::string screen = tape_block('\xFF', code_bytes(screen_length, state));
        std::string code = tape_block('\xFF', code_bytes(custom_loader ? code_length * 3 / 4 : code_length, state));
        games.push_back({tap_blocks(loaders[game % loaders.size()]), std::move(screen), std::move(code), custom_loader});
    }
    return games;
}

// A compilation of 64 games joined from their own TZX images: each a group
// holding its loader saved at the ROM's speed, its screen at turbo speed,
// then its code, at turbo speed or behind a custom loader's own tone,
// pulses and pause. About 4 MB, nearly all of it the data of kept blocks.
std::string compilation_tzx(std::vector<std::string> const& loaders)
{
    constexpr int games = 64;
    std::string tzx = tzx_signature + archive_info({"Benchmark Compilation", "Lystrel Software", "Various"}) +
                      text_block('\x30', "64 games, with turbo and custom loaders");
    int number = 0;
    for (Game const& game : compilation_games(loaders, games)) {
        if (number > 0)
            tzx += glue;
        tzx += text_block('\x21', "Game " + std::to_string(++number));
        for (std::string const& block : game.loader)
            tzx += standard_speed(block, 1000);
        tzx += turbo_speed(game.screen);
        tzx += game.custom_loader ? custom_loader(game.code) : turbo_speed(game.code);
        tzx += '\x22';
    }
    return tzx;
}

// The first 16 games of that compilation as a TAP image, every block of
// each in a row: about 1 MB, 16 programs among blocks of code.
std::string compilation_tap(std::vector<std::string> const& loaders)
{
    constexpr int games = 16;
    std::string tap;
    for (Game const& game : compilation_games(loaders, games)) {
        for (std::string const& block : game.loader)
            tap += little_endian(block.size(), 2) + block;
        for (std::string const* block : {&game.screen, &game.code})
            tap += little_endian(block->size(), 2) + *block;
    }
    return tap;
}

bool names_tzx(std::string const& path)
{
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".tzx") == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    int const many_program_outputs = argc > 2 && names_tzx(argv[argc - 1]) && names_tzx(argv[argc - 2]) ? 4 : 0;
    int const tap_outputs = 2;
    int const programs = argc - 1 - tap_outputs - many_program_outputs;
    if (programs < 1) {
        std::fputs("Use: make_tapes <program.tap>... <one-line.tap> <largest.tap> "
                   "[<twenty.tap> <compilation.tap> <small.tzx> <large.tzx>]\n",
                   stderr);
        return 1;
    }
    char** const outputs = argv + 1 + programs;
    std::vector<std::string> tapes;
    std::vector<std::string> lines;
    for (int i = 1; i <= programs; ++i) {
        tapes.push_back(read_file(argv[i]));
        for (auto const& line : program_lines(tapes.back()))
            lines.push_back(line);
    }

    std::string one_line;
    append_line(one_line, 10, lines.front());
    write_file(outputs[0], program_tape(one_line));
    write_file(outputs[1], program_tape(largest_program(lines)));
    if (many_program_outputs) {
        std::string twenty;
        for (int i = 0; i < 20; ++i)
            twenty += program_tape(one_line);
        write_file(outputs[2], twenty);
        write_file(outputs[3], compilation_tap(tapes));
        std::string small_tzx = tzx_signature;
        for (std::string const& block : tap_blocks(program_tape(one_line)))
            small_tzx += standard_speed(block, 1000);
        write_file(outputs[4], small_tzx);
        write_file(outputs[5], compilation_tzx(tapes));
    }
    return 0;
}
