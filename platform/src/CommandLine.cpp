/*
 * Decides from the program's arguments whether the game runs or the process ends at once with
 * help, the version or a refusal. ReadCommandLine does no output: it only fills a TCommandLine.
 * AnswerCommandLine turns argv into that answer, writes its texts to stdout and stderr, and
 * returns the exit status, or nothing when the game should run. Every exit path goes through
 * FinishStandardOutputAfter, which flushes stdout and turns a write failure into kOutputNotWritten
 * with a message on stderr. The help text is built from two constants joined around
 * kInstalledDataFolder, so the installed folder appears in the Files section.
 */
#include "platform/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/GamePaths.h"

#ifndef COBBLE_VERSION
#error "COBBLE_VERSION comes from the project's version (platform/CMakeLists.txt)"
#endif

namespace platform {
namespace {

// The manual page is made from this text and --version's (help2man): its headings (a line ending
// in ':') become the page's sections. It says the rules, never a path of this machine, so that
// the page made on the build machine holds on every other.
constexpr const char* kHelpBeforeDataFolder =
    "Usage: cobblebrooks [OPTION]\n"
    "A casual game of marbles and a bird farm: draw a path for a marble to collect\n"
    "the marbles of its colour, and buy, place and sell the objects of your yards.\n"
    "\n"
    "Started without an option, it opens its window under X (when DISPLAY names an\n"
    "X server that answers), else it runs headless. Everything it does is set by the\n"
    "environment variables below, read once at start; a bad value is told on stderr\n"
    "and its default (in brackets) is used. A start that fails says why on stderr\n"
    "and, in a window run, in a small window of its own.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and end\n"
    "      --version  show the version and end\n"
    "      --         end the options (nothing may follow)\n"
    "\n"
    "Keys in the window:\n"
    "  left button       the first finger\n"
    "  right button      a second finger\n"
    "  Esc               the back key: closes the topmost dialog, hint or screen\n"
    "  F11               full screen, and back to the window's size\n"
    "  F2                the swipe-down gesture (pauses a round)\n"
    "  F6                turns the device a quarter clockwise\n"
    "  letters, space, Backspace, Return\n"
    "                    type the player's name while it is entered\n"
    "  closing the window\n"
    "                    saves the game and ends it\n"
    "\n"
    "Exit status:\n"
    "  0      the game ended (its window closed, its quit, or COBBLE_FRAMES reached)\n"
    "  1      it could not start (the reason is on stderr), its event service\n"
    "         failed, its display went away, or its output could not be written\n"
    "  2      the command line was refused\n"
    "  128+N  ended by signal N: a second SIGINT, SIGTERM or SIGHUP while the\n"
    "         first one's exit hung (a shell's figure for a process a signal ended)\n"
    "\n"
    "Environment:\n"
    "  COBBLE_DISPLAY=auto|headless|x11\n"
    "                     [auto] a window when DISPLAY is set, else headless\n"
    "  COBBLE_DISPLAY_SIZE=WxH\n"
    "                     [768x1280] the size the game draws at (16 to 8192); the\n"
    "                     window opens at it, else scaled to fit the screen\n"
    "  ORIENTATION=0|90|180|270\n"
    "                     [0] the angle the device starts at\n"
    "  COBBLE_SCRIPT=FILE\n"
    "                     an input script, one event a line (touches, keys, dumps)\n"
    "  COBBLE_FRAMES=COUNT\n"
    "                     [0, no limit] end after so many frames, saving as at an\n"
    "                     exit\n"
    "  COBBLE_DUMP_DIR=FOLDER\n"
    "                     [the working folder] where frame dumps go\n"
    "  COBBLE_DUMP_EVERY=COUNT\n"
    "                     [0, never] also dump every COUNTth frame\n"
    "  COBBLE_CLOCK=real|virtual\n"
    "                     [real] virtual: time moves only while the game sleeps\n"
    "  COBBLE_SEED=0..2147483647\n"
    "                     the seed of the game's random numbers\n"
    "  COBBLE_SOUND=auto|alsa|null|wav:FILE|none\n"
    "                     [auto] the sound output: ALSA's default device when it\n"
    "                     opens, else none heard\n"
    "  COBBLE_PAY=accept|cancel|fail:ID[:TEXT]\n"
    "                     [accept] how the payment stand-in answers; no money is\n"
    "                     taken\n"
    "  COBBLE_PAY_DELAY=FRAMES\n"
    "                     [2] frames before a payment is answered\n"
    "  COBBLE_PAY_OWNED=SKU,SKU,...\n"
    "                     what a restore of purchases reports as owned\n"
    "  COBBLE_PAY_STORE=FILE\n"
    "                     [the save folder's path with .payments added] where the\n"
    "                     payment stand-in keeps what it was paid for until the\n"
    "                     game has it on the disk\n"
    "  COBBLE_VERBOSE=0|1\n"
    "                     [0] 1: the stand-ins' expected notices on stderr too\n"
    "  COBBLE_SAVE_DIR=FOLDER\n"
    "                     where the saves go (see Files)\n"
    "\n"
    "Files:\n"
    "  $XDG_DATA_HOME/cobblebrooks/data/ (else ~/.local/share/cobblebrooks/data/)\n"
    "                    the saves (player data, the rounds and yards left open, the\n"
    "                    news), unless COBBLE_SAVE_DIR names another folder; one\n"
    "                    running game per folder\n"
    "  app/native/assets/_game_bb.pak\n"
    "                    the game's resources, looked for beside the program, then in\n"
    "                    ";
// The help ends by naming kInstalledDataFolder between the two constants, as "...then in <folder>
// from the program's folder".
constexpr const char* kHelpAfterDataFolder = " from the program's folder\n";

}  // namespace

// The #error above makes a build without COBBLE_VERSION fail, so this never returns an unset
// version.
const char* ProgramVersion() { return COBBLE_VERSION; }

// Only the first argument decides, plus the second when the first is "--"; any later arguments are
// never looked at.
TCommandLine ReadCommandLine(const std::vector<std::string>& args) {
    TCommandLine answer;
    if (args.empty()) return answer;
    const std::string& arg = args.front();
    // "--" ends the options: what follows is an argument, and the game takes none.
    const bool endOfOptions = arg == "--";
    // No argument, or "--" alone, returns the answer untouched, which is the answer for starting
    // the game.
    if (endOfOptions && args.size() == 1) return answer;
    answer.run = false;
    // After "--" even "--help" is refused: ["--", "--help"] gives "unexpected argument '--help'"
    // and status kCommandLineRefused.
    if (!endOfOptions && (arg == "--help" || arg == "-h")) {
        answer.out = kHelpBeforeDataFolder + std::string(kInstalledDataFolder) + kHelpAfterDataFolder;
    } else if (!endOfOptions && arg == "--version") {
        answer.out = std::string("cobblebrooks ") + ProgramVersion() + "\n";
    } else {
        // Only the first offending argument is named; for ["-x", "y"] the message names '-x'
        // alone.
        const std::string& refused = endOfOptions ? args[1] : arg;
        answer.status = kCommandLineRefused;
        // A first argument starting with '-' is an unknown option, so a lone "-" is reported as
        // one; anything else is an unexpected argument.
        const char* what = !endOfOptions && arg.starts_with('-') ? "unknown option" : "unexpected argument";
        answer.err =
            std::string("cobblebrooks: ") + what + " '" + refused + "'\nTry 'cobblebrooks --help' for what it takes.\n";
    }
    return answer;
}

namespace {

// FinishStandardOutput, told the system's reason for a write already seen to fail (0: none seen):
// once a write has failed, the stream keeps only its error flag, not the reason.
int FinishStandardOutputAfter(int status, int failedWriteError) {
    // Both are needed: ferror catches an earlier write that failed, and fflush catches one that
    // fails only now, when buffered text reaches the stream.
    const bool failedBefore = std::ferror(stdout) != 0;
    const bool failedNow = std::fflush(stdout) != 0;
    // A failure replaces any status, even kCommandLineRefused or the game's own exit status, with
    // kOutputNotWritten.
    if (!failedBefore && !failedNow) return status;
    // errno is read at once after the failed fflush. Otherwise the caller's saved reason is used,
    // and 0 prints the message without a reason.
    const int error = failedNow ? errno : failedWriteError;
    if (error != 0)
        std::fprintf(stderr, "cobblebrooks: write error on standard output: %s\n", std::strerror(error));
    else
        std::fprintf(stderr, "cobblebrooks: write error on standard output\n");
    return kOutputNotWritten;
}

}  // namespace

// For callers that kept no errno from their writes: an earlier failure is reported without its
// reason.
int FinishStandardOutput(int status) { return FinishStandardOutputAfter(status, 0); }

// nullopt means "run the game"; a value is the exit status to end with.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // argv[0], the program's own name, is skipped.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const TCommandLine answer = ReadCommandLine(args);
    if (answer.run) return std::nullopt;
    // errno is captured right away, before the stderr write below can change it.
    const int failedWriteError = std::fputs(answer.out.c_str(), stdout) < 0 ? errno : 0;
    // A failed write to stderr is not checked; there is nowhere left to report it.
    std::fputs(answer.err.c_str(), stderr);
    return FinishStandardOutputAfter(answer.status, failedWriteError);
}

}  // namespace platform
