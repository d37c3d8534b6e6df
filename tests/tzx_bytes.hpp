// Building TZX tape images block by block, for the tests of tzx2tap, and
// converting them in memory. Each builder writes one whole block, its ID
// first, with its length fields counting what follows them; a `..._header`
// builder writes a data block's bytes up to its data, stating any length,
// so that a test can give it fewer data bytes than it states. Every number
// is little-endian.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "memory_streams.hpp"
#include "tape_bytes.hpp"
#include "tzx/tzx_to_tap.hpp"

// A run of tzx2tap's conversion.
struct TzxRun {
    std::string tap;
    int status;
    std::string messages; // what the conversion wrote to standard error
    long bytes_read;
};

// Runs `conversion`, a call that returns the Conversion of a run of
// convert_tzx, catching its lines on standard error with GoogleTest's
// capture of the stream.
template <class Run>
TzxRun with_messages(Run conversion)
{
    testing::internal::CaptureStderr();
    Conversion result = conversion();
    std::string messages = testing::internal::GetCapturedStderr();
    return {std::move(result.listing), result.status, std::move(messages), result.bytes_read};
}

inline TzxRun convert_tzx_in_memory(std::string const& tzx)
{
    return with_messages([&] { return convert_in_memory(tzx, convert_tzx); });
}

inline TzxRun convert_tzx_from(std::FILE* in)
{
    return with_messages([&] { return run_conversion(in, convert_tzx); });
}

// `value` as a little-endian number of `size` bytes.
inline std::string little_endian(long long value, int size)
{
    std::string number;
    for (int byte = 0; byte < size; ++byte)
        number += static_cast<char>((value >> (8 * byte)) & 0xFF);
    return number;
}

// A length field of `size` bytes counting `body`, then the body.
inline std::string with_length(int size, std::string_view body)
{
    return little_endian(static_cast<long long>(body.size()), size) + std::string(body);
}

// The file header: "ZXTape!", 0x1A and the version, 1.20 unless given.
inline std::string tzx_header(int major = 1, int minor = 20)
{
    return "ZXTape!\x1A" + bytes({major, minor});
}

// A TZX image of version 1.20 holding `blocks`.
inline std::string tzx_image(std::string_view blocks)
{
    return tzx_header() + std::string(blocks);
}

// The TAP block of `data`: two length bytes, then the data.
inline std::string tap_block(std::string_view data)
{
    return with_length(2, data);
}

// --- Data blocks, which become TAP blocks.

// ID 10, standard speed data: a pause after the block in milliseconds, a
// length of two bytes, the data.
inline std::string standard_speed_header(long long length, int pause_ms = 1000)
{
    return bytes({0x10}) + little_endian(pause_ms, 2) + little_endian(length, 2);
}

inline std::string standard_speed_data(std::string_view data, int pause_ms = 1000)
{
    return standard_speed_header(static_cast<long long>(data.size()), pause_ms) + std::string(data);
}

// ID 11, turbo speed data: the pulse lengths of the pilot, the two sync
// pulses, a 0 and a 1 bit, the pilot tone's pulse count, the bits used in
// the last byte, the pause, a length of three bytes, the data.
inline std::string turbo_speed_header(long long length, int used_bits = 8)
{
    return bytes({0x11}) + little_endian(2000, 2) + little_endian(600, 2) + little_endian(700, 2) +
           little_endian(800, 2) + little_endian(1600, 2) + little_endian(3000, 2) + bytes({used_bits}) +
           little_endian(500, 2) + little_endian(length, 3);
}

inline std::string turbo_speed_data(std::string_view data, int used_bits = 8)
{
    return turbo_speed_header(static_cast<long long>(data.size()), used_bits) + std::string(data);
}

// ID 14, pure data: the pulse lengths of a 0 and a 1 bit, the bits used in
// the last byte, the pause, a length of three bytes, the data.
inline std::string pure_data_header(long long length, int used_bits = 8)
{
    return bytes({0x14}) + little_endian(855, 2) + little_endian(1710, 2) + bytes({used_bits}) +
           little_endian(0, 2) + little_endian(length, 3);
}

inline std::string pure_data(std::string_view data, int used_bits = 8)
{
    return pure_data_header(static_cast<long long>(data.size()), used_bits) + std::string(data);
}

// --- Blocks that carry no tape data, which are passed over.

// ID 12: a tone of `pulses` pulses of `pulse_length` T-states each.
inline std::string pure_tone(int pulse_length, int pulses)
{
    return bytes({0x12}) + little_endian(pulse_length, 2) + little_endian(pulses, 2);
}

// ID 13: a count of pulses, then each pulse's length in two bytes.
inline std::string pulse_sequence(std::initializer_list<int> pulse_lengths)
{
    std::string block = bytes({0x13, static_cast<int>(pulse_lengths.size())});
    for (int const length : pulse_lengths)
        block += little_endian(length, 2);
    return block;
}

// ID 20: a pause in milliseconds; 0 stops the tape.
inline std::string pause_or_stop(int pause_ms)
{
    return bytes({0x20}) + little_endian(pause_ms, 2);
}

// ID 21: the name of a group of blocks, after a length of one byte.
inline std::string group_start(std::string_view name)
{
    return bytes({0x21}) + with_length(1, name);
}

// ID 22: the end of a group, with no body.
inline std::string group_end()
{
    return bytes({0x22});
}

// ID 23: a jump by `offset` blocks (negative backwards).
inline std::string jump(int offset)
{
    return bytes({0x23}) + little_endian(offset, 2);
}

// ID 24: the start of a loop repeated `repetitions` times.
inline std::string loop_start(int repetitions)
{
    return bytes({0x24}) + little_endian(repetitions, 2);
}

// ID 25: the end of a loop, with no body.
inline std::string loop_end()
{
    return bytes({0x25});
}

// ID 26: a count of calls, then each call's block offset in two bytes.
inline std::string call_sequence(std::initializer_list<int> offsets)
{
    std::string block = bytes({0x26}) + little_endian(static_cast<long long>(offsets.size()), 2);
    for (int const offset : offsets)
        block += little_endian(offset, 2);
    return block;
}

// ID 27: the return from a called sequence, with no body.
inline std::string return_from_sequence()
{
    return bytes({0x27});
}

// ID 28: a length of two bytes, then a count of choices and for each its
// block offset and its text.
inline std::string select_block(std::initializer_list<std::pair<int, std::string_view>> choices)
{
    std::string body = bytes({static_cast<int>(choices.size())});
    for (auto const& [offset, text] : choices)
        body += little_endian(offset, 2) + with_length(1, text);
    return bytes({0x28}) + with_length(2, body);
}

// ID 2A: stop the tape on a 48K machine; a length of four bytes, which is 0.
inline std::string stop_if_48k()
{
    return bytes({0x2A}) + with_length(4, "");
}

// ID 2B: the signal level; a length of four bytes, then the level.
inline std::string signal_level(int level)
{
    return bytes({0x2B}) + with_length(4, bytes({level}));
}

// ID 30: a text, after a length of one byte.
inline std::string text_description(std::string_view text)
{
    return bytes({0x30}) + with_length(1, text);
}

// ID 31: the seconds a message is shown, then its text after a length of
// one byte.
inline std::string message_block(int seconds, std::string_view text)
{
    return bytes({0x31, seconds}) + with_length(1, text);
}

// ID 32: a length of two bytes, then a count of texts and for each its kind
// and the text after a length of one byte.
inline std::string archive_info(std::initializer_list<std::pair<int, std::string_view>> texts)
{
    std::string body = bytes({static_cast<int>(texts.size())});
    for (auto const& [kind, text] : texts)
        body += bytes({kind}) + with_length(1, text);
    return bytes({0x32}) + with_length(2, body);
}

// ID 33: a count of machines, then three bytes for each (type, machine,
// how the tape uses it).
inline std::string hardware_type(std::initializer_list<std::array<int, 3>> machines)
{
    std::string block = bytes({0x33, static_cast<int>(machines.size())});
    for (auto const& machine : machines)
        block += bytes({machine[0], machine[1], machine[2]});
    return block;
}

// ID 34: eight bytes of emulator settings.
inline std::string emulation_info()
{
    return bytes({0x34, 0x01, 0x00, 0x05, 0x44, 0x00, 0x01, 0xC8, 0x00});
}

// ID 35: a name of sixteen bytes (blank padded), then a length of four
// bytes and the information.
inline std::string custom_info(std::string_view name, std::string_view information)
{
    std::string block = bytes({0x35}) + std::string(name);
    block.append(16 - name.size(), ' ');
    return block + with_length(4, information);
}

// ID 5A: where two TZX files were joined, the rest of the second file's
// header: "XTape!", 0x1A and its version.
inline std::string glue()
{
    return bytes({0x5A}) + "XTape!\x1A" + bytes({1, 20});
}

// --- Blocks TAP has no form for, which are left out.

// ID 15: T-states per sample, the pause, the bits used in the last byte, a
// length of three bytes, the samples.
inline std::string direct_recording(std::string_view samples)
{
    return bytes({0x15}) + little_endian(79, 2) + little_endian(1000, 2) + bytes({8}) + with_length(3, samples);
}

// IDs 16 to 19 (C64 ROM data, C64 turbo data, a CSW recording, generalized
// data) and every ID the format may add: a length of four bytes, then the
// body.
inline std::string block_of_length(int id, std::string_view body)
{
    return bytes({id}) + with_length(4, body);
}

// ID 40: the snapshot's type, then a length of three bytes and the
// snapshot.
inline std::string snapshot(int type, std::string_view contents)
{
    return bytes({0x40, type}) + with_length(3, contents);
}

// --- TAP images as TZX images.

// The TZX image of the TAP image `tap`: one standard speed data block for
// each TAP block, each one after the blocks `before_each`.
inline std::string tzx_from_tap(std::string_view tap, std::string_view before_each = "")
{
    std::string tzx = tzx_header();
    while (tap.size() >= 2) {
        std::size_t const length =
            static_cast<unsigned char>(tap[0]) | static_cast<std::size_t>(static_cast<unsigned char>(tap[1])) << 8;
        tzx += std::string(before_each) + standard_speed_data(tap.substr(2, length));
        tap.remove_prefix(std::min(tap.size(), 2 + length));
    }
    return tzx;
}
