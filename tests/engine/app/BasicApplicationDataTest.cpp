#include "app/BasicApplicationData.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "TestGame.h"
#include "core/Fingerprint.h"
#include "core/MemFile.h"
#include "testsupport/ByteBuilder.h"
#include "testsupport/RefusedAllocation.h"
#include "testsupport/SaveFaults.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/SettingsPartBytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The settings part as the layout table gives it, with settings that differ from every default.
Bytes SettingsPart(const std::string& tag = "BasicDataEnd") { return SettingsPartBytes(TSettingsFixture(), tag); }

void ExpectSettingsOfThePart(const CBasicApplicationData& d) {
    EXPECT_FALSE(d.m_bSoundOn);
    EXPECT_EQ(d.m_nEffectsVolume, 73);
    EXPECT_TRUE(d.m_bMusicOn);
    EXPECT_EQ(d.m_nMusicVolume, 12);
    EXPECT_TRUE(d.m_bSilence);
    EXPECT_EQ(d.m_nOrientationMode, -2);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(d.m_ControlCodes[i], i * 3 - 7) << i;
        EXPECT_EQ(d.m_ControlFlags[i], i % 5 == 1) << i;
    }
}

// The settings a player starts with: a new object holds them, and SetDefaultApplicationData puts
// them back over any others.
void ExpectDefaultSettings(const CBasicApplicationData& d) {
    EXPECT_EQ(d.m_uBasicVersion, 1u);
    EXPECT_TRUE(d.m_bSoundOn);
    EXPECT_TRUE(d.m_bMusicOn);
    EXPECT_EQ(d.m_nEffectsVolume, 50);
    EXPECT_EQ(d.m_nMusicVolume, 50);
    EXPECT_FALSE(d.m_bSilence);
    EXPECT_EQ(d.m_nOrientationMode, 0);
}

TEST(BasicApplicationData, ANewObjectAndTheResetHoldTheDefaultSettings) {
    CBasicApplicationData fresh;
    {
        SCOPED_TRACE("a new object");
        ExpectDefaultSettings(fresh);
    }
    fresh.m_uBasicVersion = 7;
    fresh.m_bSoundOn = fresh.m_bMusicOn = false;
    fresh.m_nEffectsVolume = 3;
    fresh.m_nMusicVolume = 97;
    fresh.m_bSilence = true;
    fresh.m_nOrientationMode = 2;
    fresh.SetDefaultApplicationData();
    SCOPED_TRACE("after SetDefaultApplicationData");
    ExpectDefaultSettings(fresh);
}

TEST(BasicApplicationData, FourCharactersPackFirstIntoTheLowestByte) {
    EXPECT_EQ(Convert4CharToInt("APPS"), 0x53505041);
    EXPECT_EQ(Convert4CharToInt("DRVE"), 0x45565244);
    EXPECT_EQ(Convert4CharToInt("APPSLONGER"), 0x53505041) << "only the first four count";
    EXPECT_EQ(Convert4CharToInt("AB"), 0x4241) << "a short text stops at its end";
    EXPECT_EQ(Convert4CharToInt(nullptr), 0);
}

TEST(BasicApplicationData, SettingsPartReadsFromHandMadeBytesAndWritesTheSameBytes) {
    const Bytes golden = SettingsPart();
    CBasicApplicationData data;
    ASSERT_EQ(data.ReadAppDataFromBytes(golden, "golden"), 1);
    ExpectSettingsOfThePart(data);

    CMemoryFile out;
    ASSERT_EQ(out.Create(1000), 1);
    data.m_uBasicVersion = 9;
    ASSERT_EQ(data.Serialize(&out, true), 1);
    EXPECT_EQ(data.m_uBasicVersion, 1u) << "always written as version 1";
    const auto* written = static_cast<const std::uint8_t*>(out.GetBuffer());
    EXPECT_EQ(Bytes(written, written + out.GetCurPos()), golden);
}

TEST(BasicApplicationData, SettingsPartFailsOnAnotherTagOrAnEarlyEnd) {
    CBasicApplicationData data;
    EXPECT_EQ(data.ReadAppDataFromBytes(SettingsPart("BasicDataEnD"), "tag"), 0);
    EXPECT_EQ(data.ReadAppDataFromBytes(SettingsPart("BasicData"), "short tag"), 0);
    const Bytes golden = SettingsPart();
    // Cut in the version, in the controls, in the tag's length and in its text.
    for (std::size_t cut : {std::size_t{2}, std::size_t{100}, golden.size() - 14, golden.size() - 1}) {
        SCOPED_TRACE(cut);
        CBasicApplicationData cutData;
        EXPECT_EQ(cutData.ReadAppDataFromBytes(std::span(golden).first(cut), "cut"), 0);
    }
}

// Raw records expected at fixed offsets: the block as it lies in memory, bools padded to 4.
Bytes RawSettingsRecord() {
    CByteBuilder b;
    b.Raw("APPS").Byte(1).Zeros(3).Int(35).Byte(0).Zeros(3).Int(65).Byte(1).Zeros(3);
    for (int i = 0; i < 32; ++i) b.Int(i == 4 ? 99 : 0);
    for (int i = 0; i < 32; ++i) b.Byte(i == 6 ? 1 : 0);
    b.Int(2).Raw("APPE");
    return b.bytes;
}

void SetRawSettings(CBasicApplicationData& d) {
    d.m_bSoundOn = true;
    d.m_nEffectsVolume = 35;
    d.m_bMusicOn = false;
    d.m_nMusicVolume = 65;
    d.m_bSilence = true;
    d.m_ControlCodes[4] = 99;
    d.m_ControlFlags[6] = true;
    d.m_nOrientationMode = 2;
}

// A derived block of plain data that the raw method copies whole.
class CRawBlockData : public CBasicApplicationData {
public:
    CRawBlockData() {
        m_pDerivedBlockStart = &block.start;
        m_pDerivedBlockEnd = &block.end;
    }
    struct {
        int start = Convert4CharToInt("DRVS");
        int value = 0;
        int end = Convert4CharToInt("DRVE");
    } block;
};

TEST(BasicApplicationData, RawRecordsHoldTheSettingsAtTheirMemoryOffsets) {
    CRawBlockData data;
    SetRawSettings(data);
    data.block.value = 0x01020304;
    CMemoryFile out;
    ASSERT_EQ(out.Create(1000), 1);
    ASSERT_EQ(data.WriteAppData(static_cast<IFile*>(&out)), 1);
    const Bytes expected = CByteBuilder().Raw(RawSettingsRecord()).Raw("DRVS").Int(0x01020304).Raw("DRVE").bytes;
    const auto* written = static_cast<const std::uint8_t*>(out.GetBuffer());
    ASSERT_EQ(Bytes(written, written + out.GetCurPos()), expected);

    CRawBlockData back;
    out.Seek(0, FileSeek::Start);
    ASSERT_EQ(back.ReadAppData(static_cast<IFile*>(&out)), 1);
    EXPECT_EQ(back.m_nEffectsVolume, 35);
    EXPECT_FALSE(back.m_bMusicOn);
    EXPECT_TRUE(back.m_bSilence);
    EXPECT_EQ(back.m_ControlCodes[4], 99);
    EXPECT_TRUE(back.m_ControlFlags[6]);
    EXPECT_EQ(back.m_nOrientationMode, 2);
    EXPECT_EQ(back.block.value, 0x01020304);

    CMemoryFile full;
    ASSERT_EQ(full.Create(static_cast<unsigned>(expected.size() - 1)), 1);
    EXPECT_EQ(data.WriteAppData(static_cast<IFile*>(&full)), 0) << "a write that does not fit fails";
}

TEST(BasicApplicationData, DamagedRawRecordsChangeNothingAndKeepTheSignatures) {
    const Bytes good = CByteBuilder().Raw(RawSettingsRecord()).Raw("DRVS").Int(5).Raw("DRVE").bytes;
    struct TDamage {
        const char* why;
        std::size_t at;  // byte overwritten with 'x'; the size means "cut one byte short"
    } damages[] = {{"start signature", 0},
                   {"end signature", 189},
                   {"derived start", 192},
                   {"derived end", 201},
                   {"cut short", good.size()}};
    for (const TDamage& d : damages) {
        SCOPED_TRACE(d.why);
        Bytes bytes = good;
        if (d.at < bytes.size())
            bytes[d.at] = 'x';
        else
            bytes.pop_back();
        CMemoryFile in;
        void* block = std::malloc(bytes.size());
        std::memcpy(block, bytes.data(), bytes.size());
        in.Attach(block, static_cast<int>(bytes.size()));
        CRawBlockData data;
        data.block.value = 77;
        EXPECT_EQ(data.ReadAppData(static_cast<IFile*>(&in)), 0);
        EXPECT_EQ(data.m_nEffectsVolume, 50) << "settings untouched";
        EXPECT_EQ(data.block.value, 77);
        EXPECT_EQ(data.m_nStartSignature, Convert4CharToInt("APPS"));
        EXPECT_EQ(data.m_nEndSignature, Convert4CharToInt("APPE"));
        EXPECT_EQ(data.block.start, Convert4CharToInt("DRVS"));
        EXPECT_EQ(data.block.end, Convert4CharToInt("DRVE"));
    }
}

// The serializer path with a derived part of `extra` bytes, so a save can be made as large as a
// test needs; `failSerialize` makes the derived part fail.
class CSerializedData : public CBasicApplicationData {
public:
    int GetSerializeMethod() override { return 1; }
    int Serialize(IFile* file, bool writing) override {
        if (!CBasicApplicationData::Serialize(file, writing)) return 0;
        if (failSerialize) return 0;
        // A decoder's block refused: the C allocators leave ENOMEM and answer null; new throws.
        if (!writing && noMemory == ENOMEM) {
            errno = ENOMEM;
            return 0;
        }
        if (!writing && noMemory == -1) throw std::bad_alloc();
        int count = static_cast<int>(extra.size());
        if (writing) return file->WriteInt(count) == 4 && file->WriteData(extra.data(), count) == count;
        if (file->ReadInt(&count) != 4 || count < 0 || count > file->GetSize()) return 0;
        extra.resize(static_cast<std::size_t>(count));
        return file->ReadData(extra.data(), count) == count;
    }
    Bytes extra;
    bool failSerialize = false;
    int noMemory = 0;  // ENOMEM: a read finds no memory for a block; -1: a std::bad_alloc; 0: none
};

// How reading one file of the disk goes wrong.
// kOpenFailsWithNoReason: the open fails and sets no errno, and the file reads whole when asked why.
// kNoMemory: the open finds no memory for its stream (ENOMEM).
enum class EReadFault { kNone, kPermissionDenied, kReadError, kOpenFailsWithNoReason, kNoMemory };

// A disk file that cannot open, or cannot read, the one file at `target`; every other file is the
// real disk's.
class CUnreadableDiskFile : public CiPhoneFile {
public:
    CUnreadableDiskFile(EReadFault fault, std::string target) : m_Fault(fault), m_Target(std::move(target)) {}
    int Open(IFileHost* game, const char* name, unsigned mode) override {
        m_bTarget = name != nullptr && m_Target == name;
        if (m_bTarget && m_Fault == EReadFault::kPermissionDenied) {
            errno = EACCES;
            return 0;
        }
        if (m_bTarget && m_Fault == EReadFault::kOpenFailsWithNoReason) return 0;
        if (m_bTarget && m_Fault == EReadFault::kNoMemory) {
            errno = ENOMEM;
            return 0;
        }
        return CiPhoneFile::Open(game, name, mode);
    }
    int ReadData(void* buffer, int count) override {
        if (m_bTarget && m_Fault == EReadFault::kReadError) {
            errno = EIO;
            return -1;
        }
        return CiPhoneFile::ReadData(buffer, count);
    }

private:
    EReadFault m_Fault;
    std::string m_Target;
    bool m_bTarget = false;
};

class CSaveGame : public CTestGame {
public:
    explicit CSaveGame(const std::string& saveDir) { m_SaveDir = saveDir; }
    bool CreateApplicationData() override {
        m_pAppData = data = new CSerializedData();
        return true;
    }
    IFile* CreateFileObject() override {
        if (noFileObjects) return nullptr;
        if (readFault != EReadFault::kNone) return new CUnreadableDiskFile(readFault, m_SaveDir + "global.opt");
        if (writeBudget < 0) return CTestGame::CreateFileObject();
        return new CFailingDiskFile(writeBudget);
    }
    CMemoryFile* CreateMemoryFileObject() override {
        return noFileObjects ? nullptr : CTestGame::CreateMemoryFileObject();
    }
    CSerializedData* data = nullptr;
    long writeBudget = -1;  // below 0: the real disk
    EReadFault readFault = EReadFault::kNone;
    bool noFileObjects = false;  // neither disk nor memory files can be made
};

class AppDataFileTest : public ::testing::Test {
protected:
    CScratchDir dir;
    std::string saveDir = dir.Path("data") + "/";
    std::string path = saveDir + "global.opt";

    // A save of the given settings volume and derived bytes through a fresh game.
    void Save(int volume, const Bytes& extra) {
        CSaveGame game(saveDir);
        ASSERT_TRUE(game.CreateApplicationData());
        game.data->m_nEffectsVolume = volume;
        game.data->extra = extra;
        ASSERT_EQ(game.SaveAppData(), 1);
    }
    // What a fresh game loads at start-up.
    void ExpectLoads(int volume, const Bytes& extra) {
        CSaveGame game(saveDir);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(game.LoadOrCreateDefaultAppData());
        ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(game.m_bAppDataCreatedFresh);
        EXPECT_EQ(game.GetVolume(), volume);
        EXPECT_EQ(game.data->extra, extra);
    }
};

TEST_F(AppDataFileTest, SaveCreatesTheSaveFolderAndLoadReadsItBack) {
    ASSERT_FALSE(std::filesystem::exists(saveDir));
    Save(33, {1, 2, 3});
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    ExpectLoads(33, {1, 2, 3});
}

TEST_F(AppDataFileTest, DataLargerThanTheOldFixedBufferIsSaved) {
    Bytes big(40000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
    Save(41, big);
    EXPECT_EQ(ReadAll(path).size(), SettingsPart().size() + 4 + big.size());
    ExpectLoads(41, big);
}

TEST_F(AppDataFileTest, MissingOrDamagedFileLoadsAsFreshDefaults) {
    CSaveGame none(saveDir);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(none.LoadOrCreateDefaultAppData());
    EXPECT_TRUE(none.m_bAppDataCreatedFresh);

    WriteAll(path, SettingsPart("other"));
    CSaveGame damaged(saveDir);
    ASSERT_TRUE(damaged.LoadOrCreateDefaultAppData());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(damaged.m_bAppDataCreatedFresh);
    EXPECT_EQ(damaged.GetVolume(), 50);
    EXPECT_NE(log.find("appdata: " + path + ": damaged near byte"), std::string::npos) << log;
}

// A file there that the start could not read (refused, a read error, no memory for its open or
// for a block its decoder asked for, whether the allocator answered null or new threw): the run
// goes on with the defaults, saves nothing over it, keeps nothing aside, and a want of memory is
// the saves' outcome, never damage.
TEST_F(AppDataFileTest, AFileThatIsThereButCannotBeReadIsNeverSavedOverInThatRun) {
    const char* const unreadable = "it could not be read at start, and is not written over";
    const char* const noMemory = "there was no memory to read it at start, and is not written over";
    const struct {
        EReadFault fault;
        int decoderNoMemory;
        const char* why;
        const char* saveError;
        ESaveOutcome outcome;
    } cases[] = {
        {EReadFault::kPermissionDenied, 0, "permission denied", unreadable, ESaveOutcome::kUnreadable},
        {EReadFault::kReadError, 0, "a read error", unreadable, ESaveOutcome::kUnreadable},
        {EReadFault::kNoMemory, 0, "no memory for the open", noMemory, ESaveOutcome::kNoMemory},
        {EReadFault::kNone, ENOMEM, "no memory for a decoder's block", noMemory, ESaveOutcome::kNoMemory},
        {EReadFault::kNone, -1, "a std::bad_alloc in the decoder", noMemory, ESaveOutcome::kNoMemory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Save(20, {9, 9});
        const Bytes previous = ReadAll(path);
        {
            CSaveGame game(saveDir);
            game.readFault = c.fault;
            ASSERT_TRUE(game.CreateApplicationData());
            game.data->noMemory = c.decoderNoMemory;
            ::testing::internal::CaptureStderr();
            ASSERT_TRUE(game.LoadOrCreateDefaultAppData());
            const std::string log = ::testing::internal::GetCapturedStderr();
            EXPECT_NE(log.find("appdata: " + path + ": cannot be read"), std::string::npos) << log;
            EXPECT_TRUE(game.m_bAppDataCreatedFresh);
            EXPECT_EQ(game.GetVolume(), 50) << "the run goes on with the defaults";
            game.data->m_nEffectsVolume = 90;
            EXPECT_EQ(game.SaveAppData(), 0);
            EXPECT_EQ(game.SaveAppData(), 0) << "nor at a later save of the same run";
            EXPECT_EQ(game.LastAppDataSaveError().why, c.saveError);
            EXPECT_EQ(game.LastAppDataSaveError().outcome, c.outcome);
            EXPECT_EQ(log.find("damaged"), std::string::npos) << log;
        }
        EXPECT_EQ(ReadAll(path), previous);
        for (const auto& entry : std::filesystem::directory_iterator(saveDir))
            EXPECT_EQ(entry.path().filename(), "global.opt") << "nothing was kept aside or left behind";
        ExpectLoads(20, {9, 9});
    }
}

// A load that stops before it looks at global.opt (no file object could be made) leaves it "not
// read": no save of that run takes the place of a file nobody read, whichever way it is read.
TEST_F(AppDataFileTest, AFileNoLoadLookedAtIsNeverSavedOver) {
    EXPECT_EQ(CBasicApplicationData().LastLoad(), kAppDataNotRead) << "before any load";
    Save(20, {9, 9});
    const Bytes previous = ReadAll(path);
    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "the raw records" : "the serializer");
        CSaveGame game(saveDir);
        game.noFileObjects = true;
        if (raw) {
            game.m_pAppData = new CBasicApplicationData();
        } else {
            ASSERT_TRUE(game.CreateApplicationData());
        }
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(game.LoadOrCreateDefaultAppData());
        EXPECT_TRUE(game.m_bAppDataCreatedFresh);
        EXPECT_EQ(game.m_pAppData->LastLoad(), kAppDataNotRead);
        game.noFileObjects = false;
        game.m_pAppData->m_nEffectsVolume = 90;
        EXPECT_EQ(game.SaveAppData(), 0);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("appdata: " + path + ": not saved: it was never read"), std::string::npos) << log;
        EXPECT_EQ(ReadAll(path), previous);
    }
    ExpectLoads(20, {9, 9});
}

TEST_F(AppDataFileTest, EachDamagedFileIsKeptUnderANumberOfItsOwn) {
    const Bytes first = SettingsPart("first damage");
    const Bytes second = SettingsPart("second damage");
    const struct {
        const Bytes& bytes;
        const char* kept;
    } runs[] = {{first, ".damaged.1"}, {second, ".damaged.2"}};
    for (const auto& run : runs) {
        WriteAll(path, run.bytes);
        CSaveGame game(saveDir);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(game.LoadOrCreateDefaultAppData());
        EXPECT_TRUE(game.m_bAppDataCreatedFresh);
        EXPECT_EQ(game.data->KeptAsidePath(), "") << "nothing is kept before the first save";
        EXPECT_EQ(game.SaveAppData(), 1);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("it is kept as " + path + run.kept), std::string::npos) << log;
        EXPECT_EQ(game.data->KeptAsidePath(), path + run.kept);
        // The save moved on from the damaged file; what the player is told of is what was found.
        EXPECT_EQ(game.m_eAppDataFoundAtStart, kAppDataDamaged);
    }
    EXPECT_EQ(ReadAll(path + ".damaged.1"), first) << "the second damaged file did not replace the first";
    EXPECT_EQ(ReadAll(path + ".damaged.2"), second);
    ExpectLoads(50, {});
}

// The volumes are percentages the sliders keep within 0 .. 100: one past either end (edited by
// hand, say) is read as the nearest end and told, and the rest of the file stands. The file as it
// was is kept aside at the first save, which writes the volumes held; read again, nothing is held.
TEST_F(AppDataFileTest, AVolumePastItsRangeIsReadAsTheNearestAndTheFileKeptAsItWas) {
    struct TVolumeCase {
        const char* why;
        int effects, music;
        int effectsRead, musicRead;
        const char* told;  // "" when nothing was held
    };
    const TVolumeCase cases[] = {
        {"both inside", 0, 100, 0, 100, ""},
        {"effects past the top", 250, 12, 100, 12, "the effects volume 250 outside 0 .. 100, read as 100"},
        {"music below 0", 73, -4, 73, 0, "the music volume -4 outside 0 .. 100, read as 0"},
    };
    for (const TVolumeCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(saveDir);
        TSettingsFixture settings;
        settings.effectsVolume = c.effects;
        settings.musicVolume = c.music;
        CByteBuilder file;
        file.Raw(SettingsPartBytes(settings)).Int(2).Byte(7).Byte(8);
        WriteAll(path, file.bytes);
        CSaveGame game(saveDir);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(game.LoadOrCreateDefaultAppData());
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(game.m_bAppDataCreatedFresh) << "the file is read, not replaced by defaults";
        EXPECT_EQ(game.GetVolume(), c.effectsRead);
        EXPECT_EQ(game.GetMusicVolume(), c.musicRead);
        EXPECT_EQ(game.data->extra, (Bytes{7, 8})) << "the rest of the file stands";
        const bool held = c.told[0] != '\0';
        EXPECT_EQ(game.data->LastLoad(), held ? kAppDataHeldValues : kAppDataLoaded);
        EXPECT_EQ(game.data->LastReadCorrections(), c.told);
        if (held) {
            EXPECT_EQ(log, "appdata: " + path +
                               ": values past what the game writes were read as the nearest it writes (" + c.told +
                               "); the file is kept as it is before anything is saved over it\n");
        } else {
            EXPECT_EQ(log, "");
        }
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(game.SaveAppData(), 1);
        EXPECT_EQ(game.SaveAppData(), 1) << "kept aside once";
        log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::filesystem::exists(path + ".damaged.1"), held) << log;
        if (held) {
            EXPECT_EQ(ReadAll(path + ".damaged.1"), file.bytes) << "kept as it was found";
            EXPECT_EQ(log, "appdata: " + path + " held values past what the game writes; it is kept as " + path +
                               ".damaged.1\n");
        } else {
            EXPECT_EQ(log, "");
        }
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged.2"));
        CSerializedData again;
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(again.ReadAppDataFromBytes(ReadAll(path), "saved"), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(again.m_nEffectsVolume, c.effectsRead);
        EXPECT_EQ(again.m_nMusicVolume, c.musicRead);
        EXPECT_EQ(again.LastReadCorrections(), "");
    }
    // What a read held is that read's: a later read that fails holds nothing.
    CSerializedData data;
    TSettingsFixture past;
    past.effectsVolume = 101;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(data.ReadAppDataFromBytes(SettingsPartBytes(past), "held"), 0) << "no derived part: the read fails";
    EXPECT_EQ(data.LastReadCorrections(), "") << "a failed read holds nothing";
    CByteBuilder whole;
    whole.Raw(SettingsPartBytes(past)).Int(0);
    ASSERT_EQ(data.ReadAppDataFromBytes(whole.bytes, "held"), 1);
    EXPECT_EQ(data.LastReadCorrections(), "the effects volume 101 outside 0 .. 100, read as 100");
    EXPECT_EQ(data.ReadAppDataFromBytes(SettingsPart("damage"), "damaged"), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(data.LastReadCorrections(), "");
}

TEST_F(AppDataFileTest, ADamagedFileThatCannotBeKeptAsideIsNotSavedOver) {
    const Bytes damaged = SettingsPart("damage");
    WriteAll(path, damaged);
    CSaveGame game(saveDir);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(game.LoadOrCreateDefaultAppData());
    SetRenameFails(true);
    EXPECT_EQ(game.SaveAppData(), 0);
    EXPECT_EQ(game.SaveAppData(), 0) << "a later save tries again and again writes nothing";
    SetRenameFails(false);
    EXPECT_EQ(game.LastAppDataSaveError().why.rfind("the damaged file could not be kept aside", 0), 0u)
        << game.LastAppDataSaveError().why;
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("could not be kept as " + path + ".damaged.1"), std::string::npos) << log;
    EXPECT_EQ(ReadAll(path), damaged);
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged.1"));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(AppDataFileTest, AFailedSaveReportsZeroAndLeavesThePreviousFileReadable) {
    Save(20, {9, 9});
    const Bytes previous = ReadAll(path);
    const long fileSize = static_cast<long>(previous.size()) + 2;
    struct TFailure {
        std::string why;
        long writeBudget;
        bool failRename;
        bool failSerialize;
        std::string told;  // the reason the message gives
    };
    std::vector<TFailure> failures = {
        {"the rename fails", -1, true, false, path + ".tmp could not be renamed into place (Input/output error)"},
        {"serialisation fails", -1, false, true, "the player data could not be put into bytes"}};
    // The disk fills at every byte of the new file in turn.
    for (long budget = 0; budget < fileSize; ++budget)
        failures.push_back({"the disk fills after " + std::to_string(budget) + " bytes", budget, false, false,
                            "writing " + path + ".tmp failed ("});
    for (const TFailure& f : failures) {
        SCOPED_TRACE(f.why);
        CSaveGame game(saveDir);
        ASSERT_TRUE(game.CreateApplicationData());
        game.data->m_nEffectsVolume = 90;
        game.data->extra = {1, 2, 3, 4};
        game.data->failSerialize = f.failSerialize;
        game.writeBudget = f.writeBudget;
        SetRenameFails(f.failRename);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(game.SaveAppData(), 0);
        const std::string log = ::testing::internal::GetCapturedStderr();
        SetRenameFails(false);
        EXPECT_NE(log.find("appdata: " + path + ": could not be saved: " + f.told), std::string::npos) << log;
        // The reason is kept for the banner that tells the player, the same at both levels.
        EXPECT_EQ(game.LastAppDataSaveError().why.rfind(f.told, 0), 0u) << game.LastAppDataSaveError().why;
        EXPECT_EQ(game.data->LastSaveError().why, game.LastAppDataSaveError().why);
        EXPECT_EQ(game.data->LastSaveError().outcome, game.LastAppDataSaveError().outcome);
        EXPECT_FALSE(game.LastAppDataSaveError().IsSaved());
        EXPECT_EQ(ReadAll(path), previous);
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
        ExpectLoads(20, {9, 9});
        // The disk mends: the next save goes through and forgets the reason.
        game.writeBudget = -1;
        game.data->failSerialize = false;
        EXPECT_EQ(game.SaveAppData(), 1);
        EXPECT_TRUE(game.LastAppDataSaveError().IsSaved());
        EXPECT_EQ(game.LastAppDataSaveError().why, "");
        EXPECT_TRUE(game.data->LastSaveError().IsSaved());
        EXPECT_EQ(game.data->LastSaveError().why, "");
        Save(20, {9, 9});
    }
}

TEST_F(AppDataFileTest, RawMethodSavesAndLoadsTheSettingsRecordThroughTheSameFile) {
    CSaveGame game(saveDir);
    CBasicApplicationData* raw = new CBasicApplicationData();
    game.m_pAppData = raw;
    SetRawSettings(*raw);
    ASSERT_EQ(game.SaveAppData(), 1);
    EXPECT_EQ(ReadAll(path), RawSettingsRecord());

    CBasicApplicationData back;
    ASSERT_EQ(back.ReadAppData(static_cast<CGameBase*>(&game)), 1);
    EXPECT_EQ(back.m_nMusicVolume, 65);
    EXPECT_EQ(back.m_nOrientationMode, 2);
}

// Both ways of reading the file, the raw records and the serializer: what each load finds is
// told by LastLoad, and a file that is there but unreadable is named with the reason.
TEST_F(AppDataFileTest, EachLoadTellsWhatItFound) {
    struct TCase {
        const char* why;
        EReadFault fault;
        bool present;
        int loaded;
        EAppDataLoad found;
        const char* told;  // on stderr; "" for nothing
    };
    const TCase cases[] = {
        {"a whole file", EReadFault::kNone, true, 1, kAppDataLoaded, ""},
        {"no file", EReadFault::kNone, false, 0, kAppDataMissing, ""},
        {"permission denied", EReadFault::kPermissionDenied, true, 0, kAppDataCannotRead,
         "cannot be read (Permission denied)"},
        {"an open that fails with no reason", EReadFault::kOpenFailsWithNoReason, true, 0, kAppDataCannotRead,
         "cannot be read (a read error)"},
        {"no memory for the open", EReadFault::kNoMemory, true, 0, kAppDataNoMemory,
         "cannot be read (Cannot allocate memory)"},
    };
    for (const bool raw : {true, false}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(raw ? "raw records, " : "serializer, ") + c.why);
            std::filesystem::remove_all(saveDir);
            CSaveGame game(saveDir);
            CBasicApplicationData* data = raw ? new CBasicApplicationData() : new CSerializedData();
            game.m_pAppData = data;
            if (raw) SetRawSettings(*data);
            if (c.present) {
                ASSERT_EQ(game.SaveAppData(), 1);
            }
            ASSERT_EQ(data->ReadAppData(static_cast<CGameBase*>(&game)), c.present ? 1 : 0);
            game.readFault = c.fault;
            ::testing::internal::CaptureStderr();
            errno = ENOENT;  // as an earlier call may leave it
            EXPECT_EQ(data->ReadAppData(static_cast<CGameBase*>(&game)), c.loaded);
            const std::string log = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(data->LastLoad(), c.found);
            if (*c.told == '\0') {
                EXPECT_EQ(log, "");
            } else {
                EXPECT_NE(log.find("appdata: " + path + ": " + c.told), std::string::npos) << log;
            }
            // Read with no game, nothing was looked at.
            EXPECT_EQ(data->ReadAppData(static_cast<CGameBase*>(nullptr)), 0);
            EXPECT_EQ(data->LastLoad(), kAppDataNotRead);
        }
    }
}

TEST_F(AppDataFileTest, ADamagedRawFileIsToldDamaged) {
    CSaveGame game(saveDir);
    CBasicApplicationData* raw = new CBasicApplicationData();
    game.m_pAppData = raw;
    Bytes record = RawSettingsRecord();
    record.resize(record.size() / 2);
    WriteAll(path, record);
    EXPECT_EQ(raw->ReadAppData(static_cast<CGameBase*>(&game)), 0);
    EXPECT_EQ(raw->LastLoad(), kAppDataDamaged);
}

// No game: nothing to write, nothing to set aside. A set-aside that works says so.
TEST_F(AppDataFileTest, SavesAndSetAsidesWithoutAGameFailAndOneThatWorksSucceeds) {
    CBasicApplicationData data;
    EXPECT_EQ(data.WriteAppData(static_cast<CGameBase*>(nullptr)), 0);
    EXPECT_EQ(data.SetAsideAppDataFile(nullptr), 0);
    const Bytes damaged = SettingsPart("damage");
    WriteAll(path, damaged);
    CSaveGame game(saveDir);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(data.SetAsideAppDataFile(&game), 1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "appdata: " + path + " was damaged; it is kept as " + path + ".damaged.1\n");
    EXPECT_EQ(ReadAll(path + ".damaged.1"), damaged);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// With every kept name taken, a damaged file stays and nothing is saved over it.
TEST_F(AppDataFileTest, ADamagedFileWithNoFreeNameToKeepItIsNotSavedOver) {
    const Bytes damaged = SettingsPart("damage");
    WriteAll(path, damaged);
    for (int n = 1; n <= 999; ++n)
        std::filesystem::create_symlink(dir.Path("nowhere"), path + ".damaged." + std::to_string(n));
    CSaveGame game(saveDir);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(game.LoadOrCreateDefaultAppData());
    EXPECT_EQ(game.SaveAppData(), 0);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(
        log.find("appdata: " + path + ": damaged, and no free name was found to keep it; nothing is saved over it"),
        std::string::npos)
        << log;
    EXPECT_EQ(ReadAll(path), damaged);
}

// A save with no memory file to write through fails and says so; the file on the disk stays.
// The fingerprint of the file on the disk is known only from a whole read or a save of it, and is
// that of the bytes the disk then holds; the fingerprint to save is that of the bytes the next save
// writes, by either way of writing the file.
TEST_F(AppDataFileTest, TheFingerprintsAreThoseOfTheBytesOnTheDiskAndOfTheNextSave) {
    std::uint64_t fingerprint = 7;
    {
        CSaveGame game(saveDir);
        ASSERT_TRUE(game.LoadOrCreateDefaultAppData());
        EXPECT_FALSE(game.data->FingerprintOnDisk(fingerprint)) << "no file: nothing is known of the disk";
        game.data->extra = {4, 5, 6};
        ASSERT_TRUE(game.data->FingerprintToSave(fingerprint));
        ASSERT_EQ(game.SaveAppData(), 1);
        const std::uint64_t saved = Fingerprint(ReadAll(path));
        EXPECT_EQ(fingerprint, saved) << "the bytes the save then wrote";
        fingerprint = 7;
        ASSERT_TRUE(game.data->FingerprintOnDisk(fingerprint)) << "known from the save";
        EXPECT_EQ(fingerprint, saved);
        game.data->failSerialize = true;
        fingerprint = 7;
        EXPECT_FALSE(game.data->FingerprintToSave(fingerprint)) << "bytes that cannot be made";
        EXPECT_EQ(fingerprint, 7u);
    }
    // Another file put there: a fresh game knows it by its read.
    const Bytes other = SettingsPartBytes(TSettingsFixture(), "BasicDataEnd");
    Bytes whole = other;
    for (std::uint8_t b : {1, 0, 0, 0, 9}) whole.push_back(b);  // the derived part: one byte, 9
    WriteAll(path, whole);
    CSaveGame reader(saveDir);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(reader.LoadOrCreateDefaultAppData());
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(reader.m_bAppDataCreatedFresh);
    ASSERT_TRUE(reader.data->FingerprintOnDisk(fingerprint));
    EXPECT_EQ(fingerprint, Fingerprint(whole));
    ASSERT_TRUE(reader.data->FingerprintToSave(fingerprint));
    EXPECT_EQ(fingerprint, Fingerprint(whole)) << "read and written back unchanged";

    // The raw records' way: the bytes of the hand-made record.
    CBasicApplicationData raw;
    SetRawSettings(raw);
    ASSERT_TRUE(raw.FingerprintToSave(fingerprint));
    EXPECT_EQ(fingerprint, Fingerprint(RawSettingsRecord()));
}

TEST_F(AppDataFileTest, ASaveWithNoMemoryFileFailsAndKeepsThePreviousFile) {
    Save(20, {9, 9});
    const Bytes previous = ReadAll(path);
    CSaveGame game(saveDir);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(game.LoadOrCreateDefaultAppData());
    game.noFileObjects = true;
    EXPECT_EQ(game.SaveAppData(), 0);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("appdata: " + path + ": could not be saved: no memory for it"), std::string::npos) << log;
    EXPECT_EQ(ReadAll(path), previous);
}

// Memory running out for the copy of the bytes the save writes from: the save fails, says so and
// keeps the reason, one of its own (no memory, not a disk that failed); the file on the disk stays.
TEST_F(AppDataFileTest, ASaveWithNoMemoryForItsBytesFailsAndKeepsThePreviousFile) {
    Save(20, {9, 9});
    const Bytes previous = ReadAll(path);
    CSaveGame game(saveDir);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(game.LoadOrCreateDefaultAppData());
    game.data->extra = {1, 2, 3};
    const std::size_t fileBytes = SettingsPart().size() + 4 + 3;
    int saved = -1;
    {
        CRefusedAllocation refused(fileBytes, CRefusedAllocation::EForm::kMalloc);
        saved = game.SaveAppData();
        EXPECT_FALSE(refused.Pending()) << "the copy of the " << fileBytes << " bytes asked for its memory";
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(saved, 0);
    EXPECT_NE(log.find("appdata: " + path + ": could not be saved: no memory for it"), std::string::npos) << log;
    EXPECT_EQ(game.data->LastSaveError().outcome, ESaveOutcome::kNoMemory);
    EXPECT_EQ(game.data->LastSaveError().why, "no memory for it");
    EXPECT_EQ(ReadAll(path), previous);
    EXPECT_EQ(game.SaveAppData(), 1) << "with memory the same save goes through";
    EXPECT_EQ(ReadAll(path).size(), fileBytes);
}

// A save that keeps failing for one reason is one fault: told on stderr once, whatever the number
// of retries; another reason is told, and once a save has gone through the same reason is a new
// fault and told again.
TEST_F(AppDataFileTest, ASaveFailingAgainForTheSameReasonIsToldOnceUntilASaveGoesThrough) {
    Save(20, {9, 9});
    CSaveGame game(saveDir);
    ASSERT_TRUE(game.CreateApplicationData());
    const std::string renameFails =
        "appdata: " + path + ": could not be saved: " + path + ".tmp could not be renamed into place";
    const std::string noMemory = "appdata: " + path + ": could not be saved: no memory for it";
    const auto count = [](const std::string& log, const std::string& line) {
        int n = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    // Each step: what fails (nothing, the rename, the memory file) and the lines it must add.
    struct TStep {
        bool failRename, noFile;
        int saved, renameLines, memoryLines;
    };
    const TStep steps[] = {
        {true, false, 0, 1, 0},   // first failure: told
        {true, false, 0, 0, 0},   // the same again: not told
        {true, false, 0, 0, 0},   // and again
        {false, true, 0, 0, 1},   // another reason: told
        {true, false, 0, 1, 0},   // the first reason, after the other: told
        {false, false, 1, 0, 0},  // a save goes through
        {true, false, 0, 1, 0},   // the same reason after it: a new fault, told
    };
    int i = 0;
    for (const TStep& step : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        SetRenameFails(step.failRename);
        game.noFileObjects = step.noFile;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(game.SaveAppData(), step.saved);
        const std::string log = ::testing::internal::GetCapturedStderr();
        SetRenameFails(false);
        game.noFileObjects = false;
        EXPECT_EQ(count(log, renameFails), step.renameLines) << log;
        EXPECT_EQ(count(log, noMemory), step.memoryLines) << log;
        // Told or not, the reason is kept for the banner.
        EXPECT_EQ(game.LastAppDataSaveError().IsSaved(), step.saved == 1);
    }
}

}  // namespace
