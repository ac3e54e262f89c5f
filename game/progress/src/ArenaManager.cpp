#include "game/progress/ArenaManager.h"

#include <new>
#include <vector>

#include "app/GameBase.h"
#include "core/Parser.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/DataFile.h"
#include "game/progress/UserProfile.h"

namespace {

using Text = CommonStringRS<50>;

CommonString Unquoted(const Text& value) { return CommonString(Parser::ExtractName(value).GetData()); }

// A generous bound from the content's own needs: one to three coins a power-up.
constexpr int kMaxCoinMoney = 1000;
// The arenas the game numbers 0, 1 and 2 by their place in the table (scores, achievements,
// statistics, saved rounds, the play screen's three arena buttons).
constexpr const char* kNumberedArenas[] = {"arena1", "arena2", "arena3"};
constexpr int kNumberedArenaCount = 3;

constexpr const char* kMember = "Data\\arenas.txt";

}  // namespace

CArenaManager::CArenaManager(CGameBase* game) : m_pGame(game) {}

bool CArenaManager::PostConstruct() {
    m_Arenas.RemoveAll();
    if (m_pGame == nullptr) return false;
    return ReadFile(m_pGame->GetModuleDirectory() + CommonString("Data\\arenas.txt")) != 0;
}

int CArenaManager::ReadFile(CommonString path) {
    return ReadPakDataFile(m_pGame, path, [this](IFile* file) { return ReadFile(file) != 0; }) ? 1 : 0;
}

template <class Source>
int CArenaManager::ReadLines(Source& source) {
    m_pArenaBeingRead = nullptr;
    m_PastBoundOpen = CommonString();
    m_Reader.Start(kMember);
    // The arenas of an earlier read stay in the table: a second read adds to them.
    m_Names = CTwinCheck(kNumberedArenaCount);
    for (int i = 0; i < m_Arenas.count; ++i) (void)m_Names.Add(m_Arenas.data[i]->id, i);
    const bool ok = m_Reader.ReadLines(source, [this](const Text& line) { return ReadLine(line); });
    // A record still open at the end: the file was cut short (CheckTable tells it).
    m_OpenAtEnd = ok && m_pArenaBeingRead != nullptr
                      ? (m_pArenaBeingRead->id.Length() > 0 ? m_pArenaBeingRead->id : CommonString("?"))
                      : ok ? m_PastBoundOpen : CommonString();
    m_pArenaBeingRead = nullptr;
    m_PastBoundOpen = CommonString();
    return ok ? 1 : 0;
}

int CArenaManager::ReadFile(IFile* file) { return file != nullptr ? ReadLines(file) : 0; }
int CArenaManager::ReadFromInput(TParseInput& input) { return ReadLines(input); }

bool CArenaManager::ReadLine(const Text& line) {
    if (line.IsEqual("end")) {
        m_pArenaBeingRead = nullptr;
        m_PastBoundOpen = CommonString();
        return true;
    }
    Text key, value;
    Parser::ReadPropertyFromString(line, key, value);
    if (key.Length() == 0) return true;
    if (m_pArenaBeingRead == nullptr) {
        if (!key.IsEqual("arena")) return true;
        const int place = m_Arenas.count;
        const CommonString id = Unquoted(value);
        // Past the arenas the game plays the block's lines are read past without a record: the
        // table is refused already.
        // A file that ends inside such a block is still told as cut short first.
        if (m_Names.AddRecord(m_Reader, key, value, "arena", id, "arenas") == CTwinCheck::EAdd::TooMany) {
            m_PastBoundOpen = id.Length() > 0 ? id : CommonString("?");
            return true;
        }
        if (!id.IsEqual(kNumberedArenas[place]))
            m_Reader.Refuse(key, value, "record %d must be the arena %s: the game numbers the arenas by their order",
                            place + 1, kNumberedArenas[place]);
        auto* arena = new (std::nothrow) Arena;
        if (arena == nullptr) return false;
        if (!m_Arenas.Add(arena)) {
            delete arena;
            return false;
        }
        arena->id = id;
        m_Keys.Open();
        m_pArenaBeingRead = arena;
        return true;
    }
    if (!m_Keys.Take(m_Reader, key, value)) return true;
    Arena& arena = *m_pArenaBeingRead;
    if (key.IsEqual("name")) {
        arena.name = Unquoted(value);
    } else if (key.IsEqual("bg")) {
        arena.bg = Unquoted(value);
    } else if (key.IsEqual("icon_sprite")) {
        arena.iconSprite = Unquoted(value);
    } else if (key.IsEqual("coin_sprite")) {
        arena.coinSprite = Unquoted(value);
    } else if (key.IsEqual("coin_money")) {
        m_Reader.ReadInt(key, value, 1, kMaxCoinMoney, arena.coinMoney);
    } else if (key.IsEqual("unlock_by")) {
        arena.unlockBy = Unquoted(value);
    }
    return true;
}

bool CArenaManager::CheckTable(CommonString& failure, std::span<const char* const> yardIds,
                               const TDataNameTest& hasSpriteSet, const TDataNameTest& hasImage) const {
    // A file cut short first: a value it cut in two is refused as well.
    if (m_OpenAtEnd.Length() > 0)
        return RefuseDataFile(failure, kMember,
                              "the file ends inside the record of the arena %s (no \"end\"): it is cut short",
                              m_OpenAtEnd.GetDataConst());
    if (m_Reader.Failed()) {
        failure = m_Reader.Fault();
        return false;
    }
    // The reader refuses records out of the numbered order, so the first one missing is the one
    // after the last read.
    if (m_Arenas.count < kNumberedArenaCount) {
        const char* id = kNumberedArenas[m_Arenas.count];
        return RefuseDataFile(failure, kMember, "no record for the arena %s (\"arena = %s\" up to \"end\")", id, id);
    }
    // Coins come from rounds: a first arena locked behind a yard, whose stars cost coins, would
    // leave a new player nothing to play.
    if (m_Arenas.data[0]->unlockBy.Length() > 0)
        return RefuseDataFile(failure, kMember,
                              "the first arena %s is unlocked by the yard %s (unlock_by): a new player could play no "
                              "round",
                              kNumberedArenas[0], m_Arenas.data[0]->unlockBy.GetDataConst());
    for (int i = 0; i < kNumberedArenaCount; ++i) {
        const Arena* arena = m_Arenas.data[i];
        const char* id = kNumberedArenas[i];
        if (arena->bg.Length() < 1) return RefuseDataFile(failure, kMember, "the arena %s has no background (bg)", id);
        // The round loads it only when the arena is played: a missing one is told at start-up.
        if (hasImage && !hasImage(arena->bg.GetDataConst()))
            return RefuseDataFile(failure, kMember,
                                  "the arena %s has the background %s (bg), which the pak does not hold as an image",
                                  id, arena->bg.GetDataConst());
        if (arena->coinSprite.Length() < 1)
            return RefuseDataFile(failure, kMember, "the arena %s has no coin sprite set (coin_sprite)", id);
        if (hasSpriteSet && !hasSpriteSet(arena->coinSprite.GetDataConst()))
            return RefuseDataFile(
                failure, kMember,
                "the arena %s has the coin sprite set %s (coin_sprite), which no sprite table defines", id,
                arena->coinSprite.GetDataConst());
    }
    if (yardIds.empty()) return true;
    for (int i = 0; i < m_Arenas.count; ++i) {
        const Arena& arena = *m_Arenas.data[i];
        if (arena.unlockBy.Length() < 1) continue;
        bool known = false;
        for (const char* yard : yardIds) known = known || arena.unlockBy.IsEqual(yard);
        if (!known)
            return RefuseDataFile(
                failure, kMember, "the arena %s is unlocked by the yard %s, which Data\\yards.txt does not have",
                arena.id.GetDataConst() != nullptr ? arena.id.GetDataConst() : "", arena.unlockBy.GetDataConst());
    }
    return true;
}

std::vector<const char*> CArenaManager::GetArenaIds() const {
    std::vector<const char*> ids;
    for (int i = 0; i < m_Arenas.count; ++i)
        if (m_Arenas.data[i]->id.Length() > 0) ids.push_back(m_Arenas.data[i]->id.GetDataConst());
    return ids;
}

Arena* CArenaManager::GetArenaAt(int index) {
    if (index < 0 || index >= m_Arenas.count) return nullptr;
    return m_Arenas[index];
}

Arena* CArenaManager::GetArena(const char* id) {
    for (int i = m_Arenas.count - 1; i >= 0; --i)
        if (m_Arenas[i]->id.IsEqual(id)) return m_Arenas[i];
    return nullptr;
}

int CArenaManager::GetIndexOfArena(CommonString id) {
    for (int i = m_Arenas.count - 1; i >= 0; --i)
        if (m_Arenas[i]->id.IsEqual(id.GetData())) return i;
    return -1;
}

bool CArenaManager::IsArenaUnlockedFor(const Arena* arena, std::span<const char* const> completedYardIds) {
    if (arena == nullptr) return false;
    if (arena->unlockBy.Length() < 1) return true;
    for (auto it = completedYardIds.rbegin(); it != completedYardIds.rend(); ++it)
        if (arena->unlockBy.IsEqual(*it)) return true;
    return false;
}

bool CArenaManager::IsArenaUnlocked(const Arena* arena) {
    if (arena == nullptr) return false;
    std::vector<const char*> completed;
    if (const TUserProfile* profile = CurrentProfileOf(m_pGame)) {
        for (int i = 0; i < profile->GetNumCompletedYards(); ++i)
            completed.push_back(profile->m_CompletedYardNames[i]->GetData());
    }
    return IsArenaUnlockedFor(arena, completed);
}

bool CArenaManager::IsArenaUnlocked(const char* id) { return IsArenaUnlocked(GetArena(id)); }
