// The program's command line, as a desktop user expects it: --help and --version answer and end,
// "--" ends the options, anything else is refused before the game starts. Everything the game
// itself does is chosen by the environment (Settings.h), which --help lists.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The status of a command line refused, as the usual command-line tools give it.
inline constexpr int kCommandLineRefused = 2;
// The status when what the program wrote on stdout could not be written (a full disk, say).
inline constexpr int kOutputNotWritten = 1;

// What the arguments ask for.
struct TCommandLine {
    bool run = true;  // no argument at all: start the game
    int status = 0;   // when !run: 0 once help or the version is shown, kCommandLineRefused for a refusal
    std::string out;  // for stdout: the help or the version
    std::string err;  // for stderr: the refusal, naming the argument refused
};

// The program's version, as its package carries it.
const char* ProgramVersion();

// Reads the arguments after the program's name; the first decides: --help (-h) or --version
// answers, anything else is refused, naming it. No argument, or "--" alone (which ends the
// options, as for every GNU program): the game starts; an argument after "--" is refused.
TCommandLine ReadCommandLine(const std::vector<std::string>& args);

// main's use of it: prints what ReadCommandLine answered and gives the status to end with
// (through FinishStandardOutput), or nothing when the game is to start.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv);

// What the program wrote on stdout, flushed: `status` when all of it was written, else
// kOutputNotWritten, with a line on stderr that says so, and why when the system's reason is still
// known (as GNU programs end: output lost without a word would pass for output given).
[[nodiscard]] int FinishStandardOutput(int status);

}  // namespace platform
