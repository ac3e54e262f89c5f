/*
 * Tests CSoundManager: it reads an sfx table of "sfx = NAME", "file = FILE", "end" blocks from
 * text or a file, and CheckTable words its refusals of damaged tables. References load a WAV on
 * the first reference and unload it at zero, and effects are played and stopped by name or index,
 * with music tracks switched using fades. A CRecordingSoundSystem records each call it gets as a
 * string, so tests compare Last() or the call count against the calls the manager should have
 * made. The global g_cs_OGG_LoadedIndexes maps track numbers to stream ids and is reset to −1
 * around each test, so a track has no stream unless the test assigns one.
 */
#include "audio/SoundManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "AudioTestSupport.h"
#include "core/Parser.h"
#include "core/QuorvanUtils.h"
#include "core/iPhoneFile.h"

using namespace audio_test;

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    // Each test gets a fresh recording system; its load calls hand out ids starting at 0, as the
    // reference tests below show.
    void SetUp() override {
        sound = new CRecordingSoundSystem;
        game.m_pSoundSystem = sound;  // the game deletes it
        // LoadWAV calls show this prefix joined to the entry's file, as in "Sound_BB\a.wav".
        game.m_SoundsDir = "Sound_BB\\";
        // −1 in every slot means no track has a stream until a test assigns one.
        for (int& id : g_cs_OGG_LoadedIndexes) id = -1;
    }
    void TearDown() override {
        // The array is global, so it is cleared again to keep one test's streams out of the next.
        for (int& id : g_cs_OGG_LoadedIndexes) id = -1;
    }
    // Wraps the text as input named sfx.txt; CheckTable then reports it as Data\sfx.txt.
    bool Read(const char* text) {
        TParseInput input;
        input.bytes = text;
        input.size = static_cast<int>(std::strlen(text));
        input.name = "sfx.txt";
        return manager.ReadSfxFromInput(input);
    }
    // Returns the latest recorded call, or an empty string when the system was never called.
    std::string Last() const { return sound->calls.empty() ? "" : sound->calls.back(); }

    CTestGame game;
    CRecordingSoundSystem* sound = nullptr;
    // Declared after game, so the address handed in refers to an already built member.
    CSoundManager manager{&game};
};

TEST_F(SoundManagerTest, ReadsBlocksOfNameAndFile) {
    ASSERT_TRUE(
        Read("// effects\n"
             "sfx = SFX_BUTTON_PRESSED\n"
             "file = \"ui\\click.wav\"\n"
             "volume = 3\n"
             "end\n"
             "\n"
             "sfx: \"SFX_POP\"\n"
             "  file=pop.wav   \n"
             "end\n"));
    // Quotes are stripped from names and files, ":" works like "=", and spaces around values are
    // trimmed.
    ASSERT_EQ(manager.GetNumSoundFX(), 2);
    EXPECT_STREQ(manager.GetSoundFX(0)->name.GetData(), "SFX_BUTTON_PRESSED");
    EXPECT_STREQ(manager.GetSoundFX(0)->file.GetData(), "ui\\click.wav");
    EXPECT_STREQ(manager.GetSoundFX(1)->name.GetData(), "SFX_POP");
    EXPECT_STREQ(manager.GetSoundFX(1)->file.GetData(), "pop.wav");
    // A new entry is unloaded (id −1) with no references until AddReference is called.
    EXPECT_EQ(manager.GetSoundFX(1)->soundId, -1);
    EXPECT_EQ(manager.GetSoundFX(1)->refCount, 0);
    EXPECT_EQ(manager.GetSoundFX(2), nullptr);
}

TEST_F(SoundManagerTest, FileSyntaxEdgeCases) {
    // "Sfx" with a capital opens no block, so the stray file line is dropped, and a block still
    // open at the end of the input is kept by the read.
    ASSERT_TRUE(
        Read("Sfx = NOT_A_BLOCK\n"
             "file = stray.wav\n"
             "sfx = FIRST\n"
             "file = a.wav\n"
             "sfx = SECOND\n"  // no "end" before: ignored inside the block
             "file = b.wav\n"  // a second file of the block: refused, the first stays
             "end\n"
             "sfx = OPEN_AT_EOF\n"
             "file = c.wav"));
    ASSERT_EQ(manager.GetNumSoundFX(), 2);
    EXPECT_STREQ(manager.GetSoundFX(0)->name.GetData(), "FIRST");
    EXPECT_STREQ(manager.GetSoundFX(0)->file.GetData(), "a.wav");
    EXPECT_STREQ(manager.GetSoundFX(1)->name.GetData(), "OPEN_AT_EOF");
    EXPECT_STREQ(manager.GetSoundFX(1)->file.GetData(), "c.wav");
    EXPECT_EQ(manager.FindSoundFX(CommonString("SECOND")), nullptr);
    EXPECT_EQ(manager.FindSoundFX(CommonString("NOT_A_BLOCK")), nullptr);
}

// A table the game could not run on is refused with the member and what is wrong; a whole one
// (blank lines, comments and a missing final line break included) passes.
TEST_F(SoundManagerTest, CheckRefusesEmptyCutAndFilelessTables) {
    struct TCase {
        const char* text;
        const char* failure;  // null: accepted
        const char* why;
    } const cases[] = {
        {"sfx = A\nfile = a.wav\nend\n\n// last\nsfx = B\nfile = b.wav\nend", nullptr, "a whole table"},
        {"",
         "Data\\sfx.txt is damaged: no effect (\"sfx = NAME\" up to \"end\"): the file is empty or not a sound table",
         "an empty file"},
        {"\x89PNG\r\n\x1a\n this is no picture \x89PNG\r\n",
         "Data\\sfx.txt is damaged: no effect (\"sfx = NAME\" up to \"end\"): the file is empty or not a sound table",
         "bytes of another kind of file"},
        {"sfx = A\nfile = a.wav\nend\nsfx = SFX_GainGamep",
         "Data\\sfx.txt is damaged: the file ends inside the block of the effect SFX_GainGamep (no \"end\"): it is "
         "cut short",
         "cut inside the last block's name"},
        {"sfx = A\nfile = a.wav\nend\nsfx = B\nfile = b.wav\n",
         "Data\\sfx.txt is damaged: the file ends inside the block of the effect B (no \"end\"): it is cut short",
         "cut before the last block's end, its file already read"},
        {"sfx = A\nfile = a.wav\nend\nsfx = SILENT\nend\n",
         "Data\\sfx.txt is damaged: the effect SILENT (entry 2) has no file", "an effect that can never load"},
        {"sfx = \nfile = a.wav\nend\n", "Data\\sfx.txt is damaged: the effect  (entry 1) has no name",
         "an effect that cannot be played by name"},
        {"sfx = A\nfile = a.wav\nend\n// again\nsfx = B\nfile = b.wav\nend\nsfx = A\nfile = c.wav\nend\n",
         "Data\\sfx.txt:8: sfx = A: the effect A is given twice, on lines 1 and 8",
         "an effect named twice: the game would play the first only"},
        {"sfx = A\nfile = a.wav\nend\nsfx = B\nfile = b.wav\nfile = c.wav\nend\n",
         "Data\\sfx.txt:6: file = c.wav: the key file is given twice, on lines 5 and 6",
         "an effect with two files: one of them would never play"},
        {"sfx = A\nfile = a.wav\nend\nsfx = B\nfiel = b.wav\nfile = b.wav\nend\n",
         "Data\\sfx.txt is damaged: line 5: \"fiel\" is no key of the table (sfx = NAME, file = FILE, end)",
         "a misspelt key"},
        {"sfx = A\nfile = a.wav\nend\nfx = B\nend\n",
         "Data\\sfx.txt is damaged: line 4: \"fx\" is no key of the table (sfx = NAME, file = FILE, end)",
         "a misspelt block opening"},
        {"fx = B\nsfx = A\nfile = a.wav\nend\n",
         "Data\\sfx.txt is damaged: line 1: \"fx\" is no key of the table (sfx = NAME, file = FILE, end)",
         "a stray key on the first line"},
    };
    // Each case gets its own manager so effects of earlier cases do not count; the read always
    // succeeds, and CheckTable alone judges the table.
    for (const TCase& c : cases) {
        CSoundManager table(&game);
        TParseInput input;
        input.bytes = c.text;
        input.size = static_cast<int>(std::strlen(c.text));
        input.name = "sfx.txt";
        ASSERT_TRUE(table.ReadSfxFromInput(input)) << c.why;
        CommonString failure;
        // CheckTable returns true only for a whole table, and then leaves the failure text empty.
        EXPECT_EQ(table.CheckTable(failure), c.failure == nullptr) << c.why;
        // An empty CommonString may hand back null, so it is compared as "".
        EXPECT_STREQ(failure.GetDataConst() != nullptr ? failure.GetDataConst() : "",
                     c.failure != nullptr ? c.failure : "")
            << c.why;
    }
    // A second read of a whole table forgets the cut and the stray key of the first.
    CSoundManager table(&game);
    const std::string cutText = "sfx = A\nfiel = a.wav\nfile = a.wav\n";
    const std::string wholeText = "sfx = B\nfile = b.wav\nend\n";
    TParseInput cut = ParseInputOf(cutText, "sfx.txt");
    ASSERT_TRUE(table.ReadSfxFromInput(cut));
    TParseInput whole = ParseInputOf(wholeText, "sfx.txt");
    ASSERT_TRUE(table.ReadSfxFromInput(whole));
    CommonString failure;
    EXPECT_TRUE(table.CheckTable(failure)) << failure.GetDataConst();
}

// The sound system has 100 effect slots: a table of 100 effects is whole, the 101st is refused
// naming its line and the bound, and the read goes on past its block. The bound counts the effects
// of every read of the manager: a second read adds to the first.
TEST_F(SoundManagerTest, EffectsPastTheHundredSlotsAreRefusedOverEveryRead) {
    const auto effects = [](int from, int to) {
        std::string text;
        for (int i = from; i < to; ++i) text += "sfx = E" + std::to_string(i) + "\nfile = e.wav\nend\n";
        return text;
    };
    struct TCase {
        std::vector<std::pair<int, int>> reads;  // the effects of each read
        const char* failure;                      // null: a whole table
    } const cases[] = {
        {{{0, 100}}, nullptr},
        {{{0, 101}}, "Data\\sfx.txt:301: sfx = E100: more than the 100 effects a table may have"},
        {{{0, 60}, {60, 100}}, nullptr},
        {{{0, 60}, {60, 101}}, "Data\\sfx.txt:121: sfx = E100: more than the 100 effects a table may have"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.failure != nullptr ? c.failure : "whole");
        CSoundManager table(&game);
        for (const auto& [from, to] : c.reads) {
            const std::string text = effects(from, to);
            TParseInput input = ParseInputOf(text, "sfx.txt");
            ASSERT_TRUE(table.ReadSfxFromInput(input)) << "a refused block is read past, not the end of the read";
        }
        CommonString failure;
        EXPECT_EQ(table.CheckTable(failure), c.failure == nullptr);
        EXPECT_STREQ(failure.Length() > 0 ? failure.GetDataConst() : "", c.failure != nullptr ? c.failure : "");
    }
}

// A second read is checked for twins of the effects of the first, the first of them included.
TEST_F(SoundManagerTest, ASecondReadThatNamesAnEffectOfTheFirstIsRefused) {
    // "A" is tried as well as "B", so the first effect of the first read must also be among the
    // names checked for twins.
    for (const char* again : {"A", "B"}) {
        SCOPED_TRACE(again);
        CSoundManager table(&game);
        const std::string first = "sfx = A\nfile = a.wav\nend\nsfx = B\nfile = b.wav\nend\n";
        const std::string second = "sfx = C\nfile = c.wav\nend\nsfx = " + std::string(again) + "\nfile = x.wav\nend\n";
        TParseInput one = ParseInputOf(first, "sfx.txt");
        ASSERT_TRUE(table.ReadSfxFromInput(one));
        TParseInput two = ParseInputOf(second, "sfx.txt");
        ASSERT_TRUE(table.ReadSfxFromInput(two));
        CommonString failure;
        EXPECT_FALSE(table.CheckTable(failure));
        EXPECT_NE(std::string(failure.Length() > 0 ? failure.GetDataConst() : "")
                      .find(std::string("the effect ") + again + " is given twice"),
                  std::string::npos)
            << failure.GetDataConst();
    }
}

// A table whose file cannot be read is no table: the read fails, whatever it took before.
TEST_F(SoundManagerTest, ATableWhoseReadFailsIsNotRead) {
    // Opens a real file but reports −1 for every read.
    class CFailingReadFile : public CiPhoneFile {
    public:
        int ReadData(void*, int) override { return -1; }
    };
    // The file holds a block for effect A, which the failing read must not keep.
    const std::string path =
        WriteTempFile("Data\\sfx_unread.txt", Bytes{'s', 'f', 'x', '=', 'A', '\n', 'e', 'n', 'd', '\n'});
    CFailingReadFile file;
    // Open reports success here as 1.
    ASSERT_EQ(file.Open(nullptr, path.c_str(), FileMode::Read), 1);
    EXPECT_FALSE(manager.ReadSfxFromFile(static_cast<IFile*>(&file)));
    EXPECT_EQ(manager.GetNumSoundFX(), 0);
}

TEST_F(SoundManagerTest, PostConstructReadsTheModuleDirectorysTable) {
    const std::string path = WriteTempFile("Data\\sfx.txt", Bytes{'s', 'f', 'x', '=', 'A', '\n', 'e', 'n', 'd', '\n'});
    game.moduleDir = std::filesystem::path(path).parent_path().string() + "/";
    // PostConstruct reads the table found under game.moduleDir and returns false when none is
    // there.
    EXPECT_TRUE(manager.PostConstruct());
    EXPECT_EQ(manager.GetNumSoundFX(), 1);
    game.moduleDir = "/nonexistent-dir/";
    EXPECT_FALSE(manager.PostConstruct());
}

TEST_F(SoundManagerTest, ReferencesLoadOnceAndUnloadAtZero) {
    // SILENT has no file line, so it has nothing to load.
    ASSERT_TRUE(Read("sfx=A\nfile=a.wav\nend\nsfx=SILENT\nend\n"));
    EXPECT_TRUE(manager.AddReference(CommonString("A")));
    EXPECT_EQ(Last(), "LoadWAV Sound_BB\\a.wav");
    // Index 0 is the same entry as the name A, so this only raises the count.
    EXPECT_TRUE(manager.AddReference(0));
    EXPECT_EQ(sound->calls.size(), 1u) << "the second reference loads nothing";
    SoundFXData* a = manager.FindSoundFX(CommonString("A"));
    EXPECT_EQ(a->refCount, 2);
    manager.ReleaseReference(0);
    // Id 0 is the first id the recording system hands out; the entry keeps it while one reference
    // remains.
    EXPECT_EQ(a->soundId, 0) << "still loaded";
    manager.ReleaseReference(CommonString("A"));
    EXPECT_EQ(Last(), "UnloadWAV 0");
    EXPECT_EQ(a->soundId, -1);
    EXPECT_EQ(a->refCount, 0);

    EXPECT_TRUE(manager.AddReference(1)) << "an entry without a file counts references";
    EXPECT_EQ(manager.GetSoundFX(1)->refCount, 1);
    // Two calls in all, one load and one unload: the fileless entry loaded nothing.
    EXPECT_EQ(sound->calls.size(), 2u);
    // An index past the table or an unknown name gets no reference.
    EXPECT_FALSE(manager.AddReference(5));
    EXPECT_FALSE(manager.AddReference(CommonString("MISSING")));
}

TEST_F(SoundManagerTest, AFailedLoadLeavesTheEntryUnloadedAndIsRetried) {
    ASSERT_TRUE(Read("sfx=A\nfile=a.wav\nend\n"));
    // Makes every LoadWAV fail.
    sound->failLoads = true;
    EXPECT_FALSE(manager.AddReference(0));
    // A failed load does not raise the count, so the next AddReference tries the load again.
    EXPECT_EQ(manager.GetSoundFX(0)->refCount, 0);
    EXPECT_FALSE(manager.PlaySoundFX("A"));
    sound->failLoads = false;
    EXPECT_TRUE(manager.AddReference(0));
    EXPECT_EQ(manager.GetSoundFX(0)->soundId, 0);
}

TEST_F(SoundManagerTest, PlayByNamePrefersTheLaterLoadedEntry) {
    // Both entries are named TWIN: FindSoundFX returns the first, while playing by name uses the
    // later entry that is loaded.
    ASSERT_TRUE(Read("sfx=TWIN\nfile=one.wav\nend\nsfx=TWIN\nfile=two.wav\nend\n"));
    EXPECT_EQ(manager.FindSoundFX(CommonString("TWIN")), manager.GetSoundFX(0));
    manager.AddReference(0);  // id 0
    manager.AddReference(1);  // id 1
    EXPECT_TRUE(manager.PlaySoundFX("TWIN"));
    // The calls read "PlaySFX id looped": id 1 from the second entry, not looped.
    EXPECT_EQ(Last(), "PlaySFX 1 0");
    manager.ReleaseReference(1);
    EXPECT_TRUE(manager.PlaySoundFX("TWIN"));
    EXPECT_EQ(Last(), "PlaySFX 0 0") << "falls back to the earlier entry";
    // −1 from the sound system means no channel took the effect.
    sound->playResult = -1;
    EXPECT_FALSE(manager.PlaySoundFX("TWIN")) << "no channel took it";
    // With sound off, nothing reaches the sound system, whether by name, by index or looped.
    game.soundOn = false;
    sound->playResult = 2;
    const std::size_t before = sound->calls.size();
    EXPECT_FALSE(manager.PlaySoundFX("TWIN")) << "sound off refuses even a loaded effect";
    manager.PlaySoundFX(0);
    manager.PlaySoundFXLooped(0);
    EXPECT_EQ(sound->calls.size(), before);
    EXPECT_FALSE(manager.PlaySoundFX(static_cast<const char*>(nullptr)));
}

TEST_F(SoundManagerTest, PlayAndStopByIndex) {
    ASSERT_TRUE(Read("sfx=A\nfile=a.wav\nend\nsfx=B\nfile=b.wav\nend\n"));
    // B is the first entry loaded, so it gets id 0.
    manager.AddReference(1);  // id 0
    manager.PlaySoundFX(0);   // not loaded: nothing
    EXPECT_EQ(Last(), "LoadWAV Sound_BB\\b.wav");
    manager.PlaySoundFX(1);
    EXPECT_EQ(Last(), "PlaySFX 0 0");
    manager.PlaySoundFXLooped(1);
    EXPECT_EQ(Last(), "PlaySFX 0 1");
    manager.PlaySoundFXLooped(0);
    EXPECT_EQ(Last(), "PlaySFX -1 1") << "a looped play hands even an unloaded id to the sound system";
    manager.StopSoundFX("B");
    // Stopping by name or by index passes the effect's id with −1 as the second value.
    EXPECT_EQ(Last(), "StopSFX 0 -1");
    manager.StopSoundFX(1);
    EXPECT_EQ(Last(), "StopSFX 0 -1");
    const std::size_t before = sound->calls.size();
    // An unloaded entry, an index past the table and an unknown name all leave the sound system
    // uncalled.
    manager.StopSoundFX(0);
    manager.StopSoundFX(9);
    manager.StopSoundFX("NOPE");
    EXPECT_EQ(sound->calls.size(), before);
}

TEST_F(SoundManagerTest, MusicTracksSwitchWithFades) {
    // Track 0 plays stream 10, and track 3 plays stream 13.
    g_cs_OGG_LoadedIndexes[0] = 10;
    g_cs_OGG_LoadedIndexes[3] = 13;
    manager.PlayMusicTrack(3, true, 0, 0);
    EXPECT_EQ(sound->calls[0], "StopStream -1") << "no current stream: the id -1 is refused";
    // The second value is 0 for a music track, and the third is the loop flag.
    EXPECT_EQ(Last(), "PlayStream 13 0 1");
    EXPECT_EQ(manager.GetCurrentMusicTrack(), 3);
    const std::size_t before = sound->calls.size();
    manager.PlayMusicTrack(3, false, 256, 256);
    EXPECT_EQ(sound->calls.size(), before) << "the current track again does nothing";
    // The old stream fades out over 128 and the new one fades in over 512, not looped.
    manager.PlayMusicTrack(0, false, 512, 128);
    EXPECT_EQ(sound->calls[before], "StopStreamWithFadeOut 13 128");
    EXPECT_EQ(Last(), "PlayStreamWithFadeIn 10 0 0 512");
    // Track 6 has no stream: the current one stops and no track stays current.
    manager.PlayMusicTrack(6, true, 0, 0);
    EXPECT_EQ(Last(), "StopStream 10");
    EXPECT_EQ(manager.GetCurrentMusicTrack(), -1);
    manager.PlayMusicTrack(1, true, 0, 0);  // not loaded
    EXPECT_EQ(manager.GetCurrentMusicTrack(), -1);
    // With music off, a play request leaves no track current.
    game.musicOn = false;
    manager.PlayMusicTrack(0, true, 0, 0);
    EXPECT_EQ(manager.GetCurrentMusicTrack(), -1) << "music off: nothing current";
    game.musicOn = true;
    manager.PlayMusicTrack(0, true, 0, 0);
    manager.StopMusicTrackWithFadeOut(64);
    EXPECT_EQ(Last(), "StopStreamWithFadeOut 10 64");
    // After a fade-out, no stream is current.
    EXPECT_EQ(manager.GetCurrentMusicStream(), -1);
}

TEST_F(SoundManagerTest, StreamsPlayedAsSoundsLeaveTheCurrentTrackAlone) {
    // Track 5 plays stream 7.
    g_cs_OGG_LoadedIndexes[5] = 7;
    manager.PlaySoundStream(5, true);
    // A sound stream passes 1 as its second value, while the music stream below passes 0; the
    // third value is the loop flag.
    EXPECT_EQ(Last(), "PlayStream 7 1 1");
    manager.PlayMusicStream(5, false);
    EXPECT_EQ(Last(), "PlayStream 7 0 0");
    manager.StopSoundStream(5);
    EXPECT_EQ(Last(), "StopStream 7");
    EXPECT_EQ(manager.GetCurrentMusicTrack(), -1);
    const std::size_t before = sound->calls.size();
    // An unloaded track, a stop of −1 and a play with sound off each make no call.
    manager.PlaySoundStream(4, true);
    manager.StopMusicStream(-1);
    game.soundOn = false;
    manager.PlaySoundStream(5, true);
    EXPECT_EQ(sound->calls.size(), before);
}

TEST_F(SoundManagerTest, DestructorStopsTheCurrentTrackAtOnce) {
    g_cs_OGG_LoadedIndexes[2] = 4;
    {
        CSoundManager local(&game);
        local.PlayMusicTrack(2, true, 0, 0);
    }
    // Destroying the manager stops its current stream without a fade.
    EXPECT_EQ(Last(), "StopStream 4");
}

TEST_F(SoundManagerTest, WithoutASoundSystemEverythingIsRefused) {
    // This game has no sound system.
    CTestGame silent;
    CSoundManager m(&silent);
    SoundFXData* entry = m.AddSoundFX(CommonString("X"));
    ASSERT_NE(entry, nullptr);
    // AddSoundFX still adds the entry and stores its name hash.
    EXPECT_EQ(entry->nameHash, GetHashCode("X"));
    EXPECT_FALSE(m.AddReference(entry));
    EXPECT_FALSE(m.PlaySoundFX("X"));
    m.PlayMusicTrack(0, true, 0, 0);
    EXPECT_EQ(m.GetCurrentMusicTrack(), -1);
    // An empty name matches no entry.
    EXPECT_EQ(m.FindSoundFX(CommonString("")), nullptr);
}

}  // namespace
