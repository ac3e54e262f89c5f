// The game object's construction and its resource declarations, each against a pak written by
// the test with just the files that declaration reads.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/GlobalConstants.h"
#include "audio/SoundManager.h"
#include "core/MemFile.h"
#include "core/QuorvanStorage.h"
#include "game/farm/BirdSoundsManager.h"
#include "game/progress/ApplicationData.h"
#include "game/screens/LoaderScreen.h"
#include "pakwriter/PakWriter.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemManager.h"
#include "platform/Pcm.h"
#include "render/DibBitmap.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"
#include "testsupport/BakedFonts.h"
#include "testsupport/GlesTestContext.h"
#include "testsupport/MediaTestGame.h"
#include "testsupport/ScratchSaveFolder.h"
#include "testsupport/StubSoundSystem.h"
#include "testsupport/TestTheGame.h"
#include "ui/UILayout.h"

namespace {

using mediatest::Bytes;
using mediatest::ToBytes;
using TMembers = std::vector<std::pair<std::string, Bytes>>;

// A sprite-set description file declaring one single-image set per name.
Bytes SpriteFile(const std::vector<std::string>& names) {
    // Each name becomes its own block: "set = name", then a file line naming the image under
    // sprites with a backslash, then "end". Blocks follow the order of the list, so {"A", "B"}
    // declares A before B, and a manager that appends sets shows them in that order.
    std::string text;
    for (const std::string& name : names) text += "set = " + name + "\n    file = \"sprites\\" + name + "\"\nend\n";
    return ToBytes(text);
}

// The names come back in the manager's index order. A null manager gives an empty list instead of
// being dereferenced, so a comparison with an expected list fails as a plain mismatch.
std::vector<std::string> SetNames(const CSpriteSetManager* manager) {
    std::vector<std::string> names;
    for (int i = 0; manager != nullptr && i < manager->GetNumSpriteSets(); ++i)
        names.push_back(manager->GetSpriteSetAt(i)->m_Name.GetDataConst());
    return names;
}

class TheGameStartUp : public ::testing::Test {
protected:
    void Mount(const TMembers& members) { mediatest::SetCommonPak(game, dir.Path("game.pak"), members); }

    // Members are destroyed in reverse order of declaration, so the game goes before the directory
    // that holds its pak.
    CScratchDir dir;
    CTestTheGame game;
};

// The state straight after construction, before any Init: orientation mode 0, release of pixels
// after upload, 30 frames a second with a 30 ms period and fixed steps, and no completed start-up.
TEST_F(TheGameStartUp, ConstructionPortraitReleasedPixelsAndThirtyFixedSteps) {
    EXPECT_EQ(game.m_Screen.m_nOrientationMode, 0);
    EXPECT_EQ(game.m_Screen.m_nOrientationAngle, 0) << "the portrait angle is taken at once";
    EXPECT_TRUE(game.m_RenderSwitches.m_bReleasePixelsAfterUpload);
    EXPECT_EQ(game.m_nFrameRate, 30);
    EXPECT_EQ(game.m_uFramePeriodMs, 30u);
    EXPECT_TRUE(game.m_bFixedStep);
    EXPECT_FALSE(game.m_bInitCompleted);
}

// One screen size in pixels and what the portrait rule must make of it: the game size, whether 2x
// images are used, and the resolution id. `why` labels the row in failure output.
struct TResolutionRow {
    int screenW, screenH;
    int gameW, gameH;
    bool doubleResolution;
    int resolutionId;
    const char* why;
};

TEST(TheGameResolution, PortraitGameSizeTwoTimesImagesAndResolutionId) {
    const TResolutionRow rows[] = {
        {320, 480, 320, 480, false, 18, "the base size: 2:3 exactly, short side below 480"},
        {768, 1280, 320, 533, true, 18, "the default display: 1280 x 320 / 768"},
        {1280, 768, 320, 533, true, 18, "sides taken by length, not by order"},
        {720, 1280, 320, 568, true, 18, "a long phone"},
        {640, 960, 320, 480, true, 18, "2:3 at twice the size"},
        {768, 1024, 360, 480, true, 22, "squarer than 2:3: 480 high, 768 x 480 / 1024 wide"},
        {480, 640, 360, 480, true, 22, "a short side of exactly 480 takes 2x images"},
        {1024, 1024, 480, 480, true, 22, "square"},
        {479, 719, 320, 480, false, 18, "just longer than 2:3: 719 x 320 / 479 = 480.3"},
    };
    for (const TResolutionRow& r : rows) {
        SCOPED_TRACE(r.why);
        // Each row gets a fresh game, so the double-resolution flag set by one row cannot leak
        // into the next.
        CTestTheGame game;
        int w = 0, h = 0;
        // The call returns the game size through w and h by reference and sets m_bDoubleResolution
        // as a side effect. The id is then looked up from the size it returned.
        EXPECT_TRUE(game.SelectAndroidInGameResolution(r.screenW, r.screenH, w, h));
        EXPECT_EQ(w, r.gameW);
        EXPECT_EQ(h, r.gameH);
        EXPECT_EQ(game.m_RenderSwitches.m_bDoubleResolution, r.doubleResolution);
        EXPECT_EQ(game.GetResolutionId(w, h), r.resolutionId);
    }
}

// After SetIPhoneOrientation(1, true) the portrait table no longer applies. The width is fixed at
// 480 and the height is scaled from the long side: 768 x 480 / 1280 = 288.
TEST(TheGameResolution, LandscapeTakesTheEnginesRule) {
    CTestTheGame game;
    game.SetIPhoneOrientation(1, true);
    int w = 0, h = 0;
    EXPECT_TRUE(game.SelectAndroidInGameResolution(768, 1280, w, h));
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 768 * 480 / 1280);
    EXPECT_TRUE(game.m_RenderSwitches.m_bDoubleResolution);
}

// DefineParticleSystems declares 13 effects, each with a name and a .pfd path, in a fixed order.
// m_ParticleEffectIndex maps each effect slot to its index in the manager, which here is the same
// number.
TEST_F(TheGameStartUp, ParticleEffectsAreDeclaredInTableOrder) {
    ASSERT_TRUE(game.DefineParticleSystems());
    const std::pair<const char*, const char*> expected[] = {
        {"MarbleTrace", "Effects\\MarbleTrace.pfd"},
        {"ScoreEffect", "Effects\\ScoreEffect.pfd"},
        {"BombExplosion", "Effects\\BombExplosion.pfd"},
        {"XRayCenter", "Effects\\XRayCenter.pfd"},
        {"ColorBomb", "Effects\\ColorBombEffect.pfd"},
        {"ObjectBuy", "Effects\\yard_object_buy.pfd"},
        {"EmoLove", "Effects\\emo_love.pfd"},
        {"RobotHeal", "Effects\\robot_heal.pfd"},
        {"Intro1", "Effects\\Intro1.pfd"},
        {"StarBlinks", "Effects\\StarBlinks.pfd"},
        {"StartMenuLogo", "Effects\\startmenulogo.pfd"},
        {"ChickenJump", "Effects\\chicken_jump.pfd"},
        {"LawnMower", "Effects\\lawnmower.pfd"},
    };
    // Checking the count first keeps the loop's reads of expected[] and of the manager within
    // range.
    ASSERT_EQ(game.m_pParticleManager->GetNumParticleSystems(), 13);
    for (int i = 0; i < 13; ++i) {
        const CQuorvanParticleSystem2* system = game.m_pParticleManager->GetParticleSystemAt(i);
        EXPECT_STREQ(system->GetName().GetData(), expected[i].first);
        EXPECT_STREQ(system->GetFileName().GetDataConst(), expected[i].second);
        EXPECT_EQ(game.m_ParticleEffectIndex[i], i);
    }
    // A second declaration replaces the manager rather than adding to it.
    ASSERT_TRUE(game.DefineParticleSystems());
    // The count stays at 13, not 26.
    EXPECT_EQ(game.m_pParticleManager->GetNumParticleSystems(), 13);
    EXPECT_EQ(game.m_ParticleEffectIndex[12], 12);
}

// SetFpsControlCobblebrooks sets the frame period and passes the rate on to every declared
// particle system. The systems hold it shifted left by 16, so 60 becomes 3932160. A second call
// with 30 shows the systems are updated on every call, not only the first.
TEST_F(TheGameStartUp, FrameRateReachesEveryParticleSystem) {
    ASSERT_TRUE(game.DefineParticleSystems());
    game.SetFpsControlCobblebrooks(60, true, true);
    EXPECT_EQ(game.m_uFramePeriodMs, 15u);
    for (int i = 0; i < game.m_pParticleManager->GetNumParticleSystems(); ++i)
        EXPECT_EQ(game.m_pParticleManager->GetParticleSystemAt(i)->GetFPS(), 60 << 16) << i;
    game.SetFpsControlCobblebrooks(30, true, true);
    EXPECT_EQ(game.m_pParticleManager->GetParticleSystemAt(0)->GetFPS(), 30 << 16);
}

// DefineSpriteSets_UI reads ui_sprites.txt and then ui_sprites2.txt, appending their sets in file
// order. If either file is missing the declaration fails.
TEST_F(TheGameStartUp, UISpriteSetsComeFromBothFilesOrNone) {
    Mount({{"ui\\ui_sprites.txt", SpriteFile({"HudCoin", "HudXP"})}, {"ui\\ui_sprites2.txt", SpriteFile({"Panel"})}});
    ASSERT_TRUE(game.DefineSpriteSets_UI());
    EXPECT_EQ(SetNames(game.m_pSpriteSetManager), (std::vector<std::string>{"HudCoin", "HudXP", "Panel"}));
    // Declaring again starts from a new manager.
    ASSERT_TRUE(game.DefineSpriteSets_UI());
    EXPECT_EQ(game.m_pSpriteSetManager->GetNumSpriteSets(), 3);

    // The pak is remounted with only the first file.
    Mount({{"ui\\ui_sprites.txt", SpriteFile({"HudCoin"})}});
    EXPECT_FALSE(game.DefineSpriteSets_UI()) << "the second file is required too";
}

// DefineSpriteSets_TheRest needs the manager made by DefineSpriteSets_UI. It appends the sets of
// game, chicken, shop and farm object files, in that order. It stops at the first file it cannot
// read, keeping what it has already appended.
TEST_F(TheGameStartUp, TheRestOfTheSpriteFilesStopAtTheFirstMissingOne) {
    EXPECT_FALSE(game.DefineSpriteSets_TheRest()) << "no manager yet";
    Mount({{"ui\\ui_sprites.txt", SpriteFile({"Ui"})},
           {"ui\\ui_sprites2.txt", SpriteFile({"Ui2"})},
           {"ui\\game_sprites.txt", SpriteFile({"Marble"})},
           {"ui\\chicken_sprites.txt", SpriteFile({"Hen"})},
           {"ui\\shop_sprites.txt", SpriteFile({"ShopBar"})},
           {"ui\\farm_obj_sprites.txt", SpriteFile({"Fence"})}});
    // The UI declaration has to come first, to make the manager the rest of the files add to.
    ASSERT_TRUE(game.DefineSpriteSets_UI());
    ASSERT_TRUE(game.DefineSpriteSets_TheRest());
    EXPECT_EQ(SetNames(game.m_pSpriteSetManager),
              (std::vector<std::string>{"Ui", "Ui2", "Marble", "Hen", "ShopBar", "Fence"}));

    // The same files as before, minus shop_sprites.txt.
    Mount({{"ui\\ui_sprites.txt", SpriteFile({"Ui"})},
           {"ui\\ui_sprites2.txt", SpriteFile({"Ui2"})},
           {"ui\\game_sprites.txt", SpriteFile({"Marble"})},
           {"ui\\chicken_sprites.txt", SpriteFile({"Hen"})},
           {"ui\\farm_obj_sprites.txt", SpriteFile({"Fence"})}});
    ASSERT_TRUE(game.DefineSpriteSets_UI());
    EXPECT_FALSE(game.DefineSpriteSets_TheRest());
    // The sets of the files before the shop file stay, and Fence is never reached.
    EXPECT_EQ(SetNames(game.m_pSpriteSetManager), (std::vector<std::string>{"Ui", "Ui2", "Marble", "Hen"}))
        << "nothing after the missing shop file is read";
}

// A null buffer is turned into "", so an unset failure message compares as empty rather than
// building a std::string from null.
std::string Str(const CommonString& s) { return s.GetDataConst() != nullptr ? s.GetDataConst() : ""; }

// The effects content/code_refs.txt says the code plays (its "sound" rows), in its order.
std::vector<std::string> CodeRefSounds() {
    // The file is read from the source tree. If it cannot be opened, getline fails at once and the
    // list is empty.
    std::ifstream refs(COBBLE_SOURCE_DIR "/content/code_refs.txt");
    std::vector<std::string> names;
    // Only the first two words of a row are read. A row counts when its first word is "sound":
    // "sound NAME" gives NAME, and any other row, or a row with fewer than two words, is skipped.
    for (std::string line; std::getline(refs, line);) {
        std::istringstream words(line);
        std::string kind, name;
        if (words >> kind >> name && kind == "sound") names.push_back(name);
    }
    return names;
}

// A sound table with one block per name.
Bytes SoundTable(const std::vector<std::string>& names) {
    // Each name gets a block of its own: "sfx = name", "file = name.wav", "end".
    std::string text;
    for (const std::string& name : names) text += "sfx = " + name + "\nfile = " + name + ".wav\nend\n";
    return ToBytes(text);
}

// A table with every effect the game plays plus one it does not play is accepted, and the manager
// counts every block, the extra one included. An empty pak has no table, and the declaration
// fails.
TEST_F(TheGameStartUp, SoundTableIsReadFromTheDataFolder) {
    const std::vector<std::string> played = CodeRefSounds();
    // At least 20 names, so that an empty or cut-down reference list cannot make this test pass
    // with almost nothing in the table.
    ASSERT_GE(played.size(), 20u);
    std::vector<std::string> names = played;
    names.push_back("SFX_EXTRA");
    Mount({{"Data\\sfx.txt", SoundTable(names)}});
    ASSERT_TRUE(game.DefineSounds());
    ASSERT_NE(game.m_pSoundManager, nullptr);
    EXPECT_EQ(game.m_pSoundManager->GetNumSoundFX(), static_cast<int>(names.size()));
    Mount({});
    EXPECT_FALSE(game.DefineSounds());
}

TEST_F(TheGameStartUp, TheGamesEffectsAreTheOnesTheContentReferencesList) {
    // The game's own list has to equal the reference list name for name and in the same order.
    const std::span<const char* const> own = CTheGame::SoundEffectNames();
    EXPECT_EQ(std::vector<std::string>(own.begin(), own.end()), CodeRefSounds());
}

TEST_F(TheGameStartUp, ASoundTableWithoutAnEffectTheGamePlaysIsRefusedByName) {
    const std::vector<std::string> played = CodeRefSounds();
    // The first, one in the middle and the last.
    for (const std::size_t missing : {std::size_t{0}, played.size() / 2, played.size() - 1}) {
        std::vector<std::string> names = played;
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(missing));
        Mount({{"Data\\sfx.txt", SoundTable(names)}});
        CommonString failure;
        // The optional CommonString pointer receives the failure text.
        EXPECT_FALSE(game.DefineSounds(&failure));
        const std::string& name = played[missing];
        EXPECT_EQ(Str(failure), "Data\\sfx.txt has no effect " + name + ", which the game plays (\"sfx = " + name +
                                    "\" up to \"end\")");
    }
    // Renamed: the name the game plays is there only with another case.
    std::vector<std::string> names = played;
    names[1] = "sfx_screen_transition";
    Mount({{"Data\\sfx.txt", SoundTable(names)}});
    CommonString failure;
    EXPECT_FALSE(game.DefineSounds(&failure));
    // The name is matched with its case, so a block differing only in case does not supply it.
    EXPECT_EQ(Str(failure), "Data\\sfx.txt has no effect " + played[1] +
                                ", which the game plays (\"sfx = " + played[1] + "\" up to \"end\")");
}

// The birds' calls join the table's effects in the sound system's 100 slots: a sum past them would
// leave the last calls unloadable, so the start-up refuses it, naming both tables.
TEST_F(TheGameStartUp, BirdCallsAndEffectsPastTheSoundSystemsSlotsAreRefused) {
    // The table is padded to exactly 90 effects. Each padding name ends in the list's size at the
    // time, so the names are unique: if the reference list had 25 names, they run from SFX_MORE_25
    // to SFX_MORE_89.
    std::vector<std::string> names = CodeRefSounds();
    while (names.size() < 90) names.push_back("SFX_MORE_" + std::to_string(names.size()));
    // A bird table with one bird and `calls` "eat" rows, one call file for each.
    const auto birds = [](int calls) {
        std::string table = "bird = bird1\n";
        for (int i = 0; i < calls; ++i) table += "    eat = call" + std::to_string(i) + ".wav\n";
        return ToBytes(table + "end\n");
    };
    struct TCase {
        int calls;
        bool made;
        const char* why;
    } const cases[] = {
        {10, true, "90 effects and 10 calls fill the slots"},
        {11, false, "one call past them"},
        {64, false, "far past them"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        Mount({{"Data\\sfx.txt", SoundTable(names)}, {"Data\\bird_sounds.txt", birds(c.calls)}});
        // Each case remounts and declares the sounds again, so the manager holds the 90 table
        // effects before the bird calls are added.
        ASSERT_TRUE(game.DefineSounds());
        CommonString failure;
        // On success the calls join the sound manager's effects, so 90 + 10 = 100 fills the slots.
        // With 11 calls the sum is 101 and nothing is added.
        EXPECT_EQ(game.CreateBirdSoundsManager(&failure), c.made);
        if (c.made) {
            EXPECT_EQ(game.m_pSoundManager->GetNumSoundFX(), 100);
        } else {
            EXPECT_EQ(Str(failure), "Data\\bird_sounds.txt: its " + std::to_string(c.calls) +
                                        " calls and the 90 effects of Data\\sfx.txt are more than the 100 effect "
                                        "slots of the sound system");
            EXPECT_EQ(game.m_pSoundManager->GetNumSoundFX(), 90) << "no call was added";
        }
    }
}

// Records the stream paths it is asked for; fails the one named `refused`.
class CStreamRecorder : public CStubSoundSystem {
public:
    // The refused path gives -1. Any other path gives 40 plus the number of requests so far, so
    // the first stream gets 41 and the sixth gets 46, letting the test check each track's stored
    // id by its position.
    int LoadStream(const char* fileName) override {
        paths.emplace_back(fileName);
        if (paths.back() == refused) return -1;
        return 40 + static_cast<int>(paths.size());
    }
    std::vector<std::string> paths;
    std::string refused;
};

TEST_F(TheGameStartUp, MusicStreamsLoadTheSixTracksInOrder) {
    // With no m_pSoundSystem the streams cannot be loaded at all.
    EXPECT_FALSE(game.InitMusicStreams()) << "no sound system";
    auto* sound = new CStreamRecorder;
    game.m_pSoundSystem = sound;
    ASSERT_TRUE(game.InitMusicStreams());
    EXPECT_EQ(sound->paths, (std::vector<std::string>{"Sound_BB\\gameplay1.ogg", "Sound_BB\\gameplay2.ogg",
                                                      "Sound_BB\\gameplay3.ogg", "Sound_BB\\startmenu.ogg",
                                                      "Sound_BB\\yard1.ogg", "Sound_BB\\round_stats.ogg"}));
    // The global table keeps one stream id per music track, in the order the tracks are requested.
    for (int track = 0; track < kMusicTrackCount; ++track) EXPECT_EQ(g_cs_OGG_LoadedIndexes[track], 41 + track);

    sound->paths.clear();
    sound->refused = "Sound_BB\\gameplay3.ogg";
    // Refusing the third track fails the whole call and leaves -1 in that track's slot.
    EXPECT_FALSE(game.InitMusicStreams());
    EXPECT_EQ(sound->paths.size(), 3u) << "no track after the failed one is asked for";
    EXPECT_EQ(g_cs_OGG_LoadedIndexes[2], -1);
    // The global table outlives this test, so it is set back to -1 for every track before other
    // tests run in the same process.
    for (int& id : g_cs_OGG_LoadedIndexes) id = -1;
}

// The scratch save folder stands for the game's save location while `saves` lives.
// InitSaveResumeStorage makes the storage, and writing one record under id 3 creates
// saveresume.dat there.
TEST_F(TheGameStartUp, ResumeStorageWritesSaveResumeDatInTheSaveFolder) {
    CScratchSaveFolder saves;
    ASSERT_TRUE(game.InitSaveResumeStorage());
    CMemoryFile record;
    ASSERT_TRUE(record.Create(16));
    // WriteInt writes 4 bytes into the 16-byte memory file.
    ASSERT_EQ(record.WriteInt(7), 4);
    EXPECT_EQ(game.m_pSaveResumeStorage->WriteRecord(3, &record, CommonString("arena_x")), 1);
    EXPECT_TRUE(std::filesystem::exists(saves.Path("saveresume.dat")));
}

TEST_F(TheGameStartUp, SpriteSetReferencesByName) {
    Mount({{"ui\\ui_sprites.txt", SpriteFile({"Dot"})},
           {"ui\\ui_sprites2.txt", SpriteFile({"Ui2"})},
           {"i_vga\\sprites\\Dot.png", mediatest::EncodePng(mediatest::MakeImage(2, 2, {255, 0, 0, 255}))}});
    ASSERT_TRUE(game.DefineSpriteSets_UI());
    CSpriteSet* slot = reinterpret_cast<CSpriteSet*>(&game);  // anything: the call must overwrite it
    // An unknown name returns 0 and still overwrites the slot, with null. A known name returns 1,
    // stores the set and raises its reference count.
    EXPECT_EQ(game.AddSpriteSetRef(slot, "Missing"), 0);
    EXPECT_EQ(slot, nullptr);
    ASSERT_EQ(game.AddSpriteSetRef(slot, "Dot"), 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetRefCount(), 1);
    CSpriteSet* dot = slot;
    // The release lowers the count and clears the slot. The test keeps its own copy of the pointer
    // so it can still check the count afterwards.
    game.ReleaseSpriteSetRef(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(dot->GetRefCount(), 0);
    game.ReleaseSpriteSetRef(slot);  // an empty slot is left alone
}

// Every tab offset goes back to -1000 and the current tab to 0, whatever they held before.
TEST_F(TheGameStartUp, ShopTabOffsetsReset) {
    game.m_ShopTabOffsets[2] = 44;
    game.m_nShopCurrentTab = 5;
    game.ResetShopTabOffsets();
    for (int offset : game.m_ShopTabOffsets) EXPECT_EQ(offset, -1000);
    EXPECT_EQ(game.m_nShopCurrentTab, 0);
}

// A game whose common pak is a file of the test's own, so that tests running side by side never
// share one; everything else is the game's.
class CStartUpGame : public CTestTheGame {
public:
    explicit CStartUpGame(const std::string& pak) : m_PakPath(pak) {}
    // Only the common pak's name is overridden, so each test can hand the game its own pak file.
    CommonString GetCommonGamePackName() override { return CommonString(m_PakPath.c_str()); }
    std::string m_PakPath;
};

// The whole start-up against a pak holding what it reads: texts, styles with font record 3, the
// UI sprite files and the sound table; on a GL back buffer, as the game runs.
class TheGameInit : public ::testing::Test {
protected:
    void SetUp() override {
        // With the None backend no audio device is opened, which is why a full start-up ends with
        // no sound system. Without a headless EGL context the test is skipped instead of failing.
        platform::PcmUseBackend(platform::PcmBackendKind::None);
        if (!gl.IsValid()) GTEST_SKIP() << "no headless EGL context";
    }
    // The default backend is restored for the tests that run after this one.
    void TearDown() override { platform::PcmUseBackend(platform::PcmBackendKind::Auto); }

    static Bytes Png(int w, int h) { return mediatest::EncodePng(mediatest::MakeImage(w, h, {200, 200, 200, 255})); }
    static TMembers StartUpPak() {
        // The font is baked once, at size 12, and the same bake is shared by every call. All four
        // style ids point at the same font file.
        static const fontbaker::TBakedFont font = fonttest::Bake(12);
        std::string styles;
        for (const char* id : {"FontSmall", "FontButtonNormal", "FontBig", "FontDebug"})
            styles += std::string("font = ") + id + "\n    file = \"fonts\\a.fdb\"\nend\n";
        TMembers members = {
            {"Lang\\texts.csv", ToBytes("Key,enUS\n,English\n")},
            {"ui\\ui_iphone\\game_styles.txt", ToBytes(styles)},
            {"ui\\ui_sprites.txt", SpriteFile({"HudCoin"})},
            {"ui\\ui_sprites2.txt", SpriteFile({"Ui2"})},
            {"Data\\sfx.txt", SoundTable(CodeRefSounds())},
            {"Data\\bird_sounds.txt", ToBytes("bird = bird1\n    eat = cluck.wav\nend\n")},
            // What the loader screen draws its intro with.
            {"i_vga\\ui\\logo.png", Png(8, 8)},
            {"i_vga\\particles\\flare.png", Png(8, 8)},
            {"i_vga\\particles\\p_star.png", Png(4, 4)},
            {"Effects\\StarBlinks.pfd", ToBytes("ParticleSprites = particles\\p_star\n"
                                                "ParticleNumSprites = 1\nParticleNumSpritesPerRow = 1\n")}};
        // The baked font's files go in last, as RGBA PNG pages under i_vga\fonts\a.
        for (auto& m : fonttest::FontMembers(font, "i_vga\\fonts\\a", fontbaker::EForm::RgbaPng)) members.push_back(m);
        return members;
    }
    // The pak without the members whose names start with one of `without`.
    std::string WritePak(const std::vector<std::string>& without = {}) {
        std::vector<pakwriter::TPakMember> list;
        for (const auto& [name, data] : StartUpPak()) {
            bool drop = false;
            // A member is left out when its name starts with any listed prefix, so "Lang\\" drops
            // texts.csv.
            for (const std::string& prefix : without) drop = drop || name.starts_with(prefix);
            if (drop) continue;
            pakwriter::TPakMember m;
            m.name = name;
            m.data = data;
            list.push_back(m);
        }
        // Each pak gets a new number, so paks written earlier in the same test keep their own
        // files.
        const std::string path = dir.Path("game" + std::to_string(serial++) + ".pak");
        EXPECT_TRUE(pakwriter::WriteBytesToFile(path, pakwriter::BuildPak(list)));
        return path;
    }
    // A missing file gives an empty byte vector, because the failed stream yields an empty range.
    Bytes ReadSave(const char* name = "global.opt") const {
        std::ifstream in(saves.Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A 32 x 32 headless GL context, which the start-up uses as its GL back buffer.
    mediatest::CHeadlessGl gl{32, 32};
    CScratchSaveFolder saves;
    CScratchDir dir;
    int serial = 0;
};

TEST_F(TheGameInit, AWholeStartUpBuildsEveryServiceAndRecentresTheTexts) {
    CStartUpGame game(WritePak());
    // Init is given a 400 x 600 screen.
    ASSERT_TRUE(game.Init(400, 600));
    EXPECT_TRUE(game.m_bInitCompleted);
    EXPECT_EQ(game.m_nFailingStage, 0);
    EXPECT_NE(game.m_pRotatorScaler, nullptr);
    EXPECT_EQ(game.m_pSoundSystem, nullptr) << "no sound device: the game runs silent";
    EXPECT_EQ(game.m_pSpriteSetManager->GetNumSpriteSets(), 2);
    EXPECT_EQ(game.m_pParticleManager->GetNumParticleSystems(), 13);
    // One more than the table's effects: the single "eat" call of bird1.
    EXPECT_EQ(game.m_pSoundManager->GetNumSoundFX(), static_cast<int>(CodeRefSounds().size()) + 1)
        << "the table's effects and the bird's call";
    EXPECT_NE(game.m_pBirdSoundsManager, nullptr);
    EXPECT_NE(game.m_pSaveResumeStorage, nullptr);
    EXPECT_NE(game.m_pUILayout->GetFontAt(3)->font, nullptr);
    EXPECT_EQ(game.m_RenderSwitches.m_nRendererKind, kRendererGLES);
    EXPECT_EQ(game.m_Screen.m_pBackBuffer->m_Width, 400);
    // Width 400 has the table of id 22 (centre 180); the texts centre on the real screen.
    EXPECT_EQ(game.GetCurrentResolutionId(), 22);
    // 200 is half of the real 400-pixel width, not the table's 180.
    EXPECT_EQ(GC.m_nTextCenterX, 200);
    ASSERT_NE(game.m_pLoaderScreen, nullptr) << "the start-up ends on the loader screen";
    EXPECT_EQ(game.GetActiveObjectPtr(), game.m_pLoaderScreen);
}

struct TFailureCase {
    std::vector<std::string> without;
    // `without` holds the name prefixes left out of the pak. A single empty prefix stands for no
    // pak file at all.
    int stage;  // the engine's failing stage; 0 for a step of the game's own
    const char* why;
};

TEST_F(TheGameInit, EachMissingInputEndsTheStartUpAtItsStage) {
    const TFailureCase cases[] = {
        {{""}, kStageCommonPakOpen, "no pak at all"},
        {{"ui\\ui_iphone\\game_styles.txt"}, kStageUILayout, "no style table"},
        {{"Lang\\"}, kStageFonts, "no text table"},
        {{"i_vga\\fonts\\"}, kStageFonts, "no start-up font"},
        {{"ui\\ui_sprites2.txt"}, 0, "no second UI sprite file"},
        {{"Data\\sfx.txt"}, 0, "no sound table"},
        {{"Data\\bird_sounds.txt"}, 0, "no bird sounds"},
        {{"i_vga\\ui\\logo"}, 0, "the loader screen has no logo"},
        {{"Effects\\StarBlinks"}, 0, "nor its star effect"},
    };
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.why);
        // absent.pak is never written, so Init finds no pak at that path.
        const std::string pak =
            c.without == std::vector<std::string>{""} ? dir.Path("absent.pak") : WritePak(c.without);
        CStartUpGame game(pak);
        EXPECT_FALSE(game.Init(320, 480));
        // Engine stages report their own number. A failure in one of the game's own steps leaves
        // 0.
        EXPECT_EQ(game.m_nFailingStage, c.stage);
        EXPECT_FALSE(game.m_bInitCompleted);
    }
}

TEST_F(TheGameInit, UnreadablePlayerDataStartsFreshAndAFailedStartUpLeavesItAlone) {
    // Bytes that cannot be read as player data, written in place of global.opt before any
    // start-up.
    const Bytes damaged = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    std::ofstream(saves.Path("global.opt"), std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    {
        // A pak without the sound table fails after the player data stage has run.
        CStartUpGame game(WritePak({"Data\\sfx.txt"}));
        EXPECT_FALSE(game.Init(320, 480));
        EXPECT_TRUE(game.m_bAppDataCreatedFresh) << "stage 2 went on with the defaults";
        EXPECT_NE(game.GetAppData(), nullptr);
    }
    // The failed start-up did not write the defaults back over global.opt.
    EXPECT_EQ(ReadSave(), damaged) << "no defaults were saved over the file that could not be read";

    {
        CStartUpGame game(WritePak());
        ASSERT_TRUE(game.Init(320, 480));
        EXPECT_TRUE(game.m_bAppDataCreatedFresh);
        // The first profile on fresh data gets index 0.
        ASSERT_EQ(game.CreateNewUserProfile(), 0);
    }
    // After a completed start-up the player's new data is what the exit keeps, and the damaged
    // file is kept aside, not written over.
    EXPECT_EQ(ReadSave("global.opt.damaged.1"), damaged);
    {
        CStartUpGame again(WritePak());
        ASSERT_TRUE(again.Init(320, 480));
        EXPECT_FALSE(again.m_bAppDataCreatedFresh);
        // The data saved at the last exit is read back, with its one profile.
        EXPECT_EQ(again.GetAppData()->m_Profiles.count, 1);
        ASSERT_EQ(again.CreateNewUserProfile(), 1) << "the second profile";
    }
    // A readable file is saved over as usual: what was kept aside stays the damaged one.
    EXPECT_EQ(ReadSave("global.opt.damaged.1"), damaged);
    // A readable file is never moved aside, so no second copy appears.
    EXPECT_FALSE(std::filesystem::exists(saves.Path("global.opt.damaged.2")));
}

// With no save file at all, the start-up still makes fresh data and the exit writes global.opt,
// but there is nothing to move aside.
TEST_F(TheGameInit, AFirstStartKeepsNothingAside) {
    {
        CStartUpGame game(WritePak());
        ASSERT_TRUE(game.Init(320, 480));
        EXPECT_TRUE(game.m_bAppDataCreatedFresh);
    }
    EXPECT_FALSE(ReadSave().empty());
    EXPECT_FALSE(std::filesystem::exists(saves.Path("global.opt.damaged.1")));
}

// What stopped the start-up, in the words the failure screen and stderr give: the pak with what
// is wrong with it (what mends it depends on where the program lies, and is added by the start:
// PakSearch's tests), else a step's own words, else the engine stage.
TEST(TheGameStartUpFailure, NamesThePakTheStepOrTheStage) {
    // The order of choice: a pak path comes first, with its reason, or with "cannot be opened"
    // when there is no reason. Next comes a step's own text, and last "engine stage N". The first
    // two cases carry stage 8 and the message still names only the pak.
    const struct {
        const char* pak;
        const char* reason;
        const char* step;
        int stage;
        const char* told;
    } cases[] = {
        {"/opt/g/_game_bb.pak", "is truncated: 12 of 40 bytes", "", 8,
         "the resource pak /opt/g/_game_bb.pak is truncated: 12 of 40 bytes"},
        {"/opt/g/_game_bb.pak", "", "", 8, "the resource pak /opt/g/_game_bb.pak cannot be opened"},
        {"", "", "the fonts could not be made", 0, "the fonts could not be made"},
        {"", "", "", 7, "engine stage 7"},
    };
    for (const auto& c : cases) {
        // A fresh game for each case keeps the failure fields of one case out of the next.
        CTestTheGame game;
        game.m_FailedPakPath = CommonString(c.pak);
        game.m_FailedPakReason = CommonString(c.reason);
        game.m_StartUpFailure = CommonString(c.step);
        game.m_nFailingStage = c.stage;
        EXPECT_STREQ(game.EngineStartUpFailure().GetDataConst(), c.told);
    }
}

}  // namespace
