#include "game/farm/BirdSoundsManager.h"

#include <new>

#include "app/GameBase.h"
#include "audio/SoundManager.h"
#include "core/Parser.h"
#include "core/QuorvanUtils.h"
#include "game/progress/DataFile.h"

namespace {

using Text = CommonStringRS<50>;

// Every key of a record adds a call to one of its lists, in this order: a key may repeat, and one
// the table does not have is refused (its calls would be lost without a word).
constexpr const char* kListKeys[] = {"eat", "drink", "question", "tap", "tap_spin"};

CQuorvanObjPtrArray<CommonString*>& ListOfKey(TBirdSounds& bird, int index) {
    CQuorvanObjPtrArray<CommonString*>* const lists[] = {&bird.eat, &bird.drink, &bird.question, &bird.tap,
                                                          &bird.tap_spin};
    return *lists[index];
}

// Generous bounds from the content's own needs: a dozen birds, a few calls each, names and ids
// of a few characters. Past them the file is not the table it claims to be.
constexpr int kMaxBirds = 256;
constexpr int kMaxIdsPerList = 64;
constexpr int kMaxNameLength = 64;

// Whether a name or id is 1 to kMaxNameLength printable characters (it becomes a file name).
bool IsPlainName(const CommonString& text) {
    const char* s = text.GetDataConst();
    const int length = text.Length();
    if (s == nullptr || length < 1 || length > kMaxNameLength) return false;
    for (int i = 0; i < length; ++i)
        if (static_cast<unsigned char>(s[i]) < 0x20 || static_cast<unsigned char>(s[i]) > 0x7e) return false;
    return true;
}

constexpr const char* kMember = "Data\\bird_sounds.txt";

}  // namespace

CBirdSoundsManager::CBirdSoundsManager(CGameBase* game) : m_pGame(game), m_Names(kMaxBirds) {}

int CBirdSoundsManager::PostConstruct() {
    if (!ReadDataFromFile(CommonString("bird_sounds.txt"))) return 0;
    m_FilePrefix = "Birds\\";
    return 1;
}

int CBirdSoundsManager::ReadDataFromFile(CommonString name) {
    if (m_pGame == nullptr) return 0;
    const CommonString path = m_pGame->GetModuleDirectory() + CommonString("Data\\") + name;
    return ReadPakDataFile(m_pGame, path, [this](IFile* file) { return ReadDataFromFile(file) != 0; }) ? 1 : 0;
}

template <class Source>
int CBirdSoundsManager::ReadLines(Source& source) {
    m_pCurrent = nullptr;
    m_Reader.Start(kMember);
    // The birds of an earlier read stay in the table: a second read adds to them.
    m_Names.Clear();
    for (int b = 0; b < m_Birds.count; ++b) (void)m_Names.Add(m_Birds.data[b]->name, m_Birds.data[b]->line);
    const bool ok = m_Reader.ReadLines(source, [this](const Text& line) { return ReadLine(line); });
    // A record still open at the end: the file was cut short (CheckTable tells it).
    m_OpenAtEnd = ok && m_pCurrent != nullptr ? (m_pCurrent->name.Length() > 0 ? m_pCurrent->name : CommonString("?"))
                                              : CommonString();
    m_pCurrent = nullptr;
    return ok ? 1 : 0;
}

int CBirdSoundsManager::ReadDataFromFile(IFile* file) { return file != nullptr ? ReadLines(file) : 0; }
int CBirdSoundsManager::ReadDataFromInput(TParseInput& input) { return ReadLines(input); }

bool CBirdSoundsManager::ReadLine(const Text& line) {
    if (line.IsEqual("end")) {
        m_pCurrent = nullptr;
        return true;
    }
    Text key, value;
    Parser::ReadPropertyFromString(line, key, value);
    if (key.Length() == 0) return true;
    if (m_pCurrent == nullptr) {
        if (!key.IsEqual("bird")) return true;
        const CommonString name(Parser::ExtractName(value).GetData());
        // Past the bound the record's lines are read past without a bird: the table is refused already.
        if (m_Names.AddRecord(m_Reader, key, value, "bird", name, "bird records") == CTwinCheck::EAdd::TooMany)
            return true;
        auto* bird = new (std::nothrow) TBirdSounds;
        if (bird == nullptr) return false;
        if (!m_Birds.Add(bird)) {
            delete bird;
            return false;
        }
        bird->name = name;
        bird->line = m_Reader.Line();
        m_pCurrent = bird;
        return true;
    }
    int index = 0;
    if (!m_Reader.ReadWordPart(key, value, key, kListKeys, index)) return true;
    CQuorvanObjPtrArray<CommonString*>* list = &ListOfKey(*m_pCurrent, index);
    if (list->count >= kMaxIdsPerList) {
        // The calls past the bound are read past: the table is refused already.
        m_Reader.Refuse(key, value, "%s", DescribeTooMany(("\"" + std::string(key.GetData()) + "\" calls").c_str(),
                                                          kMaxIdsPerList, "bird").c_str());
        return true;
    }
    auto* id = new (std::nothrow) CommonString(Parser::ExtractName(value).GetData());
    if (id == nullptr) return false;
    if (!list->Add(id)) {
        delete id;
        return false;
    }
    return AddUniqueSoundIdToArray(id);
}

bool CBirdSoundsManager::AddUniqueSoundIdToArray(CommonString* id) {
    // An id met before is the same sound: it is added once. A list that cannot grow fails the
    // whole read, which drops the manager.
    if (m_IdSet.Add(*id, m_Ids.count) == CTwinCheck::EAdd::Twin) return true;
    return m_Ids.Add(id) != 0;
}

int CBirdSoundsManager::AddBirdSoundsToSoundManager() {
    CSoundManager* sounds = m_pGame ? m_pGame->GetSoundManager() : nullptr;
    if (sounds == nullptr) return 0;
    for (int i = 0; i < m_Ids.count; ++i) {
        SoundFXData* entry = sounds->AddSoundFX(*m_Ids[i]);
        if (entry == nullptr) return 0;
        entry->file = m_FilePrefix.Length() > 0 ? m_FilePrefix + *m_Ids[i] : *m_Ids[i];
    }
    return 1;
}

bool CBirdSoundsManager::CheckTable(CommonString& failure, std::span<const char* const> birds) const {
    if (m_OpenAtEnd.Length() > 0)
        return RefuseDataFile(failure, kMember,
                              "the file ends inside the record of the bird %s (no \"end\"): it is cut short",
                              m_OpenAtEnd.GetDataConst());
    if (m_Reader.Failed()) {
        failure = m_Reader.Fault();
        return false;
    }
    if (m_Birds.count < 1)
        return RefuseDataFile(failure, kMember, "no bird record (a line \"bird = name\", its calls, \"end\")");
    for (int b = 0; b < m_Birds.count; ++b) {
        const TBirdSounds& bird = *m_Birds.data[b];
        if (!IsPlainName(bird.name))
            return RefuseDataFile(failure, kMember, "bird record %d has no name of 1 to %d printable characters", b + 1,
                                  kMaxNameLength);
        const char* name = bird.name.GetDataConst();
        const struct {
            const char* key;
            const CQuorvanObjPtrArray<CommonString*>& ids;
        } lists[] = {{"eat", bird.eat},
                     {"drink", bird.drink},
                     {"question", bird.question},
                     {"tap", bird.tap},
                     {"tap_spin", bird.tap_spin}};
        for (const auto& list : lists) {
            for (int i = 0; i < list.ids.count; ++i)
                if (!IsPlainName(*list.ids.data[i]))
                    return RefuseDataFile(failure, kMember,
                                          "bird %s: %s call %d is no sound id of 1 to %d printable characters", name,
                                          list.key, i + 1, kMaxNameLength);
        }
        if (birds.empty()) continue;
        bool known = false;
        for (const char* id : birds) known = known || bird.name.IsEqual(id);
        if (!known)
            return RefuseDataFile(failure, kMember, "the record of the bird %s names no bird the yards sell", name);
    }
    for (const char* id : birds) {
        bool found = false;
        for (int b = 0; b < m_Birds.count && !found; ++b) found = m_Birds.data[b]->name.IsEqual(id);
        if (!found)
            return RefuseDataFile(failure, kMember, "no record for the bird %s, which a yard sells (\"bird = %s\")", id,
                                  id);
    }
    return true;
}

TBirdSounds* CBirdSoundsManager::GetSoundsForBird(CommonString name) {
    for (int i = 0; i < m_Birds.count; ++i)
        if (m_Birds[i]->name == name) return m_Birds[i];
    return nullptr;
}
