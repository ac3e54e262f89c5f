/*
 * Reads the mini-quest table from a data file into sets, one set per quests_for_yard block, each
 * holding its quests and the arenas it affects. Each affected arena also gets an index entry
 * listing the sets that affect it. The file is read line by line as a small state machine: outside
 * any block, inside a set, or inside a quest. Twin checks and count bounds are kept while reading.
 * CheckTable is meant to run after reading; it reports the first fault, or a file cut short,
 * against the yard and arena lists. At play time, quests are found by yard and bought object,
 * their progress is recorded in the profile, and the bonuses of completed quests are summed for
 * the current arena and turned into round coins.
 */
#include "game/progress/MiniQuestManager.h"

#include <climits>
#include <new>

#include "app/GameBase.h"
#include "core/Parser.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/DataFile.h"
#include "game/progress/UserProfile.h"

namespace {

// Colour words of extraScore, two per colour 1 to 4.
constexpr const char* kColourWords[8] = {"red", "color1", "green", "color2", "blue", "color3", "yellow", "color4"};

// Member name passed to the reader and used in every refusal message. PostConstruct builds its
// path from the same literal written out again.
constexpr const char* kMember = "Data\\miniquests.txt";
// Generous bounds from the content's own needs: four quests a yard, bonuses of a few points
// and of a few hundred thousandths.
constexpr int kMaxQuestsPerSet = 64;
// Bound enforced through m_SetCount, counting both sets kept from earlier reads and new ones.
constexpr int kMaxSets = 64;
// Upper bound for decreaseScorePerCoin and for extraScore points; both also have a lower bound of
// 0.
constexpr int kMaxBonus = 10000;
// scale1 and scale2 are kept and never used: any number of the fixed-point range will do.
constexpr int kMinScale = INT_MIN;
constexpr int kMaxScale = INT_MAX;

// The keys that add to a list: each affect_arena another arena, each quest another quest, each
// extraScore the bonus of another colour.
constexpr const char* kSetListKeys[] = {"affect_arena", "quest"};
constexpr const char* kQuestListKeys[] = {"extraScore"};

// How the twin check knows a quest: its id within its yard.
std::string QuestKey(const CommonString& yard, const CommonString& id) {
    // The newline separator keeps yard "ab" with id "c" apart from yard "a" with id "bc". For
    // example, yard "farm" with id "q1" gives "farm\nq1".
    std::string key = yard.Length() > 0 ? yard.GetDataConst() : "";
    key += '\n';
    return key + (id.Length() > 0 ? id.GetDataConst() : "");
}

CommonString Name(const CommonStringRS<50>& value) { return CommonString(Parser::ExtractName(value).GetData()); }

// Appends an owned item; deletes it when the list cannot grow.
template <class T>
bool AppendOwned(CQuorvanObjPtrArray<T*>& list, T* item) {
    // Accepts null, so the result of new (std::nothrow) can be passed straight in. On success the
    // list holds the item; on failure the item is already deleted.
    if (item == nullptr) return false;
    if (!list.Add(item)) {
        delete item;
        return false;
    }
    return true;
}

// Saturates instead of wrapping: 3000000000 becomes INT_MAX.
int ClampToInt(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

MiniQuestsSet::MiniQuestsSet() {
    affectedArenas.growBy = 3;
    quests.growBy = 10;
}

CMiniQuestManager::CMiniQuestManager(CGameBase* game) : m_pGame(game) { m_Sets.growBy = 4; }

CMiniQuestManager::~CMiniQuestManager() { delete m_pCurrentBonus; }

bool CMiniQuestManager::PostConstruct() {
    if (m_pGame == nullptr) return false;
    // Builds the path from the module directory plus the member name.
    return ReadQuestDefsFromFile(m_pGame->GetModuleDirectory() + CommonString("Data\\miniquests.txt"));
}

bool CMiniQuestManager::ReadQuestDefsFromFile(CommonString path) {
    // ReadPakDataFile opens the path and hands the opened file to the IFile overload below.
    return ReadPakDataFile(m_pGame, path, [this](IFile* file) { return ReadQuestDefsFromFile(file); });
}

bool CMiniQuestManager::ReadQuestDefsFromFile(IFile* file) { return file != nullptr && ReadQuestLines(file); }

bool CMiniQuestManager::ReadQuestDefsFromInput(TParseInput& input) { return ReadQuestLines(input); }

template <class Source>
bool CMiniQuestManager::ReadQuestLines(Source& source) {
    m_pReadingSet = nullptr;
    m_pReadingQuest = nullptr;
    m_Reader.Start(kMember);
    // The sets and quests of an earlier read stay in the table: a second read adds to them.
    m_SetCount = CTwinCheck(kMaxSets);
    m_SetKeys = CRecordKeys(kSetListKeys);
    m_QuestKeys = CRecordKeys(kQuestListKeys);
    m_QuestNames = CTwinCheck();
    m_QuestObjects = CTwinCheck();
    for (int s = 0; s < m_Sets.count; ++s) {
        (void)m_SetCount.Add(CommonString(), 0);
        const MiniQuestsSet& set = *m_Sets.data[s];
        for (int q = 0; q < set.quests.count; ++q) {
            const MiniQuest& quest = *set.quests.data[q];
            (void)m_QuestNames.Add(QuestKey(set.yardId, quest.id), quest.line);
            for (const CommonString* object : {&quest.buy1, &quest.buy2})
                if (object->Length() > 0) (void)m_QuestObjects.Add(QuestKey(set.yardId, *object), quest.line);
        }
    }
    const bool ok = m_Reader.ReadLines(source, [this](const CommonStringRS<50>& line) { return ReadQuestLine(line); });
    // The end of the file closes the blocks left open; one left open means the file was cut short
    // (CheckTable tells it).
    m_OpenAtEnd = CommonString();
    // Example: a file that stops after "quest q3" inside the farm set gives "quest q3 of the yard
    // farm"; one that stops with only the set open gives "quests of the yard farm".
    if (ok && m_pReadingSet != nullptr) {
        const CommonString yard = m_pReadingSet->yardId.Length() > 0 ? m_pReadingSet->yardId : CommonString("?");
        m_OpenAtEnd = m_pReadingQuest != nullptr
                          ? CommonString("quest ") +
                                (m_pReadingQuest->id.Length() > 0 ? m_pReadingQuest->id : CommonString("?")) +
                                CommonString(" of the yard ") + yard
                          : CommonString("quests of the yard ") + yard;
    }
    // Cleared so that nothing after this read writes into a block that belongs to it.
    m_pReadingSet = nullptr;
    m_pReadingQuest = nullptr;
    return ok;
}

bool CMiniQuestManager::ReadQuestLine(const CommonStringRS<50>& line) {
    // "end" closes the innermost open block. With nothing open it changes nothing.
    if (line.IsEqual("end")) {
        if (m_pReadingQuest != nullptr)
            m_pReadingQuest = nullptr;
        else
            m_pReadingSet = nullptr;
        return true;
    }
    CommonStringRS<50> key, value;
    Parser::ReadPropertyFromString(line, key, value);
    if (key.Length() == 0) return true;  // not a property line
    if (m_pReadingQuest != nullptr) {
        // Only keys that m_QuestKeys.Take accepts reach ReadQuestProperty. A quest line never
        // fails the read.
        if (m_QuestKeys.Take(m_Reader, key, value)) ReadQuestProperty(key, value);
        return true;
    }
    // A key that Take refuses still lets the read go on. Otherwise ReadSetLine decides, and it
    // fails only when memory runs out.
    if (m_pReadingSet != nullptr) return !m_SetKeys.Take(m_Reader, key, value) || ReadSetLine(key, value);
    // Outside any block, every key except quests_for_yard is passed over.
    if (!key.IsEqual("quests_for_yard")) return true;
    // Sets of one yard may follow each other: only their number is bounded. Past the bound the
    // block's lines are read past without a set: the table is refused already.
    if (m_SetCount.AddRecord(m_Reader, key, value, "quest set", CommonString(), "quest sets") ==
        CTwinCheck::EAdd::TooMany)
        return true;
    m_SetKeys.Open();
    auto* set = new (std::nothrow) MiniQuestsSet();
    // Running out of memory stops the whole read with false.
    if (set == nullptr) return false;
    set->yardId = Name(value);
    if (!AppendOwned(m_Sets, set)) return false;
    m_pReadingSet = set;
    return true;
}

bool CMiniQuestManager::ReadSetLine(const CommonStringRS<50>& key, const CommonStringRS<50>& value) {
    // The arena name is stored on the set, and the set is added to that arena's index entry, which
    // is created on first use. The read fails when allocation fails or when Add returns 0.
    if (key.IsEqual("affect_arena")) {
        const CommonString arena = Name(value);
        if (!AppendOwned(m_pReadingSet->affectedArenas, new (std::nothrow) CommonString(arena))) return false;
        AffectedArenaInfo* info = GetAffectedArenaInfo(arena);
        return info != nullptr && info->sets.Add(m_pReadingSet) != 0;
    }
    if (key.IsEqual("quest")) {
        const CommonString id = Name(value);
        // The quest past the bound is refused and no quest is opened, so its following lines are
        // taken as lines of the set block.
        if (m_pReadingSet->quests.count >= kMaxQuestsPerSet) {
            // Its lines are read past without a quest: the table is refused already.
            m_Reader.Refuse(key, value, "%s", DescribeTooMany("quests", kMaxQuestsPerSet, "set").c_str());
            return true;
        }
        // Quests are found by their yard and id over every set of that yard.
        if (id.Length() > 0 &&
            m_QuestNames.Add(QuestKey(m_pReadingSet->yardId, id), m_Reader.Line()) == CTwinCheck::EAdd::Twin) {
            const CommonString shown = id + CommonString(" of the yard ") + m_pReadingSet->yardId;
            m_Reader.Refuse(key, value, "%s",
                            DescribeTwin("quest", shown.GetDataConst(), m_QuestNames.FirstPlace(), m_Reader.Line())
                                .c_str());
        }
        m_QuestKeys.Open();
        auto* quest = new (std::nothrow) MiniQuest();
        if (quest == nullptr) return false;
        quest->id = id;
        // The line is kept so a later read can name this place when it finds a twin.
        quest->line = m_Reader.Line();
        if (!AppendOwned(m_pReadingSet->quests, quest)) return false;
        m_pReadingQuest = quest;
    }
    return true;
}

void CMiniQuestManager::ReadQuestProperty(const CommonStringRS<50>& key, const CommonStringRS<50>& value) {
    MiniQuest& quest = *m_pReadingQuest;
    if (key.IsEqual("buy1") || key.IsEqual("buy2")) {
        // buy1 and buy2 are handled alike; the key only chooses which field is written.
        CommonString& object = key.IsEqual("buy1") ? quest.buy1 : quest.buy2;
        object = Name(value);
        // A bought object moves on the quest that names it last in its yard: a quest naming it
        // before could never be completed.
        if (object.Length() > 0 &&
            m_QuestObjects.Add(QuestKey(m_pReadingSet->yardId, object), m_Reader.Line()) == CTwinCheck::EAdd::Twin) {
            const CommonString shown = object + CommonString(" of the yard ") + m_pReadingSet->yardId;
            m_Reader.Refuse(key, value, "%s: only the quest of the later line would ever move on",
                            DescribeTwin("quest object", shown.GetDataConst(), m_QuestObjects.FirstPlace(),
                                         m_Reader.Line())
                                .c_str());
        }
    } else if (key.IsEqual("scale1")) {
        m_Reader.ReadFixed(key, value, 8, kMinScale, kMaxScale, quest.scale1);
    } else if (key.IsEqual("scale2")) {
        m_Reader.ReadFixed(key, value, 8, kMinScale, kMaxScale, quest.scale2);
    } else if (key.IsEqual("decreaseScorePerCoin")) {
        // CalcRoundCoins reads this value as extra coins per thousand.
        m_Reader.ReadInt(key, value, 0, kMaxBonus, quest.decreaseScorePerCoin);
    } else if (key.IsEqual("extraScore")) {
        // A colour word and the points; one more part is read only to be refused.
        CommonStringRS<50> parts[3];
        int count = 0;
        // Up to three parts are split off so that a third part can be detected and refused.
        Parser::GetSubStringsArrayVar(value, 3, parts, count);
        if (count != 2) {
            m_Reader.Refuse(key, value, "a colour and a number of points are expected");
            return;
        }
        // word indexes kColourWords, and word / 2 maps both spellings to one slot: "green" (2) and
        // "color2" (3) both land in extraScore[1].
        int word = 0;
        if (m_Reader.ReadWordPart(key, value, parts[0], kColourWords, word))
            m_Reader.ReadIntPart(key, value, parts[1], 0, kMaxBonus, quest.extraScore[word / 2]);
    }
}

// Returns at the first fault and writes its message into failure, in this order: file cut short,
// reader fault, yard order, unknown yards, unknown arenas, missing ids or objects, unsold objects.
// The first yardIds.size() sets must follow yardIds in order; for example, {"a", "b"} needs set 1
// to be yard a and set 2 to be yard b. Later sets may name any listed yard.
bool CMiniQuestManager::CheckTable(CommonString& failure, std::span<const char* const> yardIds,
                                   std::span<const char* const> arenaIds, const TSellsObject& sells) const {
    // A file cut short first: a value it cut in two is refused as well.
    if (m_OpenAtEnd.Length() > 0)
        return RefuseDataFile(failure, kMember, "the file ends inside the %s (no \"end\"): it is cut short",
                              m_OpenAtEnd.GetDataConst());
    if (m_Reader.Failed()) {
        failure = m_Reader.Fault();
        return false;
    }
    const int yards = static_cast<int>(yardIds.size());
    for (int s = 0; s < yards; ++s)
        if (s >= m_Sets.count || !m_Sets.data[s]->yardId.IsEqual(yardIds[s]))
            return RefuseDataFile(failure, kMember, "set %d is not the quests of the yard %s (quests_for_yard = %s)",
                                  s + 1, yardIds[s], yardIds[s]);
    // More sets may follow for the same yards: look-ups search them all.
    for (int s = yards; s < m_Sets.count; ++s) {
        bool known = false;
        for (const char* yard : yardIds) known = known || m_Sets.data[s]->yardId.IsEqual(yard);
        if (!known)
            return RefuseDataFile(
                failure, kMember, "set %d names the yard %s, which Data\\yards.txt does not have", s + 1,
                m_Sets.data[s]->yardId.GetDataConst() != nullptr ? m_Sets.data[s]->yardId.GetDataConst() : "");
    }
    for (int s = 0; s < m_Sets.count; ++s) {
        const MiniQuestsSet& set = *m_Sets.data[s];
        const char* yard = set.yardId.GetDataConst();
        // The arena check is skipped when arenaIds is empty.
        for (int a = 0; a < set.affectedArenas.count && !arenaIds.empty(); ++a) {
            const CommonString& arena = *set.affectedArenas.data[a];
            bool known = false;
            for (const char* id : arenaIds) known = known || arena.IsEqual(id);
            if (!known)
                return RefuseDataFile(failure, kMember,
                                      "the quests of the yard %s affect the arena %s, which Data\\arenas.txt does "
                                      "not have",
                                      yard, arena.GetDataConst() != nullptr ? arena.GetDataConst() : "");
        }
        for (int q = 0; q < set.quests.count; ++q) {
            const MiniQuest& quest = *set.quests.data[q];
            if (quest.id.Length() < 1)
                return RefuseDataFile(failure, kMember, "quest %d of the yard %s has no id", q + 1, yard);
            const char* id = quest.id.GetDataConst();
            if (quest.buy1.Length() < 1 || quest.buy2.Length() < 1)
                return RefuseDataFile(failure, kMember,
                                      "the quest %s of the yard %s lacks an object to buy (buy1, buy2)", id, yard);
            // The sell check is skipped when sells holds no callable.
            if (!sells) continue;
            for (const CommonString* object : {&quest.buy1, &quest.buy2})
                if (!sells(yard, object->GetDataConst()))
                    return RefuseDataFile(failure, kMember,
                                          "the quest %s of the yard %s asks for %s, which that yard does not sell", id,
                                          yard, object->GetDataConst());
        }
    }
    return true;
}

// Searches from the last set and the last quest backwards, so the quest read last that names the
// object wins, which matches the twin rule in ReadQuestProperty. An empty object finds nothing, so
// quests with empty buy fields are never matched.
MiniQuest* CMiniQuestManager::FindMiniQuestContainingObject(const CommonString& yard,
                                                            const CommonString& object) const {
    if (object.Length() == 0) return nullptr;
    for (int s = m_Sets.count - 1; s >= 0; --s) {
        const MiniQuestsSet* set = m_Sets.data[s];
        if (!(set->yardId == yard)) continue;
        for (int q = set->quests.count - 1; q >= 0; --q) {
            MiniQuest* quest = set->quests.data[q];
            if (quest->buy1 == object || quest->buy2 == object) return quest;
        }
    }
    return nullptr;
}

// When ids repeat, the quest read last is returned.
MiniQuest* CMiniQuestManager::GetMiniQuest(const MiniQuestsSet* set, const CommonString& id) const {
    if (set == nullptr) return nullptr;
    for (int q = set->quests.count - 1; q >= 0; --q)
        if (set->quests.data[q]->id == id) return set->quests.data[q];
    return nullptr;
}

// Searches every set of the yard, latest set first.
MiniQuest* CMiniQuestManager::GetMiniQuest(const CommonString& yard, const CommonString& id) const {
    for (int s = m_Sets.count - 1; s >= 0; --s) {
        if (!(m_Sets.data[s]->yardId == yard)) continue;
        if (MiniQuest* quest = GetMiniQuest(m_Sets.data[s], id)) return quest;
    }
    return nullptr;
}

// A miss creates and keeps an empty entry for that arena, so the result is null only when
// allocation fails.
AffectedArenaInfo* CMiniQuestManager::GetAffectedArenaInfo(const CommonString& arena) {
    for (int i = m_Arenas.count - 1; i >= 0; --i)
        if (m_Arenas.data[i]->arenaName == arena) return m_Arenas.data[i];
    auto* info = new (std::nothrow) AffectedArenaInfo();
    if (info == nullptr) return nullptr;
    info->arenaName = arena;
    return AppendOwned(m_Arenas, info) ? info : nullptr;
}

void CMiniQuestManager::RecalcMiniQuestResultsForCurrentArena() {
    // The bonus is replaced on each call. It is null if allocation fails, and it stays a freshly
    // built MiniQuest when there is no profile or no arena entry.
    delete m_pCurrentBonus;
    m_pCurrentBonus = new (std::nothrow) MiniQuest();
    TUserProfile* profile = CurrentProfileOf(m_pGame);
    if (m_pCurrentBonus == nullptr || profile == nullptr) return;
    AffectedArenaInfo* info = GetAffectedArenaInfo(profile->m_CurrentArena);
    if (info == nullptr) return;
    // Summed wide: the values come from a data file.
    long long extra[4] = {};
    long long coins = 0;
    // Example: two completed quests with red extraScore 50 and 30 give extraScore[0] = 80 and the
    // sum of their decreaseScorePerCoin values.
    for (int s = info->sets.count - 1; s >= 0; --s) {
        const MiniQuestsSet* set = info->sets.data[s];
        // GetMiniQuestStatesInfo creates a missing entry, so this skip happens only when
        // allocation fails.
        const MiniQuestStatesInfo* states = profile->GetMiniQuestStatesInfo(set->yardId);
        if (states == nullptr) continue;
        for (int c = 0; c < states->m_Completed.count; ++c) {
            const MiniQuest* quest = GetMiniQuest(set->yardId, *states->m_Completed.data[c]);
            if (quest == nullptr) continue;
            for (int k = 0; k < 4; ++k) extra[k] += quest->extraScore[k];
            coins += quest->decreaseScorePerCoin;
        }
    }
    for (int k = 0; k < 4; ++k) m_pCurrentBonus->extraScore[k] = ClampToInt(extra[k]);
    m_pCurrentBonus->decreaseScorePerCoin = ClampToInt(coins);
}

// Looks for the quest in the profile's current yard that contains object. If the quest's other
// object is already purchased, the quest is completed, and true is returned only when it was not
// completed before. Otherwise a locked quest (state 0) becomes unlocked and the call returns
// false.
bool CMiniQuestManager::CheckMiniQuests(TUserProfile* profile, const CommonString& object) const {
    if (profile == nullptr) return false;
    const CommonString yard = profile->m_CurrentYard;
    const MiniQuest* quest = FindMiniQuestContainingObject(yard, object);
    if (quest == nullptr) return false;
    const int state = profile->GetMiniQuestState(yard, quest->id);
    const CommonString& other = object == quest->buy1 ? quest->buy2 : quest->buy1;
    if (profile->IsFarmObjectPurchased(yard, other)) {
        if (state >= 2) return false;
        profile->MiniQuestCompleted(yard, quest->id);
        return true;
    }
    if (state < 1) profile->MiniQuestUnlocked(yard, quest->id);
    return false;
}

// One coin per full thousand points, plus decreaseScorePerCoin thousandths of that. Example: score
// 25400 with 200 gives base 25, plus 25 * 200 / 1000 = 5, for 30 coins. A negative bonus counts as
// 0.
int CMiniQuestManager::CalcRoundCoins(int score, const MiniQuest* bonus) {
    const long long base = score / 1000;
    long long perMille = bonus != nullptr ? bonus->decreaseScorePerCoin : 0;
    if (perMille < 0) perMille = 0;
    return ClampToInt(base + base * perMille / 1000);
}
