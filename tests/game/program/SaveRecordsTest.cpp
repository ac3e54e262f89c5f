// The real program when the game in progress cannot be kept: with saveresume.dat unreadable (a
// folder in its place, or a file the player may not read) or one of its writes failing, a player
// who plays a round to its end, buys a pouch of coins with money and then a hen keeps the pouch,
// the round's coins and score and the experience in global.opt; the hen, which its yard's record
// could not hold, is not paid for, and the game says why. And the records the program meets at
// start: a round record of a kind the game never writes is named and kept aside, an empty yard
// record opens the yard fresh in silence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "RunChecks.h"
#include "game/app/TheGame.h"
#include "game/gameplay/GameplaySurvival.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/ResumeRecord.h"
#include "game/progress/UpgradeManager.h"
#include "game/progress/UserProfile.h"
#include "game/widgets/JumpString.h"
#include "testsupport/MemoryFiles.h"
#include "testsupport/RecordFileBytes.h"
#include "testsupport/ScratchDir.h"

namespace {

using namespace programrun;
using runchecks::TScript;
using Bytes = std::vector<std::uint8_t>;

// In logical pixels: the menu's Play, the play screen's first arena and first yard, a press on the
// round that is over, the statistics' Continue, the tutorial's Play, the resume question's
// Continue, a spot over a round that takes no press, the yard's Buy, the shop's Coins and Birds
// tabs, its first row and the confirmation's Yes.
constexpr double kPlay[] = {160, 379}, kFirstArena[] = {58, 168}, kFirstYard[] = {43, 344};
constexpr double kRoundOver[] = {160, 300}, kStatsContinue[] = {275, 500}, kTutorialPlay[] = {265, 21};
constexpr double kResumeContinue[] = {160, 272}, kNeutral[] = {160, 30};
constexpr double kYardBuy[] = {100, 24}, kCoinsTab[] = {289, 69}, kBirdsTab[] = {33, 69};
constexpr double kFirstRow[] = {217, 210}, kYes[] = {226, 380};
constexpr int kPouchCoins = 150, kHenPrice = 30;

// Ada with no coins, every hint seen, the tutorial off.
void Seed(const fs::path& saves) {
    WriteSeededPlayer(saves, [](TUserProfile& ada) {
        ada.m_nCoins = 0;
        ada.m_CurrentYard = "yard1";
        ada.m_bTutorialOn = false;
        for (bool& seen : ada.m_HintFlags) seen = true;
    });
}

// The runs' display, half the default size each way: a logical pixel is 1.2 display pixels. The
// saves are the same, the frames four times cheaper.
constexpr const char* kDisplay = "COBBLE_DISPLAY_SIZE=384x640";

TScript HalfDisplayScript() {
    TScript s;
    s.scale = 1.2;
    return s;
}

// From the play screen at frame f: the first yard, the farm shop's pouch of coins paid for through
// the payment stand-in, and a hen; the yard after the hen is dumped while the banners pass, then
// the exit.
void PouchThenHen(TScript& s, int f) {
    s.Tap(f, kFirstYard[0], kFirstYard[1]);
    s.Tap(f + 150, kYardBuy[0], kYardBuy[1]);
    s.Tap(f + 205, kCoinsTab[0], kCoinsTab[1]);
    s.Tap(f + 240, kFirstRow[0], kFirstRow[1]);
    s.Tap(f + 270, kBirdsTab[0], kBirdsTab[1]);
    s.Tap(f + 300, kFirstRow[0], kFirstRow[1]);
    s.Tap(f + 335, kYes[0], kYes[1]);
    // The banners of the pouch and of the hen follow one another.
    for (int k = 0; k < 4; ++k) s.Dump(f + 400 + 60 * k, ("yard_after_the_hen_" + std::to_string(k) + ".png").c_str());
    s.Line(f + 640, "nav exit");
}

// The pouch and the hen, from the start menu.
std::string PouchAndHen() {
    TScript s = HalfDisplayScript();
    s.Tap(200, kPlay[0], kPlay[1]);
    PouchThenHen(s, 270);
    return s.text;
}

// The kept round resumed (the arena, then the resume question's Continue), left alone until it is
// over, its statistics left; then the pouch and the hen.
std::string ResumedRoundThenPouchAndHen() {
    TScript s = HalfDisplayScript();
    s.Tap(200, kPlay[0], kPlay[1]);
    s.Tap(340, kFirstArena[0], kFirstArena[1]);
    s.Tap(400, kResumeContinue[0], kResumeContinue[1]);
    for (int k = 0; k < 8; ++k) s.Tap(1160 + 40 * k, kNeutral[0], kNeutral[1]);
    s.Tap(1705, kStatsContinue[0], kStatsContinue[1]);
    PouchThenHen(s, 1780);
    return s.text;
}

// A first start: "Ada" typed on the name entry, the first arena pressed through the play screen's
// hint, the tutorial left by its Play button, the first round played by the swipes that score in
// it and left alone until it is over, its statistics left; then the pouch and the hen.
std::string FirstStartRoundThenPouchAndHen() {
    TScript s = HalfDisplayScript();
    // The name entry's keys A, d, a and its OK, as the default display has them.
    s.Tap(180, 103 / 2.4, 643 / 2.4);
    s.Tap(188, 243 / 2.4, 643 / 2.4);
    s.Tap(196, 103 / 2.4, 643 / 2.4);
    s.Tap(210, 384 / 2.4, 936 / 2.4);
    s.Tap(250, kPlay[0], kPlay[1]);
    s.Tap(345, kFirstArena[0], kFirstArena[1]);
    s.Tap(500, kTutorialPlay[0], kTutorialPlay[1]);
    runchecks::AddFirstRoundSwipes(s);
    s.Tap(2290, kRoundOver[0], kRoundOver[1]);  // the round is over: a press opens its statistics
    s.Tap(2560, kStatsContinue[0], kStatsContinue[1]);
    PouchThenHen(s, 2640);
    return s.text;
}

void Put(Bytes& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// A record of a game in progress: its kind, version 1 and name, then the body.
std::string GameRecord(std::int32_t kind, const std::string& name, const Bytes& body) {
    Bytes b;
    Put(b, kind);
    Put(b, 1);
    Put(b, static_cast<std::int32_t>(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    b.insert(b.end(), body.begin(), body.end());
    return std::string(b.begin(), b.end());
}

// saveresume.dat laid out by hand (testsupport/RecordFileBytes.h).
void WriteRecordFile(const fs::path& path, const std::vector<THandRecord>& records) {
    const Bytes b = HandRecordFile(records);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Ada's kept round of the first arena (her slot 0, the arena's index 0): the round in play of the
// round record's seeds, with 4,321 points, 6 coins picked up, and its last life: the next marbles
// of two colours to meet end it.
THandRecord KeptRound() {
    std::ifstream in(COBBLE_SOURCE_DIR "/fuzz/corpus/arena_record_fuzz/round_in_play_with_unit_rays.bin",
                     std::ios::binary);
    Bytes body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The score, the coins and the lives stand one after another.
    const Bytes fields = {0xE1, 0x10, 0, 0, 6, 0, 0, 0, 2, 0, 0, 0};
    const auto at = std::search(body.begin(), body.end(), fields.begin(), fields.end());
    EXPECT_NE(at, body.end()) << "the seed's score, coins and lives";
    if (at != body.end()) at[8] = 1;
    return {0, "arena_arena1", GameRecord(1, "arena1", body)};
}

struct TRun {
    int status = -1;
    std::string output;
};

TRun RunGame(const fs::path& dir, const fs::path& saves, const std::string& script) {
    TRun run;
    std::ofstream(dir / "run.script") << script;
    run.output =
        RunHeadless(COBBLE_GAME_PATH, dir, saves,
                    std::string(kDisplay) + " COBBLE_FRAMES=3000 COBBLE_SCRIPT='" + (dir / "run.script").string() + "'",
                    &run.status);
    return run;
}

bool ReadPlayer(const fs::path& saves, CApplicationData& data) {
    std::ifstream in(saves / "global.opt", std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && data.ReadAppDataFromBytes(bytes, "global.opt") == 1 && data.m_Profiles.count == 1;
}

class SaveRecords : public ::testing::Test {
protected:
    // The road run in a folder of its own under the build's screens, seeded; `prepare` changes
    // the save folder first; `extra` gives more settings for it; `before` goes in front of the
    // program.
    TRun Road(const char* name, const std::string& script, const std::function<void(const fs::path&)>& prepare,
              const std::function<std::string(const fs::path&)>& extra = {}, const std::string& before = "",
              int frames = 3000) {
        const fs::path dir = fs::path(COBBLE_BINARY_DIR) / "screens" / "save-records" / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        saves = dir / "saves";
        Seed(saves);
        prepare(saves);
        TRun run;
        std::ofstream(dir / "run.script") << script;
        run.output =
            RunToItsEnd("the program on prepared records (its script's exit, or " + std::to_string(frames) + " frames)",
                        "env -u DISPLAY COBBLE_DISPLAY=headless " + std::string(kDisplay) +
                            " COBBLE_CLOCK=virtual COBBLE_SOUND=null COBBLE_FRAMES=" + std::to_string(frames) + " " +
                            (extra ? extra(saves) : std::string()) + " COBBLE_SCRIPT='" +
                            (dir / "run.script").string() + "' COBBLE_DUMP_DIR='" + dir.string() +
                            "' COBBLE_SAVE_DIR='" + saves.string() + "' " + before + "'" COBBLE_GAME_PATH "' 2>&1",
                        &run.status);
        return run;
    }
    // What of a round the run played: none, the first round of a first start (scored by its
    // swipes: too little for a coin), or a kept round resumed and played to its end (its score
    // brings coins).
    enum class ERound { kNone, kFirst, kResumed };
    // The pouch is in the player data, with the round's score, coins and experience; the hen is
    // there only when `henKept`.
    void ExpectProgressSaved(ERound round, bool henKept, const std::string& output) {
        CApplicationData data;
        ASSERT_TRUE(ReadPlayer(saves, data)) << output;
        TUserProfile& ada = *data.m_Profiles.data[0];
        if (round != ERound::kNone) {
            int best = -1;
            EXPECT_TRUE(ada.GetMyScoreOnLevel(CommonString("arena1"), best)) << "the round ended and its score is kept";
            EXPECT_GT(best, 0);
            EXPECT_EQ(ada.m_nTotalScore, best);
            EXPECT_GE(ada.m_uExperiencePoints, static_cast<unsigned>(best)) << "the round's experience";
            EXPECT_EQ(ada.m_CoinsPerArena[0], best / 1000) << "the round's coins";
        }
        if (round == ERound::kFirst) {
            EXPECT_EQ(ada.m_nRoundsStarted, 1);
        }
        if (round == ERound::kResumed) {
            EXPECT_GT(ada.m_CoinsPerArena[0], 0) << "the resumed round's coins";
        }
        EXPECT_EQ(ada.m_nCoins, kPouchCoins + ada.m_CoinsPerArena[0] - (henKept ? kHenPrice : 0))
            << "the pouch, the round's coins" << (henKept ? ", less the hen" : "; the hen not paid for") << "\n"
            << output;
        EXPECT_EQ(ada.GetNumFarmObjectPurchased(CommonString("yard1"), CommonString("bird1")), henKept ? 1 : 0);
        int best = 0;
        (void)ada.GetMyScoreOnLevel(CommonString("arena1"), best);
        std::printf("[ records  ] global.opt: coins %d (round's %d), score %d, experience %u, hens %d\n", ada.m_nCoins,
                    ada.m_CoinsPerArena[0], best, ada.m_uExperiencePoints,
                    ada.GetNumFarmObjectPurchased(CommonString("yard1"), CommonString("bird1")));
    }
    // The hen was refused and the player told why: in the log with the file and the reason, and
    // on the screen by the banner of a failed purchase.
    static void ExpectHenRefused(const std::string& output, const std::string& reason) {
        EXPECT_NE(output.find("yard: the purchase of bird1 in yard1 is undone: the yard's record could not be saved"),
                  std::string::npos)
            << output;
        bool named = false;
        for (std::size_t at = output.find("saveresume.dat"); at != std::string::npos && !named;
             at = output.find("saveresume.dat", at + 1)) {
            const std::size_t end = output.find('\n', at);
            named = output.substr(at, end - at).find(reason) != std::string::npos;
        }
        EXPECT_TRUE(named) << "no line names saveresume.dat with \"" << reason << "\"\n" << output;
    }

    fs::path saves;
};

TEST_F(SaveRecords, WithTheRecordsWritableTheRoadBuysThePouchAndTheHen) {
    const TRun run = Road("writable", PouchAndHen(), [](const fs::path&) {});
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectProgressSaved(ERound::kNone, true, run.output);
}

TEST_F(SaveRecords, WithAFolderInPlaceOfTheRecordsTheProgressIsSavedAndTheHenNotPaidFor) {
    const TRun run = Road(
        "a-folder", FirstStartRoundThenPouchAndHen(),
        [](const fs::path& s) {
            // A first start: no player data yet.
            fs::remove(s / "global.opt");
            fs::create_directories(s / "saveresume.dat");
        },
        {}, "", 4000);
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectProgressSaved(ERound::kFirst, false, run.output);
    ExpectHenRefused(run.output, "Is a directory");
    EXPECT_TRUE(fs::is_directory(saves / "saveresume.dat")) << "nothing took its place";
}

TEST_F(SaveRecords, WithTheRecordsUnreadableTheProgressIsSavedAndTheHenNotPaidFor) {
    const TRun run = Road(
        "mode-000", PouchAndHen(),
        [](const fs::path& s) {
            // A record file the player cannot read: a round kept from before, mode 000.
            std::ofstream(s / "saveresume.dat", std::ios::binary) << std::string("\x00\x00\x00\x00", 4);
            fs::permissions(s / "saveresume.dat", fs::perms::none);
        },
        {}, WithoutPermissionOverride());
    fs::permissions(saves / "saveresume.dat", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectProgressSaved(ERound::kNone, false, run.output);
    ExpectHenRefused(run.output, "Permission denied");
    EXPECT_EQ(fs::file_size(saves / "saveresume.dat"), 4u) << "never written over";
}

// One write of the record fails (the one made as the hen is bought, a moment of a full disk): the
// hen goes, unpaid; the saves before and after it go through. Ada has a round kept (4,321 points
// so far); she resumes it and plays it to its end first, so its coins are in play too.
TEST_F(SaveRecords, WithOneRecordWriteFailingTheProgressIsSavedAndTheHenNotPaidFor) {
    const auto keptRound = [](const fs::path& s) { WriteRecordFile(s / "saveresume.dat", {KeptRound()}); };
    // The operations of a clean run, to find the hen's save: the last record save but one.
    const TRun clean = Road("operations", ResumedRoundThenPouchAndHen(), keptRound, [](const fs::path& s) {
        return FaultShimEnv(s) + " COBBLE_FAULT_LOG='" + (s.parent_path() / "ops.log").string() + "'";
    });
    ASSERT_EQ(clean.status, 0) << clean.output;
    ExpectProgressSaved(ERound::kResumed, true, clean.output);
    std::vector<long> temps;
    std::ifstream in(saves.parent_path() / "ops.log");
    long n = 0;
    std::string rest;
    while (in >> n && std::getline(in, rest))
        if (rest.find("fopen-write") != std::string::npos && rest.ends_with("/saveresume.dat2")) temps.push_back(n);
    ASSERT_GE(temps.size(), 2u) << "the hen's save and the exit's";
    const long hen = temps[temps.size() - 2];
    const TRun run = Road("one-write-failing", ResumedRoundThenPouchAndHen(), keptRound, [hen](const fs::path& s) {
        return FaultShimEnv(s) + " COBBLE_FAULT_AT=" + std::to_string(hen) + " COBBLE_FAULT_KIND=ENOSPC";
    });
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectProgressSaved(ERound::kResumed, false, run.output);
    ExpectHenRefused(run.output, "No space left on device");
}

TEST_F(SaveRecords, ARoundOfKindZeroIsKeptAsideAndNamedAndAnEmptyYardRecordOpensTheYardInSilence) {
    const fs::path dir = fs::path(COBBLE_BINARY_DIR) / "screens" / "save-records" / "records-met";
    fs::remove_all(dir);
    fs::create_directories(dir);
    saves = dir / "saves";
    Seed(saves);
    // Ada's round record whose kind reads 0 (one bit of a round's kind lost), and her empty record
    // of the first yard.
    WriteRecordFile(saves / "saveresume.dat",
                    {{0, "arena_arena1", GameRecord(0, "arena1", Bytes(24, 0))}, {10000, "yard_yard1", {}}});

    // The yard first: its empty record is no record.
    TScript yard = HalfDisplayScript();
    yard.Tap(200, kPlay[0], kPlay[1]);
    yard.Tap(270, kFirstYard[0], kFirstYard[1]);
    yard.Dump(420, "fresh_yard.png");
    yard.Line(450, "nav exit");
    TRun run = RunGame(dir, saves, yard.text);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("yard:"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("records:"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(saves / "saveresume.dat.damaged.1"));

    // Then the arena: its record of kind 0 is damage, named and kept with the file as found.
    const Bytes found = [&] {
        std::ifstream in(saves / "saveresume.dat", std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    TScript arena = HalfDisplayScript();
    arena.Tap(200, kPlay[0], kPlay[1]);
    arena.Tap(340, kFirstArena[0], kFirstArena[1]);
    arena.Line(600, "nav exit");
    run = RunGame(dir, saves, arena.text);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string copy = (saves / "saveresume.dat.damaged.1").string();
    EXPECT_NE(run.output.find("resume: the round kept in record arena_arena1 cannot be resumed (its kind is 0, which "
                              "the game never writes); a new round starts"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("the file as this run found it is kept as " + copy), std::string::npos) << run.output;
    std::ifstream in(copy, std::ios::binary);
    EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), found);
    CApplicationData data;
    ASSERT_TRUE(ReadPlayer(saves, data));
    EXPECT_EQ(data.m_Profiles.data[0]->m_nRoundsStarted, 1) << "a new round started in its place";
}

// What the first arena's kept round holds, read as a resume reads it: its pause counter and lives;
// false when there is no such record or the round refuses it.
bool KeptRound(const fs::path& saves, int& pause, int& lives) {
    const TKeptRound kept = ReadKeptRound(saves);
    pause = kept.pause;
    lives = kept.lives;
    return kept.ok;
}

// A player with three extra lives plays the first arena, touching nothing, and leaves the game on
// a frame of the pause after her first lost life, up to 20 frames after the frame it bursts its
// marbles; the next start's Continue resumes the round every time: nothing refused or kept aside,
// and no new round started. The short form leaves on the burst frame; COBBLE_READBACK_LONG=1 on
// every frame from the pause's first to 20 after the burst, and lists them.
TEST_F(SaveRecords, ARoundLeftOnAnyFrameOfALostLifesPauseResumes) {
    const auto seed = [](const fs::path& s) {
        WriteSeededPlayer(s, [](TUserProfile& ada) {
            ada.m_CurrentYard = "yard1";
            ada.m_bTutorialOn = false;
            for (bool& seen : ada.m_HintFlags) seen = true;
            ada.m_BoostLevels[kUpgradeLife] = 3;
        });
    };
    const fs::path root = fs::path(COBBLE_BINARY_DIR) / "screens" / "save-records" / "exit-in-the-pause";
    const auto leaveOn = [&](int frame, const fs::path& dir) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        seed(dir / "saves");
        TScript s = HalfDisplayScript();
        s.Tap(200, kPlay[0], kPlay[1]);
        s.Tap(340, kFirstArena[0], kFirstArena[1]);
        s.Line(frame, "nav exit");
        return RunGame(dir, dir / "saves", s.text);
    };
    // The first lost life: the first of some frames whose kept round stands in its pause.
    int start = -1;
    for (int frame = 450; frame < 3000 && start < 0; frame += 50) {
        const fs::path dir = root / "probe";
        const TRun run = leaveOn(frame, dir);
        ASSERT_EQ(run.status, 0) << run.output;
        int pause = -1, lives = 0;
        ASSERT_TRUE(KeptRound(dir / "saves", pause, lives)) << "left on frame " << frame << "\n" << run.output;
        if (pause >= 0 && lives == 3) start = frame - pause;
        ASSERT_EQ(lives, pause >= 0 || start >= 0 ? 3 : 4) << "frame " << frame;
    }
    ASSERT_GT(start, 0) << "no life lost";
    const int burst = start + CXGameplaySurvival::kPauseBurstFrame;
    std::vector<int> frames{burst};
    if (std::getenv("COBBLE_READBACK_LONG") != nullptr) {
        frames.clear();
        for (int f = start; f <= burst + 20; ++f) frames.push_back(f);
    }
    for (int frame : frames) {
        SCOPED_TRACE("left on frame " + std::to_string(frame));
        const fs::path dir = root / ("frame_" + std::to_string(frame));
        const TRun left = leaveOn(frame, dir);
        ASSERT_EQ(left.status, 0) << left.output;
        int pause = -2, lives = 0;
        const bool kept = KeptRound(dir / "saves", pause, lives);
        EXPECT_TRUE(kept) << "the round kept on leaving reads back";
        EXPECT_EQ(pause, frame - start) << "the frame's place in the pause";
        // The next start: the first arena, then the resume question's Continue.
        TScript again = HalfDisplayScript();
        again.Tap(200, kPlay[0], kPlay[1]);
        again.Tap(340, kFirstArena[0], kFirstArena[1]);
        again.Tap(400, kResumeContinue[0], kResumeContinue[1]);
        again.Line(520, "nav exit");
        const TRun resumed = RunGame(dir, dir / "saves", again.text);
        EXPECT_EQ(resumed.status, 0);
        EXPECT_EQ(resumed.output.find("cannot be resumed"), std::string::npos) << resumed.output;
        EXPECT_FALSE(fs::exists(dir / "saves" / "saveresume.dat.damaged.1")) << "nothing kept aside";
        CApplicationData data;
        ASSERT_TRUE(ReadPlayer(dir / "saves", data));
        EXPECT_EQ(data.m_Profiles.data[0]->m_nRoundsStarted, 1) << "the round went on; no new round started";
        int pauseAfter = -2, livesAfter = 0;
        EXPECT_TRUE(KeptRound(dir / "saves", pauseAfter, livesAfter));
        EXPECT_LE(livesAfter, 3) << "the resumed round's lives, not a new round's four";
        std::string said;
        for (std::size_t at = 0, end = 0; at < resumed.output.size(); at = end + 1) {
            end = resumed.output.find('\n', at);
            if (end == std::string::npos) end = resumed.output.size();
            const std::string line = resumed.output.substr(at, end - at);
            if (line.find("resume") != std::string::npos) said += line + "; ";
        }
        std::printf(
            "left on frame %d (pause %d, %s): the next start's Continue resumed the round with %d lives, "
            "pause %d; said: %s\n",
            frame, pause, frame == burst ? "the burst frame" : "", livesAfter, pauseAfter,
            said.empty() ? "nothing about the resume" : said.c_str());
    }
}

}  // namespace
