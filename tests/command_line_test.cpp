// The built tool run as a command: argument modes, messages, exit statuses
// and the files each mode opens, creates, truncates or leaves alone.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
// Where a run's standard output and error are captured, in the work folder.
char const captured_stdout[] = "stdout.txt";
char const captured_stderr[] = "stderr.txt";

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
        write_file(work + "/out.bas", old_listing);
    }

    void TearDown() override { std::filesystem::remove_all(work); }

    // Runs the tool in the work folder, its standard output and error
    // captured in files of the work folder unless standard output is sent
    // to `stdout_file`. A non-empty `wrapper` is a command that the tool's
    // own command line is appended to: strace, or a shell.
    Outcome run(std::vector<std::string> const& args, char const* stdin_file,
                char const* stdout_file = nullptr, std::vector<std::string> const& wrapper = {}) const
    {
        std::string const out_path = stdout_file ? stdout_file : work + "/" + captured_stdout;
        std::string const err_path = work + "/" + captured_stderr;
        // Created before the run, so that strace can follow it by name.
        write_file(err_path, "");
        if (!stdout_file)
            write_file(out_path, "");
        pid_t const child = fork();
        if (child == 0) {
            if (chdir(work.c_str()) != 0)
                _exit(126);
            int const in = open(stdin_file, O_RDONLY);
            int const out = open(out_path.c_str(), O_WRONLY | O_TRUNC);
            int const err = open(err_path.c_str(), O_WRONLY | O_TRUNC);
            if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
                _exit(126);
            std::vector<std::string> command = wrapper;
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
        return {WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1,
                stdout_file ? "" : read_file(out_path).value_or(""), read_file(err_path).value_or("")};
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

// A failure made to happen by strace: `syscall` on the file `traced` of the
// work folder fails as `injection` says, such as "error=EIO:when=2+" (from
// the second call on).
struct Fault {
    char const* traced;
    char const* syscall;
    char const* injection;
};

// What the run must leave of the listing of big.tap.
enum class Left {
    nothing,
    cut_on_stdout,   // the listing of the bytes read before the failure
    cut_in_out_bas,
    whole_in_out_bas,
    unchecked,       // a failed write loses what the C library had buffered
};

struct FailureCase {
    char const* what;
    std::vector<std::string> args;
    char const* stdin_file;
    char const* stdout_file; // nullptr: captured
    std::optional<Fault> fault;
    int status;
    std::string err;
    Left left;
};

// The bytes that the traced reads delivered before the first injected
// failure, as strace logged them: "read(3, ..., 4096) = 4096".
std::size_t bytes_delivered_before_failure(std::string const& trace)
{
    std::size_t delivered = 0;
    std::size_t line_start = 0;
    while (line_start < trace.size()) {
        std::size_t const line_end = std::min(trace.find('\n', line_start), trace.size());
        std::string const line = trace.substr(line_start, line_end - line_start);
        line_start = line_end + 1;
        if (line.find("INJECTED") != std::string::npos)
            break;
        std::size_t const result = line.rfind(") = ");
        if (line.rfind("read(", 0) == 0 && result != std::string::npos)
            delivered += std::stoul(line.substr(result + 4));
    }
    return delivered;
}

class StreamFailure : public ToolRun, public testing::WithParamInterface<FailureCase> {};

TEST_P(StreamFailure, IsReportedWithItsOwnStatus)
{
    auto const& c = GetParam();
    std::vector<std::string> strace;
    std::string const trace_path = work + "/strace.log";
    if (c.fault) {
        if (std::system("strace -o /dev/null true 2>/dev/null") != 0)
            GTEST_SKIP() << "strace cannot trace here";
        // A sanitized tool's leak check cannot run under a tracer.
        strace = {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-o", trace_path,
                  "-P", work + "/" + c.fault->traced, "-e", std::string("trace=") + c.fault->syscall,
                  "-e", std::string("inject=") + c.fault->syscall + ":" + c.fault->injection};
    }
    auto const outcome = run(c.args, c.stdin_file, c.stdout_file, strace);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.err);

    std::string const trace = read_file(trace_path).value_or("");
    auto const cut = [&] {
        return convert_in_memory(big_tape.substr(0, bytes_delivered_before_failure(trace))).listing;
    };
    switch (c.left) {
    case Left::nothing:
        EXPECT_EQ(outcome.out, "");
        break;
    case Left::cut_on_stdout:
        EXPECT_EQ(outcome.out, cut());
        break;
    case Left::cut_in_out_bas:
        EXPECT_EQ(read_file(work + "/out.bas"), cut());
        break;
    case Left::whole_in_out_bas:
        EXPECT_EQ(read_file(work + "/out.bas"), convert_in_memory(big_tape).listing);
        break;
    case Left::unchecked:
        break;
    }
}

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
                    Left::whole_in_out_bas},
        FailureCase{"a named input that fails part-way", {"big.tap"}, no_input, nullptr,
                    Fault{"big.tap", "read", "error=EIO:when=2+"}, 5, "Cannot read input file: big.tap\n",
                    Left::cut_on_stdout},
        FailureCase{"a standard input that fails part-way", {}, "big.tap", nullptr,
                    Fault{"big.tap", "read", "error=EIO:when=2+"}, 5, "Cannot read standard input\n",
                    Left::cut_on_stdout},
        FailureCase{"a failing input to a named output", {"big.tap", "out.bas"}, no_input, nullptr,
                    Fault{"big.tap", "read", "error=EIO:when=2+"}, 5, "Cannot read input file: big.tap\n",
                    Left::cut_in_out_bas},
        FailureCase{"both failing: both reported, input first", {"big.tap", "/dev/full"}, no_input, nullptr,
                    Fault{"big.tap", "read", "error=EIO:when=2+"}, 5,
                    "Cannot read input file: big.tap\nCannot write output file: /dev/full\n", Left::nothing},
        FailureCase{"a read error in the header is a format error", {"big.tap"}, no_input, nullptr,
                    Fault{"big.tap", "read", "error=EIO:when=1+"}, 13,
                    "Input file format error, expected: 13, actual: FFFFFFFF\n", Left::nothing},
        FailureCase{"a malformed tape keeps status 13 whatever the output", {"badflag.tap", "/dev/full"},
                    no_input, nullptr, {}, 13, "Input file format error, expected: FF, actual: 00\n",
                    Left::nothing}),
    CaseName());

// Standard input is left where the tool stopped reading, so that the next
// reader of a shared input, as in `(lystrel >/dev/null; cat) < tape`, gets
// the rest of the tape.
struct SharedInputCase {
    char const* what;
    std::string tape;
    int status;
    std::string left_for_the_next_reader;
};

class SharedStandardInput : public ToolRun, public testing::WithParamInterface<SharedInputCase> {};

TEST_P(SharedStandardInput, KeepsTheBytesAfterWhatTheToolRead)
{
    auto const& c = GetParam();
    write_file(work + "/shared.tap", c.tape);
    auto const outcome =
        run({}, "shared.tap", nullptr, {"sh", "-c", "\"$0\" >/dev/null; status=$?; cat; exit $status"});
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.left_for_the_next_reader);
}

std::string const cut_line_header = bytes({0x09, 0x00, 0xFF, 0x00, 0x0A, 0x02, 0x00, 0xFB, 0x0D,
                                           0x00, 0x07, 0x01, 0x00, 0x41, 0x0D});

INSTANTIATE_TEST_SUITE_P(
    Modes, SharedStandardInput,
    testing::Values(
        SharedInputCase{"the blocks after the data block", good_tape + "NEXT BLOCK", 0, "NEXT BLOCK"},
        SharedInputCase{"what follows a line header read past the checksum",
                        header_block("TEST") + cut_line_header + "NEXT", 0, "\rNEXT"},
        SharedInputCase{"what follows a bad data block flag", header_block("TEST") + header_block("NEXT"), 13,
                        header_block("NEXT").substr(3)}),
    CaseName());

} // namespace
