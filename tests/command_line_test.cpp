// The built programs run as commands: argument modes, messages, exit
// statuses and the files each mode opens, creates, truncates or leaves
// alone.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "cartridge_bytes.hpp"
#include "case_name.hpp"
#include "disk_bytes.hpp"
#include "dsk_bytes.hpp"
#include "hobeta_bytes.hpp"
#include "snapshot_bytes.hpp"
#include "tape_bytes.hpp"
#include "tapelist/every_program.hpp"
#include "test_files.hpp"
#include "tzx_bytes.hpp"

namespace {

// A built program, and its conversion run in memory, which tells what a
// run of the program writes.
struct Program {
    // Path of the executable, a macro that the build sets. The child has moved to the work folder
    // by the time it starts the program, so the path has to be absolute or a bare name to be found
    // in PATH.
    char const* binary;
    // Takes the whole contents of an input and gives the bytes a run should write for it. It is a
    // plain function pointer, so the lambdas given below cannot capture anything.
    std::string (*written)(std::string const& input);
};

// The expected listing comes from the conversion compiled into the test, so the cases that use it
// check the command around the conversion (streams, buffers, statuses) and not the listing rules
// themselves.
Program const lystrel{LYSTREL_BINARY, [](std::string const& tape) { return convert_in_memory(tape).listing; }};
// What it writes is binary TAP data, zero bytes included, so expected values must be built as
// sized strings and not from plain literals.
Program const tzx2tap{TZX2TAP_BINARY, [](std::string const& tzx) { return convert_tzx_in_memory(tzx).tap; }};
// convert_in_memory runs list_every_program here in place of its default conversion. The listing
// is then found in the result's tap member, the same one that holds tzx2tap's output.
Program const tapelist{TAPELIST_BINARY, [](std::string const& tape) {
    return with_messages([&] { return convert_in_memory(tape, list_every_program<std::FILE>); }).tap;
}};

// One BASIC line: number 10 with its high byte first, length 5 with its low byte first, then the
// five bytes F5 (PRINT), quote, H, quote and 0D, which ends the line.
std::string const good_tape = program_tape(bytes({0x00, 0x0A, 0x05, 0x00, 0xF5, 0x22, 0x48, 0x22, 0x0D}));
// Expected text of good_tape. The line number is padded to five columns, and the preamble names
// TEST, the name in the tape's header block.
std::string const good_listing = preamble("TEST") + "   10 PRINT \"H\"\n";
// Put beforehand into files that a run may overwrite. Finding this text afterwards proves that the
// file was not opened for writing; finding it gone proves truncation.
char const old_listing[] = "old listing\n";
// Where a run's standard output and error are captured, in the work folder.
char const captured_stdout[] = "stdout.txt";
char const captured_stderr[] = "stderr.txt";

// A tape larger than any read buffer, so that its reading takes several
// reads and can fail part-way.
std::string const big_tape = [] {
    // Each pass adds one whole line of 13 bytes, 4 of line header and 9 of text, so the loop ends
    // at 1539 lines, or 20007 bytes. The lines share the number 10. The disk images at the end of
    // these tests count on this size.
    std::string program;
    while (program.size() < 20000)
        program += bytes({0x00, 0x0A, 0x09, 0x00, 0xF5, 0x22, 0x41, 0x42, 0x43, 0x22, 0x3B, 0x31, 0x0D});
    return program_tape(program);
}();

// good.tap and big.tap as TZX images, among blocks that carry no tape data.
std::string const good_tzx = tzx_from_tap(good_tape, text_description("side A") + pause_or_stop(500));
// A TZX form of the long tape, so that tzx2tap's reading and writing also take several system
// calls and a fault can be set on the second one.
std::string const big_tzx = tzx_from_tap(big_tape, group_start("big") + group_end());
// A tape whose blocks TAP has no form for: one of each kind of line.
std::string const left_out_tzx =
    tzx_image(direct_recording("\x55\xAA") + standard_speed_data("kept") +
              turbo_speed_data(std::string(70000, '\x11')) + block_of_length(0x4B, "k"));
// Blocks are counted from 1 and the kept ones count too: block 2 is the standard speed data that
// gets through, so the lines name 1, 3 and 4. The 70000 bytes of block 3 exceed 65535, the largest
// value of TAP's two length bytes.
std::string const left_out_lines = "Block 1 left out: ID 15, a direct recording, has no TAP form\n"
                                   "Block 3 left out: ID 11, turbo speed data of 70000 bytes, "
                                   "is longer than a TAP block can be\n"
                                   "Block 4 left out: ID 4B is not a block of TZX 1.20\n";
// good.tzx, then turbo speed data cut after three of its 100 bytes.
std::string const cut_tzx = good_tzx + turbo_speed_header(100) + "abc";
// The TAP form of the cut block keeps the length that the TZX block declared, 100, although three
// bytes follow it. Output up to the cut is expected to be written, not withheld.
std::string const cut_tap = good_tape + bytes({100, 0}) + "abc";
// The count takes in the text and pause blocks of good.tzx as well as its data blocks, which makes
// the cut block the seventh.
char const cut_line[] = "Input ends inside block 7 (ID 11)\n";
// What tapes are often downloaded as: the start of a ZIP archive that
// stores good.tap, an empty ZIP archive (its end record alone) and
// good.tap gzip-compressed (a stored deflate block after the gzip header).
std::string const zip_archive = "PK" + bytes({0x03, 0x04, 0x0A, 0x00}) + std::string(22, '\0') + "good.tap" + good_tape;
// The end record of a ZIP archive without a comment is 22 bytes: the four of its signature and 18
// more, zero here because there are no entries to count or locate.
std::string const empty_zip_archive = "PK" + bytes({0x05, 0x06}) + std::string(18, '\0');
// Ten bytes of gzip header, then 01, which marks a final stored block. Such a block gives its
// length twice, the second time with its bits inverted: good_tape has 34 bytes, so the fields are
// 0022 and FFDD hex.
std::string const gzip_file = bytes({0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01}) +
                              little_endian(static_cast<long long>(good_tape.size()), 2) +
                              little_endian(0xFFFF ^ static_cast<long long>(good_tape.size()), 2) + good_tape;
// Two programs, the second of them the first one's: tapelist lists both.
std::string const two_programs = big_tape + good_tape;
// The plain conversion stops after the first program, so it gives the listing of big_tape alone
// and the second program's listing is appended by hand.
std::string const two_listings = convert_in_memory(two_programs).listing + good_listing;
std::string const two_programs_tzx = tzx_from_tap(two_programs, text_description("side A"));

// What a run left behind. The status is -1 when the process was ended by a signal, which equals no
// status expected here, and `out` is empty when standard output was sent somewhere other than the
// capture file.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// One command line and everything it must produce. The three tools share this type and the
// CommandLine test, and `program` picks the one to run.
struct ModeCase {
    // Becomes the test's name through CaseName, which keeps letters and digits alone. Two texts of
    // one table must therefore differ in more than punctuation: "-h is an input file name" becomes
    // h_is_an_input_file_name.
    char const* what;
    // The arguments after the program's name. Relative names are looked up in the work folder,
    // because the child changes to it before it starts the tool.
    std::vector<std::string> args;
    char const* stdin_file; // in the work folder, or an absolute path
    int status;
    // Compared whole and byte for byte, as is `err`, so an extra message or a missing newline
    // fails the case.
    std::string out;
    std::string err;
    // Files of the work folder after the run: their contents, or nullopt
    // where the file must not exist.
    std::vector<std::pair<std::string, std::optional<std::string>>> files;
    // Kept last and with a default, so that the tables of lystrel's cases can leave it out.
    Program const* program = &lystrel; // the program the case runs
};

// Runs a built program in a fresh work folder of sample files.
class ToolRun : public testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so each one gets its own folder and its own
    // copies. Cases may truncate or overwrite files without affecting one another, in whatever
    // order or process they run.
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/lystrel-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        work = pattern;
        write_file(work + "/good.tap", good_tape);
        write_file(work + "/notes.txt", "root:x:0:0:root:/root:/bin/sh\n");
        write_file(work + "/-x.tap", good_tape);
        // Starts with 14 00 where a TAP header block starts with 13 00, so the first byte read is
        // already wrong.
        write_file(work + "/badheader.tap", bytes({0x14, 0x00}));
        // A second header block stands where the data block should be. Its flag byte is 00 instead
        // of FF, and the fault shows after the preamble has been written.
        write_file(work + "/badflag.tap", header_block("TEST") + header_block("NEXT"));
        write_file(work + "/old.bas", old_listing);
        write_file(work + "/big.tap", big_tape);
        write_file(work + "/out.bas", old_listing);
        write_file(work + "/good.tzx", good_tzx);
        write_file(work + "/-x.tzx", good_tzx);
        write_file(work + "/big.tzx", big_tzx);
        write_file(work + "/left-out.tzx", left_out_tzx);
        // Starts with a block that tzx2tap reports, then has the blocks of big.tzx. The substr
        // drops big.tzx's own header, since an image has one header, at its start. The report thus
        // comes before the read that is made to fail.
        write_file(work + "/big-left-out.tzx",
                   tzx_image(block_of_length(0x4B, "k")) + big_tzx.substr(tzx_header().size()));
        write_file(work + "/cut.tzx", cut_tzx);
        // The TZX header is ten bytes, the last two of them the version. Nine bytes leave the
        // signature whole and cut the version in half.
        write_file(work + "/cut-header.tzx", tzx_header().substr(0, 9));
        write_file(work + "/empty.tzx", tzx_header());
        // The signature without its "!" (21 hex), so the check reaches that byte and finds the end
        // of the input.
        write_file(work + "/short.tzx", "ZXTape");
        write_file(work + "/old.tap", old_listing);
        write_file(work + "/out.tap", old_listing);
        write_file(work + "/two.tap", two_programs);
        write_file(work + "/two.tzx", two_programs_tzx);
        // A whole TAP block of three bytes with the data flag FF and no header block before it, so
        // the tape is well formed and holds no program.
        write_file(work + "/code.tap", bytes({0x03, 0x00, 0xFF, 0x12, 0x34}));
        write_file(work + "/game.zip", zip_archive);
        write_file(work + "/empty.zip", empty_zip_archive);
        write_file(work + "/good.tap.gz", gzip_file);
        // Other names of good.tap and good.tzx.
        for (char const* name : {"good.tap", "good.tzx"}) {
            // Drops "good." (five characters) and leaves the extension, which gives link.tap,
            // hard.tap, link.tzx and hard.tzx.
            std::string const stem = std::string(name).substr(5);
            // The target is a bare name, which is resolved from the folder that holds the link, so
            // it points at the file beside it.
            ASSERT_EQ(symlink(name, (work + "/link." + stem).c_str()), 0);
            // Unlike the symbolic link's target, both names are looked up from the test's own
            // current folder, so both need the work folder in front.
            ASSERT_EQ(link((work + "/" + name).c_str(), (work + "/hard." + stem).c_str()), 0);
        }
    }

    // Also removes the captured output, the traces and whatever the tool created. Symbolic links
    // are removed themselves and not followed.
    void TearDown() override { std::filesystem::remove_all(work); }

    // Runs the program `binary` in the work folder, its standard output
    // and error captured in files of the work folder unless standard
    // output is sent to `stdout_file`. A non-empty `wrapper` is a command
    // that the program's own command line is appended to: strace, or a
    // shell.
    Outcome run(char const* binary, std::vector<std::string> const& args, char const* stdin_file,
                char const* stdout_file = nullptr, std::vector<std::string> const& wrapper = {}) const
    {
        // A given stdout_file is used as it stands and must be absolute, such as /dev/full or a
        // terminal's name. The capture path is absolute as well, so it means the same file to the
        // parent and to the child, which has changed folder.
        std::string const out_path = stdout_file ? stdout_file : work + "/" + captured_stdout;
        std::string const err_path = work + "/" + captured_stderr;
        // Created before the run, so that strace can follow it by name.
        write_file(err_path, "");
        // The child opens its output without O_CREAT, so a capture file has to exist before the
        // fork. A device or terminal is left alone here, since writing to it would be part of what
        // the test observes.
        if (!stdout_file)
            write_file(out_path, "");
        pid_t const child = fork();
        // Up to execvp the child leaves through _exit, which skips exit handlers and does not
        // flush the copies of stdio buffers it got from the parent; plain exit could print
        // GoogleTest's pending output twice.
        if (child == 0) {
            // Changing folder comes first, so that a relative stdin_file and the tool's arguments
            // are found among the sample files. 126 and 127 are not statuses the tools are
            // expected to return, so a failed setup is not taken for a tool's result.
            if (chdir(work.c_str()) != 0)
                _exit(126);
            // A folder opens for reading without an error, which is what the cases with "." as
            // standard input need: the failure then comes at the tool's first read.
            int const in = open(stdin_file, O_RDONLY);
            int const out = open(out_path.c_str(), O_WRONLY | O_TRUNC);
            int const err = open(err_path.c_str(), O_WRONLY | O_TRUNC);
            if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
                _exit(126);
            // The tool and its arguments go after the wrapper's words. With a wrapper of sh, -c
            // and a script, the shell takes the word after the script as $0 and the next ones as
            // $1 and $2, so scripts run the tool as "$0".
            std::vector<std::string> command = wrapper;
            command.push_back(binary);
            command.insert(command.end(), args.begin(), args.end());
            // These pointers lead into the strings of `command`, so `command` must be complete
            // before the loop and must not change until execvp.
            std::vector<char*> argv;
            for (auto& word : command)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            // Looks up names without a slash in PATH, which is how sh, env and strace are found.
            // On success it does not return.
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int wait_status = 0;
        // The capture files are read after this wait; read earlier, they could still be
        // incomplete.
        waitpid(child, &wait_status, 0);
        // Under a wrapper this is the wrapper's status, so the scripts are written to end with the
        // status of the tool under test. Output sent to a device cannot be read back and is given
        // as empty.
        return {WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1,
                stdout_file ? "" : read_file(out_path).value_or(""), read_file(err_path).value_or("")};
    }

    // Absolute path of this test's folder, without a slash at its end; users add "/" and the
    // file's name.
    std::string work;
};

// Has an instantiation for each tool, so a mode that the tools share is checked by the same code
// with each tool's own messages.
class CommandLine : public ToolRun, public testing::WithParamInterface<ModeCase> {};

// The checks are EXPECTs, so one run reports a wrong status together with the output and message
// that explain it.
TEST_P(CommandLine, SelectsStreamsAndReportsOutcome)
{
    auto const& c = GetParam();
    auto const outcome = run(c.program->binary, c.args, c.stdin_file);
    EXPECT_EQ(outcome.status, c.status) << c.what;
    EXPECT_EQ(outcome.out, c.out) << c.what;
    EXPECT_EQ(outcome.err, c.err) << c.what;
    // read_file gives an optional, compared here as a whole: nullopt matches a file that does not
    // exist, while an empty string matches a file that exists and is empty. The cases use both to
    // tell "not created" from "truncated".
    for (auto const& [name, contents] : c.files)
        EXPECT_EQ(read_file(work + "/" + name), contents) << c.what << ": " << name;
}

// Expected on standard output, not standard error, together with status 1.
char const usage[] = "Use: lystrel [<input.tap> [<output.bas]]\n";
// Standard input for cases that name their input. A tool that wrongly read standard input would
// meet the end at once and fail, instead of passing by luck.
char const no_input[] = "/dev/null";

INSTANTIATE_TEST_SUITE_P(
    Modes, CommandLine,
    testing::Values(
        ModeCase{"standard input to standard output", {}, "good.tap", 0, good_listing, "", {}},
        ModeCase{"empty standard input", {}, no_input, 13, "",
                 "Input file format error, expected: 13, actual: FFFFFFFF\n", {}},
        ModeCase{"named input to standard output", {"good.tap"}, no_input, 0, good_listing, "", {}},
        ModeCase{"a name starting with a hyphen is a file", {"-x.tap"}, no_input, 0, good_listing, "", {}},
        ModeCase{"named input to a new file", {"good.tap", "new.bas"}, no_input, 0, "", "",
                 {{"new.bas", good_listing}}},
        ModeCase{"an existing output file is truncated", {"good.tap", "old.bas"}, no_input, 0, "", "",
                 {{"old.bas", good_listing}}},
        ModeCase{"a missing input leaves the output alone", {"missing.tap", "old.bas"}, no_input, 2, "",
                 "Cannot open input file: missing.tap\n", {{"old.bas", old_listing}}},
        ModeCase{"a missing input creates no output", {"missing.tap", "new.bas"}, no_input, 2, "",
                 "Cannot open input file: missing.tap\n", {{"new.bas", std::nullopt}}},
        ModeCase{"-h is an input file name", {"-h"}, "good.tap", 2, "", "Cannot open input file: -h\n", {}},
        ModeCase{"- is an input file name, not standard input", {"-"}, "good.tap", 2, "",
                 "Cannot open input file: -\n", {}},
        ModeCase{"an output in a missing folder", {"good.tap", "nodir/out.bas"}, no_input, 3, "",
                 "Cannot open output file: nodir/out.bas\n", {}},
        ModeCase{"three names: usage, and no file is opened", {"good.tap", "new.bas", "third.bas"}, no_input,
                 1, usage, "", {{"new.bas", std::nullopt}, {"third.bas", std::nullopt}}},
        ModeCase{"a header error leaves the output file empty", {"badheader.tap", "old.bas"}, no_input, 13,
                 "", "Input file format error, expected: 13, actual: 14\n", {{"old.bas", ""}}},
        ModeCase{"a data flag error leaves the preamble", {"badflag.tap", "old.bas"}, no_input, 13, "",
                 "Input file format error, expected: FF, actual: 00\n", {{"old.bas", preamble("TEST")}}},
        ModeCase{"a TZX image is not a tape it reads", {"good.tzx", "old.bas"}, no_input, 13, "",
                 "Input file format error, expected: 13, actual: 5A\n", {{"old.bas", ""}}},
        ModeCase{"a folder is an input that cannot be read", {"."}, no_input, 5, "",
                 "Cannot read input file: .\n", {}},
        ModeCase{"a folder as standard input", {}, ".", 5, "", "Cannot read standard input\n", {}},
        ModeCase{"/dev/null is an output, never the input", {"good.tap", "/dev/null"}, no_input, 0, "", "", {}},
        ModeCase{"devices are not compared", {"/dev/null", "/dev/null"}, no_input, 13, "",
                 "Input file format error, expected: 13, actual: FFFFFFFF\n", {}}),
    CaseName());

// An output that is the input is refused before it is opened, whatever
// names it, and the tape is left as it was, byte for byte.
struct SameFileCase {
    char const* what;
    // Exactly the input and then the output: the test takes args[0] as the tape and args[1] as the
    // name that the message must repeat.
    std::vector<std::string> args;
    Program const* program;
};

class OutputIsInput : public ToolRun, public testing::WithParamInterface<SameFileCase> {};

// Reads the tape before and after the run, because opening the output with truncation would
// destroy the input before a byte of it was read.
TEST_P(OutputIsInput, IsRefusedAndTheTapeKept)
{
    auto const& c = GetParam();
    // Reads through a link when the input is one, so it is the tape's contents that are compared.
    // A missing file throws here and fails the test.
    std::string const tape = read_file(work + "/" + c.args[0]).value();
    auto const outcome = run(c.program->binary, c.args, no_input);
    // The same status as for an output that cannot be opened; the message tells the two apart.
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.out, "");
    // The output is named as it was typed, "./good.tap" or "link.tap", and not by the path it
    // leads to.
    EXPECT_EQ(outcome.err, "Output file is the input file: " + c.args[1] + "\n");
    EXPECT_EQ(read_file(work + "/" + c.args[0]), tape);
}

// The names grow harder to match: equal text, another spelling of the path, a symbolic link on
// either side, and a hard link. A hard link has a path of its own that leads nowhere else, so
// comparing names or resolved paths would not find it.
INSTANTIATE_TEST_SUITE_P(
    Names, OutputIsInput,
    testing::Values(SameFileCase{"lystrel, the same name", {"good.tap", "good.tap"}, &lystrel},
                    SameFileCase{"lystrel, another path", {"good.tap", "./good.tap"}, &lystrel},
                    SameFileCase{"lystrel, a symbolic link", {"good.tap", "link.tap"}, &lystrel},
                    SameFileCase{"lystrel, read through a symbolic link", {"link.tap", "good.tap"}, &lystrel},
                    SameFileCase{"lystrel, a hard link", {"good.tap", "hard.tap"}, &lystrel},
                    SameFileCase{"tzx2tap, the same name", {"good.tzx", "good.tzx"}, &tzx2tap},
                    SameFileCase{"tzx2tap, another path", {"good.tzx", "././good.tzx"}, &tzx2tap},
                    SameFileCase{"tzx2tap, a symbolic link", {"good.tzx", "link.tzx"}, &tzx2tap},
                    SameFileCase{"tzx2tap, a hard link", {"good.tzx", "hard.tzx"}, &tzx2tap},
                    SameFileCase{"tapelist, the same name", {"good.tap", "good.tap"}, &tapelist},
                    SameFileCase{"tapelist, a TZX of the same name", {"good.tzx", "good.tzx"}, &tapelist},
                    SameFileCase{"tapelist, a symbolic link", {"good.tap", "link.tap"}, &tapelist},
                    SameFileCase{"tapelist, a hard link", {"good.tzx", "hard.tzx"}, &tapelist}),
    CaseName());

char const tzx2tap_usage[] = "Use: tzx2tap [<input.tzx> [<output.tap>]]\n";

// The expected TAP equals good_tape byte for byte, so the text and pause blocks must vanish
// without a message and without status 6. That status is for blocks that hold something TAP
// cannot. A cut image returns 13 and still writes what came before the cut. A TAP given as input
// fails on its first byte, 13, where "Z" (5A) is expected.
INSTANTIATE_TEST_SUITE_P(
    Tzx2tapModes, CommandLine,
    testing::Values(
        ModeCase{"standard input to standard output", {}, "good.tzx", 0, good_tape, "", {}, &tzx2tap},
        ModeCase{"empty standard input", {}, no_input, 13, "",
                 "Input file format error, expected: 5A, actual: FFFFFFFF\n", {}, &tzx2tap},
        ModeCase{"named input to standard output", {"good.tzx"}, no_input, 0, good_tape, "", {}, &tzx2tap},
        ModeCase{"a name starting with a hyphen is a file", {"-x.tzx"}, no_input, 0, good_tape, "", {},
                 &tzx2tap},
        ModeCase{"named input to a new file", {"good.tzx", "new.tap"}, no_input, 0, "", "",
                 {{"new.tap", good_tape}}, &tzx2tap},
        ModeCase{"an existing output file is truncated", {"good.tzx", "old.tap"}, no_input, 0, "", "",
                 {{"old.tap", good_tape}}, &tzx2tap},
        ModeCase{"a missing input leaves the output alone", {"missing.tzx", "old.tap"}, no_input, 2, "",
                 "Cannot open input file: missing.tzx\n", {{"old.tap", old_listing}}, &tzx2tap},
        ModeCase{"a missing input creates no output", {"missing.tzx", "new.tap"}, no_input, 2, "",
                 "Cannot open input file: missing.tzx\n", {{"new.tap", std::nullopt}}, &tzx2tap},
        ModeCase{"-h is an input file name", {"-h"}, "good.tzx", 2, "", "Cannot open input file: -h\n", {},
                 &tzx2tap},
        ModeCase{"- is an input file name, not standard input", {"-"}, "good.tzx", 2, "",
                 "Cannot open input file: -\n", {}, &tzx2tap},
        ModeCase{"an output in a missing folder", {"good.tzx", "nodir/out.tap"}, no_input, 3, "",
                 "Cannot open output file: nodir/out.tap\n", {}, &tzx2tap},
        ModeCase{"three names: usage, and no file is opened", {"good.tzx", "new.tap", "third.tap"}, no_input, 1,
                 tzx2tap_usage, "", {{"new.tap", std::nullopt}, {"third.tap", std::nullopt}}, &tzx2tap},
        ModeCase{"a TAP image is not a TZX image: the output file left empty", {"good.tap", "old.tap"},
                 no_input, 13, "", "Input file format error, expected: 5A, actual: 13\n", {{"old.tap", ""}},
                 &tzx2tap},
        ModeCase{"a signature cut short: nothing written", {"short.tzx"}, no_input, 13, "",
                 "Input file format error, expected: 21, actual: FFFFFFFF\n", {}, &tzx2tap},
        ModeCase{"a header with no blocks: an empty TAP", {"empty.tzx", "old.tap"}, no_input, 0, "", "",
                 {{"old.tap", ""}}, &tzx2tap},
        ModeCase{"a header cut inside its version", {"cut-header.tzx", "old.tap"}, no_input, 13, "",
                 "Input ends inside the TZX header\n", {{"old.tap", ""}}, &tzx2tap},
        ModeCase{"blocks left out: one line each, status 6", {"left-out.tzx"}, no_input, 6, tap_block("kept"),
                 left_out_lines, {}, &tzx2tap},
        ModeCase{"blocks left out, from standard input", {}, "left-out.tzx", 6, tap_block("kept"),
                 left_out_lines, {}, &tzx2tap},
        ModeCase{"a cut tape: the whole blocks and the data there", {"cut.tzx", "old.tap"}, no_input, 13, "",
                 cut_line, {{"old.tap", cut_tap}}, &tzx2tap},
        ModeCase{"a cut tape from standard input", {}, "cut.tzx", 13, cut_tap, cut_line, {}, &tzx2tap},
        ModeCase{"a folder is an input that cannot be read", {".", "old.tap"}, no_input, 5, "",
                 "Cannot read input file: .\n", {{"old.tap", ""}}, &tzx2tap},
        ModeCase{"a folder as standard input", {}, ".", 5, "", "Cannot read standard input\n", {}, &tzx2tap},
        ModeCase{"/dev/null is an output, never the input", {"good.tzx", "/dev/null"}, no_input, 0, "", "", {},
                 &tzx2tap}),
    CaseName());

char const tapelist_usage[] = "Use: tapelist [<input> [<output.bas>]]\n";
// The last message where no program was found. Lines about left-out blocks or a cut header come
// before it, and the status is then 13 even where blocks were left out.
char const no_program[] = "No BASIC program on this tape\n";

// Both formats are given to the same tool by name and on standard input, and must list alike.
// as_tapelist turns lystrel's form of a listing into the one tapelist writes. For cut.tzx the
// program before the cut is listed in full, and the status 13 tells of the rest.
INSTANTIATE_TEST_SUITE_P(
    TapelistModes, CommandLine,
    testing::Values(
        ModeCase{"standard input to standard output", {}, "two.tap", 0, as_tapelist(two_listings), "", {}, &tapelist},
        ModeCase{"a TZX from standard input", {}, "two.tzx", 0, as_tapelist(two_listings), "", {}, &tapelist},
        ModeCase{"empty standard input", {}, no_input, 13, "", no_program, {}, &tapelist},
        ModeCase{"named input to standard output", {"two.tzx"}, no_input, 0, as_tapelist(two_listings), "", {}, &tapelist},
        ModeCase{"a name starting with a hyphen is a file", {"-x.tap"}, no_input, 0, as_tapelist(good_listing), "", {},
                 &tapelist},
        ModeCase{"named input to a new file", {"two.tap", "new.bas"}, no_input, 0, "", "",
                 {{"new.bas", as_tapelist(two_listings)}}, &tapelist},
        ModeCase{"an existing output file is truncated", {"good.tzx", "old.bas"}, no_input, 0, "", "",
                 {{"old.bas", as_tapelist(good_listing)}}, &tapelist},
        ModeCase{"a missing input leaves the output alone", {"missing.tap", "old.bas"}, no_input, 2, "",
                 "Cannot open input file: missing.tap\n", {{"old.bas", old_listing}}, &tapelist},
        ModeCase{"a missing input creates no output", {"missing.tap", "new.bas"}, no_input, 2, "",
                 "Cannot open input file: missing.tap\n", {{"new.bas", std::nullopt}}, &tapelist},
        ModeCase{"-h is an input file name", {"-h"}, "good.tap", 2, "", "Cannot open input file: -h\n", {},
                 &tapelist},
        ModeCase{"- is an input file name, not standard input", {"-"}, "good.tap", 2, "",
                 "Cannot open input file: -\n", {}, &tapelist},
        ModeCase{"an output in a missing folder", {"good.tap", "nodir/out.bas"}, no_input, 3, "",
                 "Cannot open output file: nodir/out.bas\n", {}, &tapelist},
        ModeCase{"three names: usage, and no file is opened", {"good.tap", "new.bas", "third.bas"}, no_input, 1,
                 tapelist_usage, "", {{"new.bas", std::nullopt}, {"third.bas", std::nullopt}}, &tapelist},
        ModeCase{"no program: the output file left empty", {"code.tap", "old.bas"}, no_input, 13, "",
                 no_program, {{"old.bas", ""}}, &tapelist},
        ModeCase{"TZX blocks left out, and no program", {"left-out.tzx"}, no_input, 13, "",
                 left_out_lines + no_program, {}, &tapelist},
        ModeCase{"a cut TZX: what is there listed, status 13", {"cut.tzx"}, no_input, 13, as_tapelist(good_listing),
                 cut_line, {}, &tapelist},
        ModeCase{"a TZX header cut inside its version", {"cut-header.tzx"}, no_input, 13, "",
                 std::string("Input ends inside the TZX header\n") + no_program, {}, &tapelist},
        ModeCase{"a folder is an input that cannot be read", {"."}, no_input, 5, "",
                 "Cannot read input file: .\n", {}, &tapelist},
        ModeCase{"a folder as standard input", {}, ".", 5, "", "Cannot read standard input\n", {}, &tapelist},
        ModeCase{"/dev/null is an output, never the input", {"two.tzx", "/dev/null"}, no_input, 0, "", "", {},
                 &tapelist}),
    CaseName());

// A ZIP archive or a gzip file is named for what it is, by tapelist and
// tzx2tap alike, from a file and from a pipe, and no block of it is
// reported as a tape's; a file of no kind that tapelist reads is said by
// tapelist to be maybe none.
struct PackedCase {
    // The second half of a test's name where two tools run the same case; the tool's name is put
    // in front of it there.
    char const* what;
    char const* file;
    // The whole of standard error, so a further line about a block or a missing program fails the
    // case.
    char const* message;
    // Empty to give the file as an argument; from_a_pipe to feed it through standard input, where
    // the tool cannot seek back after looking at the first bytes.
    std::vector<std::string> wrapper;
};

// The parameter is a pair, so that testing::Combine can cross the tools with the inputs without
// writing each case twice.
class PackedInput : public ToolRun, public testing::WithParamInterface<std::tuple<Program const*, PackedCase>> {};

// Status 13 and no output are common to the cases; the message is what differs between them.
TEST_P(PackedInput, IsNamedForWhatItIs)
{
    auto const& [program, c] = GetParam();
    auto const outcome = run(program->binary, {c.file}, no_input, nullptr, c.wrapper);
    EXPECT_EQ(outcome.status, 13) << c.what;
    EXPECT_EQ(outcome.out, "") << c.what;
    EXPECT_EQ(outcome.err, c.message) << c.what;
}

char const zip_message[] =
    "The input is a ZIP archive, not a tape: list the tapes inside it with the page, or unzip it first\n";
char const gzip_message[] = "The input is gzip-compressed, not a tape: gunzip it first\n";
// notes.txt begins with "ro", 72 6F hex. Read as a TAP length with the low byte first that is
// 6F72, or 28530 bytes, far more than the file holds, so the input ends inside block 1.
char const not_read_message[] =
    "Input ends inside block 1: it is cut short, or it is not a file that tapelist reads\n";
// run() appends the tool and the file's name, which become $0 and $1. The tool itself gets no
// argument and reads standard input, and as the pipeline's last command it gives the shell its
// status.
std::vector<std::string> const from_a_pipe = {"sh", "-c", "cat \"$1\" | \"$0\""};

// Two tools by six inputs make twelve tests: each kind of archive as a file and through a pipe.
INSTANTIATE_TEST_SUITE_P(
    TapelistAndTzx2tap, PackedInput,
    testing::Combine(
        testing::Values(&tapelist, &tzx2tap),
        testing::Values(PackedCase{"a ZIP archive", "game.zip", zip_message, {}},
                        PackedCase{"a ZIP archive from a pipe", "game.zip", zip_message, from_a_pipe},
                        PackedCase{"an empty ZIP archive", "empty.zip", zip_message, {}},
                        PackedCase{"an empty ZIP archive from a pipe", "empty.zip", zip_message, from_a_pipe},
                        PackedCase{"a gzip file", "good.tap.gz", gzip_message, {}},
                        PackedCase{"a gzip file from a pipe", "good.tap.gz", gzip_message, from_a_pipe})),
    [](testing::TestParamInfo<std::tuple<Program const*, PackedCase>> const& packed) {
        // The tool's name is needed here: without it both tools would give the same six names, and
        // GoogleTest rejects duplicate names in one instantiation. The tool is told by comparing
        // addresses, since Program has no name field.
        return case_name(std::string(std::get<0>(packed.param) == &tapelist ? "tapelist " : "tzx2tap ") +
                         std::get<1>(packed.param).what);
    });
// Held apart because this message is tapelist's own; both cases expect the wording that it may not
// be a file the tool reads.
INSTANTIATE_TEST_SUITE_P(
    Tapelist, PackedInput,
    testing::Combine(testing::Values(&tapelist),
                     testing::Values(PackedCase{"a text file", "notes.txt", not_read_message, {}},
                                     PackedCase{"a text file from a pipe", "notes.txt", not_read_message, from_a_pipe})),
    [](testing::TestParamInfo<std::tuple<Program const*, PackedCase>> const& packed) {
        return case_name(std::get<1>(packed.param).what);
    });

// tzx2tap writes no TAP image to a terminal, whether it is standard output
// or named, and says which; the text that lystrel and tapelist write goes
// to one as to any output. "TERMINAL" in the arguments and the message
// stands for the terminal's name.
struct TerminalCase {
    char const* what;
    Program const* program;
    // A word equal to TERMINAL is replaced as a whole argument; the name cannot be written into
    // the table because the system picks it when the test runs.
    std::vector<std::string> args;
    int status;
    std::string err;
    // Whether at least one byte must have reached the terminal; what the bytes are is not
    // compared.
    bool written;
    std::vector<std::string> wrapper = {};
};

class TerminalOutput : public ToolRun, public testing::WithParamInterface<TerminalCase> {};

// Stands in for a user's terminal with a pseudo-terminal: the tool writes to one end by name, and
// the test holds the other end and looks at whether something arrived.
TEST_P(TerminalOutput, GetsNoTapImage)
{
    auto const& c = GetParam();
    // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal.
    int const terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    // grantpt and unlockpt have to come before the child opens the terminal by name; until then
    // that open fails.
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    // Copied into a string at once, because ptsname returns a buffer that a later call may
    // overwrite.
    std::string const terminal_name = ptsname(terminal);
    std::vector<std::string> args = c.args;
    std::replace(args.begin(), args.end(), std::string("TERMINAL"), terminal_name);
    std::string err = c.err;
    // A message without the placeholder is left as it is; in one that has it, the first occurrence
    // is replaced.
    if (std::size_t const at = err.find("TERMINAL"); at != std::string::npos)
        err.replace(at, std::string("TERMINAL").size(), terminal_name);
    // Standard output is the terminal in each case, also where an output is named. The case that
    // writes new.tap thus shows that a terminal as standard output is no obstacle when the TAP
    // goes elsewhere.
    auto const outcome = run(c.program->binary, args, no_input, terminal_name.c_str(), c.wrapper);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, err);
    // What the program wrote waits to be read at the terminal's other end.
    fcntl(terminal, F_SETFL, O_NONBLOCK);
    char byte;
    // One byte is enough to tell. With nothing waiting, a blocking read could hang the test; a
    // non-blocking one returns something other than 1, which counts as nothing written.
    EXPECT_EQ(read(terminal, &byte, 1) == 1, c.written);
    // This end stays open through the run and the read. Closed earlier, it would hang up the
    // terminal under the tool and lose what was written.
    close(terminal);
}

char const terminal_message[] =
    "Not writing a TAP image to a terminal: name an output file, or send it to a file or a pipe\n";
char const named_terminal_message[] = "Not writing a TAP image to the terminal named as the output: TERMINAL\n";
// good.tzx from a pipe, read as /dev/stdin, to the output named.
std::vector<std::string> const from_a_pipe_to = {"sh", "-c", "cat good.tzx | \"$0\" /dev/stdin \"$1\""};

// In the piped case the single argument TERMINAL becomes the script's $1, behind /dev/stdin as the
// input's name. lystrel and tapelist are there as the contrast: what they write is text, so they
// must write it and return 0.
INSTANTIATE_TEST_SUITE_P(
    Programs, TerminalOutput,
    testing::Values(TerminalCase{"tzx2tap to standard output", &tzx2tap, {"good.tzx"}, 3, terminal_message, false},
                    TerminalCase{"tzx2tap to a named terminal", &tzx2tap, {"good.tzx", "TERMINAL"}, 3,
                                 named_terminal_message, false},
                    TerminalCase{"tzx2tap from a pipe to a named terminal", &tzx2tap, {"TERMINAL"}, 3,
                                 named_terminal_message, false, from_a_pipe_to},
                    TerminalCase{"tzx2tap to a file", &tzx2tap, {"good.tzx", "new.tap"}, 0, "", false},
                    TerminalCase{"lystrel", &lystrel, {"good.tap"}, 0, "", true},
                    TerminalCase{"tapelist", &tapelist, {"good.tzx", "TERMINAL"}, 0, "", true}),
    CaseName());

// A failure made to happen by strace: `syscall` on the file `traced` of the
// work folder fails as `injection` says, such as "error=EIO:when=2+" (from
// the second call on).
struct Fault {
    // Given to strace's -P as a full path, so that calls on other files, such as the loader
    // reading libraries, are neither failed nor counted.
    char const* traced;
    // Used twice, for what strace logs and for what it makes fail. It has to be "read" where the
    // bytes delivered are to be counted from the log.
    char const* syscall;
    // "when=1" fails the first call alone, "when=1+" each call from the first, and "when=2+" lets
    // one call through.
    char const* injection;
};

// What the run must leave of what the program writes of its input.
enum class Left {
    // Checked on standard output. It suits cases where the failure comes before the first output,
    // or where the output is a device that keeps nothing.
    nothing,
    cut_on_stdout,        // what it writes of the bytes read before the failure
    cut_in_output_file,
    // For a failure that comes at closing: the bytes had already been written, so the file is
    // complete although the status says it failed.
    whole_in_output_file,
    unchecked,            // a failed write loses what the C library had buffered
};

// A run that must fail, either through strace or by itself, on a full device or a malformed tape.
// `left` says where to look for what was written before the failure and how much to expect.
struct FailureCase {
    char const* what;
    std::vector<std::string> args;
    char const* stdin_file;
    char const* stdout_file; // nullptr: captured
    // Empty where no call has to be made to fail; the tool then runs directly and strace is not
    // needed.
    std::optional<Fault> fault;
    int status;
    std::string err;
    Left left;
    Program const* program = &lystrel; // the program the case runs
};

// The bytes that the traced reads delivered before the first injected
// failure, as strace logged them: "read(3, ..., 4096) = 4096".
std::size_t bytes_delivered_before_failure(std::string const& trace)
{
    // Adding up the logged results avoids assuming how large the C library's reads are. With
    // "when=2+" and a first read that returned 4096, the answer is 4096; with "when=1+" it is 0.
    std::size_t delivered = 0;
    std::size_t line_start = 0;
    while (line_start < trace.size()) {
        // A last line without a newline gives npos from find, which min turns into the end of the
        // text. line_start then passes the end and the loop stops.
        std::size_t const line_end = std::min(trace.find('\n', line_start), trace.size());
        std::string const line = trace.substr(line_start, line_end - line_start);
        line_start = line_end + 1;
        // strace adds this word to a call it made to fail. Stopping here also keeps that call's
        // result of -1 away from stoul.
        if (line.find("INJECTED") != std::string::npos)
            break;
        // The last match is taken, since the logged data comes earlier in the line and may hold
        // the same characters. The number starts four characters on, after ") = ", and stoul stops
        // at the first character that is not a digit. A line without this text adds nothing.
        std::size_t const result = line.rfind(") = ");
        if (line.rfind("read(", 0) == 0 && result != std::string::npos)
            delivered += std::stoul(line.substr(result + 4));
    }
    return delivered;
}

// Covers the statuses 4 and 5, whose causes ordinary sample files cannot bring about part-way
// through a run.
class StreamFailure : public ToolRun, public testing::WithParamInterface<FailureCase> {};

// The device on which every write fails for want of space: the output of
// the cases that write to a full disk. Not every system has one (macOS has
// not).
char const full_device[] = "/dev/full";

TEST_P(StreamFailure, IsReportedWithItsOwnStatus)
{
    auto const& c = GetParam();
    // stdout_file may be null, so that is tested before it is compared. One side is made a
    // std::string so that the characters and not the addresses are compared.
    bool const writes_to_full_device = (c.stdout_file && c.stdout_file == std::string(full_device)) ||
                                       std::find(c.args.begin(), c.args.end(), full_device) != c.args.end();
    if (writes_to_full_device && access(full_device, W_OK) != 0)
        GTEST_SKIP() << "no " << full_device << " here";
    // Stays empty without a fault, and run() then starts the tool with no wrapper.
    std::vector<std::string> strace;
    // strace's log goes to a file of its own, because the tool's standard error is compared word
    // for word and must hold nothing else.
    std::string const trace_path = work + "/strace.log";
    if (c.fault) {
        // Traces a trivial command as a trial. Finding strace installed would not be enough: a
        // container or a security setting may still forbid tracing.
        if (std::system("strace -o /dev/null true 2>/dev/null") != 0)
            GTEST_SKIP() << "strace cannot trace here";
        // A sanitized tool's leak check cannot run under a tracer.
        strace = {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-o", trace_path,
                  "-P", work + "/" + c.fault->traced, "-e", std::string("trace=") + c.fault->syscall,
                  "-e", std::string("inject=") + c.fault->syscall + ":" + c.fault->injection};
    }
    // strace passes on the exit status of the command it traced, so the expected status is the
    // tool's with or without a fault.
    auto const outcome = run(c.program->binary, c.args, c.stdin_file, c.stdout_file, strace);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.err);

    // Without a fault there is no log and this is empty. Cases that expect cut output need a fault
    // on "read", or the count of bytes would mean nothing.
    std::string const trace = read_file(trace_path).value_or("");
    // The input is the first argument, or standard input's file where there are no arguments;
    // these are the same bytes that the traced reads delivered.
    std::string const input = read_file(work + "/" + (c.args.empty() ? c.stdin_file : c.args[0])).value_or("");
    // What the tool writes of a failing input must equal what it writes of an input that ends at
    // the same byte. It is a lambda so that the conversion runs just for the cases that compare
    // against it.
    auto const cut = [&] { return c.program->written(input.substr(0, bytes_delivered_before_failure(trace))); };
    switch (c.left) {
    case Left::nothing:
        EXPECT_EQ(outcome.out, "");
        break;
    case Left::cut_on_stdout:
        EXPECT_EQ(outcome.out, cut());
        break;
    case Left::cut_in_output_file:
        // The output's name is the second argument; at() throws and fails the test if a case with
        // this expectation names none.
        EXPECT_EQ(read_file(work + "/" + c.args.at(1)), cut());
        break;
    case Left::whole_in_output_file:
        EXPECT_EQ(read_file(work + "/" + c.args.at(1)), c.program->written(input));
        break;
    case Left::unchecked:
        break;
    }
}

// A short listing can wait in the C library's buffer until the stream is flushed or closed, so the
// full device tests that the end of the run is checked as well. The "first write fails, later ones
// not" cases use big.tap for several writes: an error must be remembered although the last write
// succeeds. A failed read outweighs a failed write, and for lystrel a malformed tape's 13 does
// too.
INSTANTIATE_TEST_SUITE_P(
    Failures, StreamFailure,
    testing::Values(
        FailureCase{"a named output that cannot take the listing", {"good.tap", "/dev/full"}, no_input,
                    nullptr, {}, 4, "Cannot write output file: /dev/full\n", Left::nothing},
        FailureCase{"a standard output that cannot take the listing", {"good.tap"}, no_input, "/dev/full", {},
                    4, "Cannot write standard output\n", Left::nothing},
        FailureCase{"a named output whose first write fails, later ones not", {"big.tap", "out.bas"}, no_input,
                    nullptr, Fault{"out.bas", "write", "error=ENOSPC:when=1"}, 4,
                    "Cannot write output file: out.bas\n", Left::unchecked},
        FailureCase{"a standard output whose first write fails, later ones not", {"big.tap"}, no_input, nullptr,
                    Fault{captured_stdout, "write", "error=ENOSPC:when=1"}, 4, "Cannot write standard output\n",
                    Left::unchecked},
        FailureCase{"a named output that fails to close", {"big.tap", "out.bas"}, no_input, nullptr,
                    Fault{"out.bas", "close", "error=EIO:when=1"}, 4, "Cannot write output file: out.bas\n",
                    Left::whole_in_output_file},
        FailureCase{"a named input that fails part-way", {"big.tap"}, no_input, nullptr,
                    Fault{"big.tap", "read", "error=EIO:when=2+"}, 5, "Cannot read input file: big.tap\n",
                    Left::cut_on_stdout},
        FailureCase{"a standard input that fails part-way", {}, "big.tap", nullptr,
                    Fault{"big.tap", "read", "error=EIO:when=2+"}, 5, "Cannot read standard input\n",
                    Left::cut_on_stdout},
        FailureCase{"a failing input to a named output", {"big.tap", "out.bas"}, no_input, nullptr,
                    Fault{"big.tap", "read", "error=EIO:when=2+"}, 5, "Cannot read input file: big.tap\n",
                    Left::cut_in_output_file},
        FailureCase{"both failing: both reported, input first", {"big.tap", "/dev/full"}, no_input, nullptr,
                    Fault{"big.tap", "read", "error=EIO:when=2+"}, 5,
                    "Cannot read input file: big.tap\nCannot write output file: /dev/full\n", Left::nothing},
        FailureCase{"a read error in the header is a read error", {"big.tap"}, no_input, nullptr,
                    Fault{"big.tap", "read", "error=EIO:when=1+"}, 5, "Cannot read input file: big.tap\n",
                    Left::nothing},
        FailureCase{"a read error in standard input's header is a read error", {}, "big.tap", nullptr,
                    Fault{"big.tap", "read", "error=EIO:when=1+"}, 5, "Cannot read standard input\n",
                    Left::nothing},
        FailureCase{"a malformed tape keeps status 13 whatever the output", {"badflag.tap", "/dev/full"},
                    no_input, nullptr, {}, 13, "Input file format error, expected: FF, actual: 00\n",
                    Left::nothing}),
    CaseName());

// A failed read or write outweighs status 13 and 6, and a failed read is
// not reported as an input that ends inside a block.
INSTANTIATE_TEST_SUITE_P(
    Tzx2tapFailures, StreamFailure,
    testing::Values(
        FailureCase{"a named output that cannot take the TAP", {"good.tzx", "/dev/full"}, no_input, nullptr, {},
                    4, "Cannot write output file: /dev/full\n", Left::nothing, &tzx2tap},
        FailureCase{"a standard output that cannot take the TAP", {"good.tzx"}, no_input, "/dev/full", {}, 4,
                    "Cannot write standard output\n", Left::nothing, &tzx2tap},
        FailureCase{"a named output whose first write fails, later ones not", {"big.tzx", "out.tap"}, no_input,
                    nullptr, Fault{"out.tap", "write", "error=ENOSPC:when=1"}, 4,
                    "Cannot write output file: out.tap\n", Left::unchecked, &tzx2tap},
        FailureCase{"a standard output whose first write fails, later ones not", {"big.tzx"}, no_input, nullptr,
                    Fault{captured_stdout, "write", "error=ENOSPC:when=1"}, 4, "Cannot write standard output\n",
                    Left::unchecked, &tzx2tap},
        FailureCase{"a named output that fails to close", {"big.tzx", "out.tap"}, no_input, nullptr,
                    Fault{"out.tap", "close", "error=EIO:when=1"}, 4, "Cannot write output file: out.tap\n",
                    Left::whole_in_output_file, &tzx2tap},
        FailureCase{"a named input that fails part-way", {"big.tzx"}, no_input, nullptr,
                    Fault{"big.tzx", "read", "error=EIO:when=2+"}, 5, "Cannot read input file: big.tzx\n",
                    Left::cut_on_stdout, &tzx2tap},
        FailureCase{"a standard input that fails part-way", {}, "big.tzx", nullptr,
                    Fault{"big.tzx", "read", "error=EIO:when=2+"}, 5, "Cannot read standard input\n",
                    Left::cut_on_stdout, &tzx2tap},
        FailureCase{"a failing input to a named output", {"big.tzx", "out.tap"}, no_input, nullptr,
                    Fault{"big.tzx", "read", "error=EIO:when=2+"}, 5, "Cannot read input file: big.tzx\n",
                    Left::cut_in_output_file, &tzx2tap},
        FailureCase{"both failing: both reported, input first", {"big.tzx", "/dev/full"}, no_input, nullptr,
                    Fault{"big.tzx", "read", "error=EIO:when=2+"}, 5,
                    "Cannot read input file: big.tzx\nCannot write output file: /dev/full\n", Left::nothing,
                    &tzx2tap},
        FailureCase{"a failing input after a block left out: status 5", {"big-left-out.tzx"}, no_input, nullptr,
                    Fault{"big-left-out.tzx", "read", "error=EIO:when=2+"}, 5,
                    "Block 1 left out: ID 4B is not a block of TZX 1.20\n"
                    "Cannot read input file: big-left-out.tzx\n",
                    Left::cut_on_stdout, &tzx2tap},
        FailureCase{"a read error in the signature is a read error, as lystrel's", {"big.tzx"}, no_input,
                    nullptr, Fault{"big.tzx", "read", "error=EIO:when=1+"}, 5, "Cannot read input file: big.tzx\n",
                    Left::nothing, &tzx2tap},
        FailureCase{"a read error in standard input's signature is a read error", {}, "big.tzx", nullptr,
                    Fault{"big.tzx", "read", "error=EIO:when=1+"}, 5, "Cannot read standard input\n",
                    Left::nothing, &tzx2tap},
        FailureCase{"a cut tape to a full output: status 4", {"cut.tzx", "/dev/full"}, no_input, nullptr, {}, 4,
                    std::string(cut_line) + "Cannot write output file: /dev/full\n", Left::nothing, &tzx2tap},
        FailureCase{"blocks left out to a full output: status 4", {"left-out.tzx", "/dev/full"}, no_input,
                    nullptr, {}, 4, left_out_lines + "Cannot write output file: /dev/full\n", Left::nothing,
                    &tzx2tap}),
    CaseName());

// A failed read or write outweighs status 13 and 6, and after a failed
// read nothing is said of the rest of the tape.
INSTANTIATE_TEST_SUITE_P(
    TapelistFailures, StreamFailure,
    testing::Values(
        FailureCase{"a named output that cannot take the listings", {"two.tap", "/dev/full"}, no_input, nullptr,
                    {}, 4, "Cannot write output file: /dev/full\n", Left::nothing, &tapelist},
        FailureCase{"a standard output that cannot take the listings", {"two.tzx"}, no_input, "/dev/full", {},
                    4, "Cannot write standard output\n", Left::nothing, &tapelist},
        FailureCase{"a named output that fails to close", {"two.tap", "out.bas"}, no_input, nullptr,
                    Fault{"out.bas", "close", "error=EIO:when=1"}, 4, "Cannot write output file: out.bas\n",
                    Left::whole_in_output_file, &tapelist},
        FailureCase{"a named input that fails part-way", {"two.tap"}, no_input, nullptr,
                    Fault{"two.tap", "read", "error=EIO:when=2+"}, 5, "Cannot read input file: two.tap\n",
                    Left::cut_on_stdout, &tapelist},
        FailureCase{"a standard input that fails part-way", {}, "two.tzx", nullptr,
                    Fault{"two.tzx", "read", "error=EIO:when=2+"}, 5, "Cannot read standard input\n",
                    Left::cut_on_stdout, &tapelist},
        FailureCase{"a read error at the first byte is a read error", {"two.tap"}, no_input, nullptr,
                    Fault{"two.tap", "read", "error=EIO:when=1+"}, 5, "Cannot read input file: two.tap\n",
                    Left::nothing, &tapelist},
        FailureCase{"a cut tape to a full output: status 4", {"cut.tzx", "/dev/full"}, no_input, nullptr, {}, 4,
                    std::string(cut_line) + "Cannot write output file: /dev/full\n", Left::nothing, &tapelist}),
    CaseName());

// Standard input is left where the tool stopped reading, so that the next
// reader of a shared input, as in `(lystrel >/dev/null; cat) < tape`, gets
// the rest of the tape.
struct SharedInputCase {
    char const* what;
    // Written to a regular file, which can seek. That is what makes it possible to give back bytes
    // that were read ahead into a buffer.
    std::string tape;
    int status;
    // The exact bytes from the place where the tool stopped, wherever in a block that is.
    std::string left_for_the_next_reader;
};

class SharedStandardInput : public ToolRun, public testing::WithParamInterface<SharedInputCase> {};

// The tool and cat inherit the same open file and so share its position. Input streams read whole
// buffers, so unless the tool sets the position back before it ends, cat would start too far on or
// find nothing.
TEST_P(SharedStandardInput, KeepsTheBytesAfterWhatTheToolRead)
{
    auto const& c = GetParam();
    write_file(work + "/shared.tap", c.tape);
    // The tool's listing is thrown away, so the captured output is what cat found. The tool's
    // status is saved before cat runs, since the shell would otherwise return cat's.
    auto const outcome = run(LYSTREL_BINARY, {}, "shared.tap", nullptr,
                             {"sh", "-c", "\"$0\" >/dev/null; status=$?; cat; exit $status"});
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.left_for_the_next_reader);
}

std::string const cut_line_header = bytes({0x09, 0x00, 0xFF, 0x00, 0x0A, 0x02, 0x00, 0xFB, 0x0D,
                                           0x00, 0x07, 0x01, 0x00, 0x41, 0x0D});

// In the bad flag case the tool has taken three bytes of the second block, two of length and the
// flag, so the rest starts at substr(3). A good tape is read through the data block's last byte
// and no further.
INSTANTIATE_TEST_SUITE_P(
    Modes, SharedStandardInput,
    testing::Values(
        SharedInputCase{"the blocks after the data block", good_tape + "NEXT BLOCK", 0, "NEXT BLOCK"},
        SharedInputCase{"what follows a line header read past the checksum",
                        header_block("TEST") + cut_line_header + "NEXT", 0, "\rNEXT"},
        SharedInputCase{"what follows a bad data block flag", header_block("TEST") + header_block("NEXT"), 13,
                        header_block("NEXT").substr(3)}),
    CaseName());

// `tzx2tap game.tzx | lystrel` lists what lystrel lists of the tape: each
// test tape as a TZX image, blocks that carry no tape data among its data
// blocks.
class TzxPipeline : public ToolRun, public testing::WithParamInterface<std::string> {};

// Checks the two tools together against a stored listing: the TZX image is made from the tape with
// extra blocks, so what lystrel receives must be the tape again.
TEST_P(TzxPipeline, ListsWhatLystrelListsOfTheTape)
{
    std::string const stem = std::string(TAPES_DIR "/") + GetParam();
    auto const tape = read_file(stem + ".tap");
    // Stops here if the tape cannot be read, since it is dereferenced below.
    ASSERT_TRUE(tape);
    write_file(work + "/game.tzx",
               tzx_from_tap(*tape, archive_info({{0, "Game"}}) + pure_tone(2168, 100) + pause_or_stop(1000)));
    // tzx2tap's status is told on standard error, as a pipe's status is
    // its last command's.
    auto const outcome = run(TZX2TAP_BINARY, {"game.tzx", LYSTREL_BINARY}, no_input, nullptr,
                             {"sh", "-c", "{ \"$0\" \"$1\"; echo \"tzx2tap: $?\" >&2; } | \"$2\""});
    // lystrel's status, as it is the last command of the pipeline. The arguments reach the script
    // as $0 tzx2tap, $1 the image and $2 lystrel.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, read_file(stem + ".lst"));
    // Shows tzx2tap's own status, which the pipeline would hide, and that neither tool wrote a
    // message.
    EXPECT_EQ(outcome.err, "tzx2tap: 0\n");
}

// Takes its cases from the folder, so a tape added there is tested without a change here but needs
// its .lst file beside it. The stem is used as the test's name unchanged, so it may hold letters,
// digits and underscores alone.
INSTANTIATE_TEST_SUITE_P(Zmakebas, TzxPipeline, testing::ValuesIn(file_stems(TAPES_DIR, ".tap")),
                         [](testing::TestParamInfo<std::string> const& tape) { return tape.param; });

// tapelist reads a tape from a pipe, which cannot seek: every test tape,
// one after the other, as a TAP and as a TZX image, lists as tapelist
// lists each tape alone.
class TapelistPipe : public ToolRun, public testing::WithParamInterface<char const*> {};

// Many tapes joined into one input also check that tapelist goes on past each program to the next,
// with no seeking to help it.
TEST_P(TapelistPipe, ListsEveryTapeOfTheFolder)
{
    std::string tapes;
    std::string listings;
    // Tapes and expected listings are gathered in the same pass and so in the same order. A tape
    // without its .tapelist file throws at value() and fails the test.
    for (auto const& stem : file_stems(TAPES_DIR, ".tap")) {
        std::string const path = std::string(TAPES_DIR "/") + stem;
        tapes += read_file(path + ".tap").value();
        listings += read_file(path + ".tapelist").value();
    }
    write_file(work + "/all.tap", tapes);
    // A pure tone carries no data, so the listings and the empty standard error must be the same
    // as for the TAP.
    write_file(work + "/all.tzx", tzx_from_tap(tapes, pure_tone(2168, 100)));
    auto const outcome = run(TAPELIST_BINARY, {GetParam()}, no_input, nullptr, {"sh", "-c", "cat \"$1\" | \"$0\""});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, listings);
    EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(Formats, TapelistPipe, testing::Values("all.tap", "all.tzx"),
                         [](testing::TestParamInfo<char const*> const& file) {
                             // Drops "all." and leaves the format, tap or tzx, as the test's name.
                             return std::string(file.param).substr(4);
                         });

// tapelist reads a disk image, another image or a snapshot from a pipe as
// it reads the file: a TRD image, larger than what one read of a pipe
// gives, whose files lie far apart on the disk; an SCL image; a standard
// and an extended DSK image of a +3 disk; a Hobeta file, told by its size; an MDR image of a whole cartridge, two files'
// records among free sectors; an SNA and a Z80 snapshot, told by their
// size and by their whole memory; and a TAP whose first block is
// headerless, whose bytes read to tell it from a TRD image are listed with
// the rest of the tape.
struct DiskPipeCase {
    char const* what;
    std::string input;
};

class TapelistDiskPipe : public ToolRun, public testing::WithParamInterface<DiskPipeCase> {};

// The file is called "image", without an extension, and reaches the tool as a nameless stream, so
// its format has to be told from its bytes and size.
TEST_P(TapelistDiskPipe, ListsWhatTheFileLists)
{
    auto const& c = GetParam();
    write_file(work + "/image", c.input);
    auto const outcome = run(TAPELIST_BINARY, {"image"}, no_input, nullptr, {"sh", "-c", "cat \"$1\" | \"$0\""});
    EXPECT_EQ(outcome.status, 0);
    // The same conversion run in memory gives the expected text, so a difference points at how the
    // pipe is read and not at how the format is understood.
    EXPECT_EQ(outcome.out, tapelist.written(c.input));
    // Two empty listings would be equal too; this makes sure that the image did yield a program.
    EXPECT_NE(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
}

// The program's lines start at byte 24 of big_tape, after the header block's 21 bytes, the data
// block's two length bytes and its flag. 23755 is 5CCB in hexadecimal, the same start address that
// program_file_bytes writes.
InMemory const pipe_memory{23755, big_tape.substr(24, 20000), ""};
// 25 is those 24 bytes and the checksum at the end, so of the tape's 20032 bytes the 20007 of the
// program's lines are left.
DiskFile const pipe_program{"prog", 'B', static_cast<long>(big_tape.size() - 25), 20000,
                            big_tape.substr(24, big_tape.size() - 25)};
Plus3File const pipe_file{"PROG", "", plus3_basic(pipe_program.bytes, pipe_program.a, 10, pipe_program.b)};

// The images are made large so that one read of a pipe cannot deliver them. In the TRD image the
// 100000 bytes of "gap" separate the two programs. In the MDR image a program of 20007 bytes and
// its 9 header bytes take 40 sectors of 512, so 40 + 174 free + 40 make the full 254. The first
// file is numbered from 254 down to 215, the second from 40 down to 1.
INSTANTIATE_TEST_SUITE_P(
    Images, TapelistDiskPipe,
    testing::Values(
        DiskPipeCase{"a TRD image", trd_image({pipe_program, {"gap", 'C', 0, 0, std::string(100000, 'x')}, pipe_program},
                                              full_trd_size, {0, 1, 2})},
        DiskPipeCase{"an SCL image", scl_image({pipe_program, pipe_program})},
        DiskPipeCase{"a standard DSK image", plus3_dsk({pipe_file, pipe_file})},
        DiskPipeCase{"an extended DSK image",
                     plus3_dsk({pipe_file, {"PROG", "BAS", pipe_file.bytes}}, true)},
        DiskPipeCase{"a Hobeta file", hobeta_file(pipe_program)},
        DiskPipeCase{"an MDR image",
                     mdr_image(joined({program_sectors("prog", no_autostart, pipe_program.b, pipe_program.bytes, 254),
                                       std::vector<CartridgeSector>(174, free_sector(0)),
                                       program_sectors("prog 2", 10, pipe_program.b, pipe_program.bytes, 40)}))},
        DiskPipeCase{"a 128K SNA", sna_128k(memory_of(pipe_memory), 1)},
        DiskPipeCase{"a compressed version 1 Z80", z80_v1(memory_of(pipe_memory), true)},
        DiskPipeCase{"a version 3 Z80 of a 128K machine",
                     z80_header(54, 4, 3) + blocks_128k(memory_of(pipe_memory), 3)},
        DiskPipeCase{"a TAP whose first block is headerless",
                     tap_block("\xFF" + std::string(3000, '\x10')) + big_tape}),
    CaseName());

} // namespace
