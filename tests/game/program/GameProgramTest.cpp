// The real game program, run as a player runs it but headless: with the real resource pak beside
// it and the virtual clock it gets through the start-up into the loader's intro, and the scripted
// exit ends it through the normal shut-down, which saves the player data. Beside a pak that lacks
// a file the loader needs, the run ends at the loader with the failure told and its saves made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRun.h"
#include "RunChecks.h"
#include "game/app/TheGame.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/UpgradeManager.h"
#include "game/progress/UserProfile.h"
#include "testsupport/PngRead.h"
#include "testsupport/RunCommand.h"
#include "testsupport/ScratchDir.h"

namespace {

using namespace programrun;

TEST(GameProgram, StartsToTheLoaderAndLeavesWithItsSaves) {
    CScratchDir dir;
    const std::filesystem::path saves = dir.root / "saves";
    int status = -1;
    const std::string output =
        RunHeadless(COBBLE_GAME_PATH, dir.root, saves, "COBBLE_FRAMES=80 COBBLE_DUMP_EVERY=1", &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("start-up failed"), std::string::npos) << output;

    // The first frame after the start-up is the loader's: drawn over the whole display.
    const TPngPixels first = ReadPngFile((dir.root / "frame_00001.png").string());
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.width, 768);
    EXPECT_EQ(first.height, 1280);
    EXPECT_EQ(first.At(0, 0), (std::vector<int>{0, 0, 0, 255})) << "the loader's black background";

    // Mid-intro the logo stands at the centre: its teal drop left of the middle, in no other
    // colour the intro draws (stars and flares are gold and white, the word orange).
    const TPngPixels intro = ReadPngFile((dir.root / "frame_00070.png").string());
    ASSERT_TRUE(intro.ok);
    const int teal = CountPixels(intro, 150, 560, 320, 720,
                                 [](const std::vector<int>& p) { return p[0] < 120 && p[1] > 120 && p[2] > 120; });
    EXPECT_GT(teal, 500) << "the logo is drawn (rotated images reach the GL back buffer)";

    // The exit saved the player data, and it reads back.
    EXPECT_TRUE(ReadSaved(saves).ok);
}

TEST(GameProgram, ALoadingStepThatFailsIsToldAndTheRunEndsWithItsSavesAndStatusOne) {
    // The program beside a pak without one effect file, which only the loader screen reads.
    CScratchDir dir;
    const std::filesystem::path program = ProgramBesideChangedPak(dir.root, "--remove 'Effects\\MarbleTrace.pfd'");
    ASSERT_FALSE(program.empty());
    const std::filesystem::path saves = dir.root / "saves";
    int status = -1;
    // A refusal is not about the display: the small one draws the intro before it for less.
    const std::string output = RunHeadless(
        program, dir.root, saves, "COBBLE_DISPLAY_SIZE=192x320 COBBLE_FRAMES=2000 COBBLE_DUMP_EVERY=500", &status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("start-up loader: loading step"), std::string::npos) << output;
    EXPECT_NE(output.find("Effects\\MarbleTrace.pfd"), std::string::npos) << output;
    EXPECT_EQ(output.find("loading step"), output.rfind("loading step")) << "told once: " << output;
    EXPECT_TRUE(std::filesystem::exists(saves / "global.opt")) << "the normal shut-down saved the player data";
    EXPECT_TRUE(std::filesystem::exists(dir.root / "frame_00000.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.root / "frame_01000.png")) << "it ended at the loader, not at the limit";
}

// What `make run` does without a display, with this build's program and no save folder named
// (its saves then go to a throwaway folder): the stroll of scripts/stroll.script through the
// start menu, the play screen, the first yard, the farm shop with its coin tab and the yard's
// quests ends the game by the menu's quit question; a second leg, after the first rank-up given to
// the same player, goes to the boosts and buys one. The screenshots the dump lines of both name
// are each written, listed on standard output and show the screen they are named for.
TEST(GameProgram, MakeRunsHeadlessStrollListsTheStartMenuScreenshotsItWrote) {
    CScratchDir dir;
    const std::filesystem::path shots = dir.root / "shots";
    int status = -1;
    const std::string listed =
        RunToItsEnd("scripts/run.sh (its strolls' exits, or their frame limits)",
                    "cd '" COBBLE_SOURCE_DIR "' && env -u DISPLAY -u COBBLE_SAVE_DIR COBBLE_GAME_BIN='" COBBLE_GAME_PATH
                    "' COBBLE_DUMP_DIR='" +
                        shots.string() + "' scripts/run.sh 2>'" + dir.Path("stderr.txt") + "'",
                    &status);
    EXPECT_EQ(status, 0) << listed;
    // A first visit is no fault: nothing is told of the news cache not there yet, nor of the web.
    std::ifstream err(dir.Path("stderr.txt"));
    const std::string told((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    for (const char* word : {"fopen", "news.fed", "no web access", "failed", "could not"})
        EXPECT_EQ(told.find(word), std::string::npos) << told;

    std::vector<std::string> named;
    for (const char* leg : {"/scripts/stroll.script", "/scripts/stroll_boosts.script"}) {
        std::ifstream script(std::string(COBBLE_SOURCE_DIR) + leg);
        ASSERT_TRUE(script.good()) << leg;
        for (std::string line; std::getline(script, line);) {
            std::istringstream words(line.substr(0, line.find('#')));
            std::string frame, what, file;
            if (words >> frame >> what >> file && what == "dump") named.push_back(file);
        }
    }
    ASSERT_NE(std::find(named.begin(), named.end(), "05_start_menu.png"), named.end());
    for (const std::string& name : named) {
        EXPECT_NE(listed.find((shots / name).string()), std::string::npos) << name << " listed:\n" << listed;
        EXPECT_TRUE(ReadPngFile((shots / name).string()).ok) << name;
    }
    CheckDumps(shots,
               {{"05_start_menu.png", 240, 1190, 530, 1230, White, 500, 1 << 30, "\"Welcome, Ada!\" on the plate"},
                {"05_start_menu.png", 0, 0, 768, 300, Sky, 60000, 1 << 30, "the sky of the menu"},
                {"25_quit_question.png", 0, 0, 768, 300, Sky, 0, 60000, "the menu dimmed under the question"},
                {"30_leaving.png", 0, 0, 768, 300, Sky, 0, 60000, "and again at the end of the boosts' leg"}},
               listed);
    // The stops of the game past the menu, in logical pixels: the play screen's title ("Choose an
    // arena") dimmed under its first hint and bright once it is closed and on the way back; the
    // yard's Buy button; the teal buy buttons of the shop's first row, a pouch of coins on the coin
    // tab and the hen on the birds' tab; the birds' bar filled by the hen; the quests' title.
    using runchecks::Logical;
    const auto orange = [](const std::vector<int>& p) { return p[0] > 200 && p[1] > 90 && p[1] < 190 && p[2] < 90; };
    const runchecks::TPixelCheck stops[] = {
        Logical("14_play_screen_hint.png", 37, 62, 283, 92, TitleYellow, 0, 300, "the title dimmed by the hint"),
        Logical("15_play_screen.png", 37, 62, 283, 92, TitleYellow, 3000, 1 << 30, "\"Choose an arena\""),
        Logical("16_yard.png", 60, 8, 140, 40, Green, 3000, 1 << 30, "the yard's Buy button"),
        Logical("16_yard.png", 200, 51, 250, 61, orange, 0, 40, "the birds' bar empty"),
        Logical("18_coin_tab.png", 130, 194, 300, 226, runchecks::Teal, 3000, 1 << 30, "the pouch's buy button"),
        Logical("20_shop_birds.png", 130, 194, 300, 226, runchecks::Teal, 3000, 1 << 30, "the hen's buy button"),
        Logical("22_hen_in_the_yard.png", 200, 51, 250, 61, orange, 400, 1 << 30, "the birds' bar filled by the hen"),
        Logical("23_quests.png", 55, 12, 230, 42, TitleYellow, 2000, 1 << 30, "\"Mini-quests\""),
        Logical("24_back_at_the_play_screen.png", 37, 62, 283, 92, TitleYellow, 3000, 1 << 30, "\"Choose an arena\""),
        // The second leg, after the rank-up: the boosts button shown; the boosts screen, its buy
        // buttons green while the point is there and all grey once it bought the combo's first
        // level, whose bar fills a quarter.
        Logical("26_boosts_unlocked.png", 14, 470, 106, 502, runchecks::ButtonBlue, 3000, 1 << 30, "the boosts button"),
        Logical("28_boosts.png", 110, 8, 210, 40, TitleYellow, 2000, 1 << 30, "\"Boosts\""),
        Logical("28_boosts.png", 236, 90, 316, 118, Green, 3000, 1 << 30, "the combo's buy button"),
        Logical("28_boosts.png", 64, 108, 100, 117, runchecks::ButtonBlue, 0, 300, "the combo's bar empty"),
        Logical("29_combo_bought.png", 236, 90, 316, 118, Green, 0, 100, "the combo's buy button greyed"),
        Logical("29_combo_bought.png", 236, 390, 316, 418, Green, 0, 100, "the fire ball's too"),
        Logical("29_combo_bought.png", 64, 108, 100, 117, runchecks::ButtonBlue, 500, 1 << 30, "the combo's bar"),
    };
    runchecks::ExpectPixels(shots, stops, 768, 1280, listed);
}

// The stroll's rank-up helper: the current player gets the experience of the second rank, one
// boost point and the mark that opens the boosts, once (a second run finds her past the first
// rank and changes nothing); a folder without readable player data is refused, named, and left
// as it was.
TEST(GameProgram, StrollRankUpGivesTheFirstRankUpOnceAndRefusesDamagedSaves) {
    const std::string helper =
        (std::filesystem::path(COBBLE_GAME_PATH).parent_path() / "cobblebrooks_stroll_rankup").string();
    CScratchDir dir;
    const std::filesystem::path saves = dir.root / "saves";
    WriteSeededPlayer(saves, [](TUserProfile& ada) { ada.m_nBoostPoints = 3; });
    if (::testing::Test::HasFatalFailure()) return;
    int status = -1;
    for (int run = 0; run < 2; ++run) {
        const std::string said = RunCommand("'" + helper + "' '" + saves.string() + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << said;
    }
    CApplicationData data;
    runchecks::ReadSavedPlayerData(saves, data);
    if (::testing::Test::HasFatalFailure()) return;
    const TUserProfile& ada = *data.m_Profiles.data[0];
    EXPECT_EQ(CTheGame::GetXP_Points2Rank(ada.m_uExperiencePoints), 2);
    EXPECT_EQ(CTheGame::GetXP_Points2Rank(ada.m_uExperiencePoints - 1), 1) << "no more than the second rank needs";
    EXPECT_EQ(ada.m_nBoostPoints, 4);
    EXPECT_EQ(ada.m_nBoostPointsEarned, 1);
    EXPECT_TRUE(ada.m_bFirstRankUpSeen);
    EXPECT_FALSE(std::filesystem::exists(saves / "global.opt.tmp"));

    struct TBad {
        const char* why;
        const char* bytes;  // nullptr: no global.opt at all
    } bad[] = {{"no player data", nullptr}, {"a damaged global.opt", "not player data"}};
    for (const TBad& b : bad) {
        SCOPED_TRACE(b.why);
        const std::filesystem::path folder = dir.root / "bad";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (b.bytes != nullptr) std::ofstream(folder / "global.opt") << b.bytes;
        const std::string said = RunCommand("'" + helper + "' '" + folder.string() + "' 2>&1", &status);
        EXPECT_EQ(status, 1) << said;
        EXPECT_NE(said.find((folder / "global.opt").string()), std::string::npos) << said;
        if (b.bytes != nullptr) {
            std::ifstream in(folder / "global.opt");
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), b.bytes);
        }
    }
}

// Every file below `folder` with its bytes and its time of change: what a run that touches nothing
// leaves as it was.
std::map<std::string, std::pair<std::string, long long>> FolderState(const fs::path& folder) {
    std::map<std::string, std::pair<std::string, long long>> state;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        state[entry.path().string()] = {bytes, fs::last_write_time(entry.path()).time_since_epoch().count()};
    }
    return state;
}

// Whether the folder can be locked by another holder now, as a second copy of the game would.
bool FolderFree(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// A second copy started on a folder another copy holds (held here by the test, as a running game
// holds it): it names the folder, opens no file of it (the fault shim counts every operation in
// the folder: only the folder's own open for the lock is there), changes nothing, status 1.
void ExpectASecondCopyRefused(const std::string& display) {
    CScratchDir dir;
    const fs::path saves = dir.root / "saves";
    WriteSeededPlayer(saves, [](TUserProfile& ada) { ada.m_nCoins = 123; });
    std::ofstream(saves / "saveresume.dat") << "the records, as another copy left them";
    const auto before = FolderState(saves);
    const int holder = ::open(saves.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    int status = -1;
    const fs::path log = dir.root / "ops.log";
    const auto start = std::chrono::steady_clock::now();
    const std::string output = RunToItsEnd(
        "the program beside a copy that holds its lock (its refusal once its wait is over)",
        "env " + display + " COBBLE_CLOCK=virtual COBBLE_SOUND=null " + FaultShimEnv(saves) + " COBBLE_FAULT_LOG='" +
            log.string() + "' COBBLE_FRAMES=30 COBBLE_SAVE_DIR='" + saves.string() + "' '" + COBBLE_GAME_PATH "' 2>&1",
        &status);
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    ::close(holder);
    EXPECT_EQ(status, 1) << output;
    // A copy that is ending is waited for; one that stays holds the folder past the wait.
    EXPECT_NE(output.find("the save folder " + saves.string() +
                          "/ is held by another copy of the game; waiting up to 5 seconds for it to end"),
              std::string::npos)
        << output;
    EXPECT_GE(tookMs, 5000) << "refused only once the wait was over";
    EXPECT_NE(output.find("the save folder " + saves.string() +
                          "/ is in use by another running copy of the game (it was still held after 5 seconds); "
                          "this one does not start, and nothing in the folder was changed"),
              std::string::npos)
        << output;
    EXPECT_EQ(FolderState(saves), before) << "nothing in the folder changed";
    std::ifstream ops(log);
    const std::string opened((std::istreambuf_iterator<char>(ops)), std::istreambuf_iterator<char>());
    EXPECT_EQ(opened, "1 open " + saves.string() + "/\n") << "only the folder itself, for its lock";
}

TEST(GameProgram, ASecondCopyOnAFolderInUseSaysSoAndTouchesNothing) {
    ExpectASecondCopyRefused("-u DISPLAY COBBLE_DISPLAY=headless");
}

// The same in a window, as a player's double click starts it (ctest's game_program_window).
TEST(GameWindowX11, ASecondCopyOnAFolderInUseSaysSoAndTouchesNothing) {
    if (std::getenv("COBBLE_UNDER_XVFB_1080") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run on a 1920 x 1080 screen, as ctest's game_program_window";
    ExpectASecondCopyRefused("COBBLE_DISPLAY=x11");
}

// The program started in the background, headless on a small display with the virtual clock and
// no frame limit (extra: more settings); its process id (the program itself: the shell execs it).
pid_t StartInBackground(const fs::path& saves, const fs::path& output, const std::string& extra = "") {
    const std::string command =
        "exec env -u DISPLAY COBBLE_DISPLAY=headless COBBLE_DISPLAY_SIZE=192x320 "
        "COBBLE_CLOCK=virtual COBBLE_SOUND=null " +
        extra + " COBBLE_SAVE_DIR='" + saves.string() + "' '" COBBLE_GAME_PATH "' >'" + output.string() + "' 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Whether the background copy `game` has ended; its status stays for WaitFor to take.
bool HasEnded(pid_t game) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(game), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == game;
}

// Waits until `done` holds while the background copy `game` runs: false as soon as it has ended
// without it. The copy has no frame limit, so the wait is for as long as it takes, under the
// harness's timeout, which the line this writes names.
bool WhileItRuns(pid_t game, const std::string& what, const std::function<bool()>& done) {
    std::cerr << "waiting (for as long as the game runs) for " << what << std::endl;
    for (;;) {
        if (done()) return true;
        if (HasEnded(game)) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Waits until the background copy `game` holds the folder (it has started); false when it ended
// first.
bool WaitUntilHeld(pid_t game, const fs::path& saves) {
    return WhileItRuns(game, "the background copy to hold " + saves.string(),
                       [&] { return fs::exists(saves) && !FolderFree(saves); });
}

int WaitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// A save folder that cannot be locked (a file stands where it would be) does not stop the start,
// nor does it wait: stderr names the folder and why, and says a second copy would not be stopped.
TEST(GameProgram, AFolderThatCannotBeLockedIsToldAndTheStartGoesOn) {
    CScratchDir dir;
    const fs::path saves = dir.root / "saves";
    std::ofstream(saves) << "a file, not a folder";
    int status = -1;
    const std::string output = RunHeadless(COBBLE_GAME_PATH, dir.root, saves, "COBBLE_FRAMES=5", &status);
    EXPECT_NE(output.find("cobblebrooks: the save folder " + saves.string() +
                          "/ could not be locked (Not a directory); a second copy of the game on it would not be "
                          "stopped\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("waiting up to"), std::string::npos) << "no wait for a lock no one holds\n" << output;
    EXPECT_EQ(output.find("in use"), std::string::npos) << output;
    std::ifstream kept(saves);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()),
              "a file, not a folder");
}

// Two real copies: the second started while the first runs is refused; the first plays on and its
// exit saves; a first copy killed outright leaves nothing that stops the next start.
TEST(GameProgram, TheFirstCopyPlaysOnAndAKilledOneLeavesNoLockBehind) {
    CScratchDir dir;
    const fs::path saves = dir.root / "saves";
    WriteSeededPlayer(saves, [](TUserProfile& ada) { ada.m_nCoins = 123; });
    const pid_t first = StartInBackground(saves, dir.root / "first.out");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitUntilHeld(first, saves));
    int status = -1;
    std::string second = RunHeadless(COBBLE_GAME_PATH, dir.root, saves, "COBBLE_FRAMES=5", &status);
    EXPECT_EQ(status, 1) << second;
    EXPECT_NE(second.find("is in use by another running copy"), std::string::npos) << second;
    // The first ends through its exit (SIGTERM sends it) and saves.
    fs::remove(saves / "global.opt");
    ::kill(first, SIGTERM);
    EXPECT_EQ(WaitFor(first), 0);
    EXPECT_TRUE(ReadSaved(saves).ok) << "the first copy's exit saved the player data";

    // The next start follows the kill at once, while the killed copy may still be ending with its
    // lock: it waits for it rather than being refused.
    const pid_t killed = StartInBackground(saves, dir.root / "killed.out");
    ASSERT_GT(killed, 0);
    ASSERT_TRUE(WaitUntilHeld(killed, saves));
    ::kill(killed, SIGKILL);
    const std::string next = RunHeadless(COBBLE_GAME_PATH, dir.root, saves, "COBBLE_FRAMES=5", &status);
    EXPECT_EQ(WaitFor(killed), 128 + SIGKILL);
    EXPECT_EQ(status, 0) << next;
    EXPECT_EQ(next.find("in use"), std::string::npos) << next;
}

// In logical pixels: the menu's Play, the play screen's first arena, the resume question's
// Continue.
constexpr double kPlay[] = {160, 379}, kFirstArena[] = {58, 168}, kResumeContinue[] = {160, 272};

// Ada, past her hints and the tutorial, with that extra-lives level (the writer stores it as it
// stands).
void SeedPlayerWithLives(const fs::path& saves, int lifeLevel) {
    WriteSeededPlayer(saves, [lifeLevel](TUserProfile& ada) {
        ada.m_CurrentYard = "yard1";
        ada.m_bTutorialOn = false;
        for (bool& seen : ada.m_HintFlags) seen = true;
        ada.m_BoostLevels[kUpgradeLife] = static_cast<signed char>(lifeLevel);
    });
}

// A script from the start menu into the first arena's round at the display's scale (logical pixels
// times scale); with resume, through the resume question's Continue. `more` adds its own lines.
std::string IntoTheFirstArena(double scale, bool resume, const std::function<void(runchecks::TScript&)>& more) {
    runchecks::TScript s;
    s.scale = scale;
    s.Tap(200, kPlay[0], kPlay[1]);
    s.Tap(340, kFirstArena[0], kFirstArena[1]);
    if (resume) s.Tap(400, kResumeContinue[0], kResumeContinue[1]);
    more(s);
    return s.text;
}

// A headless scripted run at that display size, the script kept in dir as name.script; its output.
std::string RunScripted(const fs::path& dir, const fs::path& saves, const char* name, const std::string& script,
                        const char* size, int* status) {
    const fs::path path = dir / (std::string(name) + ".script");
    std::ofstream(path) << script;
    return RunHeadless(COBBLE_GAME_PATH, dir, saves,
                       std::string("COBBLE_DISPLAY_SIZE=") + size + " COBBLE_SCRIPT='" + path.string() + "'", status);
}

// The player data in that file as the game reads it; false (and the test told) when it does not
// read or holds no player.
bool ReadPlayerData(const fs::path& file, CApplicationData& data) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool read = data.ReadAppDataFromBytes(bytes, "global.opt") == 1 && data.m_Profiles.count > 0;
    EXPECT_TRUE(read) << file;
    return read;
}

// The next start's Continue in the first arena resumes the kept round: nothing refused, no new
// round started (the player's rounds stay at one).
void ExpectTheNextStartResumes(const fs::path& dir, const fs::path& saves, double scale, const char* size) {
    int status = -1;
    const std::string resumed = RunScripted(dir, saves, "again",
                                            IntoTheFirstArena(scale, true,
                                                              [](runchecks::TScript& s) {
                                                                  s.Dump(520, "resumed.png");
                                                                  s.Line(560, "nav exit");
                                                              }),
                                            size, &status);
    EXPECT_EQ(status, 0) << resumed;
    EXPECT_EQ(resumed.find("cannot be resumed"), std::string::npos) << resumed;
    CApplicationData data;
    ASSERT_TRUE(ReadPlayerData(saves / "global.opt", data));
    EXPECT_EQ(data.m_Profiles.data[0]->m_nRoundsStarted, 1) << "the round went on; no new round started";
}

// The terminal of `make run` closed while a round runs: SIGHUP ends the game as SIGTERM does, through
// its exit with the saves and status 0, and the next start's Continue resumes the round kept. A
// terminal that closing sends two (5 or 50 ms apart) never cuts the exit's saves: the second ends
// the game by SIGHUP once they are made (status 129; 0 when the game had ended before it came), and
// the round is kept all the same. The save folder's sweep sends the two at each of its operations.
TEST(GameProgram, ClosingTheTerminalMidRoundKeepsTheRoundForTheNextStart) {
    const struct {
        const char* why;
        int signals;
        int apartMs;
        int status;
    } cases[] = {{"one SIGHUP", 1, 0, 0}, {"two, 5 ms apart", 2, 5, 128 + SIGHUP}, {"two, 50 ms apart", 2, 50, 128 + SIGHUP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CScratchDir dir;
        const fs::path saves = dir.root / "saves";
        SeedPlayerWithLives(saves, 3);
        // The display is 192 x 320, 0.6 of the logical size.
        std::ofstream(dir.root / "play.script")
            << IntoTheFirstArena(0.6, false, [](runchecks::TScript& s) { s.Dump(600, "round_running.png"); });
        const pid_t game = StartInBackground(
            saves, dir.root / "play.out",
            "COBBLE_DUMP_DIR='" + dir.root.string() + "' COBBLE_SCRIPT='" + (dir.root / "play.script").string() + "'");
        ASSERT_GT(game, 0);
        ASSERT_TRUE(WhileItRuns(game, "its dump of the running round", [&] {
            return fs::exists(dir.root / "round_running.png");
        })) << "the round never ran";
        for (int k = 0; k < c.signals; ++k) {
            if (k > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.apartMs));
            ::kill(game, SIGHUP);
        }
        const int status = WaitFor(game);
        std::ifstream out(dir.root / "play.out");
        const std::string said((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(status == c.status || (c.signals == 2 && status == 0)) << status << "\n" << said;
        const TKeptRound kept = ReadKeptRound(saves);
        EXPECT_TRUE(kept.ok) << "the round was kept, and it reads\n" << said;
        EXPECT_GE(kept.lives, 1);
        ExpectTheNextStartResumes(dir.root, saves, 0.6, "192x320");
    }
}

// A global.opt whose extra-lives level is 9 (edited by hand, damaged, or from another build; the
// table stops at 3): the game reads it as 3 and says so, keeps the file as it was, and the round
// plays with four lives; the round kept at exit holds level 3, which its reader takes, and the next
// start's Continue resumes it. The screenshots stay in screens/held-values/ to be looked at.
TEST(GameProgram, AnExtraLivesLevelPastTheTableIsReadAsTheTopAndItsRoundResumes) {
    const fs::path root = fs::path(COBBLE_BINARY_DIR) / "screens" / "held-values";
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path saves = root / "saves";
    SeedPlayerWithLives(saves, 9);
    std::ifstream original(saves / "global.opt", std::ios::binary);
    const std::vector<std::uint8_t> nine((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    // The display is 384 x 640, 1.2 times the logical size.
    int status = -1;
    const std::string first = RunScripted(root, saves, "play",
                                          IntoTheFirstArena(1.2, false,
                                                            [](runchecks::TScript& s) {
                                                                s.Dump(420, "round_with_level_9.png");
                                                                s.Line(560, "nav exit");
                                                            }),
                                          "384x640", &status);
    ASSERT_EQ(status, 0) << first;
    EXPECT_NE(
        first.find(saves.string() + "/global.opt: values past what the game writes were read as the nearest it "
                                    "writes (player \"Ada\": the level of boost_life 9 outside 0 .. 3, read as 3)"),
        std::string::npos)
        << first;
    // The file as it was is kept; the one saved holds level 3 and reads with nothing to hold.
    std::ifstream kept(saves / "global.opt.damaged.1", std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), nine);
    CApplicationData data;
    ASSERT_TRUE(ReadPlayerData(saves / "global.opt", data));
    EXPECT_EQ(data.LastReadCorrections(), "");
    EXPECT_EQ(data.m_Profiles.data[0]->m_BoostLevels[kUpgradeLife], 3);
    const TKeptRound round = ReadKeptRound(saves);
    ASSERT_TRUE(round.ok) << "the round kept at exit reads back\n" << first;
    EXPECT_EQ(round.boostLevels[kUpgradeLife], 3);
    EXPECT_GE(round.lives, 1);
    EXPECT_LE(round.lives, 4) << "one life and three extra, never ten";
    ExpectTheNextStartResumes(root, saves, 1.2, "384x640");
    EXPECT_FALSE(fs::exists(saves / "global.opt.damaged.2")) << "nothing more kept aside";
}

// A copy still ending (its lock held a moment longer, here by the test, which lets go once the
// start has said it waits): the next start waits for it, says so, and starts; the exit saves.
TEST(GameProgram, AStartWaitsForACopyThatIsStillEnding) {
    CScratchDir dir;
    const fs::path saves = dir.root / "saves";
    WriteSeededPlayer(saves, [](TUserProfile& ada) { ada.m_nCoins = 321; });
    const int holder = ::open(saves.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const std::string waiting = "is held by another copy of the game; waiting up to 5 seconds";
    const fs::path out = dir.root / "out.txt";
    const auto TextOf = [](const fs::path& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::atomic<bool> ended{false};
    bool letGoAfterTheWaitWasSaid = false;
    // The holder lets go once the start says it waits (or once the run is over, should it never).
    std::thread ending([&] {
        while (!ended && !letGoAfterTheWaitWasSaid) {
            letGoAfterTheWaitWasSaid = TextOf(out).find(waiting) != std::string::npos;
            if (!letGoAfterTheWaitWasSaid) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::close(holder);
    });
    int status = -1;
    (void)RunHeadless(COBBLE_GAME_PATH, dir.root, saves, "COBBLE_FRAMES=5 >'" + out.string() + "'", &status);
    ended = true;
    ending.join();
    const std::string output = TextOf(out);
    EXPECT_TRUE(letGoAfterTheWaitWasSaid) << "the start never said it waits\n" << output;
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find(waiting), std::string::npos) << output;
    EXPECT_EQ(output.find("in use"), std::string::npos) << output;
    const TSaved saved = ReadSaved(saves);
    ASSERT_TRUE(saved.ok) << "the exit saved the player data";
    EXPECT_EQ(saved.firstName, "Ada");
}

// An exit whose save of the player data fails (the disk full as it is written; the start's own
// save passes): said on stderr
// with the file and the reason, and in a banner the game shows before it closes; the game's end
// tries once more and keeps the data.
TEST(GameProgram, AnExitWhoseSaveFailsSaysSoBeforeItClosesAndTriesOnceMore) {
    COBBLE_RELEASE_TREE_ONLY(
        "SaveRecords.WithTheRecordsUnreadable..., the save fault sweep and the records unreadable at start");
    CScratchDir dir;
    const fs::path saves = dir.root / "saves";
    WriteSeededPlayer(saves, [](TUserProfile& ada) {
        ada.m_nCoins = 77;
        for (bool& seen : ada.m_HintFlags) seen = true;
    });
    fs::create_directories(dir.root / "kept");
    int status = -1;
    const std::string output =
        RunHeadless(COBBLE_GAME_PATH, dir.root, saves,
                    FaultShimEnv(saves) + " COBBLE_FAULT_MATCH='fwrite " + (saves / "global.opt.tmp").string() +
                        "' COBBLE_FAULT_SKIP=1 COBBLE_FAULT_KIND=ENOSPC COBBLE_FAULT_KEEP='" +
                        (dir.root / "kept").string() + "' COBBLE_FRAMES=300 COBBLE_DUMP_EVERY=10",
                    &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find((saves / "global.opt").string() + ": could not be saved: writing " +
                          (saves / "global.opt.tmp").string() + " failed (No space left on device)"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("game: the exit could not save the player data"), std::string::npos) << output;
    // The frames after the exit: the banner comes up on the start menu before the game ends. The
    // last one is kept for the eye: screens/exit-not-saved.png.
    int wood = 0, woodBefore = 0, last = 0;
    for (const auto& entry : fs::directory_iterator(dir.root)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("frame_")) continue;
        const int frame = std::stoi(name.substr(6));
        const TPngPixels png = ReadPngFile(entry.path().string());
        if (!png.ok) continue;
        const int n = CountPixels(png, 0, 0, png.width, png.height, runchecks::BannerWood);
        (frame <= 300 ? woodBefore : wood) = std::max(frame <= 300 ? woodBefore : wood, n);
        if (frame > 300 && n > 15000 && frame > last) {
            last = frame;
            fs::create_directories(fs::path(COBBLE_BINARY_DIR) / "screens");
            fs::copy_file(entry.path(), fs::path(COBBLE_BINARY_DIR) / "screens" / "exit-not-saved.png",
                          fs::copy_options::overwrite_existing);
        }
    }
    // The intro and the menu have a little of the banner's colour; the banner adds a wide panel.
    EXPECT_GT(wood, woodBefore + 15000) << "the banner after the exit (" << woodBefore << " before)";
    // The second try at the end kept the data: the start's save, then the end's, after the failure.
    EXPECT_TRUE(ReadSaved(saves).ok);
    int versions = 0;
    for (const auto& entry : fs::directory_iterator(dir.root / "kept"))
        versions += entry.path().filename().string().ends_with("-global.opt") ? 1 : 0;
    EXPECT_EQ(versions, 2);
}

// Saved yards and rounds that cannot be read at start (a folder in the file's place): told in the
// game as well as on stderr, and left as they are. The banner rests wherever the menu has room, so
// the whole picture is compared with the same start whose records read.
TEST(GameProgram, RecordsUnreadableAtStartAreToldInTheGame) {
    const auto mostWood = [](bool unreadable, fs::path* shown) {
        CScratchDir dir;
        const fs::path saves = dir.root / "saves";
        WriteSeededPlayer(saves, [](TUserProfile& ada) {
            for (bool& seen : ada.m_HintFlags) seen = true;
        });
        if (unreadable) fs::create_directories(saves / "saveresume.dat");
        int status = -1;
        const std::string output =
            RunHeadless(COBBLE_GAME_PATH, dir.root, saves, "COBBLE_FRAMES=300 COBBLE_DUMP_EVERY=20", &status);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find((saves / "saveresume.dat").string() + ": cannot be read") != std::string::npos,
                  unreadable)
            << output;
        int wood = 0;
        for (int frame = 100; frame <= 300; frame += 20) {
            const fs::path path = dir.root / ("frame_00" + std::to_string(frame) + ".png");
            const TPngPixels png = ReadPngFile(path.string());
            EXPECT_TRUE(png.ok) << frame;
            if (!png.ok) continue;
            const int n = CountPixels(png, 0, 0, png.width, png.height, runchecks::BannerWood);
            if (n > wood) {
                wood = n;
                if (shown != nullptr) {
                    fs::create_directories(fs::path(COBBLE_BINARY_DIR) / "screens");
                    fs::copy_file(path, fs::path(COBBLE_BINARY_DIR) / "screens" / "records-unreadable.png",
                                  fs::copy_options::overwrite_existing);
                    *shown = path;
                }
            }
        }
        if (unreadable) {
            EXPECT_TRUE(fs::is_directory(saves / "saveresume.dat")) << "left as it was";
            EXPECT_TRUE(fs::is_empty(saves / "saveresume.dat"));
        }
        return wood;
    };
    fs::path shown;
    const int told = mostWood(true, &shown);
    const int quiet = mostWood(false, nullptr);
    // The intro and the menu have a little of the banner's colour; the banner adds a wide panel.
    EXPECT_GT(told, quiet + 15000) << "the banner on the menu (" << quiet << " without it)";
}

}  // namespace
