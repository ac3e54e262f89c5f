// The program's command line as a desktop user gives it: no argument starts the game; the first
// argument decides, --help (-h) and --version answering on stdout with status 0, anything else
// refused on stderr with status 2, naming it.
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kHelpStart = "Usage: cobblebrooks [OPTION]\n";
// The help ends with where an installed program finds its resources, relative to its own folder.
const std::string kHelpEnd = "\n                    ../share/cobblebrooks/ from the program's folder\n";
const std::string kVersion = "cobblebrooks " COBBLE_PROJECT_VERSION "\n";
const std::string kTry = "Try 'cobblebrooks --help' for what it takes.\n";

enum class EAnswer { kRun, kHelp, kVersion, kRefused };

struct TCase {
    std::vector<std::string> args;
    EAnswer answer;
    const char* refusal;  // the refusal's first line, for kRefused
};

TEST(CommandLine, TheFirstArgumentDecides) {
    const TCase cases[] = {
        {{}, EAnswer::kRun, nullptr},
        {{"--help"}, EAnswer::kHelp, nullptr},
        {{"-h", "--version"}, EAnswer::kHelp, nullptr},
        {{"--version"}, EAnswer::kVersion, nullptr},
        {{"--version", "-h"}, EAnswer::kVersion, nullptr},
        {{"-x"}, EAnswer::kRefused, "cobblebrooks: unknown option '-x'\n"},
        {{"-"}, EAnswer::kRefused, "cobblebrooks: unknown option '-'\n"},
        {{"--helpful", "--help"}, EAnswer::kRefused, "cobblebrooks: unknown option '--helpful'\n"},
        {{"play", "--help"}, EAnswer::kRefused, "cobblebrooks: unexpected argument 'play'\n"},
        {{""}, EAnswer::kRefused, "cobblebrooks: unexpected argument ''\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front());
        const platform::TCommandLine read = platform::ReadCommandLine(c.args);
        EXPECT_EQ(read.run, c.answer == EAnswer::kRun);
        EXPECT_EQ(read.status, c.answer == EAnswer::kRefused ? 2 : 0);
        EXPECT_EQ(platform::kCommandLineRefused, 2);
        switch (c.answer) {
            case EAnswer::kRun:
                EXPECT_EQ(read.out, "");
                break;
            case EAnswer::kHelp:
                EXPECT_TRUE(read.out.starts_with(kHelpStart)) << read.out;
                EXPECT_TRUE(read.out.ends_with(kHelpEnd)) << read.out;
                EXPECT_NE(read.out.find("  F11 "), std::string::npos) << read.out;
                break;
            case EAnswer::kVersion:
                EXPECT_EQ(read.out, kVersion);
                break;
            case EAnswer::kRefused:
                EXPECT_EQ(read.out, "");
                break;
        }
        EXPECT_EQ(read.err, c.answer == EAnswer::kRefused ? c.refusal + kTry : "");
    }
}

// main's use: the arguments after the program's name are read, what they answer is printed, and
// the status to end with given back; nothing when the game is to start.
TEST(CommandLine, TheAnswerIsPrintedAndItsStatusGivenBack) {
    struct TRun {
        std::vector<const char*> argv;
        std::optional<int> status;
        std::string out, err;
    };
    const TRun runs[] = {
        {{"cobblebrooks"}, std::nullopt, "", ""},
        {{"--version"}, std::nullopt, "", ""},  // the program's own name is never an argument
        {{"cobblebrooks", "--version"}, 0, kVersion, ""},
        {{"cobblebrooks", "play", "--version"}, 2, "", "cobblebrooks: unexpected argument 'play'\n" + kTry},
    };
    for (const TRun& r : runs) {
        SCOPED_TRACE(r.argv.back());
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const std::optional<int> status = platform::AnswerCommandLine(static_cast<int>(r.argv.size()), r.argv.data());
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, r.status);
        EXPECT_EQ(out, r.out);
        EXPECT_EQ(err, r.err);
    }
}

}  // namespace
