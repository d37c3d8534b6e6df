// Writes the benchmark tapes. For lystrel, two TAP images: a one-line
// program, and the largest program a tape can hold (a data block body of
// 65,533 bytes), made of the lines of real programs repeated and
// renumbered. When four more names follow, the last two ending in .tzx,
// for tapelist two TAP images of many programs: the one-line program 20
// times, and a compilation of about 1 MB (see compilation_tap); and for
// tzx2tap two TZX images: the one-line program, and a compilation of some
// megabytes laid out as archived tapes are (see compilation_tzx). When
// five more follow, two ending in .trd, two in .scl and one in .tap, for
// tapelist two TR-DOS disk images of each kind, the one-line program alone
// and a full disk of the compilation's files (see disk_files), and the TAP
// image of the blocks those files were made from. Three groups more may
// follow, each told by the names of its files: two ending in .mdr and one
// in .tap, two Microdrive cartridge images, the one-line program alone and
// a full cartridge of the compilation's files (see cartridge_files), and
// the TAP image of their blocks; two ending in .hobeta, two Hobeta files:
// the one-line program's BASIC file, and the largest program's, as much
// of it as 255 sectors hold; and two ending in .dsk, two +3 disks' DSK
// images of the disks' files, the one-line program alone and as many of
// the compilation's files as a disk of 80 tracks on two sides holds (see
// plus3_image).
//
//   make_tapes <program.tap>... <one-line.tap> <largest.tap> [<twenty.tap> <compilation.tap> <small.tzx> <large.tzx>
//              [<small.trd> <large.trd> <small.scl> <large.scl> <disk.tap>
//               [<small.mdr> <large.mdr> <cartridge.tap>] [<small.hobeta> <large.hobeta>] [<small.dsk> <large.dsk>]]]
//
// The programs given first supply the lines (keywords, numbers with their
// hidden forms, strings, REM text), and their tapes the BASIC loaders of
// the compilations.

#include <algorithm>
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

// A file on a TR-DOS disk: the first 14 bytes of its catalogue entry
// (name, type, A, B, sector count) and its sectors, and the TAP blocks it
// was made from, their lengths first.
struct DiskFile {
    std::string entry;
    std::string sectors;
    std::string tape;
};

std::string tap_of(std::vector<std::string> const& blocks)
{
    std::string tap;
    for (std::string const& block : blocks)
        tap += little_endian(block.size(), 2) + block;
    return tap;
}

constexpr std::size_t sector_size = 256;
// A file has at most 255 sectors; a TRD disk of 80 tracks on two sides
// holds 2544 after its first track.
constexpr std::size_t most_file_sectors = 255;
constexpr std::size_t disk_sectors = 2544;

DiskFile disk_file(std::string const& name, char type, std::size_t a, std::size_t b, std::string bytes)
{
    bytes.resize(std::min(bytes.size(), most_file_sectors * sector_size));
    std::size_t const sectors = (bytes.size() + sector_size - 1) / sector_size;
    bytes.resize(sectors * sector_size, '\0');
    std::string name_field = name.substr(0, 8);
    name_field.resize(8, ' ');
    return {name_field + type + little_endian(a, 2) + little_endian(b, 2) + static_cast<char>(sectors), bytes,
            {}};
}

// A program's header and data blocks as TR-DOS saves the program: its
// bytes, then 80 AA and the line it runs from where it has one.
DiskFile basic_file(std::string const& header, std::string const& data)
{
    std::size_t const autostart = byte_at(header, 14) + 256 * byte_at(header, 15);
    std::string bytes = data.substr(1, data.size() - 2);
    if (autostart < 0x8000)
        bytes += "\x80\xAA" + little_endian(autostart, 2);
    DiskFile file = disk_file(header.substr(2, 8), 'B', byte_at(header, 12) + 256 * byte_at(header, 13),
                              byte_at(header, 16) + 256 * byte_at(header, 17), bytes);
    file.tape = tap_of({header, data});
    return file;
}

// The files of tape `tap`: each program one that `program_file` makes of
// its header and data blocks.
template <class File>
std::vector<File> program_files(std::string const& tap, File (*program_file)(std::string const&, std::string const&))
{
    std::vector<File> files;
    std::vector<std::string> const blocks = tap_blocks(tap);
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
        if (blocks[i].size() == 19 && blocks[i][0] == '\x00' && blocks[i][1] == '\x00')
            files.push_back(program_file(blocks[i], blocks[i + 1]));
    }
    return files;
}

std::vector<DiskFile> basic_files(std::string const& tap)
{
    return program_files(tap, basic_file);
}

// A headerless block as a code file, loaded at `address`.
DiskFile code_file(std::string const& name, std::size_t address, std::string const& block)
{
    DiskFile file = disk_file(name, 'C', address, block.size() - 2, block.substr(1, block.size() - 2));
    file.tape = tap_of({block});
    return file;
}

// The compilation's games as a full disk or cartridge keeps them, while
// they fit in its `capacity` sectors: each game's loader a program file,
// its screen and its code code files, which `program_file` and `code_file`
// make; `sectors` counts a file's sectors.
template <class File>
std::vector<File> compilation_files(std::vector<std::string> const& loaders,
                                    File (*program_file)(std::string const&, std::string const&),
                                    File (*code_file)(std::string const&, std::size_t, std::string const&),
                                    std::size_t (*sectors_of)(File const&), std::size_t capacity)
{
    std::vector<File> files;
    std::size_t sectors = 0;
    for (Game const& game : compilation_games(loaders, 16)) {
        std::vector<File> game_files = program_files(tap_of(game.loader), program_file);
        game_files.push_back(code_file("screen", 16384, game.screen));
        game_files.push_back(code_file("game", 24576, game.code));
        for (File const& file : game_files) {
            sectors += sectors_of(file);
            if (sectors > capacity)
                return files;
            files.push_back(file);
        }
    }
    return files;
}

std::size_t disk_sectors_of(DiskFile const& file)
{
    return file.sectors.size() / sector_size;
}

std::vector<DiskFile> disk_files(std::vector<std::string> const& loaders)
{
    return compilation_files(loaders, basic_file, code_file, disk_sectors_of, disk_sectors);
}

// A TRD image of `files`, the disk whole (640 KiB) or up to its last file's
// end: the catalogue, the disk's sector 8 with its TR-DOS id, and the
// files from track 1 on.
std::string trd_image(std::vector<DiskFile> const& files, bool whole_disk)
{
    std::string image(16 * sector_size, '\0');
    std::size_t entry = 0;
    for (DiskFile const& file : files) {
        std::size_t const first = image.size() / sector_size;
        image.replace(entry, 16, file.entry + static_cast<char>(first % 16) + static_cast<char>(first / 16));
        entry += 16;
        image += file.sectors;
    }
    std::size_t const used = image.size() / sector_size;
    std::string const info = little_endian(used % 16, 1) + little_endian(used / 16, 1) + '\x16' +
                             little_endian(files.size(), 1) + little_endian(16 + disk_sectors - used, 2) + '\x10';
    image.replace(0x8E1, info.size(), info);
    if (whole_disk)
        image.resize((16 + disk_sectors) * sector_size, '\0');
    return image;
}

std::string scl_image(std::vector<DiskFile> const& files)
{
    std::string image = "SINCLAIR" + little_endian(files.size(), 1);
    for (DiskFile const& file : files)
        image += file.entry;
    for (DiskFile const& file : files)
        image += file.sectors;
    std::uint32_t sum = 0;
    for (char const c : image)
        sum += static_cast<unsigned char>(c);
    return image + little_endian(sum, 4);
}

// A +3 disk of 80 tracks on each of two sides, taken track by track, of 9
// sectors of 512 bytes, one reserved track (its first sector the format's
// record), blocks of 2 KiB with two-byte numbers and a directory of 4
// blocks (256 entries).
constexpr std::size_t plus3_tracks = 160;
constexpr std::size_t plus3_track_size = 9 * 512;
constexpr std::size_t plus3_block_size = 2048;
constexpr std::size_t plus3_directory_blocks = 4;
constexpr std::size_t plus3_blocks = (plus3_tracks - 1) * plus3_track_size / plus3_block_size;

// A TR-DOS file as +3DOS saves it: its data after a PLUS3DOS header that
// holds the tape header's fields: type, length, and the autostart line and
// program length of a program, the address of code.
std::string plus3_file(DiskFile const& file)
{
    bool const program = file.entry[8] == 'B';
    std::size_t const a = byte_at(file.entry, 9) + 256 * byte_at(file.entry, 10);
    std::size_t const b = byte_at(file.entry, 11) + 256 * byte_at(file.entry, 12);
    std::string const header_block = tap_blocks(file.tape).front();
    std::size_t const length = program ? a : b;
    std::size_t const first = program ? byte_at(header_block, 14) + 256 * byte_at(header_block, 15) : a;
    std::string header = "PLUS3DOS\x1A\x01" + std::string(1, '\0') + little_endian(128 + length, 4) +
                         static_cast<char>(program ? 0 : 3) + little_endian(length, 2) + little_endian(first, 2) +
                         little_endian(program ? b : 0x8000, 2);
    header.resize(127, '\0');
    unsigned sum = 0;
    for (char const c : header)
        sum += static_cast<unsigned char>(c);
    return header + static_cast<char>(sum & 0xFF) + file.sectors.substr(0, length);
}

// The DSK image (a standard one) of a +3 disk holding `files` while they
// fit, each in blocks of its own and an entry for each 16 KiB, named by
// the first five letters of its TR-DOS name and its number (one name is
// one file); the disk whole, or up to the track its last file ends on.
std::string plus3_image(std::vector<DiskFile> const& files, bool whole_disk)
{
    std::string directory;
    std::string blocks;
    std::size_t block = plus3_directory_blocks;
    for (DiskFile const& file : files) {
        std::string bytes = plus3_file(file);
        std::size_t const used = (bytes.size() + plus3_block_size - 1) / plus3_block_size;
        std::size_t const entries = (bytes.size() + 16383) / 16384;
        if (block + used > plus3_blocks || directory.size() / 32 + entries > plus3_directory_blocks * 64)
            break;
        std::string const number = std::to_string(1000 + directory.size() / 32).substr(1);
        std::string const name = file.entry.substr(0, 5) + number + (file.entry[8] == 'B' ? "BAS" : "BIN");
        for (std::size_t extent = 0; extent < entries; ++extent) {
            std::size_t const held = std::min<std::size_t>(bytes.size() - extent * 16384, 16384);
            std::string entry = '\0' + name + static_cast<char>(extent) + '\0' + '\0' +
                                static_cast<char>((held + 127) / 128);
            for (std::size_t at = 0; at < held; at += plus3_block_size)
                entry += little_endian(block++, 2);
            entry.resize(32, '\0');
            directory += entry;
        }
        bytes.resize(used * plus3_block_size, '\x1A');
        blocks += bytes;
    }
    directory.resize(plus3_directory_blocks * plus3_block_size, '\xE5');
    std::string disk = "\x03\x01\xA0\x09\x02\x01\x04\x04\x2A\x52";
    disk.resize(plus3_track_size, '\xE5');
    disk += directory + blocks;
    disk.resize(whole_disk ? plus3_tracks * plus3_track_size
                           : (disk.size() + plus3_track_size - 1) / plus3_track_size * plus3_track_size,
                '\xE5');
    std::string image = "MV - CPCEMU Disk-File\r\nDisk-Info\r\nmake_tapes    " + std::string("\x50\x02", 2) +
                        little_endian(256 + plus3_track_size, 2);
    image.resize(256, '\0');
    for (std::size_t track = 0; track * plus3_track_size < disk.size(); ++track) {
        std::string info = "Track-Info\r\n" + std::string(4, '\0') + static_cast<char>(track / 2) +
                           static_cast<char>(track % 2) + std::string(2, '\0') + "\x02\x09\x4E\xE5";
        for (int sector = 1; sector <= 9; ++sector)
            info += std::string{static_cast<char>(track / 2), static_cast<char>(track % 2), static_cast<char>(sector),
                                '\x02', '\0', '\0', '\0', '\x02'};
        info.resize(256, '\0');
        image += info + disk.substr(track * plus3_track_size, plus3_track_size);
    }
    return image;
}

// A file on a Microdrive cartridge: its name, its bytes as SAVE * writes
// them, its header of 9 bytes first, and the TAP blocks it was made from.
struct CartridgeFile {
    std::string name;
    std::string bytes;
    std::string tape;
};

constexpr std::size_t record_size = 512;
constexpr std::size_t cartridge_sectors = 254;

std::size_t records_of(CartridgeFile const& file)
{
    return std::max<std::size_t>(1, (file.bytes.size() + record_size - 1) / record_size);
}

// A program's header and data blocks as SAVE * writes the program: type 0,
// its length, PROG, its program length and its line to run from, then
// its bytes.
CartridgeFile cartridge_program(std::string const& header, std::string const& data)
{
    return {header.substr(2, 10),
            '\x00' + header.substr(12, 2) + little_endian(23755, 2) + header.substr(16, 2) + header.substr(14, 2) +
                data.substr(1, data.size() - 2),
            tap_of({header, data})};
}

// A headerless block as a code file of SAVE * CODE, loaded at `address`.
CartridgeFile cartridge_code(std::string const& name, std::size_t address, std::string const& block)
{
    std::string name_field = name;
    name_field.resize(10, ' ');
    return {name_field,
            '\x03' + little_endian(block.size() - 2, 2) + little_endian(address, 2) + "\xFF\xFF\xFF\xFF" +
                block.substr(1, block.size() - 2),
            tap_of({block})};
}

std::vector<CartridgeFile> cartridge_files(std::vector<std::string> const& loaders)
{
    return compilation_files(loaders, cartridge_program, cartridge_code, records_of, cartridge_sectors);
}

// A cartridge image of `files`, whole (its 254 sectors, the rest free) or
// up to the last file's last record, then the write-protect byte: each
// sector its header (flag 1, its number, counting down from 254), its
// record's descriptor (SAVE *'s flag 4, and 2 on a file's last record,
// its number, length and file name) and 512 data bytes. The checksums
// are left 0, as tapelist does not check them.
std::string mdr_image(std::vector<CartridgeFile> const& files, bool whole_cartridge)
{
    std::string image;
    std::size_t sector = cartridge_sectors;
    for (CartridgeFile const& file : files) {
        for (std::size_t record = 0; record < records_of(file); ++record, --sector) {
            std::string data = file.bytes.substr(std::min(record * record_size, file.bytes.size()), record_size);
            bool const last = record + 1 == records_of(file);
            image += little_endian(1, 1) + little_endian(sector, 1) + std::string(13, '\0');
            image += little_endian(last ? 6 : 4, 1) + little_endian(record, 1) + little_endian(data.size(), 2) +
                     file.name + '\0';
            data.resize(record_size + 1, '\0');
            image += data;
        }
    }
    for (; whole_cartridge && sector > 0; --sector)
        image += little_endian(1, 1) + little_endian(sector, 1) + std::string(541, '\0');
    return image + '\0';
}

// A Hobeta file of `file`: its entry's name, type, A and B, then 0, its
// sector count and the checksum of those 15 bytes, then its sectors.
std::string hobeta_file(DiskFile const& file)
{
    std::string const header = file.entry.substr(0, 13) + '\0' + file.entry[13];
    std::size_t sum = 0;
    for (std::size_t i = 0; i < header.size(); ++i)
        sum += 257 * byte_at(header, i) + i;
    return header + little_endian(sum % 65536, 2) + file.sectors;
}

bool names(std::string const& path, std::string const& extension)
{
    return path.size() > extension.size() &&
           path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // The groups after the disks' are told from the end, by their names:
    // the DSK images last, the Hobeta files before them, the cartridges
    // before those.
    int end = argc;
    int const dsk_outputs = end > 2 && names(argv[end - 1], ".dsk") && names(argv[end - 2], ".dsk") ? 2 : 0;
    char** const dsks = argv + (end -= dsk_outputs);
    int const hobeta_outputs = end > 2 && names(argv[end - 1], ".hobeta") && names(argv[end - 2], ".hobeta") ? 2 : 0;
    char** const hobetas = argv + (end -= hobeta_outputs);
    int const cartridge_outputs =
        end > 3 && names(argv[end - 1], ".tap") && names(argv[end - 2], ".mdr") && names(argv[end - 3], ".mdr") ? 3 : 0;
    char** const cartridges = argv + (end -= cartridge_outputs);
    int const disk_outputs = end > 5 && names(argv[end - 1], ".tap") && names(argv[end - 2], ".scl") &&
                                     names(argv[end - 3], ".scl") && names(argv[end - 4], ".trd") &&
                                     names(argv[end - 5], ".trd")
                                 ? 5
                                 : 0;
    int const last_tape = end - 1 - disk_outputs;
    int const many_program_outputs = last_tape > 2 && names(argv[last_tape], ".tzx") && names(argv[last_tape - 1], ".tzx") ? 4 : 0;
    int const tap_outputs = 2;
    int const programs = end - 1 - tap_outputs - many_program_outputs - disk_outputs;
    if (programs < 1 || (disk_outputs && !many_program_outputs) ||
        ((cartridge_outputs || hobeta_outputs || dsk_outputs) && !disk_outputs)) {
        std::fputs("Use: make_tapes <program.tap>... <one-line.tap> <largest.tap> "
                   "[<twenty.tap> <compilation.tap> <small.tzx> <large.tzx> "
                   "[<small.trd> <large.trd> <small.scl> <large.scl> <disk.tap> "
                   "[<small.mdr> <large.mdr> <cartridge.tap>] [<small.hobeta> <large.hobeta>] [<small.dsk> <large.dsk>]]]\n",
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
    if (disk_outputs) {
        std::vector<DiskFile> const one_program = basic_files(program_tape(one_line));
        std::vector<DiskFile> const full_disk = disk_files(tapes);
        write_file(outputs[6], trd_image(one_program, false));
        write_file(outputs[7], trd_image(full_disk, true));
        write_file(outputs[8], scl_image(one_program));
        write_file(outputs[9], scl_image(full_disk));
        std::string disk_tap;
        for (DiskFile const& file : full_disk)
            disk_tap += file.tape;
        write_file(outputs[10], disk_tap);
        if (dsk_outputs) {
            write_file(dsks[0], plus3_image(one_program, false));
            write_file(dsks[1], plus3_image(full_disk, true));
        }
    }
    if (cartridge_outputs) {
        std::vector<CartridgeFile> const full_cartridge = cartridge_files(tapes);
        write_file(cartridges[0], mdr_image(program_files(program_tape(one_line), cartridge_program), false));
        write_file(cartridges[1], mdr_image(full_cartridge, true));
        std::string cartridge_tap;
        for (CartridgeFile const& file : full_cartridge)
            cartridge_tap += file.tape;
        write_file(cartridges[2], cartridge_tap);
    }
    if (hobeta_outputs) {
        write_file(hobetas[0], hobeta_file(basic_files(program_tape(one_line)).front()));
        write_file(hobetas[1], hobeta_file(basic_files(program_tape(largest_program(lines))).front()));
    }
    return 0;
}
