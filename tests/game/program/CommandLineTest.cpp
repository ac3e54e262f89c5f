// The real program's command line: --help and --version answer on stdout and end with status 0,
// anything else is refused with status 2 and named on stderr, and in no case does the game start
// (it would make its save folder first, and its input script, a file that is not there, would stop
// it with status 1); "--" alone ends the options and the game starts. An answer that cannot be
// written ends with status 1 and says so. The help lists every setting of README.md's table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "testsupport/RunCommand.h"
#include "testsupport/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

struct TAnswer {
    int status = -1;
    std::string out, err;
};

// The program with these arguments (already quoted for the shell, redirections allowed), in a
// setting where a start would leave a trace: a save folder not made yet and a script that is not
// there (`script` is set to its path). Whether the game started is held to `starts`.
TAnswer Ask(const std::string& args, bool starts = false, std::string* script = nullptr) {
    CScratchDir scratch;
    const fs::path saves = scratch.root / "saves", errors = scratch.root / "err.txt";
    if (script != nullptr) *script = (scratch.root / "no.script").string();
    TAnswer answer;
    answer.out = RunToItsEnd("the program given '" + args + "' (its answer, or five frames)",
                             "env -u DISPLAY COBBLE_DISPLAY=headless COBBLE_SOUND=null COBBLE_FRAMES=5 "
                             "COBBLE_SCRIPT='" +
                                 (scratch.root / "no.script").string() + "' COBBLE_SAVE_DIR='" + saves.string() +
                                 "' '" COBBLE_GAME_PATH "' " + args + " 2>'" + errors.string() + "'",
                             &answer.status);
    std::ifstream in(errors);
    answer.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    EXPECT_EQ(fs::exists(saves), starts) << args << (starts ? ": the game did not start" : ": the game started");
    return answer;
}

// The variables of README.md's table of platform settings, as its rows name them.
std::set<std::string> ReadmeSettings() {
    std::ifstream in(COBBLE_SOURCE_DIR "/README.md");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t table = text.find("## Platform settings");
    const std::size_t end = text.find("\n## ", table + 1);
    const std::string section = text.substr(table, end - table);
    const std::regex row(R"(\n\| `([A-Z_]+)` \|)");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(section.begin(), section.end(), row); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

TEST(CommandLine, HelpTellsUsageEverySettingAndWhereSavesGoAndStartsNothing) {
    const std::set<std::string> settings = ReadmeSettings();
    ASSERT_GE(settings.size(), 10u) << "README.md's table of settings was not found";
    for (const char* help : {"--help", "-h", "--help --no-such-option"}) {
        SCOPED_TRACE(help);
        const TAnswer a = Ask(help);
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(a.err, "");
        EXPECT_TRUE(a.out.starts_with("Usage: cobblebrooks [OPTION]\n")) << a.out;
        for (const std::string& name : settings) EXPECT_NE(a.out.find("  " + name + "="), std::string::npos) << name;
        // Where saves go, by the XDG rule the game follows, and the key to full screen.
        EXPECT_NE(a.out.find("$XDG_DATA_HOME/cobblebrooks/data/"), std::string::npos);
        EXPECT_NE(a.out.find("~/.local/share/cobblebrooks/data/"), std::string::npos);
        EXPECT_NE(a.out.find("F11"), std::string::npos);
    }
}

TEST(CommandLine, VersionIsTheProjectsAndStartsNothing) {
    const TAnswer a = Ask("--version");
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, "cobblebrooks " COBBLE_PROJECT_VERSION "\n");
    EXPECT_EQ(a.err, "");
}

TEST(CommandLine, AnythingElseIsRefusedWithStatus2NamingIt) {
    struct TCase {
        const char* args;
        const char* told;
    };
    const TCase cases[] = {
        {"--fullscreen", "cobblebrooks: unknown option '--fullscreen'\n"},
        {"-v", "cobblebrooks: unknown option '-v'\n"},
        {"--help=all", "cobblebrooks: unknown option '--help=all'\n"},
        {"-- play", "cobblebrooks: unexpected argument 'play'\n"},
        {"-- --help", "cobblebrooks: unexpected argument '--help'\n"},
        {"'--no-such-option' --help", "cobblebrooks: unknown option '--no-such-option'\n"},
        {"play", "cobblebrooks: unexpected argument 'play'\n"},
        {"''", "cobblebrooks: unexpected argument ''\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.args);
        const TAnswer a = Ask(c.args);
        EXPECT_EQ(a.status, 2);
        EXPECT_EQ(a.out, "");
        EXPECT_EQ(a.err, std::string(c.told) + "Try 'cobblebrooks --help' for what it takes.\n");
    }
}

// "--" ends the options, as for every GNU program: alone, the game starts (and stops at once on its
// script, which is not there, as any start would).
TEST(CommandLine, TheEndOfTheOptionsAloneStartsTheGame) {
    std::string script;
    const TAnswer a = Ask("--", true, &script);
    EXPECT_EQ(a.status, 1);
    EXPECT_EQ(a.out, "");
    EXPECT_NE(a.err.find("platform: " + script + ": cannot open the input script: No such file or directory\n"),
              std::string::npos)
        << a.err;
}

// An answer written where it cannot be (a full disk: /dev/full) is lost, and the program says so
// and ends with status 1 instead of 0; a refusal writes nothing on stdout and keeps its 2.
TEST(CommandLine, AnAnswerThatCannotBeWrittenEndsWithStatus1) {
    struct TCase {
        const char* args;
        int status;
        const char* err;
    };
    const TCase cases[] = {
        {"--version >/dev/full", 1, "cobblebrooks: write error on standard output: No space left on device\n"},
        {"--help >/dev/full", 1, "cobblebrooks: write error on standard output: No space left on device\n"},
        {"-h >/dev/full", 1, "cobblebrooks: write error on standard output: No space left on device\n"},
        {"--version >/dev/null", 0, ""},
        {"--fullscreen >/dev/full", 2,
         "cobblebrooks: unknown option '--fullscreen'\nTry 'cobblebrooks --help' for what it takes.\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.args);
        const TAnswer a = Ask(c.args);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.err, c.err);
    }
}

}  // namespace
