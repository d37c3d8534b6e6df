// The built tool run as a command: argument modes, messages, exit statuses
// and the files each mode opens, creates, truncates or leaves alone.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "case_name.hpp"
#include "tape_bytes.hpp"
#include "test_files.hpp"

namespace {

std::string const good_tape = program_tape(bytes({0x00, 0x0A, 0x05, 0x00, 0xF5, 0x22, 0x48, 0x22, 0x0D}));
std::string const good_listing = preamble("TEST") + "   10 PRINT \"H\"\n";
char const old_listing[] = "old listing\n";

// A tape larger than any read buffer, so that its reading takes several
// reads and can fail part-way.
std::string const big_tape = [] {
    std::string program;
    while (program.size() < 20000)
        program += bytes({0x00, 0x0A, 0x09, 0x00, 0xF5, 0x22, 0x41, 0x42, 0x43, 0x22, 0x3B, 0x31, 0x0D});
    return program_tape(program);
}();

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

struct ModeCase {
    char const* what;
    std::vector<std::string> args;
    char const* stdin_file; // in the work folder, or an absolute path
    int status;
    std::string out;
    std::string err;
    // Files of the work folder after the run: their contents, or nullopt
    // where the file must not exist.
    std::vector<std::pair<std::string, std::optional<std::string>>> files;
};

// Runs the built tool in a fresh work folder of sample files.
class ToolRun : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/lystrel-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        work = pattern;
        write_file(work + "/good.tap", good_tape);
        write_file(work + "/-x.tap", good_tape);
        write_file(work + "/badheader.tap", bytes({0x14, 0x00}));
        write_file(work + "/badflag.tap", header_block("TEST") + header_block("NEXT"));
        write_file(work + "/old.bas", old_listing);
        write_file(work + "/big.tap", big_tape);
    }

    void TearDown() override { std::filesystem::remove_all(work); }

    // Runs the tool in the work folder, its standard output and error
    // captured in files beside the work folder unless standard output is
    // sent to `stdout_file`. With `failing_reads_from` above 0, the tool
    // runs under strace, which makes the reads of big.tap fail from that
    // read on.
    Outcome run(std::vector<std::string> const& args, char const* stdin_file,
                char const* stdout_file = nullptr, int failing_reads_from = 0) const
    {
        std::string const out_path = stdout_file ? stdout_file : work + ".out";
        std::string const err_path = work + ".err";
        pid_t const child = fork();
        if (child == 0) {
            if (chdir(work.c_str()) != 0)
                _exit(126);
            int const in = open(stdin_file, O_RDONLY);
            int const out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int const err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
                _exit(126);
            std::vector<std::string> command;
            if (failing_reads_from > 0) {
                command = {"strace", "-o", "/dev/null", "-P", work + "/big.tap",
                           "-e", "inject=read:error=EIO:when=" + std::to_string(failing_reads_from) + "+"};
                // A sanitized tool's leak check cannot run under a tracer.
                setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            }
            command.push_back(LYSTREL_BINARY);
            command.insert(command.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& word : command)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int wait_status = 0;
        waitpid(child, &wait_status, 0);
        Outcome outcome{WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1,
                        stdout_file ? "" : read_file(out_path).value_or(""), read_file(err_path).value_or("")};
        if (!stdout_file)
            unlink(out_path.c_str());
        unlink(err_path.c_str());
        return outcome;
    }

    std::string work;
};

class CommandLine : public ToolRun, public testing::WithParamInterface<ModeCase> {};

TEST_P(CommandLine, SelectsStreamsAndReportsOutcome)
{
    auto const& c = GetParam();
    auto const outcome = run(c.args, c.stdin_file);
    EXPECT_EQ(outcome.status, c.status) << c.what;
    EXPECT_EQ(outcome.out, c.out) << c.what;
    EXPECT_EQ(outcome.err, c.err) << c.what;
    for (auto const& [name, contents] : c.files)
        EXPECT_EQ(read_file(work + "/" + name), contents) << c.what << ": " << name;
}

char const usage[] = "Use: lystrel [<input.tap> [<output.bas]]\n";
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
                 "Input file format error, expected: FF, actual: 00\n", {{"old.bas", preamble("TEST")}}}),
    CaseName());

enum class CutListing { none, on_stdout, in_out_bas };

struct FailureCase {
    char const* what;
    std::vector<std::string> args;
    char const* stdin_file;
    char const* stdout_file; // nullptr: captured
    int failing_reads_from;  // of big.tap; 0: no read fails
    int status;
    std::string err;
    CutListing listing;
};

class StreamFailure : public ToolRun, public testing::WithParamInterface<FailureCase> {};

TEST_P(StreamFailure, IsReportedWithItsOwnStatus)
{
    auto const& c = GetParam();
    if (c.failing_reads_from > 0 && std::system("strace -o /dev/null true 2>/dev/null") != 0)
        GTEST_SKIP() << "strace cannot trace here";
    auto const outcome = run(c.args, c.stdin_file, c.stdout_file, c.failing_reads_from);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.err);

    // The listing of what the first read delivered stays: stdio reads a
    // file in blocks of its preferred size.
    struct stat file_status {};
    ASSERT_EQ(stat((work + "/big.tap").c_str(), &file_status), 0);
    std::string const cut = convert_in_memory(big_tape.substr(0, file_status.st_blksize)).listing;
    EXPECT_EQ(outcome.out, c.listing == CutListing::on_stdout ? cut : "");
    if (c.listing == CutListing::in_out_bas) {
        EXPECT_EQ(read_file(work + "/out.bas"), cut);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StreamFailure,
    testing::Values(
        FailureCase{"a named output that cannot take the listing", {"good.tap", "/dev/full"}, no_input,
                    nullptr, 0, 4, "Cannot write output file: /dev/full\n", CutListing::none},
        FailureCase{"a standard output that cannot take the listing", {"good.tap"}, no_input, "/dev/full", 0,
                    4, "Cannot write standard output\n", CutListing::none},
        FailureCase{"a named input that fails part-way", {"big.tap"}, no_input, nullptr, 2, 5,
                    "Cannot read input file: big.tap\n", CutListing::on_stdout},
        FailureCase{"a standard input that fails part-way", {}, "big.tap", nullptr, 2, 5,
                    "Cannot read standard input\n", CutListing::on_stdout},
        FailureCase{"a failing input to a named output", {"big.tap", "out.bas"}, no_input, nullptr, 2, 5,
                    "Cannot read input file: big.tap\n", CutListing::in_out_bas},
        FailureCase{"both failing: both reported, input first", {"big.tap", "/dev/full"}, no_input, nullptr,
                    2, 5, "Cannot read input file: big.tap\nCannot write output file: /dev/full\n",
                    CutListing::none},
        FailureCase{"a read error in the header is a format error", {"big.tap"}, no_input, nullptr, 1, 13,
                    "Input file format error, expected: 13, actual: FFFFFFFF\n", CutListing::none},
        FailureCase{"a malformed tape keeps status 13 whatever the output", {"badflag.tap", "/dev/full"},
                    no_input, nullptr, 0, 13, "Input file format error, expected: FF, actual: 00\n",
                    CutListing::none}),
    CaseName());

} // namespace
