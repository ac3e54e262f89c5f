// The game object with a stand-in round and yard, three players and a scratch save folder, for the
// suites about the game in progress (saveresume.dat) and what its saves tell the player: records
// with stand-in bodies are written, read and refused through the real game object and storage.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RootOnlyScreens.h"
#include "core/MemFile.h"
#include "core/MultiRecordFile.h"
#include "core/QuorvanStorage.h"
#include "game/farm/FarmManager.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/ArenaManager.h"
#include "game/progress/ResumeRecord.h"
#include "game/progress/UserProfile.h"
#include "testsupport/FakeFileHost.h"
#include "testsupport/GlTestGame.h"
#include "testsupport/MediaTestGame.h"
#include "testsupport/ScratchSaveFolder.h"
#include "testsupport/TestTheGame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using mediatest::ToBytes;

constexpr const char* kTemplate =
    "root = root_GAMEPLAY_NoAds\nend\nroot = root_tutorial_NoAds\nend\nroot = root_yard\nend\nroot = root_play\nend\n";

std::vector<std::string> g_Log;

// A round whose body is one number: what it saves and what it restored.
class CStandInRound : public CRootOnlyRound {
public:
    using CRootOnlyRound::CRootOnlyRound;
    void OnNewGame() override { g_Log.push_back("new round"); }
    bool SaveResume(IFile* file, int version) override {
        g_Log.push_back("round saved, version " + std::to_string(version));
        if (!saves || file->WriteInt(body) != 4) return false;
        const std::vector<char> more(static_cast<std::size_t>(bulk), 0);
        return bulk == 0 || file->WriteData(more.data(), bulk) == bulk;
    }
    bool LoadResume(IFile* file, int version) override {
        g_Log.push_back("round loaded, version " + std::to_string(version));
        return file->ReadInt(&body) == 4;
    }
    int OnResumedGame() override {
        g_Log.push_back("resumed " + std::to_string(body));
        return 1;
    }
    int body = 0;
    bool saves = true;
    int bulk = 0;  // bytes the body writes after its number
};

// A memory file that never gets a buffer of a record's room, as when memory runs out.
class CNoRoomForARecord : public CMemoryFile {
public:
    int Create(unsigned size) override {
        return size == static_cast<unsigned>(kResumeRecordCapacity) ? 0 : CMemoryFile::Create(size);
    }
};

class CStandInYard : public CRootOnlyYard {
public:
    using CRootOnlyYard::CRootOnlyYard;
    bool SaveResume(IFile* file, int version) override { return file->WriteInt(77) == 4; }
};

class CResumeGame : public CTestTheGame {
public:
    XGameRoot* NewScreen(EScreen kind, int a, int b) override {
        if (kind == EScreen::Gameplay) return roundOpens ? new CStandInRound(this) : nullptr;
        if (kind == EScreen::Farm) return new CStandInYard(this);
        if (kind == EScreen::Play) return new CRootOnlyPlay(this);
        return CTheGame::NewScreen(kind, a, b);
    }
    CStandInRound* Round() { return static_cast<CStandInRound*>(m_pGameplayScreen); }
    CMemoryFile* CreateMemoryFileObject() override {
        return noRoomForRecords ? new CNoRoomForARecord() : CTheGame::CreateMemoryFileObject();
    }
    // False: the round's screen cannot be made, as when memory runs out.
    bool roundOpens = true;
    // True: a record's buffer cannot be had.
    bool noRoomForRecords = false;
};

inline void PutInt(Bytes& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// A record as stored: kind, version, the name's length and text, then the body.
inline Bytes Record(int kind, int version, const std::string& name, const Bytes& body) {
    Bytes out;
    PutInt(out, kind);
    PutInt(out, version);
    PutInt(out, static_cast<std::int32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A record stored under the arena's id, and why it is refused.
struct TRefusedRecord {
    Bytes record;
    const char* why;
};

// A stand-in round's body: one number.
inline Bytes ShortBody() {
    Bytes body;
    PutInt(body, 3);
    return body;
}

// The record without its last n bytes.
inline Bytes Cut(Bytes bytes, std::size_t n) {
    // erase, not resize: resize's growing branch makes GCC warn under the sanitizers.
    bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(n), bytes.end());
    return bytes;
}

class TheGameResume : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.IsValid()) GTEST_SKIP() << "no headless EGL context";
        g_Log.clear();
        Prepare(game);
        player = game.GetCurrentProfile();
    }
    // A game with the arenas and yards of the test's pak and three players: the third, current,
    // keeps its records in slot 2, in the second arena and the fourth yard.
    void Prepare(CResumeGame& g) {
        mediatest::SetCommonPak(
            g, dir.Path("game.pak"),
            {{"ui\\ui_iphone\\ui_main.txt", ToBytes(kTemplate)},
             {"Data\\arenas.txt", ToBytes("arena = arena1\nend\narena = arena2\nend\narena = arena3\nend\n")},
             {"Data\\yards.txt",
              ToBytes("yard = meadow\nend\nyard = pond\nend\nyard = hill\nend\nyard = barn\nend\n")}});
        ASSERT_NE(MakeGlTestScreen(&g, 320, 480), nullptr);
        g.m_pArenaManager = new CArenaManager(&g);
        ASSERT_EQ(g.m_pArenaManager->ReadFile(CommonString("Data\\arenas.txt")), 1);
        g.m_pFarmManager = new CFarmManager(&g);
        ASSERT_TRUE(g.m_pFarmManager->ReadYardsDefFromFile(CommonString("Data\\yards.txt")));
        ASSERT_TRUE(g.InitSaveResumeStorage());
        ASSERT_TRUE(g.CreateApplicationData());
        for (int i = 0; i < 3; ++i) ASSERT_EQ(g.CreateNewUserProfile(), i);
        g.GetAppData()->m_nCurrentProfile = 2;
        TUserProfile* current = g.GetCurrentProfile();
        ASSERT_EQ(current->m_nStorageSlotId, 2);
        current->m_CurrentArena = CommonString("arena2");
        current->m_CurrentYard = CommonString("barn");
    }
    // A running round of the current arena with that body.
    void RunningRound(int body) {
        ASSERT_TRUE(game.RunGamePlaySurvival());
        game.Round()->m_bRoundStarted = true;
        game.Round()->body = body;
    }
    Bytes StoredRecord(int id) {
        IMemFile* record = game.m_pSaveResumeStorage->ReadRecord(id);
        if (record == nullptr) return {};
        const auto* bytes = static_cast<const std::uint8_t*>(record->GetBuffer());
        Bytes out(bytes, bytes + record->GetSize());
        (void)record->Close();
        delete record;
        return out;
    }
    // The coins of the current player in the player data on the disk; -1 when it does not read.
    int SavedCoins() {
        std::ifstream in(saves.Path("global.opt"), std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CApplicationData saved;
        if (saved.ReadAppDataFromBytes(bytes, "global.opt") != 1 || saved.m_Profiles.count < 3) return -1;
        return saved.m_Profiles.data[2]->m_nCoins;
    }
    // The bytes of a record in a record file of that path; empty when it is not there.
    static Bytes RecordIn(const std::string& path, int id) {
        Bytes out;
        CFakeFileHost host;
        CQuorvanMultiRecordFile reader(&host);
        if (reader.OpenMultiRecordFile(path.c_str(), nullptr) != 1) return out;
        if (IMemFile* record = reader.ReadRecord(id)) {
            const auto* bytes = static_cast<const std::uint8_t*>(record->GetBuffer());
            out.assign(bytes, bytes + record->GetSize());
            (void)record->Close();
            delete record;
        }
        reader.CloseWithoutSaving();
        return out;
    }
    void Store(int id, const Bytes& bytes) {
        CMemoryFile file;
        ASSERT_TRUE(file.Create(static_cast<unsigned>(bytes.size()) + 1));
        ASSERT_EQ(file.WriteData(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
        ASSERT_EQ(game.m_pSaveResumeStorage->WriteRecord(id, &file, CommonString("test")), 1);
    }

    mediatest::CHeadlessGl gl{32, 32};
    CScratchSaveFolder saves;
    CScratchDir dir;
    CResumeGame game;
    TUserProfile* player = nullptr;
};

}  // namespace
