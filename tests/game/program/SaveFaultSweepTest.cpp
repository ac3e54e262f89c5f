// The two save files of the real program under faults of the disk: a round suspended by the exit,
// and a hen bought in a yard (the purchase keeps the yard's record and the player data at once)
// with the exit after it. A clean run lists every file operation of the save folder and keeps
// every version of the save files it wrote (the preloaded fault shim counts and copies them); a
// faulted run fails one of the saves' operations (EIO, ENOSPC, EACCES) or is killed as it begins,
// and a second run starts on what was left. Then every record is one a save of the scenario wrote,
// whole; the player data reads; nothing paid for is missing from its yard, and an object is
// unpaid only after a kill between a save's two renames; the player data holds the run's progress
// unless its own last write failed; and a save that was lost was told on stderr with its file and
// the reason. The runs use a display of half the default size: the saves are the same, the frames
// four times cheaper.
//
// The suite always runs one operation of each scenario with each errno and one kill. The whole
// sweep (every operation, every fault) runs with COBBLE_SAVE_SWEEP=full, as
// scripts/save-fault-sweep.sh does, and prints its counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ProgramRun.h"
#include "RunChecks.h"
#include "core/MultiRecordFile.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/UserProfile.h"
#include "testsupport/FakeFileHost.h"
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
// first arena, the yard's Buy button (top left, beside the back arrow), the shop's first row, the
// confirmation's Yes, and the resume question's Continue.
constexpr double kPlay[] = {160, 379}, kFirstYard[] = {43, 344}, kFirstArena[] = {58, 168};
constexpr double kYardBuy[] = {100, 24}, kFirstRow[] = {217, 210}, kYes[] = {226, 380};
constexpr double kResumeContinue[] = {160, 272};
constexpr int kSeedCoins = 400, kHenPrice = 30;

struct TScenario {
    const char* name;
    const char* record;  // the record the saves write
    bool purchase;       // a hen is bought before the exit
    int saves;           // the record saves swept, counted back from the last (the exit's)
    std::string script;
};

// Ada with 400 coins in the first yard, every hint seen, the tutorial off.
void Seed(const fs::path& saves) {
    WriteSeededPlayer(saves, [](TUserProfile& ada) {
        ada.m_nCoins = kSeedCoins;
        ada.m_CurrentYard = "yard1";
        ada.m_bTutorialOn = false;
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
    s.Line(600, "nav exit");
    return {"yard purchase", "yard_yard1", true, 2, s.text};
}

TScenario RoundSuspended() {
    TScript s;
    s.Tap(200, kPlay[0], kPlay[1]);
    s.Tap(340, kFirstArena[0], kFirstArena[1]);
    s.Line(600, "nav exit");
    return {"round suspended", "arena_arena1", false, 1, s.text};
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

// The entries of a hen in a yard record: its id as the record stores it, a length then letters.
int HensIn(const Bytes& record) {
    const Bytes mark = {5, 0, 0, 0, 'b', 'i', 'r', 'd', '1'};
    int n = 0;
    for (auto at = record.begin(); (at = std::search(at, record.end(), mark.begin(), mark.end())) != record.end(); ++at)
        ++n;
    return n;
}

// What a save folder holds: the player data (its bytes, whether it reads, the coins, the hens
// paid for in the first yard, the rounds started) and the scenario's record (its bytes, empty when
// absent, and the hens in it).
struct TState {
    Bytes data;
    bool dataReads = false;
    int coins = -1;
    int hensPaid = -1;
    int rounds = -1;
    bool recordReads = false;  // saveresume.dat, if there, opens whole
    Bytes record;
    int hensKept = 0;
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
    state.hensKept = HensIn(state.record);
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

// One save of the record and the player data among the operations: where it begins (the record
// file's opening before its temporary file is written) and the two renames that put its files in
// place (-1 when missing).
struct TSave {
    std::size_t first = 0;
    long recordRename = -1, dataRename = -1;
};

// The last `count` saves of the record, each with the player data's save after it.
std::vector<TSave> FindSaves(const std::vector<TOp>& ops, int count) {
    std::vector<std::size_t> temps;
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (Is(ops[i], "fopen-write", "/saveresume.dat2")) temps.push_back(i);
    if (static_cast<int>(temps.size()) < count) return {};
    std::vector<TSave> saves;
    for (std::size_t k = temps.size() - static_cast<std::size_t>(count); k < temps.size(); ++k) {
        TSave save;
        save.first = temps[k];
        for (std::size_t i = temps[k]; i-- > 0;)
            if (Is(ops[i], "fopen-read", "/saveresume.dat")) {
                save.first = i;
                break;
            }
        const std::size_t end = k + 1 < temps.size() ? temps[k + 1] : ops.size();
        for (std::size_t i = temps[k]; i < end; ++i) {
            if (save.recordRename < 0 && Is(ops[i], "rename", "/saveresume.dat")) save.recordRename = ops[i].index;
            if (save.recordRename >= 0 && save.dataRename < 0 && Is(ops[i], "rename", "/global.opt"))
                save.dataRename = ops[i].index;
        }
        saves.push_back(save);
    }
    return saves;
}

std::string Run(const fs::path& dir, const fs::path& saves, const std::string& scriptText, const std::string& extra,
                int frames, int* status) {
    const fs::path script = dir / "run.script";
    std::ofstream(script) << scriptText;
    return RunHeadless(COBBLE_GAME_PATH, dir / "dumps", saves,
                       std::string(kDisplay) + " " + extra + " COBBLE_FRAMES=" + std::to_string(frames) +
                           " COBBLE_SCRIPT='" + script.string() + "'",
                       status);
}

// The shim's settings for a run that keeps every version of the save files in dir/kept.
std::string Keeping(const fs::path& dir) {
    fs::create_directories(dir / "kept");
    return " COBBLE_FAULT_KEEP='" + (dir / "kept").string() + "'";
}

// The system's words for each errno the shim injects.
const char* ReasonOf(const std::string& kind) {
    if (kind == "EIO") return "Input/output error";
    if (kind == "ENOSPC") return "No space left on device";
    if (kind == "EACCES") return "Permission denied";
    return nullptr;
}

// Whether the run told, on one line, a save file by name and the reason it failed.
bool ToldWithFileAndReason(const std::string& output, const char* reason) {
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        const bool file =
            line.find("saveresume.dat") != std::string::npos || line.find("global.opt") != std::string::npos;
        if (file && reason != nullptr && line.find(reason) != std::string::npos) return true;
        start = end + 1;
    }
    return false;
}

// One fault's outcome.
struct TOutcome {
    std::string fault;
    bool whole = true;          // every record one a save writes, whole; the player data reads
    bool paidMissing = false;   // a hen paid for that its yard's record lacks
    bool unpaid = false;        // a hen in the yard not paid for
    bool inWindow = false;      // the fault fell between a save's two renames
    bool newState = false;      // both files as the clean run left them
    bool dataSaved = false;     // the player data holds the run's progress
    bool dataOwnWrite = false;  // the fault hit the last save of the player data itself
    bool told = false;          // a line names the file and the reason
    std::string why;            // what broke, for the failure message
};

class CSweep {
public:
    explicit CSweep(TScenario scenario) : m_Scenario(std::move(scenario)) {}

    // The clean run and the references: every record a save of the scenario writes (every version
    // the clean run wrote and, for the purchase, those of a run whose hen's record could not be
    // saved) and the player data each ends with. False (the test told why) when the scenario did
    // not do what it is for.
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
        EXPECT_FALSE(m_New.record.empty()) << m_Scenario.name << ": the clean run kept no record\n" << out;
        if (status != 0 || m_New.record.empty()) return false;
        if (m_Scenario.purchase) {
            EXPECT_EQ(m_New.coins, kSeedCoins - kHenPrice) << "the clean run bought no hen\n" << out;
            EXPECT_EQ(m_New.hensPaid, 1) << out;
            EXPECT_EQ(m_New.hensKept, 1) << "the hen bought is not in the yard's record\n" << out;
            if (m_New.hensKept != 1 || m_New.coins != kSeedCoins - kHenPrice) return false;
        } else if (!RoundResumes(saves)) {
            return false;
        }
        m_Ops = ReadOps(dir / "ops.log");
        m_Saves = FindSaves(m_Ops, m_Scenario.saves);
        EXPECT_EQ(static_cast<int>(m_Saves.size()), m_Scenario.saves) << "the saves are not in the operations\n" << out;
        if (static_cast<int>(m_Saves.size()) != m_Scenario.saves) return false;
        for (const TSave& save : m_Saves) {
            EXPECT_GE(save.recordRename, 0);
            EXPECT_GT(save.dataRename, save.recordRename) << "the record first, then the player data";
        }
        m_Records = KeptRecords(dir / "kept", m_Scenario.record);
        m_Records.emplace_back();  // none yet: the seeded folder has no records
        m_RefusedData = m_New.data;
        if (m_Scenario.purchase && !Refused()) return false;
        std::printf("[ sweep    ] %s: %zu operations over %d saves, %zu records a save may leave\n", m_Scenario.name,
                    Ops().size(), m_Scenario.saves, m_Records.size());
        return FailureCount() == failures;
    }

    // The operations swept: from the first swept save's beginning to the end of the run.
    std::vector<TOp> Ops() const {
        return m_Saves.empty()
                   ? std::vector<TOp>{}
                   : std::vector<TOp>(m_Ops.begin() + static_cast<std::ptrdiff_t>(m_Saves.front().first), m_Ops.end());
    }
    // The first swept operation of that kind on that file at or after the beginning of save k.
    const TOp* Find(std::size_t k, const char* operation, const char* file) const {
        if (k >= m_Saves.size()) return nullptr;
        for (std::size_t i = m_Saves[k].first; i < m_Ops.size(); ++i)
            if (Is(m_Ops[i], operation, file)) return &m_Ops[i];
        return nullptr;
    }
    const TScenario& Scenario() const { return m_Scenario; }

    TOutcome Fault(const TOp& op, const std::string& kind, int slot) {
        TOutcome o;
        o.fault = m_Scenario.name + std::string(": ") + kind + " at " + std::to_string(op.index) + " " + op.what;
        const fs::path dir = m_Root.root / ("run" + std::to_string(slot));
        fs::remove_all(dir);
        const fs::path saves = dir / "saves";
        Seed(saves);
        int status = -1;
        const std::string out =
            Run(dir, saves, m_Scenario.script,
                FaultShimEnv(saves) + " COBBLE_FAULT_AT=" + std::to_string(op.index) + " COBBLE_FAULT_KIND=" + kind,
                2000, &status);
        o.told = ToldWithFileAndReason(out, ReasonOf(kind));
        // The next start: it deals with what the fault left, then stops.
        int again = -1;
        const std::string next = Run(dir, saves, "", "", 5, &again);
        const TState s = ReadState(saves, m_Scenario.record);
        const bool recordKnown = std::find(m_Records.begin(), m_Records.end(), s.record) != m_Records.end();
        o.whole = s.dataReads && s.recordReads && recordKnown && again == 0 && (kind == "KILL" || status == 0);
        if (!o.whole)
            o.why = "records or player data not whole (data reads " + std::to_string(s.dataReads) + ", file reads " +
                    std::to_string(s.recordReads) + ", a record a save writes " + std::to_string(recordKnown) +
                    ", status " + std::to_string(status) + ", restart status " + std::to_string(again) + ")\n" + out +
                    next;
        o.newState = s.record == m_New.record && s.data == m_New.data;
        if (m_Scenario.purchase) {
            o.paidMissing = s.hensPaid > s.hensKept || s.coins != kSeedCoins - kHenPrice * s.hensPaid;
            o.unpaid = s.hensKept > s.hensPaid;
        }
        for (const TSave& save : m_Saves) {
            o.inWindow = o.inWindow || (op.index > save.recordRename && op.index <= save.dataRename);
        }
        if (o.paidMissing) o.why += "a hen was paid for but is not in the yard's record\n" + out + next;
        if (o.unpaid && !(kind == "KILL" && o.inWindow))
            o.why += "a hen is in the yard unpaid outside the moment between the two renames\n" + out + next;
        // The player data the run ends with: the clean run's when the hen was kept, else the one
        // of the run whose hen was refused. Only a fault in the exit's own save of it may leave
        // an older one.
        const Bytes& expected = s.hensKept > 0 || !m_Scenario.purchase ? m_New.data : m_RefusedData;
        o.dataSaved = s.data == expected;
        const TSave& exit = m_Saves.back();
        o.dataOwnWrite = op.index > exit.recordRename && op.what.find("/global.opt") != std::string::npos;
        if (kind != "KILL" && !o.dataSaved && !o.dataOwnWrite)
            o.why += "the player data does not hold the run's progress\n" + out + next;
        if (kind != "KILL" && !o.newState && !o.told)
            o.why += std::string("a lost save was not told with its file and \"") + ReasonOf(kind) + "\"\n" + out;
        return o;
    }

private:
    // A run whose purchase could not be kept, the hen's record failing as its temporary file is
    // made: its records and its player data join the references.
    bool Refused() {
        const TOp* temp = Find(0, "fopen-write", "/saveresume.dat2");
        EXPECT_NE(temp, nullptr);
        if (temp == nullptr) return false;
        const fs::path dir = m_Root.root / "refused";
        Seed(dir / "saves");
        int status = -1;
        const std::string out = Run(dir, dir / "saves", m_Scenario.script,
                                    FaultShimEnv(dir / "saves") + " COBBLE_FAULT_AT=" + std::to_string(temp->index) +
                                        " COBBLE_FAULT_KIND=EIO" + Keeping(dir),
                                    2000, &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("yard: the purchase of bird1 in yard1 is undone"), std::string::npos) << out;
        const TState refused = ReadState(dir / "saves", m_Scenario.record);
        EXPECT_EQ(refused.coins, kSeedCoins) << "a purchase its record could not keep is not paid for";
        EXPECT_EQ(refused.hensPaid, 0);
        EXPECT_EQ(refused.hensKept, 0);
        for (Bytes& record : KeptRecords(dir / "kept", m_Scenario.record)) m_Records.push_back(std::move(record));
        m_RefusedData = refused.data;
        return status == 0 && refused.coins == kSeedCoins && refused.hensKept == 0;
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
    Bytes m_RefusedData;           // the player data of a run whose purchase was refused
    std::vector<Bytes> m_Records;  // the records a save of the scenario may leave
    std::vector<TOp> m_Ops;        // every operation of the clean run
    std::vector<TSave> m_Saves;    // the saves swept
};

void Expect(const TOutcome& o) { EXPECT_TRUE(o.why.empty()) << o.fault << ": " << o.why; }

// Runs the faults on `workers` runs at once; the outcomes in the jobs' order.
struct TJob {
    TOp op;
    std::string kind;
};

std::vector<TOutcome> RunJobs(CSweep& sweep, const std::vector<TJob>& jobs, int workers) {
    std::vector<TOutcome> outcomes(jobs.size());
    std::vector<std::future<void>> running;
    std::size_t next = 0;
    std::mutex lock;
    for (int w = 0; w < workers; ++w)
        running.push_back(std::async(std::launch::async, [&, w] {
            for (;;) {
                std::size_t i;
                {
                    std::lock_guard<std::mutex> hold(lock);
                    if (next >= jobs.size()) return;
                    i = next++;
                }
                outcomes[i] = sweep.Fault(jobs[i].op, jobs[i].kind, w);
            }
        }));
    for (auto& r : running) r.get();
    return outcomes;
}

int Workers(int fallback) {
    const char* jobs = std::getenv("COBBLE_SWEEP_JOBS");
    return std::max(1, jobs != nullptr ? std::atoi(jobs) : fallback);
}

// The short form: in each scenario one operation failed with each errno (the record's temporary
// file made or written, the record or the player data renamed or written), and one kill: between
// the two renames of the hen's save, where the hen is in the yard unpaid, the one case the sweep
// allows.
TEST(SaveFaultSweep, AFewOperationsOfEachSaveWithEachErrnoAndAKill) {
    struct TPick {
        int save;  // of the saves swept
        const char* operation;
        const char* file;
        const char* kind;
    };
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
        std::vector<TJob> jobs;
        for (const TPick& pick : picks) {
            const TOp* op = sweep.Find(static_cast<std::size_t>(pick.save), pick.operation, pick.file);
            ASSERT_NE(op, nullptr) << pick.operation << " " << pick.file;
            jobs.push_back({*op, pick.kind});
        }
        const std::vector<TOutcome> outcomes = RunJobs(sweep, jobs, Workers(3));
        for (const TOutcome& o : outcomes) Expect(o);
        if (scenario.purchase) {
            EXPECT_TRUE(outcomes.back().unpaid && outcomes.back().inWindow)
                << "a kill between the hen's two renames leaves it unpaid: " << outcomes.back().fault;
            EXPECT_FALSE(outcomes.front().newState) << "the hen whose record could not be written was refused";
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

// Every operation of the saves swept, failed with each errno and killed, in turn; the counts are
// printed. Only with COBBLE_SAVE_SWEEP=full (scripts/save-fault-sweep.sh): it runs the program
// some 460 times, about 45 minutes.
TEST(SaveFaultSweep, EveryOperationOfEachSave) {
    const char* mode = std::getenv("COBBLE_SAVE_SWEEP");
    if (mode == nullptr || std::string(mode) != "full")
        GTEST_SKIP() << "the whole sweep runs with COBBLE_SAVE_SWEEP=full (scripts/save-fault-sweep.sh)";
    std::map<std::string, int> total;
    for (const TScenario& scenario : {RoundSuspended(), YardPurchase()}) {
        SCOPED_TRACE(scenario.name);
        CSweep sweep(scenario);
        ASSERT_TRUE(sweep.Prepare());
        std::vector<TJob> jobs;
        for (const TOp& op : sweep.Ops())
            for (const char* kind : {"EIO", "ENOSPC", "EACCES", "KILL"}) jobs.push_back({op, kind});
        const std::vector<TOutcome> outcomes = RunJobs(sweep, jobs, Workers(3));
        std::map<std::string, std::map<std::string, int>> counts;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const TOutcome& o = outcomes[i];
            Expect(o);
            auto& c = counts[jobs[i].kind];
            ++c["runs"];
            c["new state"] += o.newState ? 1 : 0;
            c["not whole"] += o.whole ? 0 : 1;
            c["paid, not in the yard"] += o.paidMissing ? 1 : 0;
            c["unpaid, between the renames"] += o.unpaid && o.inWindow ? 1 : 0;
            c["unpaid, elsewhere"] += o.unpaid && !o.inWindow ? 1 : 0;
            if (jobs[i].kind != "KILL") {
                c["player data saved"] += o.dataSaved ? 1 : 0;
                c["player data's own write failed"] += o.dataOwnWrite ? 1 : 0;
                c["player data lost otherwise"] += !o.dataSaved && !o.dataOwnWrite ? 1 : 0;
                c["told (file and reason)"] += o.told ? 1 : 0;
                c["lost, untold"] += !o.newState && !o.told ? 1 : 0;
            }
        }
        std::printf("[ sweep    ] %s: %zu operations, %zu runs\n", scenario.name, sweep.Ops().size(), jobs.size());
        for (const auto& [kind, c] : counts) {
            std::printf("[ sweep    ]   %-7s", kind.c_str());
            for (const auto& [what, n] : c) {
                std::printf("  %s %d", what.c_str(), n);
                total[what] += n;
            }
            std::printf("\n");
        }
    }
    std::printf("[ sweep    ] in all:");
    for (const auto& [what, n] : total) std::printf("  %s %d", what.c_str(), n);
    std::printf("\n");
}

}  // namespace
