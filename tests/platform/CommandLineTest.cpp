// The program's command line as a desktop user gives it: no argument, or "--" alone, starts the
// game; the first argument decides, --help (-h) and --version answering on stdout with status 0,
// anything else refused on stderr with status 2, naming it; output that cannot be written ends
// with status 1 and says so.
#include "platform/CommandLine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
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
        {{"--"}, EAnswer::kRun, nullptr},
        {{"--", "play"}, EAnswer::kRefused, "cobblebrooks: unexpected argument 'play'\n"},
        {{"--", "--help"}, EAnswer::kRefused, "cobblebrooks: unexpected argument '--help'\n"},
        {{"--", "--"}, EAnswer::kRefused, "cobblebrooks: unexpected argument '--'\n"},
        {{"---"}, EAnswer::kRefused, "cobblebrooks: unknown option '---'\n"},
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
        {{"cobblebrooks", "--"}, std::nullopt, "", ""},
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

// The help is read in a terminal of 80 columns and made into a manual page: no line is wider.
TEST(CommandLine, EveryLineOfTheHelpFitsEightyColumns) {
    const std::string help = platform::ReadCommandLine({"--help"}).out;
    ASSERT_TRUE(help.ends_with("\n"));
    std::istringstream lines(help);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        EXPECT_LE(line.size(), 80u) << "line " << number << ": " << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << "line " << number << ": a TAB's width is the terminal's";
    }
    EXPECT_GT(number, 40) << "the whole help was read";
}

struct TChildRun {
    int status = -1;
    std::string err;
};

// Writes `bytes` on stdout and ends with FinishStandardOutput(status) in a child process whose
// stdout is `target` (null: closed), so that the test's own stdout is never touched; with an
// `argument`, the child answers that command line instead (AnswerCommandLine) and ends with its
// status.
TChildRun FinishInChild(const char* target, std::size_t bytes, int status, const char* argument = nullptr) {
    int errPipe[2];
    EXPECT_EQ(::pipe(errPipe), 0);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(errPipe[0]);
        if (target == nullptr) {
            ::close(STDOUT_FILENO);
        } else {
            const int fd = ::open(target, O_WRONLY);
            ::dup2(fd, STDOUT_FILENO);
        }
        std::clearerr(stdout);
        if (argument != nullptr) {
            const char* argv[] = {"cobblebrooks", argument};
            ::_exit(platform::AnswerCommandLine(2, argv).value_or(99));
        }
        const std::string text(bytes, 'x');
        std::fputs(text.c_str(), stdout);
        ::_exit(platform::FinishStandardOutput(status));
    }
    ::close(errPipe[1]);
    TChildRun run;
    char buffer[512];
    for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;)
        run.err.append(buffer, static_cast<std::size_t>(n));
    ::close(errPipe[0]);
    int raw = 0;
    EXPECT_EQ(::waitpid(pid, &raw, 0), pid);
    EXPECT_TRUE(WIFEXITED(raw));
    run.status = WEXITSTATUS(raw);
    return run;
}

// As GNU programs end: what could not be written is an error, with the system's reason on stderr
// and status 1; output that was written, or none at all, leaves the status as it was.
TEST(CommandLine, OutputThatCannotBeWrittenEndsWithStatus1AndSaysWhy) {
    const std::string full =
        std::string("cobblebrooks: write error on standard output: ") + std::strerror(ENOSPC) + "\n";
    const std::string closed =
        std::string("cobblebrooks: write error on standard output: ") + std::strerror(EBADF) + "\n";
    struct TCase {
        const char* target;
        std::size_t bytes;
        int status;
        int expectedStatus;
        std::string expectedErr;
        const char* why;
    };
    const TCase cases[] = {
        {"/dev/null", 100, 0, 0, "", "written: the status stands"},
        {"/dev/null", 100, 2, 2, "", "a refusal keeps its status"},
        {"/dev/full", 0, 0, 0, "", "nothing to write, nothing lost"},
        {"/dev/full", 0, 2, 2, "", "a refusal that wrote nothing on stdout keeps its status"},
        {"/dev/full", 100, 0, 1, full, "still in the buffer: lost at the flush"},
        // The stream keeps only an error flag for a write that failed earlier, not its reason.
        {"/dev/full", 100000, 0, 1, "cobblebrooks: write error on standard output\n",
         "more than the buffer: lost while it was written"},
        {nullptr, 100, 0, 1, closed, "stdout closed"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        const TChildRun run = FinishInChild(c.target, c.bytes, c.status);
        EXPECT_EQ(run.status, c.expectedStatus);
        EXPECT_EQ(run.err, c.expectedErr);
    }
}

// main's answer: the help is longer than stdout's buffer, so its write fails while it is written,
// and the reason is kept from there; the version fails at the flush. A refusal writes nothing on
// stdout, and ends with status 2 even where stdout cannot be written.
TEST(CommandLine, AnAnswerThatCannotBeWrittenIsToldWithTheSystemsReason) {
    const std::string full = std::string("cobblebrooks: write error on standard output: ") + std::strerror(ENOSPC) + "\n";
    struct TCase {
        const char* target;
        const char* argument;
        int expectedStatus;
        std::string expectedErr;
    };
    const TCase cases[] = {
        {"/dev/full", "--help", 1, full},
        {"/dev/full", "--version", 1, full},
        {"/dev/null", "--help", 0, ""},
        {"/dev/full", "-x", 2, "cobblebrooks: unknown option '-x'\n" + kTry},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.argument);
        const TChildRun run = FinishInChild(c.target, 0, 0, c.argument);
        EXPECT_EQ(run.status, c.expectedStatus);
        EXPECT_EQ(run.err, c.expectedErr);
    }
}

}  // namespace
