// The two save files of the real program under faults of the disk, judged by what the player sees.
// Four scenarios: a round kept by the exit; a round left through the pause; a hen bought in a yard,
// with the exit after it; a bush bought, moved, the yard left and opened again and the bush sold,
// with the exit after it. A clean run lists every file operation of the save folder and keeps every
// version of the save files it wrote (the preloaded fault shim counts and copies them); a faulted
// run fails one of the saves' operations once (EIO, ENOSPC, EACCES), is killed as one begins, or
// meets a lasting fault from one save on (the disk full for every write, or the folder read-only
// for every file made, to the end of the run or until two have failed, as when space is freed),
// and a second run starts on what was left. The runs are of the program with a watcher beside it
// that reports each notice as it comes into sight (TourWatchMain.cpp), so the checks read what the
// player read.
//
// Then: every record is one a save of the scenario wrote, whole, and the player data reads; the
// player holds at least what they held before or after each trade (coins, and the objects in the
// yard's record), however the run ended; a run whose files after the restart differ from what the
// game holds (the clean run's, or those of the run whose trade was cancelled when the run told a
// cancelled trade) showed a notice naming each file that differs; no run that was not killed
// showed "Everything is on the Disk!" as its last word on the saves while a file differed; a lost
// save was told on stderr with its file and the reason. The runs use a display of half the
// default size: the saves are the same, the frames four times cheaper.
//
// The suite always runs a few faults of each scenario. The whole sweep (every operation with every
// fault, and the lasting faults from every save on) runs with COBBLE_SAVE_SWEEP=full, as
// scripts/save-fault-sweep.sh does, and prints its counts.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ProgramRun.h"
#include "RunChecks.h"
#include "core/MultiRecordFile.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/UserProfile.h"
#include "testsupport/FakeFileHost.h"
#include "testsupport/FileBytes.h"
#include "testsupport/RecordFileBytes.h"
#include "testsupport/ScratchDir.h"

namespace {

using namespace programrun;
using Bytes = std::vector<std::uint8_t>;

// The runs' display, half the default size each way: a logical pixel is 1.2 display pixels.
constexpr const char* kDisplay = "COBBLE_DISPLAY_SIZE=384x640";
constexpr double kDisplayScale = 1.2;

// An input script for that display; touches are given in logical pixels.
struct TScript : runchecks::TScript {
    TScript() { scale = kDisplayScale; }
};

// Where things stand, in logical pixels: the menu's Play button, the play screen's first yard and
// first arena, the yard's Buy button (top left, beside the back arrow), its back arrow and its
// sell button, the shop's plants tab and the buy buttons of its first and second rows, the
// confirmation's Yes, the resume question's Continue, the round's pause button and the pause
// panel's way to the menu.
constexpr double kPlay[] = {160, 379}, kFirstYard[] = {43, 344}, kFirstArena[] = {58, 168};
constexpr double kYardBuy[] = {100, 24}, kYardBack[] = {25, 23}, kSell[] = {290, 505};
constexpr double kPlantsTab[] = {97, 69}, kFirstRow[] = {217, 210}, kSecondRow[] = {217, 338};
constexpr double kYes[] = {226, 380}, kResumeContinue[] = {160, 272};
constexpr double kPause[] = {25, 28}, kPauseMenu[] = {160, 354};
// The play screen's coin counter (it opens the coin shop) and the coin shop's first row's (the
// pouch's) buy button.
constexpr double kPlayCoins[] = {260, 22}, kPouchBuy[] = {217, 174};
// Where the bush bought in the first yard stands (the run draws the same random numbers every
// time), and where it is dragged.
constexpr double kBushAt[] = {240, 367}, kBushTo[] = {120, 420};
// The seed's coins and the prices of the first yard's table: the hen 30, the round bush 10, sold
// for 70 % of that.
constexpr int kSeedCoins = 400, kHenPrice = 30, kBushPrice = 10, kBushSale = 7;
// The coins of the coin shop's pouch, paid for with money.
constexpr int kPouchCoins = 150;
// The room a record has (what a yard's record must stay within), as the game gives it.
constexpr std::size_t kRecordRoom = 100000;

// What the player holds: coins, and the objects of the yard's record by id.
struct TWorth {
    int coins = -1;
    std::map<std::string, int> objects;
};

// At least as much of everything as `other`.
bool Dominates(const TWorth& worth, const TWorth& other) {
    if (worth.coins < other.coins) return false;
    for (const auto& [id, n] : other.objects) {
        const auto held = worth.objects.find(id);
        if (held == worth.objects.end() || held->second < n) return false;
    }
    return true;
}

// The same coins and the same count of each object.
bool Same(const TWorth& worth, const TWorth& other) { return Dominates(worth, other) && Dominates(other, worth); }

std::string Describe(const TWorth& worth) {
    std::string text = std::to_string(worth.coins) + " coins";
    for (const auto& [id, n] : worth.objects) text += ", " + std::to_string(n) + " " + id;
    return text;
}

// A fault of the disk: the operation failed once (EIO, ENOSPC, EACCES) or killed (KILL), or a
// lasting one: every operation whose "<operation> <path>" matches, after the first `skip` of them,
// fails with `kind`, `times` of them.
struct TFault {
    long at = 0;
    std::string what;  // the operation at `at`, for the messages
    std::string kind;
    std::string match;  // "fwrite" or "fopen-write" for a lasting fault; empty for one at `at`
    long skip = 0, times = 0;
    bool Lasting() const { return !match.empty(); }
    static TFault Once(long at, const std::string& what, const char* kind) {
        TFault f;
        f.at = at;
        f.what = what;
        f.kind = kind;
        return f;
    }
    bool Kill() const { return kind == "KILL"; }
    // Two termination signals as the operation begins: the run ends by them once its exit's saves
    // are made.
    bool Signals() const { return kind == "SIGNALS"; }
    // The record buffers' allocation refused: the one after the first `skip` (`times` 1), or every
    // one from there (`times` -1).
    bool Alloc() const { return kind == "ALLOC"; }
    std::string Name() const {
        if (Alloc())
            return std::string("no memory for the record buffer ") + (times == 1 ? "of the save " : "from the save ") +
                   std::to_string(skip + 1) + (times == 1 ? "" : " on");
        if (!Lasting()) return kind + " at " + std::to_string(at) + " " + what;
        return kind + " on every " + match + " from the one at " + std::to_string(at) + " " + what +
               (times >= 1000 ? " to the end" : ", " + std::to_string(times) + " of them");
    }
    static TFault NoMemory(long skip, bool lasting) {
        TFault f;
        f.kind = "ALLOC";
        f.skip = skip;
        f.times = lasting ? -1 : 1;
        return f;
    }
};

struct TScenario {
    const char* name = "";
    const char* record = "";           // the record the saves write
    int saves = 0;                     // the record saves swept, counted back from the last (the exit's)
    std::vector<std::string> objects;  // the objects counted in the yard's record
    // What the player holds between the trades, worked out from the seed and the prices.
    std::vector<TWorth> consistent;
    // The notice of a trade cancelled because a file could not keep it (stderr says the trade "is
    // undone"), and where its reference run
    // fails (an operation and its file): before the start of save `cancelSave` (`cancelBefore`) or at
    // or after it. Null when the scenario trades nothing.
    const char* cancelNotice = nullptr;
    int cancelSave = 0;
    bool cancelBefore = false;
    const char* cancelOperation = nullptr;
    const char* cancelFile = nullptr;
    bool roundResumes = false;  // the clean run's round is offered again and resumed
    // The dialog the watcher names when the trade swept is asked for (null: no trade).
    const char* tradeDialog = nullptr;
    std::string script;
    // Player data saves swept too, counted back from the last (for a scenario that keeps no record).
    int dataSaves = 0;
    // The exit saves the record and then the player data (the record's last save is the exit's),
    // or the player data alone.
    bool exitSavesRecord = true;
    // The coins of a pouch the scenario pays for with money (0: none), and the frames of the start
    // after the run (which the payment service hands what it was paid for and not finished).
    int pouchCoins = 0;
    int restartFrames = 5;
};

TScenario Scenario(const char* name, const char* record, int saves, std::vector<std::string> objects) {
    TScenario c;
    c.name = name;
    c.record = record;
    c.saves = saves;
    c.objects = std::move(objects);
    return c;
}

// Ada with 400 coins in the first yard, every hint seen, the tutorial off.
void Seed(const fs::path& saves) {
    WriteSeededPlayer(saves, [](TUserProfile& ada) {
        ada.m_nCoins = kSeedCoins;
        ada.m_CurrentYard = "yard1";
        ada.m_bTutorialOn = false;
        ada.m_bCoinShopButtonShown = true;
        for (bool& seen : ada.m_HintFlags) seen = true;
    });
}

// The yard's Buy button saves the yard and the player; the hen bought saves both again; the exit
// saves both a last time.
TScenario YardPurchase() {
    TScript s;
    s.Tap(200, kPlay[0], kPlay[1]);
    s.Tap(270, kFirstYard[0], kFirstYard[1]);
    s.Tap(420, kYardBuy[0], kYardBuy[1]);
    s.Tap(470, kFirstRow[0], kFirstRow[1]);
    s.Tap(500, kYes[0], kYes[1]);
    // Time for the notices of a purchase that could not be kept to come into sight before the exit.
    s.Line(800, "nav exit");
    TScenario c = Scenario("yard purchase", "yard_yard1", 2, {"bird1"});
    c.consistent = {{kSeedCoins, {{"bird1", 0}}}, {kSeedCoins - kHenPrice, {{"bird1", 1}}}};
    c.cancelNotice = "Purchase Cancelled!";
    c.cancelSave = 0;
    c.cancelOperation = "fopen-write";
    c.cancelFile = "/saveresume.dat2";
    c.tradeDialog = "dlg_confirm_buy";
    c.script = s.text;
    return c;
}

// From the open yard's Buy button: the shop's plants, the round bush of its second row, Yes.
void BuyABush(TScript& s, int at) {
    s.Tap(at, kYardBuy[0], kYardBuy[1]);
    s.Tap(at + 50, kPlantsTab[0], kPlantsTab[1]);
    s.Tap(at + 80, kSecondRow[0], kSecondRow[1]);
    s.Tap(at + 110, kYes[0], kYes[1]);
}

// The bush bought in the first yard dragged to its new place, from frame `at` to `at` + 12.
void DragTheBush(TScript& s, int at) {
    s.Touch(at, "down", kBushAt[0], kBushAt[1]);
    for (int k = 1; k <= 10; ++k)
        s.Touch(at + k, "move", kBushAt[0] + (kBushTo[0] - kBushAt[0]) * k / 10,
                kBushAt[1] + (kBushTo[1] - kBushAt[1]) * k / 10);
    s.Touch(at + 12, "up", kBushTo[0], kBushTo[1]);
}

// A bush bought (before the saves swept), dragged, the yard left by its back arrow (a save of the
// yard and the player), opened again from the play screen, the bush sold where it was dragged
// (the player data first, then the yard), and the exit in the yard.
TScenario YardMoveAndSale() {
    TScript s;
    s.Tap(200, kPlay[0], kPlay[1]);
    s.Tap(270, kFirstYard[0], kFirstYard[1]);
    BuyABush(s, 420);
    DragTheBush(s, 620);
    s.Tap(680, kYardBack[0], kYardBack[1]);
    s.Tap(800, kFirstYard[0], kFirstYard[1]);
    s.Tap(920, kBushTo[0], kBushTo[1]);
    s.Tap(940, kSell[0], kSell[1]);
    s.Tap(980, kYes[0], kYes[1]);
    // Time for two notices of the sale to come into sight before the exit.
    s.Line(1300, "nav exit");
    TScenario c = Scenario("yard move and sale", "yard_yard1", 3, {"round_bush"});
    c.consistent = {{kSeedCoins, {}},
                    {kSeedCoins - kBushPrice, {{"round_bush", 1}}},
                    {kSeedCoins - kBushPrice + kBushSale, {{"round_bush", 0}}}};
    c.cancelNotice = "Sale Cancelled!";
    c.cancelSave = 1;
    c.cancelBefore = true;
    c.cancelOperation = "fopen-write";
    c.cancelFile = "/global.opt.tmp";
    c.tradeDialog = "dlg_confirm_sell";
    c.script = s.text;
    return c;
}

TScenario RoundSuspended() {
    TScript s;
    s.Tap(200, kPlay[0], kPlay[1]);
    s.Tap(340, kFirstArena[0], kFirstArena[1]);
    s.Line(600, "nav exit");
    TScenario c = Scenario("round kept at the exit", "arena_arena1", 1, {});
    c.roundResumes = true;
    c.script = s.text;
    return c;
}

// The pause saves the round and the player as it opens and as it takes the player to the menu
// (the play screen); the exit there saves the player.
TScenario RoundPaused() {
    TScript s;
    s.Tap(200, kPlay[0], kPlay[1]);
    s.Tap(340, kFirstArena[0], kFirstArena[1]);
    s.Tap(450, kPause[0], kPause[1]);
    s.Tap(500, kPauseMenu[0], kPauseMenu[1]);
    s.Line(650, "nav exit");
    TScenario c = Scenario("round left through the pause", "arena_arena1", 2, {});
    c.roundResumes = true;
    c.exitSavesRecord = false;
    c.script = s.text;
    return c;
}

// The pouch of the coin shop paid for with money on the play screen: the purchase saves the player
// data before it asks the payment service, and again with the coins; the exit saves it a last
// time. A disk that cannot take the player data gets no money asked; coins paid for and not on the
// disk at the exit come at the next start, which the payment service hands them to again.
// The play screen, its coin counter, the pouch's buy button, and the exit at frame `exitAt`.
std::string BuyThePouch(int exitAt) {
    TScript s;
    s.Tap(200, kPlay[0], kPlay[1]);
    s.Tap(270, kPlayCoins[0], kPlayCoins[1]);
    s.Tap(340, kPouchBuy[0], kPouchBuy[1]);
    s.Line(exitAt, "nav exit");
    return s.text;
}

TScenario CoinPouch() {
    TScenario c = Scenario("coin pouch paid with money", "", 0, {});
    c.dataSaves = 3;
    c.exitSavesRecord = false;
    c.pouchCoins = kPouchCoins;
    c.restartFrames = 400;
    c.consistent = {{kSeedCoins, {}}, {kSeedCoins + kPouchCoins, {}}};
    // Time for the notices of a purchase that could not be kept to come into sight before the exit.
    c.script = BuyThePouch(700);
    return c;
}

// The kept round offered again and taken: the arena, then the question's Continue.
std::string ResumeTheRound() {
    TScript s;
    s.Tap(200, kPlay[0], kPlay[1]);
    s.Tap(340, kFirstArena[0], kFirstArena[1]);
    s.Tap(400, kResumeContinue[0], kResumeContinue[1]);
    s.Line(500, "nav exit");
    return s.text;
}

// The entries of an object in a yard record: its id as the record stores it, a length then letters.
int ObjectsIn(const Bytes& record, const std::string& id) {
    Bytes mark = {static_cast<std::uint8_t>(id.size()), 0, 0, 0};
    mark.insert(mark.end(), id.begin(), id.end());
    int n = 0;
    for (auto at = record.begin(); (at = std::search(at, record.end(), mark.begin(), mark.end())) != record.end(); ++at)
        ++n;
    return n;
}

// What a save folder holds: the player data (its bytes, whether it reads, the coins, the hens
// paid for in the first yard, the rounds started) and the scenario's record (its bytes, empty when
// absent, and the objects in it).
struct TState {
    Bytes data;
    bool dataReads = false;
    int coins = -1;
    int hensPaid = -1;
    int rounds = -1;
    bool recordReads = false;  // saveresume.dat, if there, opens whole
    Bytes record;
    int hensKept = 0;
    TWorth Worth(const std::vector<std::string>& objects) const {
        TWorth worth{coins, {}};
        for (const std::string& id : objects) worth.objects[id] = ObjectsIn(record, id);
        return worth;
    }
};

// The records of that name in every version of saveresume.dat the shim kept in `kept`.
std::vector<Bytes> KeptRecords(const fs::path& kept, const char* recordName) {
    std::vector<Bytes> records;
    for (const auto& entry : fs::directory_iterator(kept)) {
        if (!entry.path().filename().string().ends_with("-saveresume.dat")) continue;
        Bytes record;
        EXPECT_TRUE(ReadRecord(entry.path(), recordName, record)) << entry.path() << " was written damaged";
        records.push_back(record);
    }
    return records;
}

TState ReadState(const fs::path& saves, const char* recordName) {
    TState state;
    std::ifstream in(saves / "global.opt", std::ios::binary);
    state.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    CApplicationData data;
    state.dataReads = !state.data.empty() && data.ReadAppDataFromBytes(state.data, "global.opt") == 1;
    if (state.dataReads && data.m_Profiles.count > 0) {
        TUserProfile& ada = *data.m_Profiles.data[0];
        state.coins = ada.m_nCoins;
        state.hensPaid = ada.GetNumFarmObjectPurchased(CommonString("yard1"), CommonString("bird1"));
        state.rounds = ada.m_nRoundsStarted;
    }
    state.recordReads = ReadRecord(saves / "saveresume.dat", recordName, state.record);
    state.hensKept = ObjectsIn(state.record, "bird1");
    return state;
}

// The failed checks of the running test so far.
int FailureCount() {
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int n = 0;
    for (int i = 0; i < result->total_part_count(); ++i) n += result->GetTestPartResult(i).failed() ? 1 : 0;
    return n;
}

struct TOp {
    long index;
    std::string what;  // "<operation> <path>"
};

std::vector<TOp> ReadOps(const fs::path& log) {
    std::vector<TOp> ops;
    std::ifstream in(log);
    long n = 0;
    std::string rest;
    while (in >> n && std::getline(in, rest)) ops.push_back({n, rest.substr(rest.find_first_not_of(' '))});
    return ops;
}

bool Is(const TOp& op, const char* operation, const char* file) {
    return op.what.starts_with(operation) && op.what.ends_with(file);
}

// One save of the record among the operations: where it begins (the record file's opening before
// its temporary file is written).
struct TSave {
    std::size_t first = 0;
};

// The last `count` saves of the player data: where each writes its temporary file.
std::vector<TSave> FindDataSaves(const std::vector<TOp>& ops, int count) {
    std::vector<TSave> saves;
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (Is(ops[i], "fopen-write", "/global.opt.tmp")) saves.push_back({i});
    if (static_cast<int>(saves.size()) < count) return {};
    return std::vector<TSave>(saves.end() - count, saves.end());
}

// The last `count` saves of the record.
std::vector<TSave> FindSaves(const std::vector<TOp>& ops, int count) {
    std::vector<std::size_t> temps;
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (Is(ops[i], "fopen-write", "/saveresume.dat2")) temps.push_back(i);
    if (static_cast<int>(temps.size()) < count) return {};
    std::vector<TSave> saves;
    for (std::size_t k = temps.size() - static_cast<std::size_t>(count); k < temps.size(); ++k) {
        TSave save{temps[k]};
        for (std::size_t i = temps[k]; i-- > 0;)
            if (Is(ops[i], "fopen-read", "/saveresume.dat")) {
                save.first = i;
                break;
            }
        saves.push_back(save);
    }
    return saves;
}

// The program with its notice watcher, on the runs' display, with the script; its output.
std::string Run(const fs::path& dir, const fs::path& saves, const std::string& scriptText, const std::string& extra,
                int frames, int* status) {
    const fs::path script = dir / "run.script";
    std::ofstream(script) << scriptText;
    return RunHeadless(COBBLE_TOUR_PATH, dir / "dumps", saves,
                       std::string(kDisplay) + " " + extra + " COBBLE_FRAMES=" + std::to_string(frames) +
                           " COBBLE_SCRIPT='" + script.string() + "'",
                       status);
}

// The shim's settings for a run that keeps every version of the save files in dir/kept.
std::string Keeping(const fs::path& dir) {
    fs::create_directories(dir / "kept");
    return " COBBLE_FAULT_KEEP='" + (dir / "kept").string() + "'";
}

// The settings that put the allocation shim (AllocFaultShim.cpp) beside the fault shim: the record
// buffers' allocation refused after the first `skip`, `times` of them (-1: every one).
std::string AllocShimEnv(long skip, long times) {
    return " LD_PRELOAD='" COBBLE_READ_FAULT_SHIM " " COBBLE_ALLOC_FAULT_SHIM "' COBBLE_FAULT_ALLOC_SIZE=" +
           std::to_string(kRecordRoom) + " COBBLE_FAULT_ALLOC_SKIP=" + std::to_string(skip) +
           " COBBLE_FAULT_ALLOC_TIMES=" + std::to_string(times);
}

// The system's words for each errno the shim injects.
const char* ReasonOf(const std::string& kind) {
    if (kind == "EIO") return "Input/output error";
    if (kind == "ENOSPC") return "No space left on device";
    if (kind == "EACCES") return "Permission denied";
    if (kind == "ALLOC") return "could not be saved: no memory for it";
    return nullptr;
}

// Whether the run told, on one line, a save file by name and the reason it failed.
bool ToldWithFileAndReason(const std::string& output, const char* reason) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const bool file =
            line.find("saveresume.dat") != std::string::npos || line.find("global.opt") != std::string::npos;
        if (file && reason != nullptr && line.find(reason) != std::string::npos) return true;
    }
    return false;
}

// A notice as the watcher saw it come into sight.
struct TNotice {
    int frame = 0;
    std::string title, text;
};

std::vector<TNotice> Notices(const std::string& output) {
    std::vector<TNotice> notices;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("notice: ", 0) != 0) continue;
        TNotice n;
        std::istringstream words(line.substr(8));
        words >> n.frame;
        std::string rest;
        std::getline(words, rest);
        const std::size_t bar = rest.find(" | ");
        n.title = rest.substr(rest.find_first_not_of(' '), bar == std::string::npos ? std::string::npos : bar - 1);
        n.text = bar == std::string::npos ? "" : rest.substr(bar + 3);
        notices.push_back(n);
    }
    return notices;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The purchases the payment service took money for in a run's output.
int PurchasesPaid(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    int paid = 0;
    while (std::getline(lines, line))
        if (line.starts_with("payment: purchase ") && line.ends_with(" paid; the store keeps it until the game finishes it"))
            ++paid;
    return paid;
}

// The notices of the saves still queued when a run's game went: never seen.
int UnseenNotices(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    int unseen = 0;
    while (std::getline(lines, line)) unseen += line.starts_with("unseen: ") ? 1 : 0;
    return unseen;
}

// A notice on the saves: one that something was not saved (or a trade cancelled for it), or that
// everything is on the disk again.
bool IsEverything(const TNotice& n) { return n.title == "Progress Saved" && n.text == "Everything is on the Disk!"; }
bool IsNotSaved(const TNotice& n) {
    return Contains(n.title, "Not Saved") || Contains(n.title, "Nothing Saved") || Contains(n.title, "Cancelled");
}
// Whether a notice that something was not saved names the player data, or the record of a yard
// or a round (a cancelled trade names both of its files; "Nothing Saved" names everything).
bool NamesProgress(const TNotice& n) {
    return IsNotSaved(n) && (Contains(n.title, "Progress") || Contains(n.title, "Nothing") ||
                             Contains(n.title, "Cancelled") || Contains(n.title, "Purchase"));
}
bool NamesRecord(const TNotice& n, bool yard) {
    return IsNotSaved(n) && (Contains(n.title, yard ? "Yard" : "Round") || Contains(n.title, "Nothing") ||
                             (yard && Contains(n.title, "Cancelled")));
}

// One fault's outcome.
struct TOutcome {
    std::string fault;
    bool whole = true;         // every record one a save writes, whole; the player data reads
    bool newState = false;     // both files as the clean run left them
    bool cancelled = false;    // the run told a trade cancelled
    bool differs = false;      // a file differs from what the game holds
    bool toldNaming = false;   // ... and a notice named each file that differs
    bool unreadableTold = false;  // the records could not be read in the run, and the player was told
    bool everythingWhileDiffering = false;
    bool worse = false;        // the player holds less than before and after some trade
    bool told = false;         // stderr names the file and the reason
    int unseen = 0;            // notices of the saves the player never saw
    // Money: coins paid for, kept after the restart, and whether "... Coins added!" showed.
    int coinsPaid = 0, coinsKept = 0;
    bool coinsShown = false;
    bool endedBySignals = false;  // the run ended by the second signal, after its exit's saves
    std::string why;           // what broke, for the failure message
};

class CSweep {
public:
    explicit CSweep(TScenario scenario) : m_Scenario(std::move(scenario)) {}

    // The clean run and the references: every record a save of the scenario writes (every version
    // the clean run wrote and those of the run whose trade was cancelled) and the files each ends
    // with. False (the test told why) when the scenario did not do what it is for.
    bool Prepare() {
        const int failures = FailureCount();
        const fs::path dir = m_Root.root / "clean";
        const fs::path saves = dir / "saves";
        Seed(saves);
        int status = -1;
        const std::string out =
            Run(dir, saves, m_Scenario.script,
                FaultShimEnv(saves) + " COBBLE_FAULT_LOG='" + (dir / "ops.log").string() + "'" + Keeping(dir), 2000,
                &status);
        EXPECT_EQ(status, 0) << out;
        m_New = ReadState(saves, m_Scenario.record);
        const bool keepsRecord = *m_Scenario.record != '\0';
        EXPECT_TRUE(!keepsRecord || !m_New.record.empty()) << m_Scenario.name << ": the clean run kept no record\n"
                                                             << out;
        const std::vector<TNotice> notices = Notices(out);
        EXPECT_TRUE(std::none_of(notices.begin(), notices.end(),
                                 [](const TNotice& n) { return IsNotSaved(n) || IsEverything(n); }))
            << m_Scenario.name << ": the clean run showed a notice of the saves\n"
            << out;
        EXPECT_EQ(PurchasesPaid(out) * m_Scenario.pouchCoins, m_Scenario.pouchCoins) << "the pouch is paid once";
        if (status != 0 || (keepsRecord && m_New.record.empty())) return false;
        if (!m_Scenario.consistent.empty()) {
            const TWorth end = m_New.Worth(m_Scenario.objects);
            const TWorth& planned = m_Scenario.consistent.back();
            EXPECT_TRUE(Same(end, planned))
                << m_Scenario.name << ": the clean run ends with " << Describe(end) << ", not " << Describe(planned)
                << "\n"
                << out;
            if (!Same(end, planned)) return false;
        }
        if (m_Scenario.roundResumes && !RoundResumes(saves)) return false;
        m_Ops = ReadOps(dir / "ops.log");
        m_Saves = FindSaves(m_Ops, m_Scenario.saves);
        m_DataSaves = FindDataSaves(m_Ops, m_Scenario.dataSaves);
        EXPECT_EQ(static_cast<int>(m_Saves.size()), m_Scenario.saves) << "the saves are not in the operations\n" << out;
        EXPECT_EQ(static_cast<int>(m_DataSaves.size()), m_Scenario.dataSaves) << "the player data's saves\n" << out;
        if (static_cast<int>(m_Saves.size()) != m_Scenario.saves ||
            static_cast<int>(m_DataSaves.size()) != m_Scenario.dataSaves)
            return false;
        m_RecordSaves = 0;
        for (const TOp& op : m_Ops) m_RecordSaves += Is(op, "fopen-write", "/saveresume.dat2") ? 1 : 0;
        m_Records = KeptRecords(dir / "kept", m_Scenario.record);
        m_Records.emplace_back();  // none yet: the seeded folder has no records
        if (m_Scenario.cancelNotice != nullptr && !Cancelled()) return false;
        std::printf("[ sweep    ] %s: %zu operations over %d saves, %zu records a save may leave\n", m_Scenario.name,
                    Ops().size(), m_Scenario.saves, m_Records.size());
        return FailureCount() == failures;
    }

    // The operations swept: from the first swept save's beginning to the end of the run.
    std::vector<TOp> Ops() const {
        std::size_t first = m_Ops.size();
        if (!m_Saves.empty()) first = std::min(first, m_Saves.front().first);
        if (!m_DataSaves.empty()) first = std::min(first, m_DataSaves.front().first);
        return std::vector<TOp>(m_Ops.begin() + static_cast<std::ptrdiff_t>(first), m_Ops.end());
    }
    // The operations of the exit's saves: from the beginning of the record's last save, or of the
    // player data's, to the end of the run.
    std::vector<TOp> ExitOps() const {
        std::size_t first = m_Ops.size();
        if (m_Scenario.exitSavesRecord && !m_Saves.empty()) first = m_Saves.back().first;
        if (!m_Scenario.exitSavesRecord) {
            const std::vector<TSave> last = FindDataSaves(m_Ops, 1);
            if (!last.empty()) first = last.front().first;
        }
        return std::vector<TOp>(m_Ops.begin() + static_cast<std::ptrdiff_t>(first), m_Ops.end());
    }
    // The record saves of the clean run (each makes a record in a buffer of its own), and the
    // record saves swept among them: the last m_Scenario.saves.
    int RecordSaves() const { return m_RecordSaves; }
    // The first operation of that kind on that file at or after the beginning of save k; with
    // `before`, the last one before it.
    // A scenario that keeps no record counts the player data's saves.
    const TOp* Find(std::size_t k, const char* operation, const char* file, bool before = false) const {
        const std::vector<TSave>& saves = m_Saves.empty() ? m_DataSaves : m_Saves;
        if (k >= saves.size()) return nullptr;
        if (before) {
            for (std::size_t i = saves[k].first; i-- > 0;)
                if (Is(m_Ops[i], operation, file)) return &m_Ops[i];
            return nullptr;
        }
        for (std::size_t i = saves[k].first; i < m_Ops.size(); ++i)
            if (Is(m_Ops[i], operation, file)) return &m_Ops[i];
        return nullptr;
    }
    // A lasting fault of that kind from the operation `from` on: every write of the folder failing
    // (the disk full: "fwrite") or every file made in it ("fopen-write": the folder read-only), to
    // the end of the run or for `times` of them.
    TFault Lasting(const TOp& from, const char* kind, const char* operation, long times) const {
        TFault f = TFault::Once(from.index, from.what, kind);
        f.match = operation;
        f.times = times;
        for (const TOp& op : m_Ops) {
            if (op.index >= from.index) break;
            if (op.what.starts_with(std::string(operation) + " ")) ++f.skip;
        }
        return f;
    }
    // Every save's first file made in the swept operations: where lasting faults begin.
    std::vector<TOp> SaveBeginnings() const {
        std::vector<TOp> beginnings;
        for (const TOp& op : Ops())
            if (op.what.starts_with("fopen-write ")) beginnings.push_back(op);
        return beginnings;
    }
    const TScenario& Scenario() const { return m_Scenario; }

    TOutcome Fault(const TFault& fault, int slot) {
        TOutcome o;
        o.fault = m_Scenario.name + std::string(": ") + fault.Name();
        const fs::path dir = m_Root.root / ("run" + std::to_string(slot));
        fs::remove_all(dir);
        const fs::path saves = dir / "saves";
        Seed(saves);
        const std::string shim =
            fault.Alloc()     ? AllocShimEnv(fault.skip, fault.times)
            : fault.Lasting() ? " COBBLE_FAULT_MATCH='" + fault.match + " " + saves.string() +
                                    "/' COBBLE_FAULT_SKIP=" + std::to_string(fault.skip) +
                                    " COBBLE_FAULT_TIMES=" + std::to_string(fault.times)
                              : " COBBLE_FAULT_AT=" + std::to_string(fault.at);
        int status = -1;
        const std::string out =
            Run(dir, saves, m_Scenario.script,
                FaultShimEnv(saves) + shim + (fault.Alloc() ? "" : " COBBLE_FAULT_KIND=" + fault.kind), 2000, &status);
        o.told = ToldWithFileAndReason(out, ReasonOf(fault.kind));
        o.unseen = UnseenNotices(out);
        // The next start: it deals with what the fault left (the payment service hands it what it
        // was paid for and not finished), then stops.
        int again = -1;
        const std::string next = Run(dir, saves, "", "", m_Scenario.restartFrames, &again);
        const TState s = ReadState(saves, m_Scenario.record);
        // A record the exit could not make (no memory for it) is made again as the game ends, from
        // the yard as it is then: its birds walked on under the exit's notices, so its bytes are
        // none a clean save wrote, but it holds what the clean run's last record holds.
        const bool remadeAtEnd = fault.Alloc() && Contains(out, "what the exit could not save is on the disk now") &&
                                 Same(s.Worth(m_Scenario.objects), m_New.Worth(m_Scenario.objects));
        const bool recordKnown =
            remadeAtEnd || std::find(m_Records.begin(), m_Records.end(), s.record) != m_Records.end();
        // Two signals end the run by the second (SIGHUP, as the shell reports it) once the exit's
        // saves are made.
        o.endedBySignals = fault.Signals() && status == 128 + 1;
        const bool ended = fault.Kill() || status == 0 || o.endedBySignals;
        o.whole = s.dataReads && s.recordReads && recordKnown && again == 0 && ended;
        if (!o.whole)
            o.why = "records or player data not whole (data reads " + std::to_string(s.dataReads) + ", file reads " +
                    std::to_string(s.recordReads) + ", a record a save writes " + std::to_string(recordKnown) +
                    ", status " + std::to_string(status) + ", restart status " + std::to_string(again) + ")\n" + out +
                    next;
        o.newState = s.record == m_New.record && s.data == m_New.data;

        // Money: the coins the player paid for are the coins kept, once, after the next start.
        if (m_Scenario.pouchCoins > 0) {
            o.coinsPaid = (PurchasesPaid(out) + PurchasesPaid(next)) * m_Scenario.pouchCoins;
            o.coinsKept = s.coins - kSeedCoins;
            o.coinsShown = Contains(out, (" " + std::to_string(m_Scenario.pouchCoins) + " Coins added!").c_str());
            if (o.coinsKept != o.coinsPaid)
                o.why += "coins paid for " + std::to_string(o.coinsPaid) + ", kept " + std::to_string(o.coinsKept) +
                         "\n" + out + next;
        }
        if (o.unseen > 0) o.why += "notices of the saves never seen\n" + out;
        // However the run ended, the player holds at least what they held before or after a trade.
        if (!m_Scenario.consistent.empty()) {
            const TWorth worth = s.Worth(m_Scenario.objects);
            o.worse = std::none_of(m_Scenario.consistent.begin(), m_Scenario.consistent.end(),
                                   [&worth](const TWorth& held) { return Dominates(worth, held); });
            if (o.worse) o.why += "the player was left with " + Describe(worth) + "\n" + out + next;
        }
        if (fault.Kill()) return o;
        // Two signals never cut the exit's saves: the files are the clean run's.
        if (fault.Signals()) {
            o.newState = o.newState && o.endedBySignals;
            if (!o.newState)
                o.why += "two signals at " + fault.what + " (status " + std::to_string(status) +
                         ") left other files than the clean run's\n" + out + next;
            return o;
        }

        // What the game holds at the end: the clean run's files, or the cancelled trade's.
        const std::vector<TNotice> notices = Notices(out);
        const bool undone = m_Scenario.cancelNotice != nullptr && Contains(out, " is undone: ");
        // A purchase paid with money that was not begun (the player data could not be saved before
        // it; the shop said so) leaves the game with the coins from before it, as a cancelled trade.
        const bool notBegun = m_Scenario.pouchCoins > 0 && Contains(out, " is not begun: ");
        o.cancelled = undone || notBegun;
        const TState& held = undone ? m_Cancelled : m_New;
        // A yard left while its record could not be made opens again as the disk holds it (the
        // player was told it was not saved): the trade the script then asks for may find nothing
        // to trade, and its dialog, as the watcher saw, never opened. The game then holds the
        // coins from before the trade, and the player data is judged by them.
        const bool tradeNotAsked = m_Scenario.tradeDialog != nullptr && !Contains(out, m_Scenario.tradeDialog);
        const int coinsBeforeTrade = m_Scenario.consistent.size() >= 2
                                         ? m_Scenario.consistent[m_Scenario.consistent.size() - 2].coins
                                         : -1;
        const bool dataDiffers = tradeNotAsked || notBegun ? s.coins != coinsBeforeTrade : s.data != held.data;
        const bool recordDiffers = s.record != held.record;
        const bool yard = std::string(m_Scenario.record).starts_with("yard_");
        o.differs = dataDiffers || recordDiffers;
        const bool progressNamed = std::any_of(notices.begin(), notices.end(), NamesProgress);
        const bool recordNamed =
            std::any_of(notices.begin(), notices.end(), [yard](const TNotice& n) { return NamesRecord(n, yard); });
        // A records file that could not be read in this run is told as such as soon as a screen
        // meets it: the yard or round the player then sees is not the one saved, and what the
        // script does in it (the trade) may not happen, so what the game holds is not the clean
        // run's. That notice is the word on the record, and on the player data when none of its
        // saves failed; nothing may be worse or cut for it (judged below).
        o.unreadableTold = std::any_of(notices.begin(), notices.end(),
                                       [](const TNotice& n) { return n.title == "Yards & Rounds Unreadable!"; });
        const bool dataSaveFailed = Contains(out, "global.opt: could not be saved");
        o.toldNaming = (!dataDiffers || progressNamed || (o.unreadableTold && !dataSaveFailed)) &&
                       (!recordDiffers || recordNamed || o.unreadableTold);
        if (o.differs && !o.toldNaming)
            o.why += std::string("the ") + (dataDiffers ? "player data" : "") +
                     (dataDiffers && recordDiffers ? " and the " : "") + (recordDiffers ? "record" : "") +
                     " differ from what the game holds, and no notice named " +
                     (dataDiffers && !progressNamed ? "the progress" : "the record") + "\n" + out + next;
        // The last word on the saves the player read.
        const TNotice* last = nullptr;
        for (const TNotice& n : notices)
            if (IsEverything(n) || IsNotSaved(n)) last = &n;
        o.everythingWhileDiffering = o.differs && last != nullptr && IsEverything(*last);
        if (o.everythingWhileDiffering)
            o.why += "\"Everything is on the Disk!\" was the last word while a file differs\n" + out + next;
        if (!o.newState && !o.cancelled && !o.told)
            o.why += std::string("a lost save was not told with its file and \"") + ReasonOf(fault.kind) + "\"\n" + out;
        return o;
    }

private:
    // A run whose trade could not be kept, its reference fault failing it: its records and its
    // files are what the game holds after a cancelled trade.
    bool Cancelled() {
        const TOp* op = Find(static_cast<std::size_t>(m_Scenario.cancelSave), m_Scenario.cancelOperation,
                             m_Scenario.cancelFile, m_Scenario.cancelBefore);
        EXPECT_NE(op, nullptr);
        if (op == nullptr) return false;
        const fs::path dir = m_Root.root / "cancelled";
        Seed(dir / "saves");
        int status = -1;
        const std::string out = Run(dir, dir / "saves", m_Scenario.script,
                                    FaultShimEnv(dir / "saves") + " COBBLE_FAULT_AT=" + std::to_string(op->index) +
                                        " COBBLE_FAULT_KIND=EIO" + Keeping(dir),
                                    2000, &status);
        EXPECT_EQ(status, 0) << out;
        const std::vector<TNotice> notices = Notices(out);
        const bool told = std::any_of(notices.begin(), notices.end(),
                                      [this](const TNotice& n) { return n.title == m_Scenario.cancelNotice; });
        EXPECT_TRUE(told) << m_Scenario.name << ": the trade the reference fault fails is told cancelled\n" << out;
        m_Cancelled = ReadState(dir / "saves", m_Scenario.record);
        // A cancelled trade leaves the player as before it: the next to last of the states held.
        const TWorth worth = m_Cancelled.Worth(m_Scenario.objects);
        const TWorth& before = m_Scenario.consistent[m_Scenario.consistent.size() - 2];
        const bool asBefore = Same(worth, before);
        EXPECT_TRUE(asBefore) << "a cancelled trade leaves " << Describe(worth) << ", not " << Describe(before) << "\n"
                              << out;
        for (Bytes& record : KeptRecords(dir / "kept", m_Scenario.record)) m_Records.push_back(std::move(record));
        return status == 0 && told && asBefore;
    }
    // The clean run's round is offered again and resumed: no second round is started.
    bool RoundResumes(const fs::path& cleanSaves) {
        const fs::path dir = m_Root.root / "resumed";
        fs::create_directories(dir);
        fs::copy(cleanSaves, dir / "saves", fs::copy_options::recursive);
        int status = -1;
        const std::string out = Run(dir, dir / "saves", ResumeTheRound(), "", 2000, &status);
        const TState s = ReadState(dir / "saves", m_Scenario.record);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(m_New.rounds, 1) << "the clean run started its round";
        EXPECT_EQ(s.rounds, 1) << "the kept round was not resumed: a new one started\n" << out;
        EXPECT_FALSE(s.record.empty()) << "the resumed round is kept again at the exit\n" << out;
        return status == 0 && s.rounds == 1 && m_New.rounds == 1;
    }

    TScenario m_Scenario;
    CScratchDir m_Root;
    TState m_New;                  // after the clean run
    TState m_Cancelled;            // after the run whose trade was cancelled
    std::vector<Bytes> m_Records;  // the records a save of the scenario may leave
    std::vector<TOp> m_Ops;        // every operation of the clean run
    std::vector<TSave> m_Saves;    // the saves swept
    std::vector<TSave> m_DataSaves;
    int m_RecordSaves = 0;         // every record save of the clean run
};

void Expect(const TOutcome& o) { EXPECT_TRUE(o.why.empty()) << o.fault << ": " << o.why; }

// Runs `run(i, slot)` for every i below `count` on `workers` runs at once, each worker in a slot
// of its own.
void RunEach(std::size_t count, int workers, const std::function<void(std::size_t, int)>& run) {
    std::vector<std::future<void>> running;
    std::size_t next = 0;
    std::mutex lock;
    for (int w = 0; w < workers; ++w)
        running.push_back(std::async(std::launch::async, [&, w] {
            for (;;) {
                std::size_t i;
                {
                    std::lock_guard<std::mutex> hold(lock);
                    if (next >= count) return;
                    i = next++;
                }
                run(i, w);
            }
        }));
    for (auto& r : running) r.get();
}

// Runs the faults on `workers` runs at once; the outcomes in the faults' order.
std::vector<TOutcome> RunFaults(CSweep& sweep, const std::vector<TFault>& faults, int workers) {
    std::vector<TOutcome> outcomes(faults.size());
    RunEach(faults.size(), workers, [&](std::size_t i, int w) { outcomes[i] = sweep.Fault(faults[i], w); });
    return outcomes;
}

int Workers(int fallback) {
    const char* jobs = std::getenv("COBBLE_SWEEP_JOBS");
    return std::max(1, jobs != nullptr ? std::atoi(jobs) : fallback);
}

// A fault picked for the short form: on the first operation of that kind on that file at or after
// the beginning of save k (before it, with `before`), once or lasting; and whether it leaves files
// that differ from what the game holds (and so must be told).
struct TPick {
    int save;
    const char* operation;
    const char* file;
    const char* kind;
    bool before = false;
    const char* lasting = nullptr;  // "fwrite" or "fopen-write": a lasting fault from there
    long times = 1000;
    bool differs = false;
};

std::vector<TFault> Picked(const CSweep& sweep, const std::vector<TPick>& picks) {
    std::vector<TFault> faults;
    for (const TPick& pick : picks) {
        const TOp* op = sweep.Find(static_cast<std::size_t>(pick.save), pick.operation, pick.file, pick.before);
        EXPECT_NE(op, nullptr) << pick.operation << " " << pick.file;
        if (op == nullptr) continue;
        faults.push_back(pick.lasting != nullptr ? sweep.Lasting(*op, pick.kind, pick.lasting, pick.times)
                                                 : TFault::Once(op->index, op->what, pick.kind));
    }
    return faults;
}

// The short form, part one: the round kept at the exit and the hen's purchase, one operation of
// each failed with each errno, and a kill between the hen's two renames, where the hen is in the
// yard unpaid: the player holds both.
TEST(SaveFaultSweep, AFewOperationsOfEachSaveWithEachErrnoAndAKill) {
    const std::vector<TPick> round = {{0, "fopen-write", "/saveresume.dat2", "EIO"},
                                      {0, "fwrite", "/global.opt.tmp", "ENOSPC"},
                                      {0, "rename", "/saveresume.dat", "EACCES"}};
    const std::vector<TPick> yard = {{0, "fwrite", "/saveresume.dat2", "EIO"},
                                     {1, "fopen-write", "/saveresume.dat2", "ENOSPC"},
                                     {1, "rename", "/global.opt", "EACCES"},
                                     {0, "fopen-write", "/global.opt.tmp", "KILL"}};
    for (const auto& [scenario, picks] : {std::pair{RoundSuspended(), round}, std::pair{YardPurchase(), yard}}) {
        SCOPED_TRACE(scenario.name);
        CSweep sweep(scenario);
        if (!sweep.Prepare()) continue;
        const std::vector<TOutcome> outcomes = RunFaults(sweep, Picked(sweep, picks), Workers(3));
        ASSERT_EQ(outcomes.size(), picks.size());
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            Expect(outcomes[i]);
            if (std::string(picks[i].kind) != "KILL") {
                EXPECT_FALSE(outcomes[i].differs) << outcomes[i].fault;
            }
        }
        if (scenario.cancelNotice != nullptr && !outcomes.empty()) {
            EXPECT_TRUE(outcomes.front().cancelled) << "the hen whose record could not be written was refused";
        }
    }
}

// The short form, part two: the round left through the pause under a full disk from the pause on,
// never freed; the bush moved and sold under a full disk from the yard's way out until two writes
// have failed, a read-only folder from there on, and a kill between the sale's two renames, where
// the bush is still in the yard and paid for: the player holds both; the yard's record failing to
// read as the yard opens again, told then. What a fault to the end loses is told; what the game
// keeps trying gets onto the disk once it can.
TEST(SaveFaultSweep, LastingFaultsAtThePauseTheYardsWayOutAndASale) {
    const std::vector<TPick> round = {{0, "fopen-write", "/saveresume.dat2", "ENOSPC", false, "fwrite", 1000, true}};
    const std::vector<TPick> yard = {{0, "fopen-write", "/saveresume.dat2", "ENOSPC", false, "fwrite", 2},
                                     {1, "fopen-read", "/saveresume.dat", "KILL"},
                                     {1, "fopen-read", "/saveresume.dat", "EIO", true, nullptr, 1000, true},
                                     {0, "fopen-write", "/saveresume.dat2", "EACCES", false, "fopen-write", 1000, true}};
    for (const auto& [scenario, picks] : {std::pair{RoundPaused(), round}, std::pair{YardMoveAndSale(), yard}}) {
        SCOPED_TRACE(scenario.name);
        CSweep sweep(scenario);
        if (!sweep.Prepare()) continue;
        const std::vector<TOutcome> outcomes = RunFaults(sweep, Picked(sweep, picks), Workers(3));
        ASSERT_EQ(outcomes.size(), picks.size());
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            Expect(outcomes[i]);
            if (std::string(picks[i].kind) != "KILL") {
                EXPECT_EQ(outcomes[i].differs, picks[i].differs) << outcomes[i].fault;
            }
            // The yard read again after its way out, failing: the empty yard is told as it opens.
            if (std::string(picks[i].operation) == "fopen-read" && std::string(picks[i].kind) == "EIO") {
                EXPECT_TRUE(outcomes[i].unreadableTold) << outcomes[i].fault;
            }
        }
    }
}

// The short form, part three: a pouch of coins paid for with money. A disk full from before the
// purchase to the exit: no money is asked, and the shop says why. Killed between the coins' save
// and the payment's finish, or a disk that fills once the purchase began and stays full to the
// exit: the coins come once, by the next start at the latest. In every run the coins paid for are
// the coins kept.
TEST(SaveFaultSweep, APouchPaidWithMoneyIsKeptOnceWhateverTheDisk) {
    COBBLE_LEFT_TO_THE_RELEASE_TREE("the release tree runs it; the sanitizers meet its code in the game's own suites");
    const std::vector<TPick> picks = {{0, "fopen-write", "/global.opt.tmp", "ENOSPC", false, "fwrite", 1000, false},
                                      {1, "rename", "/global.opt", "KILL"},
                                      {1, "fopen-write", "/global.opt.tmp", "ENOSPC", false, "fwrite", 1000, true}};
    CSweep sweep(CoinPouch());
    ASSERT_TRUE(sweep.Prepare());
    const std::vector<TOutcome> outcomes = RunFaults(sweep, Picked(sweep, picks), Workers(3));
    ASSERT_EQ(outcomes.size(), picks.size());
    for (const TOutcome& o : outcomes) Expect(o);
    EXPECT_EQ(outcomes[0].coinsPaid, 0) << "no money asked while the player data cannot be saved";
    EXPECT_EQ(outcomes[1].coinsPaid, kPouchCoins);
    EXPECT_EQ(outcomes[2].coinsPaid, kPouchCoins);
    EXPECT_TRUE(outcomes[2].coinsShown) << "shown in the run, kept by the next start";
}

// The short form, part four: the round kept at the exit when the buffer of its record cannot be
// had (once: the end's try keeps it; for good: told), and two termination signals as the exit's
// saves write the record and the player data: the run ends by them with the clean run's files.
TEST(SaveFaultSweep, NoMemoryForTheExitsRecordAndTwoSignalsAtTheExit) {
    COBBLE_LEFT_TO_THE_RELEASE_TREE("the release tree runs it (a sanitizer's allocator does not take the allocation shim)");
    CSweep sweep(RoundSuspended());
    ASSERT_TRUE(sweep.Prepare());
    std::vector<TFault> faults;
    for (const TOp& op : sweep.ExitOps())
        if (Is(op, "rename", "/saveresume.dat") || Is(op, "rename", "/global.opt"))
            faults.push_back(TFault::Once(op.index, op.what, "SIGNALS"));
    ASSERT_EQ(faults.size(), 2u);
    faults.push_back(TFault::NoMemory(sweep.RecordSaves() - 1, false));
    faults.push_back(TFault::NoMemory(sweep.RecordSaves() - 1, true));
    const std::vector<TOutcome> outcomes = RunFaults(sweep, faults, Workers(3));
    ASSERT_EQ(outcomes.size(), faults.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        Expect(outcomes[i]);
        if (faults[i].Signals()) {
            EXPECT_TRUE(outcomes[i].endedBySignals) << outcomes[i].fault;
        }
        if (faults[i].Alloc()) {
            EXPECT_EQ(outcomes[i].differs, faults[i].times < 0) << outcomes[i].fault;
        }
    }
}

// Every record of a record file, as the hand-made layout takes them; empty when it does not open.
std::vector<THandRecord> AllRecords(const fs::path& path) {
    CFakeFileHost host;
    CQuorvanMultiRecordFile file(&host);
    std::vector<THandRecord> records;
    if (file.OpenMultiRecordFile(path.string().c_str(), nullptr) == 1) {
        for (int i = 0; file.recordSet != nullptr && i < file.recordSet->count; ++i) {
            const QuorvanRecordInfo* r = file.recordSet->records[i];
            int size = 0;
            unsigned char* bytes = file.recordSet->ReadRecordData(i, &size);
            if (bytes != nullptr)
                records.push_back({r->id, r->name.GetDataConst(),
                                   std::string(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(size))});
            std::free(bytes);
        }
    }
    file.CloseWithoutSaving();
    return records;
}

// Run, for a test body (where gtest's own Run() hides it).
std::string RunOnce(const fs::path& dir, const fs::path& saves, const std::string& script, const std::string& extra,
                    int frames, int* status) {
    return Run(dir, saves, script, extra, frames, status);
}

// A saveresume.dat damaged after its first two records (a round kept and a yard with a hen bought
// in it): the start's first save keeps it aside and writes the two in its place, and the rename of
// that new file fails once (EIO, ENOSPC). Nothing that read whole is lost: after the next start the
// round resumes and the hen is in its yard, paid for, as after a start without the fault, and what
// was said matches what the disk held.
TEST(SaveFaultSweep, ARenameThatFailsAfterADamagedFileWentAsideLosesNothing) {
    CScratchDir root;
    const fs::path base = root.root / "base";
    Seed(base / "saves");
    int status = -1;
    std::string out = RunOnce(base, base / "saves", RoundSuspended().script, "", 2000, &status);
    ASSERT_EQ(status, 0) << out;
    out = RunOnce(base, base / "saves", YardPurchase().script, "", 2000, &status);
    ASSERT_EQ(status, 0) << out;
    std::vector<THandRecord> records = AllRecords(base / "saves" / "saveresume.dat");
    ASSERT_EQ(records.size(), 2u) << "a round and a yard";
    records.push_back({77, "junk", "never read whole"});
    Bytes damaged = HandRecordFile(records);
    const std::uint32_t past = static_cast<std::uint32_t>(damaged.size()) + 1000;
    for (int i = 0; i < 4; ++i) damaged[4 + 8 * 2 + 4 + i] = static_cast<std::uint8_t>(past >> (8 * i));

    std::map<std::string, Bytes> after;  // saveresume.dat after the restart, per fault
    for (const char* kind : {"none", "EIO", "ENOSPC"}) {
        SCOPED_TRACE(kind);
        const fs::path dir = root.root / kind;
        const fs::path saves = dir / "saves";
        fs::create_directories(saves);
        fs::copy_file(base / "saves" / "global.opt", saves / "global.opt");
        std::ofstream(saves / "saveresume.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
        // The renames onto names that begin with saveresume.dat: the damaged file's move aside
        // passes, the new file's rename into place fails.
        const std::string fault = std::string(kind) == "none"
                                      ? std::string()
                                      : FaultShimEnv(saves) + " COBBLE_FAULT_MATCH='rename " +
                                            (saves / "saveresume.dat").string() +
                                            "' COBBLE_FAULT_SKIP=1 COBBLE_FAULT_TIMES=1 COBBLE_FAULT_KIND=" + kind;
        const std::string first = RunOnce(dir, saves, "", fault, 5, &status);
        EXPECT_EQ(status, 0) << first;
        if (!fault.empty()) {
            EXPECT_NE(first.find("saveresume.dat2 could not be renamed into place (" + std::string(ReasonOf(kind)) +
                                 "); the damaged file is back under its name"),
                      std::string::npos)
                << first;
            EXPECT_EQ(first.find("the one from before"), std::string::npos) << first;
            EXPECT_EQ(AllRecords(saves / "saveresume.dat").size(), 2u)
                << "the damaged file, with its two whole records";
        }
        const std::string next = RunOnce(dir, saves, ResumeTheRound(), "", 2000, &status);
        EXPECT_EQ(status, 0) << next;
        const TState s = ReadState(saves, "yard_yard1");
        EXPECT_EQ(s.rounds, 1) << "the kept round resumed, no new one\n" << next;
        EXPECT_EQ(s.hensKept, 1) << "the hen in its yard\n" << first << next;
        EXPECT_EQ(s.hensPaid, 1);
        EXPECT_EQ(s.coins, kSeedCoins - kHenPrice);
        std::ifstream in(saves / "saveresume.dat", std::ios::binary);
        after[kind] = Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(after["EIO"], after["none"]) << "the records a start without the fault keeps";
    EXPECT_EQ(after["ENOSPC"], after["none"]);
}

// Damaged player data whose move aside is refused (EACCES) at the save after the start and at the
// exit's: the end's one more try is what keeps it aside and saves, or is refused a third time. What
// that try did is seen before the game goes, and is what the disk holds: the file kept aside and
// "Everything is on the Disk!" last, or the exit's "Progress Not Saved at Exit!" last and the
// damaged file as it was.
TEST(SaveFaultSweep, WhatTheEndsOneMoreTryDidIsSeenBeforeTheGameGoes) {
    CScratchDir root;
    const fs::path base = root.root / "base" / "saves";
    Seed(base);
    Bytes damaged = ReadFileBytes(base / "global.opt");
    ASSERT_GT(damaged.size(), 3u);
    damaged.resize(damaged.size() - 3);
    const struct {
        int refused;  // moves aside refused
        bool endKeepsIt;
    } cases[] = {{2, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        const fs::path dir = root.root / ("refused-" + std::to_string(c.refused));
        const fs::path saves = dir / "saves";
        fs::create_directories(saves);
        std::ofstream(saves / "global.opt", std::ios::binary)
            .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
        int status = -1;
        const std::string out =
            RunOnce(dir, saves, "",
                    FaultShimEnv(saves) + " COBBLE_FAULT_MATCH='rename " + (saves / "global.opt.damaged.1").string() +
                        "' COBBLE_FAULT_TIMES=" + std::to_string(c.refused) + " COBBLE_FAULT_KIND=EACCES",
                    400, &status);
        EXPECT_EQ(status, 0) << out;
        // The premise: the exit could not save, and the end's try could or could not.
        ASSERT_NE(out.find("game: the exit could not save the player data"), std::string::npos) << out;
        ASSERT_EQ(out.find("game: what the exit could not save is on the disk now") != std::string::npos,
                  c.endKeepsIt)
            << out;
        const std::vector<TNotice> notices = Notices(out);
        std::vector<std::string> fromTheExit;  // what was seen from the exit's notice on
        for (const TNotice& n : notices)
            if (!fromTheExit.empty() || n.title == "Progress Not Saved at Exit!")
                fromTheExit.push_back(n.title + " | " + n.text);
        const std::vector<std::string> expected =
            c.endKeepsIt ? std::vector<std::string>{"Progress Not Saved at Exit! | Save Folder Not Writable!",
                                                    "Damaged Progress Kept | In global.opt.damaged.1",
                                                    "Progress Saved | Everything is on the Disk!"}
                         : std::vector<std::string>{"Progress Not Saved at Exit! | Save Folder Not Writable!"};
        EXPECT_EQ(fromTheExit, expected) << out;
        EXPECT_EQ(UnseenNotices(out), 0) << out;
        // The disk: the damaged file kept aside byte for byte and new player data in its place, or
        // the damaged file where it was and nothing beside it.
        const Bytes now = ReadFileBytes(saves / "global.opt");
        if (c.endKeepsIt) {
            EXPECT_EQ(ReadFileBytes(saves / "global.opt.damaged.1"), damaged);
            CApplicationData data;
            EXPECT_EQ(data.ReadAppDataFromBytes(now, "global.opt"), 1) << "new player data in its place";
        } else {
            EXPECT_EQ(now, damaged);
            EXPECT_FALSE(fs::exists(saves / "global.opt.damaged.1"));
        }
    }
}

// The cases of failed saves as a player meets them, on the real program, each checked by what it
// showed and what the files held after a restart; with COBBLE_SAVE_SHOW=<folder> only, where the
// pictures of each notice as it shows and notes.txt (the notices, what stderr said of the saves, the
// files after the restart) are written. The disk-full cases run on a full tmpfs (CSmallDisk,
// which takes root; they are left out otherwise, and the notes say why).
//
// A tmpfs of `size` mounted on the folder `at` for as long as the object lives: a disk that can be
// filled. Mounting takes root; when it cannot be had, Mounted() is false and Why() holds what mount
// said, and the notes given are told the case `name` is left out and why. The destructor unmounts
// it, also when a fatal failure or an exception leaves the case early, so no case leaves a mount
// behind in a scratch folder.
class CSmallDisk {
public:
    CSmallDisk(fs::path at, const std::string& name, std::ostream& notes, const std::string& size = "256k")
        : m_At(std::move(at)) {
        std::error_code error;
        fs::create_directories(m_At, error);
        int status = -1;
        m_Why = error ? "the folder could not be made: " + error.message()
                      : RunCommand("mount -t tmpfs -o size=" + size + " tmpfs '" + m_At.string() + "' 2>&1", &status);
        m_Mounted = !error && status == 0;
        if (m_Mounted) {
            m_Why.clear();
        } else {
            // mount's first line says it; the rest points at dmesg.
            m_Why = m_Why.substr(0, m_Why.find('\n'));
            if (m_Why.empty()) m_Why = "mount ended with status " + std::to_string(status);
            notes << "== " << name << ": no tmpfs could be mounted on " << m_At.string() << " (" << m_Why
                  << "); left out\n";
            std::printf("[ left out ] %s: no tmpfs could be mounted (%s)\n", name.c_str(), m_Why.c_str());
        }
    }
    ~CSmallDisk() {
        if (!m_Mounted) return;
        int status = -1;
        const std::string said = RunCommand("umount '" + m_At.string() + "' 2>&1", &status);
        if (status == 0) return;
        // Still busy (a program of the case left running): detached now, gone once it ends.
        ADD_FAILURE() << "the tmpfs on " << m_At.string() << " did not unmount: " << said;
        (void)RunCommand("umount -l '" + m_At.string() + "' 2>&1", &status);
    }
    CSmallDisk(const CSmallDisk&) = delete;
    CSmallDisk& operator=(const CSmallDisk&) = delete;

    bool Mounted() const { return m_Mounted; }
    const std::string& Why() const { return m_Why; }

private:
    fs::path m_At;
    bool m_Mounted = false;
    std::string m_Why;
};

// Where FailsWithASmallDiskMounted mounts its disk (a fatal failure's statement takes no locals).
fs::path gFailingDiskAt;

void FailsWithASmallDiskMounted() {
    std::ostringstream notes;
    const CSmallDisk disk(gFailingDiskAt, "failing", notes);
    ASSERT_TRUE(disk.Mounted()) << disk.Why();
    std::ofstream(gFailingDiskAt / "written") << "x";
    FAIL() << "the case fails with its disk mounted";
}

// The small disk against what the kernel says: while it lives its folder is a device of its own
// of the size asked; after it, by the end of its scope or a case failing with it mounted, the
// folder is on its parent's device again and what was written on the disk went with it. A mount
// that is refused is told with mount's words and leaves nothing mounted.
TEST(SmallDisk, IsADiskOfItsOwnForItsScopeAndSaysWhyItCouldNotBe) {
    CScratchDir root;
    const fs::path at = root.root / "disk";
    const auto device = [](const fs::path& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_dev : static_cast<dev_t>(-1);
    };
    std::ostringstream notes;
    {
        const CSmallDisk disk(at, "probe", notes);
        if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs could be mounted: " << disk.Why();
        EXPECT_TRUE(disk.Why().empty()) << disk.Why();
        EXPECT_NE(device(at), device(root.root));
        struct statvfs room {};
        ASSERT_EQ(::statvfs(at.c_str(), &room), 0);
        EXPECT_EQ(static_cast<unsigned long long>(room.f_blocks) * room.f_frsize, 256ull * 1024);
        std::ofstream(at / "written") << "x";
        EXPECT_TRUE(fs::exists(at / "written"));
    }
    EXPECT_EQ(device(at), device(root.root)) << "unmounted at the end of its scope";
    EXPECT_FALSE(fs::exists(at / "written")) << "what was on the disk went with it";

    gFailingDiskAt = at;
    EXPECT_FATAL_FAILURE(FailsWithASmallDiskMounted(), "the case fails with its disk mounted");
    EXPECT_EQ(device(at), device(root.root)) << "unmounted though the case failed";
    EXPECT_FALSE(fs::exists(at / "written"));
    EXPECT_TRUE(notes.str().empty()) << notes.str();

    // A size tmpfs does not take: refused, told with mount's words, nothing mounted.
    {
        const CSmallDisk disk(at, "bad size", notes, "lots");
        EXPECT_FALSE(disk.Mounted());
        EXPECT_NE(disk.Why().find("mount: "), std::string::npos) << disk.Why();
        EXPECT_EQ(disk.Why().find('\n'), std::string::npos) << disk.Why();
        EXPECT_EQ(notes.str(), "== bad size: no tmpfs could be mounted on " + at.string() + " (" + disk.Why() +
                                   "); left out\n");
    }
    EXPECT_EQ(device(at), device(root.root));
}

class CShow {
public:
    explicit CShow(fs::path out, const char* notes = "notes.txt") : m_Out(std::move(out)) {
        fs::create_directories(m_Out);
        m_Notes.open(m_Out / notes);
    }
    std::ofstream& Notes() { return m_Notes; }

    // Runs the program (through `pipe`, a shell command its output goes through, when given);
    // keeps a picture of each notice some frames after it came into sight. Its output.
    std::string Show(const std::string& name, const fs::path& dir, const fs::path& saves, const std::string& script,
                     const std::string& extra, int frames, const std::string& pipe = "") {
        const fs::path dumps = dir / "dumps";
        fs::remove_all(dumps);
        fs::create_directories(dumps);
        std::ofstream(dir / "run.script") << script;
        const std::string command =
            "env -u DISPLAY COBBLE_DISPLAY=headless COBBLE_CLOCK=virtual "
            "COBBLE_SOUND=null COBBLE_DUMP_EVERY=5 " +
            std::string(kDisplay) + " " + extra + " COBBLE_FRAMES=" + std::to_string(frames) + " COBBLE_SCRIPT='" +
            (dir / "run.script").string() + "' COBBLE_DUMP_DIR='" + dumps.string() + "' COBBLE_SAVE_DIR='" +
            saves.string() + "' '" + COBBLE_TOUR_PATH + "' 2>&1" + (pipe.empty() ? "" : " | " + pipe);
        int status = -1;
        const std::string out =
            RunToItsEnd(name + " (its script's exit, or " + std::to_string(frames) + " frames)", command, &status);
        m_Notes << "== " << name << " (status " << status << ")\n";
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind("notice: ", 0) == 0 || line.rfind("unseen: ", 0) == 0 || line.rfind("payment: ", 0) == 0 ||
                line.rfind("platform: ", 0) == 0 || Contains(line.c_str(), "saveresume.dat") ||
                Contains(line.c_str(), "global.opt") || Contains(line.c_str(), "game: "))
                m_Notes << "   " << line << "\n";
        int k = 0;
        for (const TNotice& n : Notices(out)) {
            // The banner is in its place a few frames after it comes into sight.
            const int at = (n.frame + 30) / 5 * 5;
            char frame[32];
            std::snprintf(frame, sizeof frame, "frame_%05d.png", at);
            std::string title = n.title;
            for (char& c : title)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
            const fs::path picture = m_Out / (name + "-" + std::to_string(++k) + "-" + title + ".png");
            std::error_code error;
            fs::copy_file(dumps / frame, picture, fs::copy_options::overwrite_existing, error);
            m_Notes << "   picture " << picture.filename().string() << (error ? " (no frame dumped)" : "") << "\n";
        }
        return out;
    }
    // A picture of the frame `frame` of the last run.
    void Keep(const fs::path& dir, int frame, const std::string& name) {
        char file[32];
        std::snprintf(file, sizeof file, "frame_%05d.png", frame);
        std::error_code error;
        fs::copy_file(dir / "dumps" / file, m_Out / (name + ".png"), fs::copy_options::overwrite_existing, error);
        m_Notes << "   picture " << name << ".png" << (error ? " (no frame dumped)" : "") << "\n";
    }
    void Files(const fs::path& saves, const char* record) {
        const TState s = ReadState(saves, record);
        m_Notes << "   after the restart: coins " << s.coins << ", rounds started " << s.rounds << ", round_bush in the yard " << ObjectsIn(s.record, "round_bush")
                << ", " << record << " " << s.record.size() << " bytes; files:";
        for (const auto& entry : fs::directory_iterator(saves))
            m_Notes << " " << entry.path().filename().string() << " (" << (entry.is_regular_file() ? entry.file_size() : 0)
                    << ")";
        m_Notes << "\n";
    }

private:
    fs::path m_Out;
    std::ofstream m_Notes;
};

bool Saw(const std::string& out, const std::string& title, const std::string& text) {
    const std::vector<TNotice> notices = Notices(out);
    return std::any_of(notices.begin(), notices.end(),
                       [&](const TNotice& n) { return n.title == title && n.text == text; });
}

// The bush bought in the first yard, then the exit.
std::string BuyTheBush() {
    TScript s;
    s.Tap(200, kPlay[0], kPlay[1]);
    s.Tap(270, kFirstYard[0], kFirstYard[1]);
    BuyABush(s, 420);
    s.Line(700, "nav exit");
    return s.text;
}

// The bush dragged, the yard left (its record saved), and after a while the yard opened and left
// again: the screen changes that try what waits.
std::string DragTheBushAndLeave() {
    TScript s;
    s.Tap(200, kPlay[0], kPlay[1]);
    s.Tap(270, kFirstYard[0], kFirstYard[1]);
    DragTheBush(s, 400);
    s.Tap(460, kYardBack[0], kYardBack[1]);
    s.Tap(800, kFirstYard[0], kFirstYard[1]);
    s.Tap(900, kYardBack[0], kYardBack[1]);
    s.Line(1200, "nav exit");
    return s.text;
}

// The first yard opened, to be seen, then the exit.
std::string LookAtTheYard() {
    TScript s;
    s.Tap(200, kPlay[0], kPlay[1]);
    s.Tap(270, kFirstYard[0], kFirstYard[1]);
    s.Line(400, "nav exit");
    return s.text;
}

TEST(SaveNoticesShown, EachCaseOnTheRealProgram) {
    const char* where = std::getenv("COBBLE_SAVE_SHOW");
    if (where == nullptr || *where == '\0') GTEST_SKIP() << "shows the cases with COBBLE_SAVE_SHOW=<folder>";
    CShow show(where);
    CScratchDir root;
    int status = -1;

    // A yard change on a full disk: told, kept in memory, and on the disk once space is freed and
    // the screen changes.
    {
        const fs::path dir = root.root / "full";
        const fs::path saves = dir / "saves";
        const CSmallDisk disk(saves, "disk-full", show.Notes());
        if (disk.Mounted()) {
            Seed(saves);
            show.Show("disk-full-bought", dir, saves, BuyTheBush(), "", 2000);
            const TState before = ReadState(saves, "yard_yard1");
            ASSERT_EQ(ObjectsIn(before.record, "round_bush"), 1);
            (void)RunCommand("dd if=/dev/zero of='" + (saves / "filler").string() + "' bs=4k 2>/dev/null", &status);
            // The filler goes as soon as the yard's failure is told: space freed while the game runs.
            const std::string out =
                show.Show("disk-full-yard-left", dir, saves, DragTheBushAndLeave(), "", 2000,
                          "while IFS= read -r l; do printf '%s\\n' \"$l\"; case \"$l\" in 'notice: '*'Yard Not Saved'*) rm -f '" +
                              (saves / "filler").string() + "';; esac; done");
            EXPECT_TRUE(Saw(out, "Yard Not Saved!", "The Disk is Full!")) << out;
            EXPECT_TRUE(Saw(out, "Progress Saved", "Everything is on the Disk!")) << out;
            show.Show("disk-full-restart", dir, saves, LookAtTheYard(), "", 2000);
            show.Keep(dir, 390, "disk-full-restart-yard");
            show.Files(saves, "yard_yard1");
            const TState after = ReadState(saves, "yard_yard1");
            EXPECT_NE(after.record, before.record) << "the drag is on the disk";
        }
    }
    // The same with the folder read-only for two files made (the shim), then writable again.
    {
        const fs::path dir = root.root / "ro";
        const fs::path saves = dir / "saves";
        Seed(saves);
        show.Show("read-only-bought", dir, saves, BuyTheBush(), "", 2000);
        const TState before = ReadState(saves, "yard_yard1");
        const std::string out = show.Show("read-only-yard-left", dir, saves, DragTheBushAndLeave(),
                                          FaultShimEnv(saves) + " COBBLE_FAULT_MATCH='fopen-write " + saves.string() +
                                              "/saveresume.dat2' COBBLE_FAULT_TIMES=2 COBBLE_FAULT_KIND=EACCES",
                                          2000);
        EXPECT_TRUE(Saw(out, "Yard Not Saved!", "Save Folder Not Writable!")) << out;
        EXPECT_TRUE(Saw(out, "Progress Saved", "Everything is on the Disk!")) << out;
        show.Show("read-only-restart", dir, saves, LookAtTheYard(), "", 2000);
        show.Files(saves, "yard_yard1");
        EXPECT_NE(ReadState(saves, "yard_yard1").record, before.record) << "the drag is on the disk";
    }
    // A round kept at the exit whose rename fails once: the exit tells it, the game's end tries
    // once more, and the next start resumes the round.
    {
        const fs::path dir = root.root / "round";
        const fs::path saves = dir / "saves";
        Seed(saves);
        const std::string out = show.Show("round-exit-rename-EIO", dir, saves, RoundSuspended().script,
                                          FaultShimEnv(saves) + " COBBLE_FAULT_MATCH='rename " + saves.string() +
                                              "/saveresume.dat' COBBLE_FAULT_TIMES=1 COBBLE_FAULT_KIND=EIO",
                                          2000);
        EXPECT_TRUE(Saw(out, "Round Not Saved at Exit!", "The Disk Failed!")) << out;
        const std::string next = show.Show("round-exit-restart", dir, saves, ResumeTheRound(), "", 2000);
        show.Keep(dir, 490, "round-exit-restart-resumed");
        show.Files(saves, "arena_arena1");
        EXPECT_EQ(ReadState(saves, "arena_arena1").rounds, 1) << "the round resumed\n" << next;
    }
    // A sale killed between its two saves: the player data (the price) went first, the record
    // (the bush gone) not; after the restart the player has both.
    {
        CSweep sweep(YardMoveAndSale());
        ASSERT_TRUE(sweep.Prepare());
        const TOp* op = sweep.Find(1, "fopen-read", "/saveresume.dat");
        ASSERT_NE(op, nullptr);
        const fs::path dir = root.root / "sale";
        const fs::path saves = dir / "saves";
        Seed(saves);
        show.Show("sale-killed-between-saves", dir, saves, YardMoveAndSale().script,
                  FaultShimEnv(saves) + " COBBLE_FAULT_AT=" + std::to_string(op->index) + " COBBLE_FAULT_KIND=KILL",
                  2000);
        show.Show("sale-killed-restart", dir, saves, LookAtTheYard(), "", 2000);
        show.Keep(dir, 390, "sale-killed-restart-yard");
        show.Files(saves, "yard_yard1");
        const TState s = ReadState(saves, "yard_yard1");
        EXPECT_EQ(s.coins, kSeedCoins - kBushPrice + kBushSale) << "the price is paid";
        EXPECT_EQ(ObjectsIn(s.record, "round_bush"), 1) << "and the bush still stands";
    }
    // A record file damaged in part: what could not be read and where the file went are told.
    {
        const fs::path dir = root.root / "damaged";
        const fs::path saves = dir / "saves";
        Seed(saves);
        (void)show.Show("damaged-round-kept", dir, saves, RoundSuspended().script, "", 2000);
        (void)show.Show("damaged-bought", dir, saves, BuyTheBush(), "", 2000);
        const fs::path file = saves / "saveresume.dat";
        const std::uintmax_t size = fs::file_size(file);
        fs::resize_file(file, size - 40);
        show.Notes() << "   saveresume.dat cut from " << size << " to " << size - 40 << " bytes\n";
        const std::string out = show.Show("damaged-start", dir, saves, LookAtTheYard(), "", 2000);
        const std::vector<TNotice> notices = Notices(out);
        EXPECT_TRUE(std::any_of(notices.begin(), notices.end(),
                                [](const TNotice& n) { return n.text.rfind("In saveresume.dat.damaged", 0) == 0; }))
            << out;
        show.Files(saves, "yard_yard1");
    }
    // A save folder that cannot be made: a file stands where it must be.
    {
        const fs::path dir = root.root / "blocked";
        fs::create_directories(dir);
        std::ofstream(dir / "blocked") << "x";
        TScript s;
        s.Tap(200, kPlay[0], kPlay[1]);
        s.Line(400, "nav exit");
        const std::string out = show.Show("folder-cannot-be-made", dir, dir / "blocked" / "data", s.text, "", 2000);
        EXPECT_TRUE(Saw(out, "Progress Not Saved!", "Save Folder Not Writable!")) << out;
    }
}

// A yard record grown to about `target` bytes with copies of the entry of the object `id` (the last
// entry of the record): the yard of a player who filled it with that object.
Bytes GrownYardRecord(const Bytes& record, const std::string& id, std::size_t target) {
    Bytes mark = {static_cast<std::uint8_t>(id.size()), 0, 0, 0};
    mark.insert(mark.end(), id.begin(), id.end());
    const auto at = std::search(record.begin(), record.end(), mark.begin(), mark.end());
    if (at == record.end() || at - record.begin() < 4) return {};
    const std::size_t first = static_cast<std::size_t>(at - record.begin());
    const Bytes entry(at, record.end());
    const std::size_t copies = target > first ? (target - first) / entry.size() : 1;
    Bytes grown(record.begin(), at);
    for (int i = 0; i < 4; ++i) grown[first - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(copies >> (8 * i));
    for (std::size_t k = 0; k < copies; ++k) grown.insert(grown.end(), entry.begin(), entry.end());
    return grown;
}

// A save folder whose first yard holds a record of about `target` bytes, of round bushes: a bush
// bought and the run ended, its record grown. The record as seeded, empty when it could not be made.
Bytes SeedAFullYard(const fs::path& dir, std::size_t target);

// The hen's purchase in a yard whose record is too large for the room a record has (the hen would
// make it so, or it was from the start): the purchase is cancelled, and what the record file could
// not take is told with its cause; the next start finds the yard as before and the player paid
// nothing. The counts of the runs, as the sweep's.
std::map<std::string, int> ARecordTooLargeForItsRoom(const fs::path& root);

// Every operation of the saves swept, failed with each errno and killed, in turn, and the lasting
// faults from every save on; the counts are printed. Only with COBBLE_SAVE_SWEEP=full
// (scripts/save-fault-sweep.sh): it runs the program some two thousand times.
TEST(SaveFaultSweep, EveryOperationOfEachSave) {
    const char* mode = std::getenv("COBBLE_SAVE_SWEEP");
    if (mode == nullptr || std::string(mode) != "full")
        GTEST_SKIP() << "the whole sweep runs with COBBLE_SAVE_SWEEP=full (scripts/save-fault-sweep.sh)";
    // COBBLE_SWEEP_ONLY names one scenario to sweep alone (its name as printed), to give its
    // figures without waiting for the others.
    const char* only = std::getenv("COBBLE_SWEEP_ONLY");
    std::map<std::string, int> total;
    for (const TScenario& scenario : {RoundSuspended(), RoundPaused(), YardPurchase(), YardMoveAndSale(), CoinPouch()}) {
        if (only != nullptr && *only != '\0' && std::string(only) != scenario.name) continue;
        SCOPED_TRACE(scenario.name);
        CSweep sweep(scenario);
        ASSERT_TRUE(sweep.Prepare());
        std::vector<TFault> faults;
        std::vector<std::string> kinds;
        for (const TOp& op : sweep.Ops())
            for (const char* kind : {"EIO", "ENOSPC", "EACCES", "KILL"}) {
                faults.push_back(TFault::Once(op.index, op.what, kind));
                kinds.emplace_back(kind);
            }
        for (const TOp& op : sweep.SaveBeginnings())
            for (const long times : {1000L, 2L}) {
                faults.push_back(sweep.Lasting(op, "ENOSPC", "fwrite", times));
                kinds.emplace_back(times > 2 ? "full" : "full 2");
                faults.push_back(sweep.Lasting(op, "EACCES", "fopen-write", times));
                kinds.emplace_back(times > 2 ? "ro" : "ro 2");
            }
        // Before the storage: the buffer of each record save swept refused once, and from it on (a
        // sanitizer's allocator does not take the allocation shim).
#ifndef COBBLE_SANITIZED_BUILD
        for (int k = sweep.RecordSaves() - scenario.saves; k < sweep.RecordSaves(); ++k)
            for (const bool lasting : {false, true}) {
                faults.push_back(TFault::NoMemory(k, lasting));
                kinds.emplace_back(lasting ? "nomem+" : "nomem");
            }
#endif
        // Two termination signals at every operation of the exit's saves.
        for (const TOp& op : sweep.ExitOps()) {
            faults.push_back(TFault::Once(op.index, op.what, "SIGNALS"));
            kinds.emplace_back("2 sigs");
        }
        // COBBLE_SWEEP_KINDS names the kinds of fault to run alone, as printed, comma separated.
        if (const char* wanted = std::getenv("COBBLE_SWEEP_KINDS"); wanted != nullptr && *wanted != '\0') {
            const std::string list = "," + std::string(wanted) + ",";
            std::vector<TFault> kept;
            std::vector<std::string> keptKinds;
            for (std::size_t i = 0; i < faults.size(); ++i)
                if (list.find("," + kinds[i] + ",") != std::string::npos) {
                    kept.push_back(faults[i]);
                    keptKinds.push_back(kinds[i]);
                }
            faults = std::move(kept);
            kinds = std::move(keptKinds);
        }
        const std::vector<TOutcome> outcomes = RunFaults(sweep, faults, Workers(3));
        std::map<std::string, std::map<std::string, int>> counts;
        for (std::size_t i = 0; i < faults.size(); ++i) {
            const TOutcome& o = outcomes[i];
            Expect(o);
            auto& c = counts[kinds[i]];
            ++c["runs"];
            c["not whole"] += o.whole ? 0 : 1;
            c["worse than before and after"] += o.worse ? 1 : 0;
            c["notices unseen"] += o.unseen > 0 ? 1 : 0;
            if (scenario.pouchCoins > 0) {
                c["coins paid"] += o.coinsPaid;
                c["coins kept"] += o.coinsKept;
                c["coins shown, not kept"] += o.coinsShown && o.coinsKept < scenario.pouchCoins ? 1 : 0;
                c["coins paid, not kept"] += o.coinsKept < o.coinsPaid ? 1 : 0;
                c["coins given twice"] += o.coinsKept > o.coinsPaid ? 1 : 0;
            }
            if (faults[i].Signals()) {
                c["as the clean run"] += o.newState ? 1 : 0;
                c["ended by the signals"] += o.endedBySignals ? 1 : 0;
                continue;
            }
            if (faults[i].Kill()) continue;
            c["as the clean run"] += o.newState ? 1 : 0;
            c["trade cancelled"] += o.cancelled ? 1 : 0;
            c["differ"] += o.differs ? 1 : 0;
            c["differ, told"] += o.differs && o.toldNaming ? 1 : 0;
            c["differ, records told unreadable"] += o.differs && o.unreadableTold ? 1 : 0;
            c["Everything while differing"] += o.everythingWhileDiffering ? 1 : 0;
            c["lost, untold on stderr"] += !o.newState && !o.cancelled && !o.told ? 1 : 0;
        }
        std::printf("[ sweep    ] %s: %zu operations, %zu save beginnings, %zu runs\n", scenario.name,
                    sweep.Ops().size(), sweep.SaveBeginnings().size(), faults.size());
        for (const auto& [kind, c] : counts) {
            std::printf("[ sweep    ]   %-7s", kind.c_str());
            for (const auto& [what, n] : c) {
                std::printf("  %s %d", what.c_str(), n);
                total[what] += n;
            }
            std::printf("\n");
        }
    }
    const char* kindsWanted = std::getenv("COBBLE_SWEEP_KINDS");
    if ((only == nullptr || *only == '\0' || std::string(only) == "record too large") &&
        (kindsWanted == nullptr || *kindsWanted == '\0' || Contains(kindsWanted, "too large"))) {
        CScratchDir root;
        const std::map<std::string, int> c = ARecordTooLargeForItsRoom(root.root);
        std::printf("[ sweep    ] record too large:");
        for (const auto& [what, n] : c) {
            std::printf("  %s %d", what.c_str(), n);
            total[what] += n;
        }
        std::printf("\n");
    }
    std::printf("[ sweep    ] in all:");
    for (const auto& [what, n] : total) std::printf("  %s %d", what.c_str(), n);
    std::printf("\n");
}

Bytes SeedAFullYard(const fs::path& dir, std::size_t target) {
    const fs::path saves = dir / "saves";
    Seed(saves);
    TScript s;
    s.Tap(200, kPlay[0], kPlay[1]);
    s.Tap(270, kFirstYard[0], kFirstYard[1]);
    BuyABush(s, 420);
    s.Line(700, "nav exit");
    int status = -1;
    const std::string out = Run(dir, saves, s.text, "", 2000, &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<THandRecord> records = AllRecords(saves / "saveresume.dat");
    for (THandRecord& r : records) {
        if (r.name != "yard_yard1") continue;
        const Bytes grown = GrownYardRecord(Bytes(r.data.begin(), r.data.end()), "round_bush", target);
        EXPECT_FALSE(grown.empty()) << "no bush in the yard's record\n" << out;
        r.data.assign(grown.begin(), grown.end());
        const Bytes file = HandRecordFile(records);
        std::ofstream(saves / "saveresume.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        return grown;
    }
    ADD_FAILURE() << "no yard record\n" << out;
    return {};
}

std::map<std::string, int> ARecordTooLargeForItsRoom(const fs::path& root) {
    std::map<std::string, int> c;
    // A few bytes short of the room: the yard fits, the hen does not; well past it: nothing fits.
    const struct {
        const char* name;
        std::size_t target;
        bool fitsBefore;
    } cases[] = {{"full to the hen", kRecordRoom - 8, true}, {"past the room", kRecordRoom + 4000, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const fs::path dir = root / k.name;
        const Bytes seeded = SeedAFullYard(dir, k.target);
        if (seeded.empty()) continue;
        const fs::path saves = dir / "saves";
        const TState before = ReadState(saves, "yard_yard1");
        int status = -1;
        const std::string out = Run(dir, saves, YardPurchase().script, "", 2000, &status);
        int again = -1;
        const std::string next = Run(dir, saves, "", "", 5, &again);
        const TState after = ReadState(saves, "yard_yard1");
        const std::vector<TNotice> notices = Notices(out);
        auto saw = [&](const char* title, const char* text) {
            return std::any_of(notices.begin(), notices.end(),
                               [&](const TNotice& n) { return n.title == title && (text == nullptr || n.text == text); });
        };
        const TNotice* last = nullptr;
        for (const TNotice& n : notices)
            if (IsEverything(n) || IsNotSaved(n)) last = &n;
        ++c["runs"];
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(again, 0) << next;
        // The hen is not bought; the yard keeps its bushes, the player the coins.
        EXPECT_EQ(after.coins, before.coins) << out;
        EXPECT_EQ(ObjectsIn(after.record, "bird1"), 0) << out;
        EXPECT_EQ(ObjectsIn(after.record, "round_bush"), ObjectsIn(seeded, "round_bush"));
        EXPECT_TRUE(saw("Yard Not Saved!", "Too Large to Save!")) << out;
        EXPECT_TRUE(saw("Purchase Cancelled!", nullptr)) << out;
        EXPECT_NE(out.find("could not be saved: it is larger than the " + std::to_string(kRecordRoom) + " bytes"),
                  std::string::npos)
            << out;
        // Past the room, the yard as the player sees it is never on the disk: the exit says so,
        // and never "Everything is on the Disk!" last.
        if (!k.fitsBefore) {
            EXPECT_EQ(after.record, seeded) << "nothing is written over the record";
            EXPECT_TRUE(saw("Yard Not Saved at Exit!", "Too Large to Save!")) << out;
            EXPECT_TRUE(last != nullptr && !IsEverything(*last)) << out;
        } else {
            EXPECT_TRUE(last != nullptr && IsEverything(*last)) << "the cancel's save is on the disk\n" << out;
        }
        EXPECT_EQ(UnseenNotices(out), 0) << out;
        c["told too large"] += saw("Yard Not Saved!", "Too Large to Save!") ? 1 : 0;
        c["yard not saved at the exit"] += k.fitsBefore ? 0 : 1;
        c["yard not saved at the exit, told"] += !k.fitsBefore && saw("Yard Not Saved at Exit!", nullptr) ? 1 : 0;
        c["Everything while not saved"] += !k.fitsBefore && last != nullptr && IsEverything(*last) ? 1 : 0;
        c["notices unseen"] += UnseenNotices(out) > 0 ? 1 : 0;
    }
    return c;
}

}  // namespace

namespace {

// The saves that fail before the disk, money and the exit, on the real program, as
// EachCaseOnTheRealProgram shows the others (COBBLE_SAVE_SHOW=<folder>; its notes in
// notes-before-the-disk.txt): each checked by what it showed and what the files held after a restart.
TEST(SaveNoticesShown, SavesBeforeTheDiskMoneyAndTheExitOnTheRealProgram) {
    const char* where = std::getenv("COBBLE_SAVE_SHOW");
    if (where == nullptr || *where == '\0') GTEST_SKIP() << "shows the cases with COBBLE_SAVE_SHOW=<folder>";
    CShow show(where, "notes-before-the-disk.txt");
    CScratchDir root;
    int status = -1;
    TScript menu;
    menu.Line(400, "nav exit");

    // The round kept at the exit with no memory for its record's buffer, once (the end's try keeps
    // it) and for good (the round from before stays, and it is said).
    for (const long times : {1L, -1L}) {
        const std::string name = times == 1 ? "round-exit-no-memory-once" : "round-exit-no-memory-lasting";
        const fs::path dir = root.root / name;
        const fs::path saves = dir / "saves";
        Seed(saves);
        const std::string out = show.Show(name, dir, saves, RoundSuspended().script,
                                          FaultShimEnv(saves) + AllocShimEnv(0, times), 2000);
        EXPECT_TRUE(Saw(out, "Round Not Saved at Exit!", "Out of Memory!")) << out;
        show.Show(name + "-restart", dir, saves, ResumeTheRound(), "", 2000);
        show.Keep(dir, 490, name + "-restart-resumed");
        show.Files(saves, "arena_arena1");
        EXPECT_EQ(ReadState(saves, "arena_arena1").rounds, times == 1 ? 1 : 2) << "resumed once kept; else a new one";
    }
    // A yard whose record fills its room: the hen would make it too large (cancelled and told), or
    // it is too large from the start (told, and named at the exit).
    for (const auto& [name, target] : {std::pair<std::string, std::size_t>{"yard-full-to-the-hen", kRecordRoom - 8},
                                       {"yard-past-the-room", kRecordRoom + 4000}}) {
        const fs::path dir = root.root / name;
        const Bytes seeded = SeedAFullYard(dir, target);
        ASSERT_FALSE(seeded.empty());
        const fs::path saves = dir / "saves";
        show.Notes() << "== " << name << ": the yard's record seeded with " << seeded.size() << " bytes, "
                     << ObjectsIn(seeded, "round_bush") << " round bushes\n";
        const std::string out = show.Show(name, dir, saves, YardPurchase().script, "", 2000);
        EXPECT_TRUE(Saw(out, "Yard Not Saved!", "Too Large to Save!")) << out;
        show.Show(name + "-restart", dir, saves, LookAtTheYard(), "", 2000);
        show.Keep(dir, 390, name + "-restart-yard");
        show.Files(saves, "yard_yard1");
    }
    // The pouch of the coin shop on a full disk (a full tmpfs, which takes root) from before the
    // purchase to the exit: no money asked; then a start with space.
    {
        const fs::path dir = root.root / "pouch-full";
        const fs::path saves = dir / "saves";
        const CSmallDisk disk(saves, "pouch-disk-full", show.Notes());
        if (disk.Mounted()) {
            Seed(saves);
            (void)RunCommand("dd if=/dev/zero of='" + (saves / "filler").string() + "' bs=4k 2>/dev/null", &status);
            const std::string out = show.Show("pouch-disk-full", dir, saves, BuyThePouch(700), "", 2000);
            EXPECT_TRUE(Saw(out, "Purchase Not Begun!", "The Disk is Full!")) << out;
            EXPECT_EQ(PurchasesPaid(out), 0) << out;
            fs::remove(saves / "filler");
            show.Show("pouch-disk-full-restart", dir, saves, menu.text, "", 2000);
            show.Files(saves, "");
            EXPECT_EQ(ReadState(saves, "").coins, kSeedCoins);
        }
    }
    // The pouch paid for, the disk full from its coins' save to the exit: the next start is handed
    // the purchase again and adds the coins, once; a start after that adds nothing.
    {
        const fs::path dir = root.root / "pouch-paid";
        const fs::path saves = dir / "saves";
        Seed(saves);
        CSweep sweep(CoinPouch());
        ASSERT_TRUE(sweep.Prepare());
        const TOp* credit = sweep.Find(1, "fopen-write", "/global.opt.tmp");
        ASSERT_NE(credit, nullptr);
        const TFault full = sweep.Lasting(*credit, "ENOSPC", "fwrite", 1000);
        const std::string out =
            show.Show("pouch-paid-disk-full-to-the-exit", dir, saves, BuyThePouch(700),
                      FaultShimEnv(saves) + " COBBLE_FAULT_MATCH='fwrite " + saves.string() + "/' COBBLE_FAULT_SKIP=" +
                          std::to_string(full.skip) + " COBBLE_FAULT_TIMES=1000 COBBLE_FAULT_KIND=ENOSPC",
                      2000);
        EXPECT_EQ(PurchasesPaid(out), 1) << out;
        show.Files(saves, "");
        const std::string next = show.Show("pouch-paid-restart", dir, saves, menu.text, "", 2000);
        EXPECT_TRUE(Saw(next, std::to_string(kPouchCoins) + " Coins added!", "")) << next;
        show.Files(saves, "");
        EXPECT_EQ(ReadState(saves, "").coins, kSeedCoins + kPouchCoins);
        show.Show("pouch-paid-second-restart", dir, saves, menu.text, "", 2000);
        show.Files(saves, "");
        EXPECT_EQ(ReadState(saves, "").coins, kSeedCoins + kPouchCoins) << "added once";
    }
    // The player data's own damage: cut short inside its high scores (the player is read whole),
    // and a volume of 250.
    {
        const fs::path dir = root.root / "damaged-opt";
        const fs::path saves = dir / "saves";
        Seed(saves);
        std::ifstream in(saves / "global.opt", std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::string tag = "hscr";
        const auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
        ASSERT_NE(at, bytes.end());
        const auto cut = static_cast<std::uintmax_t>(at - bytes.begin()) + 6;
        fs::resize_file(saves / "global.opt", cut);
        show.Notes() << "== global.opt cut from " << bytes.size() << " to " << cut << " bytes\n";
        const std::string out = show.Show("global-opt-cut", dir, saves, LookAtTheYard(), "", 2000);
        EXPECT_TRUE(Saw(out, "Damaged Progress Kept", "In global.opt.damaged.1")) << out;
        show.Files(saves, "yard_yard1");
    }
    {
        const fs::path dir = root.root / "loud-opt";
        const fs::path saves = dir / "saves";
        WriteSeededPlayer(saves, [](TUserProfile& ada) {
            ada.m_nCoins = kSeedCoins;
            ada.m_bTutorialOn = false;
            for (bool& seen : ada.m_HintFlags) seen = true;
        });
        std::ifstream in(saves / "global.opt", std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        CApplicationData data;
        ASSERT_EQ(data.ReadAppDataFromBytes(bytes, "global.opt"), 1);
        data.m_nEffectsVolume = 250;
        CMemoryFile file;
        ASSERT_EQ(file.Create(1 << 16), 1);
        ASSERT_EQ(data.Serialize(&file, true), 1);
        std::ofstream(saves / "global.opt", std::ios::binary)
            .write(static_cast<const char*>(file.GetBuffer()), file.GetCurPos());
        const std::string out = show.Show("global-opt-volume-250", dir, saves, LookAtTheYard(), "", 2000);
        EXPECT_TRUE(Saw(out, "Values Out of Range!", "Read as the Nearest Kept")) << out;
        show.Files(saves, "yard_yard1");
    }
    // A purchase cancelled as the exit comes (the hen's record refused): every notice is seen.
    {
        const fs::path dir = root.root / "cancel-at-exit";
        const fs::path saves = dir / "saves";
        Seed(saves);
        TScript s;
        s.Tap(200, kPlay[0], kPlay[1]);
        s.Tap(270, kFirstYard[0], kFirstYard[1]);
        s.Tap(420, kYardBuy[0], kYardBuy[1]);
        s.Tap(470, kFirstRow[0], kFirstRow[1]);
        s.Tap(500, kYes[0], kYes[1]);
        s.Line(530, "nav exit");
        const std::string out = show.Show("purchase-cancelled-at-the-exit", dir, saves, s.text,
                                          FaultShimEnv(saves) + " COBBLE_FAULT_MATCH='fopen-write " + saves.string() +
                                              "/saveresume.dat2' COBBLE_FAULT_SKIP=1 COBBLE_FAULT_TIMES=1 "
                                              "COBBLE_FAULT_KIND=ENOSPC",
                                          2000);
        EXPECT_TRUE(Saw(out, "Purchase Cancelled!", "Your yard could not be saved")) << out;
        EXPECT_EQ(UnseenNotices(out), 0) << out;
        show.Files(saves, "yard_yard1");
    }
    // Two termination signals as the exit's saves write the round's record: the run ends by them
    // once the saves are made, and the next start resumes the round.
    {
        CSweep sweep(RoundSuspended());
        ASSERT_TRUE(sweep.Prepare());
        const TOp* rename = nullptr;
        for (const TOp& op : sweep.ExitOps())
            if (rename == nullptr && Is(op, "rename", "/saveresume.dat")) rename = &op;
        ASSERT_NE(rename, nullptr);
        const fs::path dir = root.root / "two-signals";
        const fs::path saves = dir / "saves";
        Seed(saves);
        show.Show("two-signals-at-the-exit", dir, saves, RoundSuspended().script,
                  FaultShimEnv(saves) + " COBBLE_FAULT_AT=" + std::to_string(rename->index) + " COBBLE_FAULT_KIND=SIGNALS",
                  2000);
        show.Show("two-signals-restart", dir, saves, ResumeTheRound(), "", 2000);
        show.Keep(dir, 490, "two-signals-restart-resumed");
        show.Files(saves, "arena_arena1");
        EXPECT_EQ(ReadState(saves, "arena_arena1").rounds, 1) << "the round resumed";
    }
    // A copy whose exit cannot save the round shows its notice; a second copy started meanwhile
    // starts at once.
    {
        const fs::path dir = root.root / "second-copy";
        const fs::path saves = dir / "saves";
        Seed(saves);
        const std::string second = "env -u DISPLAY COBBLE_DISPLAY=headless COBBLE_SOUND=null COBBLE_FRAMES=5 "
                                   "COBBLE_SAVE_DIR='" + saves.string() + "' '" COBBLE_GAME_PATH "' > '" +
                                   (dir / "second.out").string() + "' 2>&1; echo \"second copy: status $?\" >> '" +
                                   (dir / "second.out").string() + "'";
        const std::string out = show.Show(
            "exit-notice-and-a-second-copy", dir, saves, RoundSuspended().script,
            "COBBLE_CLOCK=real " + FaultShimEnv(saves) + " COBBLE_FAULT_MATCH='rename " + saves.string() +
                "/saveresume.dat' COBBLE_FAULT_TIMES=1000 COBBLE_FAULT_KIND=EIO",
            2000,
            "while IFS= read -r l; do printf '%s\\n' \"$l\"; case \"$l\" in 'notice: '*'at Exit!'*) (" + second +
                ") ;; esac; done");
        std::ifstream in(dir / "second.out");
        const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        show.Notes() << "   the second copy, started as the first showed its exit notice:\n" << said;
        EXPECT_NE(said.find("second copy: status 0"), std::string::npos) << said << out;
        EXPECT_EQ(said.find("in use by another running copy"), std::string::npos) << said;
    }
}

#ifndef COBBLE_SANITIZED_BUILD
// ---- A start with no memory for its reading of the save files (a sanitizer's allocator does not
// take the allocation shim, so these run in the release tree).

// The files a start reads, each reading counted by the allocation shim from the reader's first
// opening of the file: to its next opening of another file, which takes in the decoding that
// follows the read (`untilClose` false), or to its last close of the file (the record file, whose
// next opening is many thousand blocks of the loader away; the news cache, the same). `twin`: the
// records wait whole as saveresume.dat2 with no saveresume.dat, as a save leaves them after a
// damaged file went aside.
struct TStartReading {
    const char* file;
    bool untilClose;
    bool twin;
    // What the player is told when the reading had no memory (null: nothing, as of the news).
    const char* title;
};
constexpr TStartReading kStartReadings[] = {
    {"global.opt", false, false, "Progress"},
    {"saveresume.dat", true, false, "Yards & Rounds Not Read!"},
    {"saveresume.dat2", false, true, "Yards & Rounds Not Read!"},
    {"news.fed", true, false, nullptr},
};
constexpr const char* kSaveFiles[] = {"global.opt", "saveresume.dat", "saveresume.dat2", "news.fed"};

// Ada, a kept round's record (its bytes only read at the round's start, never by the start) and a
// news cache as a first run leaves it; the records moved to their twin's name for a twin.
void SeedForTheStart(const fs::path& saves, const fs::path& newsFrom, bool twin) {
    Seed(saves);
    const Bytes records = HandRecordFile({{201, "arena_arena1", std::string("a round as a save keeps it")}});
    std::ofstream(saves / (twin ? "saveresume.dat2" : "saveresume.dat"), std::ios::binary)
        .write(reinterpret_cast<const char*>(records.data()), static_cast<std::streamsize>(records.size()));
    fs::copy_file(newsFrom, saves / "news.fed", fs::copy_options::overwrite_existing);
}

// The save files of a folder by name (absent ones empty), and the other names in it.
std::map<std::string, Bytes> SaveFilesIn(const fs::path& saves, std::vector<std::string>* others = nullptr) {
    std::map<std::string, Bytes> files;
    for (const char* name : kSaveFiles)
        files[name] = fs::exists(saves / name) ? ReadFileBytes(saves / name) : Bytes();
    if (others != nullptr)
        for (const auto& entry : fs::directory_iterator(saves)) {
            const std::string name = entry.path().filename().string();
            if (std::find(std::begin(kSaveFiles), std::end(kSaveFiles), name) == std::end(kSaveFiles))
                others->push_back(name);
        }
    return files;
}

// The allocation shim counting the reading's blocks, `skip` of them given, then one refused (none
// with skip -1); the number counted goes to `log`.
std::string StartReadingShim(const fs::path& saves, const TStartReading& reading, long skip, const fs::path& log) {
    return " LD_PRELOAD='" COBBLE_ALLOC_FAULT_SHIM "' COBBLE_FAULT_ALLOC_FROM='" + (saves / reading.file).string() +
           "' COBBLE_FAULT_ALLOC_UNTIL=" + (reading.untilClose ? "close" : "open") +
           " COBBLE_FAULT_ALLOC_SKIP=" + std::to_string(std::max(skip, 0L)) +
           " COBBLE_FAULT_ALLOC_TIMES=" + (skip < 0 ? "0" : "1") + " COBBLE_FAULT_ALLOC_LOG='" + log.string() + "'";
}

// One start with a block of its reading refused: what it left and told.
struct TStartRun {
    int status = -1;
    bool notRead = false;  // stderr says the file was not read for want of memory
    int changed = 0;       // save files neither as found nor as the clean start left them
    int keptAside = 0;     // names beside them (a damaged copy kept aside, a file left over)
    std::string told;      // the notices the player saw
    std::string unseen;    // those of the saves still queued when the game went
    std::string why;
};

// The sweep of a start's readings: a block refused in turn, the files compared byte for byte with
// those found and those the clean start left, and what the player was told.
class CStartSweep {
public:
    // The news cache a first run leaves, and the clean start of each reading (its count of blocks).
    bool Prepare() {
        const fs::path first = m_Root.root / "first" / "saves";
        Seed(first);
        int status = -1;
        const std::string out = Run(first.parent_path(), first, Exit(), "", 2000, &status);
        EXPECT_EQ(status, 0) << out;
        m_News = first / "news.fed";
        EXPECT_TRUE(fs::exists(m_News)) << "the first run kept no news cache\n" << out;
        return status == 0 && fs::exists(m_News);
    }

    // The blocks of the reading, and the files the clean start leaves.
    long Blocks(const TStartReading& reading) {
        const fs::path dir = m_Root.root / (std::string("clean-") + reading.file);
        const fs::path saves = dir / "saves";
        SeedForTheStart(saves, m_News, reading.twin);
        int status = -1;
        const std::string out =
            Run(dir, saves, Exit(), StartReadingShim(saves, reading, -1, dir / "count"), 2000, &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_TRUE(Notices(out).empty()) << "the clean start told something\n" << out;
        m_Clean[reading.file] = SaveFilesIn(saves);
        std::ifstream in(dir / "count");
        long blocks = 0;
        in >> blocks;
        return blocks;
    }

    TStartRun Refuse(const TStartReading& reading, long skip, int slot) {
        const fs::path dir = m_Root.root / ("run" + std::to_string(slot));
        fs::remove_all(dir);
        const fs::path saves = dir / "saves";
        SeedForTheStart(saves, m_News, reading.twin);
        const std::map<std::string, Bytes> found = SaveFilesIn(saves);
        TStartRun r;
        const std::string out =
            Run(dir, saves, Exit(), StartReadingShim(saves, reading, skip, dir / "count"), 2000, &r.status);
        std::vector<std::string> others;
        const std::map<std::string, Bytes> after = SaveFilesIn(saves, &others);
        for (const auto& [name, bytes] : after)
            r.changed += bytes != found.at(name) && bytes != m_Clean[reading.file].at(name) ? 1 : 0;
        r.keptAside = static_cast<int>(others.size());
        r.notRead = Contains(out, "cannot be read (Cannot allocate memory)") || Contains(out, "cannot be read (no memory)");
        for (const TNotice& n : Notices(out)) r.told += (r.told.empty() ? "" : "; ") + n.title + " | " + n.text;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("unseen: ")) r.unseen += (r.unseen.empty() ? "" : "; ") + line;
        const std::string name = std::string(reading.file) + ", block " + std::to_string(skip + 1) + " refused: ";
        if (r.status != 0 && r.status != 1) r.why += name + "status " + std::to_string(r.status) + "\n";
        // The block after the reading may be the next file's: a start that cannot go on names it.
        if (r.status == 1 && (!Contains(out, "start-up failed: ") || !Contains(out, "memory")))
            r.why += name + "status 1 without a word of why\n";
        if (r.changed != 0) r.why += name + std::to_string(r.changed) + " save files changed\n";
        if (r.keptAside != 0) r.why += name + "left beside the saves: " + others.front() + "\n";
        for (const std::string& said : {r.told, r.unseen})
            if (Contains(said, "Unreadable") || Contains(said, "Damaged") || Contains(said, "Afresh"))
                r.why += name + "told as damage: " + said + "\n";
        // What was not read is told to the player as what it is, and seen: the progress at its first
        // save once there is a player (the exit here, as the name is asked first, comes before).
        if (r.notRead && reading.title != nullptr &&
            !(Contains(r.told, reading.title) && Contains(r.told, "Out of Memory!")))
            r.why += name + "not told as no memory: " + r.told + "\n";
        if (!r.why.empty()) r.why += out;
        return r;
    }

private:
    // The menu, then the exit, which saves everything.
    static std::string Exit() {
        TScript s;
        s.Line(250, "nav exit");
        return s.text;
    }

    CScratchDir m_Root;
    fs::path m_News;
    std::map<std::string, std::map<std::string, Bytes>> m_Clean;
};

// The blocks refused: every one with COBBLE_SAVE_SWEEP=full; else the first `head` and a few spread
// over the rest, the last among them.
std::vector<long> StartBlocks(long blocks, bool full, long head = 6, long spread = 4) {
    std::vector<long> picked;
    for (long k = 0; k < blocks; ++k)
        if (full || k < head || (k - head + 1) % std::max(1L, (blocks - head) / spread) == 0 || k == blocks - 1)
            picked.push_back(k);
    return picked;
}

// A start whose reading of a save file finds no memory, at each block of it in turn: nothing is
// changed or kept aside, the program never aborts, and what could not be read is told as no memory,
// never as damage. The counts and what was told, by file, are printed.
TEST(SaveFaultSweep, AStartWithNoMemoryForItsReadingOfTheSaves) {
    const char* mode = std::getenv("COBBLE_SAVE_SWEEP");
    const bool full = mode != nullptr && std::string(mode) == "full";
    // COBBLE_SWEEP_ONLY names one file whose reading is swept alone.
    const char* only = std::getenv("COBBLE_SWEEP_ONLY");
    CStartSweep sweep;
    ASSERT_TRUE(sweep.Prepare());
    for (const TStartReading& reading : kStartReadings) {
        if (only != nullptr && *only != '\0' && std::string(only) != reading.file) continue;
        SCOPED_TRACE(reading.file);
        const long blocks = sweep.Blocks(reading);
        ASSERT_GT(blocks, 2) << "the reading asked for no memory the shim saw";
        const std::vector<long> picked = StartBlocks(blocks, full);
        std::vector<TStartRun> runs(picked.size());
        RunEach(picked.size(), Workers(3),
                [&](std::size_t i, int slot) { runs[i] = sweep.Refuse(reading, picked[i], slot); });
        int changed = 0, kept = 0, aborted = 0, notRead = 0;
        std::map<std::string, int> told;
        for (const TStartRun& r : runs) {
            EXPECT_TRUE(r.why.empty()) << r.why;
            changed += r.changed;
            kept += r.keptAside;
            aborted += r.status != 0 && r.status != 1 ? 1 : 0;
            notRead += r.notRead ? 1 : 0;
            const std::string said = (r.told.empty() ? "nothing" : r.told) + (r.unseen.empty() ? "" : "; " + r.unseen);
            ++told[(r.notRead ? "" : "(read) ") + said];
        }
        std::printf("[ start    ] %s: %zu of %ld blocks refused in turn, %d left it unread: %d files changed, %d kept "
                    "aside, %d aborts\n",
                    reading.file, picked.size(), blocks, notRead, changed, kept, aborted);
        for (const auto& [what, n] : told) std::printf("[ start    ]   %4d told: %s\n", n, what.c_str());
        EXPECT_GT(notRead, 0) << "no refusal left the file unread: the sweep refused nothing of its reading";
    }
}
#endif

}  // namespace
