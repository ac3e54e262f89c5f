// What a player reads on stderr when something is wrong: each fault is told once, in one clear
// line that names what is wrong and why, where it was found; no library's own words come before it
// and no caller adds a second line about the same fault. Each case holds the run's whole stderr.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramRun.h"
#include "testsupport/RunCommand.h"
#include "testsupport/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

struct TRun {
    int status = -1;
    std::string err;  // stderr whole
};

// The program headless on the small display under the virtual clock, with `settings` (NAME=value
// words, quoted for the shell) and `prefix` before it; stdout goes nowhere.
TRun RunForStderr(const fs::path& dir, const std::string& settings, const std::string& prefix = "") {
    TRun run;
    const fs::path err = dir / "stderr.txt";
    (void)RunToItsEnd("the program with " + settings + " (its refusal, or its frame limit)",
                      "env -u DISPLAY COBBLE_DISPLAY=headless COBBLE_DISPLAY_SIZE=192x320 "
                      "COBBLE_CLOCK=virtual COBBLE_SOUND=null COBBLE_SAVE_DIR='" +
                          (dir / "saves").string() + "' " + settings + " " + prefix + "'" COBBLE_GAME_PATH "' 2>'" +
                          err.string() + "' >/dev/null",
                      &run.status);
    std::ifstream in(err);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

TEST(FaultLines, ABadStartSettingIsOneLineOfItsOwn) {
    CScratchDir dir;
    const std::string script = dir.Path("run.script");
    std::ofstream(script) << "10 touch down 5 5\n20 touch sideways 5 5\n";
    const struct {
        const char* why;
        std::string settings;
        std::string err;
    } cases[] = {
        {"a script line that is no event", "COBBLE_SCRIPT='" + script + "'",
         "platform: " + script + ":2: touch kind must be down, move or up\n"},
        {"a start angle that is no quarter turn", "ORIENTATION=45",
         "platform: ORIENTATION='45' is not 0, 90, 180 or 270\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const TRun run = RunForStderr(dir.root, c.settings);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
}

// Every frame dumped into a folder that is not there fails alike: said once, with the reason.
TEST(FaultLines, AMissingDumpFolderIsToldOnceWithItsReason) {
    CScratchDir dir;
    const fs::path missing = dir.root / "no-such-folder";
    const TRun run =
        RunForStderr(dir.root, "COBBLE_FRAMES=6 COBBLE_DUMP_EVERY=1 COBBLE_DUMP_DIR='" + missing.string() + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "platform: the frame dump " + (missing / "frame_00000.png").string() +
                           " was not written: it cannot be made: No such file or directory (later dumps that fail "
                           "so are not told)\n");
}

// A save folder the player may read but not write: the player data are read, and each save that
// fails is told in its own words, with the file and the system's reason, and nothing else.
TEST(FaultLines, ASaveFolderThatCannotBeWrittenIsToldInTheSavesOwnWords) {
    CScratchDir dir;
    const fs::path saves = dir.root / "saves";
    programrun::WriteSeededPlayer(saves, [](TUserProfile& ada) { ada.m_nCoins = 12; });
    fs::permissions(saves, fs::perms::owner_read | fs::perms::owner_exec);
    // Past the loader: the news cache is there to be saved too.
    const TRun run = RunForStderr(dir.root, "COBBLE_FRAMES=200", programrun::WithoutPermissionOverride());
    fs::permissions(saves, fs::perms::owner_all);
    EXPECT_EQ(run.status, 0);
    const std::string opt = (saves / "global.opt").string();
    const std::string news = (saves / "news.fed").string();
    const std::string why = opt + ".tmp could not be made (Permission denied)";
    // Each file's failure once (the retries of the same failure are not told again), the exit's
    // own line saying what it could not save, and the end's, after its one more try.
    EXPECT_EQ(run.err, "appdata: " + opt + ": could not be saved: " + why + "\nnews: " + news +
                           ": could not be saved: " + news +
                           ".tmp could not be made (Permission denied)\ngame: the exit could not save the player "
                           "data: " +
                           why + "; what it could not save is tried once more as the game ends\ngame: the game ends "
                           "with the player data: " +
                           why + " not saved\n");
}

}  // namespace
