// The built tool run as a command: argument modes, messages, exit statuses
// and the files each mode opens, creates, truncates or leaves alone.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "case_name.hpp"
#include "tape_bytes.hpp"

namespace {

std::string const good_tape = program_tape(bytes({0x00, 0x0A, 0x05, 0x00, 0xF5, 0x22, 0x48, 0x22, 0x0D}));
std::string const good_listing = preamble("TEST") + "   10 PRINT \"H\"\n";
char const old_listing[] = "old listing\n";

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

std::optional<std::string> read_file(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void write_file(std::string const& path, std::string const& contents)
{
    std::ofstream(path, std::ios::binary) << contents;
}

class CommandLine : public testing::TestWithParam<ModeCase> {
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
    }

    void TearDown() override { std::system(("rm -rf '" + work + "'").c_str()); }

    // Runs the tool in the work folder, its standard output and error
    // captured in files beside the work folder.
    Outcome run(std::vector<std::string> const& args, char const* stdin_file) const
    {
        std::string const out_path = work + ".out";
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
            std::vector<char*> argv{const_cast<char*>(LYSTREL_BINARY)};
            for (auto const& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(LYSTREL_BINARY, argv.data());
            _exit(127);
        }
        int wait_status = 0;
        waitpid(child, &wait_status, 0);
        Outcome outcome{WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1,
                        read_file(out_path).value_or(""), read_file(err_path).value_or("")};
        unlink(out_path.c_str());
        unlink(err_path.c_str());
        return outcome;
    }

    std::string work;
};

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

} // namespace
