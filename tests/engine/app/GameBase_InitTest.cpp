// The application object's numbered start-up, stage by stage, on a software back buffer and a
// pak written by the test. Every hook the stages call is recorded, so a failing stage also shows
// that nothing after it ran.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/BasicApplicationData.h"
#include "app/GameBase.h"
#include "audio/iPhoneSoundSystem.h"
#include "core/ZipFile.h"
#include "pakwriter/PakWriter.h"
#include "platform/Pcm.h"
#include "render/DibBitmap.h"
#include "render/WinDibBitmapOGLES.h"
#include "testsupport/GlesTestContext.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/StubGame.h"

namespace {

// Player data whose saved file is "readable" when the test says so, holding the stored
// orientation preference; its defaults carry the preference a test gives them.
class CInitTestData : public CBasicApplicationData {
public:
    CInitTestData(bool readable, int stored, int defaultOrientation)
        : m_bReadable(readable), m_nStored(stored), m_nDefaultOrientation(defaultOrientation) {}
    void SetDefaultApplicationData() override {
        CBasicApplicationData::SetDefaultApplicationData();
        m_nOrientationMode = m_nDefaultOrientation;
    }
    int Serialize(IFile*, bool) override { return 1; }
    int WriteAppData(IFile*) override { return 1; }
    int ReadAppData(IFile*) override { return 1; }
    int ReadAppData(CGameBase*) override {
        m_nOrientationMode = m_nStored;
        // A failed read may leave half a file behind; the start-up must not keep it.
        if (!m_bReadable) m_nEffectsVolume = 3;
        return m_bReadable ? 1 : 0;
    }
    int WriteAppData(CGameBase*) override { return 1; }
    bool m_bReadable;
    int m_nStored;
    int m_nDefaultOrientation;
};

class CInitGame : public CStubGame {
public:
    CInitGame() {
        m_Screen.m_nOrientationMode = 0;
        m_bGLRenderTarget = false;
    }
    bool Init(int w, int h) override { return CGameBase::Init(w, h); }
    bool CreateApplicationData() override {
        calls.push_back("data");
        if (!makeData) return false;
        m_pAppData = new CInitTestData(dataReadable, storedOrientation, defaultOrientation);
        return true;
    }
    int LoadGlobalConstants(int w, int h) override {
        calls.push_back("constants " + std::to_string(w) + "x" + std::to_string(h));
        return constants;
    }
    int GetVerticalBorderWidth() override { return borderWidth; }
    int InitLocalizationManger() override { return Record("localisation", localisation); }
    int InitUILayout() override { return Record("layout", layout); }
    bool ReLoadFonts() override { return Record("fonts", fonts) != 0; }
    int LoadWinMobileQuitButton() override { return Record("quit button", quitButton); }

    int Record(const char* name, int result) {
        calls.push_back(name);
        return result;
    }

    bool makeData = true;
    // With every hook at its default result, Init succeeds and calls hooks in the order listed in
    // kEveryCall.
    bool dataReadable = true;
    int storedOrientation = 0;
    int defaultOrientation = 0;
    int constants = 1;
    int borderWidth = 0;
    int localisation = 1, layout = 1, fonts = 1, quitButton = 1;
    std::vector<std::string> calls;
};

// Each test gets its own scratch folder and game, with both pak names pointing at real paks in
// that folder.
class GameBaseInitTest : public ::testing::Test {
protected:
    // The null PCM backend lets the start-up build a sound system without hardware, so only the
    // stage under test can fail.
    void SetUp() override {
        platform::PcmUseBackend(platform::PcmBackendKind::Null);
        game.m_CommonPakName = WritePak("common.pak");
        game.m_ResolutionPakName = WritePak("resolution.pak");
    }
    // Puts the automatic backend choice back so later tests in the process see the usual choice.
    void TearDown() override { platform::PcmUseBackend(platform::PcmBackendKind::Auto); }

    // EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros need a void function; the
    // path is returned even when writing failed, so the stage that opens it reports the failure.
    std::string WritePak(const std::string& file) {
        pakwriter::TPakMember member;
        member.name = "Data\\readme.txt";
        member.data = {'o', 'k'};
        const std::string path = dir.Path(file);
        EXPECT_TRUE(pakwriter::WriteBytesToFile(path, pakwriter::BuildPak({member})));
        return path;
    }

    CScratchDir dir;
    CInitGame game;
};

// For 320x480 with rotation mode 0; the border and pak stages call no recorded hook, so their
// failures stop after the second entry.
const std::vector<std::string> kEveryCall = {"data",  "constants 320x480", "localisation", "layout",
                                             "fonts", "quit button"};

// The stage is preset to 9 so that reading 0 afterwards proves success writes it rather than
// leaving it alone.
TEST_F(GameBaseInitTest, EveryStageRunsInOrderAndTheSuccessClearsTheStage) {
    game.m_nFailingStage = 9;
    ASSERT_TRUE(game.Init(320, 480));
    EXPECT_EQ(game.m_nFailingStage, 0);
    EXPECT_EQ(game.calls, kEveryCall);
    EXPECT_EQ(game.m_nGameWidth, 320);
    EXPECT_EQ(game.m_nGameHeight, 480);
    EXPECT_EQ(game.m_nRotationMode, 0);
    // The data read succeeded, so the start-up did not fall back to defaults.
    EXPECT_FALSE(game.m_bAppDataCreatedFresh);

    IDibBitmap* back = game.m_Screen.m_pBackBuffer;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_Width, 320);
    EXPECT_EQ(back->m_Height, 480);
    EXPECT_EQ(back->GetAlphaBits(), nullptr) << "the back buffer has no alpha plane";
    EXPECT_EQ(game.m_Screen.m_pDrawTarget, back);
    EXPECT_EQ(game.m_pBlendBuffer, nullptr) << "only GL ES has a blend buffer";
    // Without a GL target there is no separate blend buffer, and GetBlendBuffer hands back the
    // back buffer instead.
    EXPECT_EQ(game.GetBlendBuffer(), back);
    EXPECT_EQ(game.m_pBorderBuffer1, nullptr);

    ASSERT_NE(game.m_Paks.m_pCommonPak, nullptr);
    // The single-pak switch is on by default, so only the common pak is opened even though a
    // resolution pak name is set.
    EXPECT_EQ(game.m_Paks.m_pResolutionPak, nullptr) << "one pak while the single-pak switch is on";
}

struct TStageCase {
    const char* why;
    std::function<void(CInitGame&)> breakIt;
    // Stage numbers do not follow call order: player data is made first yet numbered 2, while the
    // constants are numbered 1.
    int stage;  // the start-up's documented stage number, written out rather than taken from the code
    std::size_t callsMade;  // how many of kEveryCall happened
};

// The fixture's game is never started here; it only supplies the pak paths, and each case builds
// its own game.
TEST_F(GameBaseInitTest, EachBrokenInputFailsWithItsStageAndStopsThere) {
    const TStageCase cases[] = {
        {"no player data can be made", [](CInitGame& g) { g.makeData = false; }, 2, 1},
        {"no constants for the size", [](CInitGame& g) { g.constants = 0; }, 1, 2},
        {"borders leave no picture", [](CInitGame& g) { g.borderWidth = 160; }, 3, 2},
        {"the common pak is missing", [](CInitGame& g) { g.m_CommonPakName += ".gone"; }, 8, 2},
        {"two paks, the common one missing",
         [](CInitGame& g) {
             g.m_Paks.m_bSinglePak = false;
             g.m_CommonPakName += ".gone";
         },
         10, 2},
        {"two paks, the resolution one missing",
         [](CInitGame& g) {
             g.m_Paks.m_bSinglePak = false;
             g.m_ResolutionPakName += ".gone";
         },
         12, 2},
        {"no localisation", [](CInitGame& g) { g.localisation = 0; }, 13, 3},
        {"no style table", [](CInitGame& g) { g.layout = 0; }, 14, 4},
        {"no fonts", [](CInitGame& g) { g.fonts = 0; }, 15, 5},
        {"no quit button", [](CInitGame& g) { g.quitButton = 0; }, 16, 6},
    };
    for (const TStageCase& c : cases) {
        SCOPED_TRACE(c.why);
        CInitGame g;
        // Copying both names means each case differs from a passing start-up only by what breakIt
        // changes.
        g.m_CommonPakName = game.m_CommonPakName;
        g.m_ResolutionPakName = game.m_ResolutionPakName;
        // The break is applied before Init, after the paths are copied, so the pak cases can still
        // spoil a copied name.
        c.breakIt(g);
        EXPECT_FALSE(g.Init(320, 480));
        EXPECT_EQ(g.m_nFailingStage, c.stage);
        // A prefix of kEveryCall shows the failing hook ran last; e.g. no localisation gives stage
        // 13 and three calls: data, constants, localisation.
        EXPECT_EQ(g.calls, std::vector<std::string>(kEveryCall.begin(), kEveryCall.begin() + c.callsMade));
    }
}

// The first half uses the fixture's real paks; the second half uses a fresh game whose common pak
// is a plain text file.
TEST_F(GameBaseInitTest, TwoPaksOpenBothAndAPakThatIsNoZipFails) {
    game.m_Paks.m_bSinglePak = false;
    ASSERT_TRUE(game.Init(320, 480));
    EXPECT_NE(game.m_Paks.m_pCommonPak, nullptr);
    EXPECT_NE(game.m_Paks.m_pResolutionPak, nullptr);

    // The temporary stream is destroyed at the end of the statement, so the file is closed and
    // flushed before Init opens it.
    std::ofstream(dir.Path("text.pak")) << "this is not a zip archive\n";
    CInitGame broken;
    broken.m_CommonPakName = dir.Path("text.pak");
    EXPECT_FALSE(broken.Init(320, 480));
    EXPECT_EQ(broken.m_nFailingStage, kStageCommonPakOpen);
    EXPECT_EQ(broken.m_Paks.m_pCommonPak, nullptr) << "a pak that failed to open is not kept";
}

// A pak that does not open names itself and why, for the start-up's message: a relative name
// found nowhere with every place a resource is looked for, in order (beside the program, then the
// installed data folder, "../share/cobblebrooks/" from the program's folder); a pak named by its
// own path with what its open found there.
TEST_F(GameBaseInitTest, APakThatDoesNotOpenIsNamedWithWhereItWasLookedFor) {
    // Reading /proc/self/exe is specific to Linux; its parent folder is where a relative pak name
    // is searched first.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string relative = "no_such_folder/common.pak";
    struct TCase {
        std::string common, resolution;
        bool singlePak;
        int stage;
        std::string path, reason;
    };
    // For a program in /opt/x/bin, the second place is
    // /opt/x/share/cobblebrooks/no_such_folder/common.pak. The resolution case turns the
    // single-pak switch off, because only then is that pak opened. A pak given by its own absolute
    // path is reported as simply "is missing".
    const TCase cases[] = {
        {relative, game.m_ResolutionPakName, true, kStageCommonPakOpen, relative,
         "is in none of the places searched, in order: " + program.string() + "/" + relative + ", " +
             program.parent_path().string() + "/share/cobblebrooks/" + relative},
        {game.m_CommonPakName, relative, false, kStageResolutionPakOpen, relative,
         "is in none of the places searched, in order: " + program.string() + "/" + relative + ", " +
             program.parent_path().string() + "/share/cobblebrooks/" + relative},
        {dir.Path("gone.pak"), game.m_ResolutionPakName, true, kStageCommonPakOpen, dir.Path("gone.pak"),
         "is missing"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.common + " / " + c.resolution);
        CInitGame g;
        g.m_CommonPakName = c.common;
        g.m_ResolutionPakName = c.resolution;
        g.m_Paks.m_bSinglePak = c.singlePak;
        EXPECT_FALSE(g.Init(320, 480));
        EXPECT_EQ(g.m_nFailingStage, c.stage);
        EXPECT_STREQ(g.m_FailedPakPath.GetDataConst(), c.path.c_str());
        EXPECT_STREQ(g.m_FailedPakReason.GetDataConst(), c.reason.c_str());
    }
}

// With pak mode off, a common pak name that points nowhere does not fail the start-up, because no
// pak is opened at all.
TEST_F(GameBaseInitTest, LoosePathsOpenNoPak) {
    game.m_Paks.m_bPakMode = false;
    game.m_CommonPakName += ".gone";
    ASSERT_TRUE(game.Init(320, 480));
    EXPECT_EQ(game.m_Paks.m_pCommonPak, nullptr);
}

// The read puts 3 in the effects volume before failing; the 50 checked here shows the start-up
// replaced that with the defaults.
TEST_F(GameBaseInitTest, UnreadablePlayerDataStartsFromTheDefaultsWithTheFreshFlag) {
    game.dataReadable = false;
    ASSERT_TRUE(game.Init(320, 480));
    EXPECT_TRUE(game.m_bAppDataCreatedFresh);
    EXPECT_EQ(game.m_pAppData->m_nEffectsVolume, 50) << "nothing of the failed read is kept";
}

// The null backend yields a CiPhoneSoundSystem whose volume comes from the player data. The
// silenced game copies only the common pak name, which is enough in single-pak mode.
TEST_F(GameBaseInitTest, SoundSystemTakesThePlayersSettings) {
    game.dataReadable = true;
    ASSERT_TRUE(game.Init(320, 480));
    auto* sound = dynamic_cast<CiPhoneSoundSystem*>(game.m_pSoundSystem);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetVolume(), 50);
    EXPECT_TRUE(sound->IsSoundOn());
    EXPECT_TRUE(sound->IsMusicOn());

    CInitGame silenced;
    silenced.m_CommonPakName = game.m_CommonPakName;
    silenced.m_bMuted = true;
    ASSERT_TRUE(silenced.Init(320, 480));
    auto* muted = dynamic_cast<CiPhoneSoundSystem*>(silenced.m_pSoundSystem);
    ASSERT_NE(muted, nullptr);
    EXPECT_FALSE(muted->IsSoundOn());
    EXPECT_FALSE(muted->IsMusicOn());
}

// With no sound device there is no sound system, yet every stage passes and the stage marker is
// cleared.
TEST_F(GameBaseInitTest, MissingSoundDeviceStillStartsSilent) {
    platform::PcmUseBackend(platform::PcmBackendKind::None);
    ASSERT_TRUE(game.Init(320, 480));
    EXPECT_EQ(game.m_pSoundSystem, nullptr);
    EXPECT_EQ(game.m_nFailingStage, 0);
}

// A requested GL target is dropped once borders are present. The back buffer loses both borders,
// 320 - 2 * 20 = 280, and the border buffer is one border wide and as tall as the screen.
TEST_F(GameBaseInitTest, BordersNarrowTheBackBufferAndGetTheirOwnBuffers) {
    game.borderWidth = 20;
    game.m_bGLRenderTarget = true;
    ASSERT_TRUE(game.Init(320, 480));
    EXPECT_FALSE(game.m_bGLRenderTarget) << "a bordered screen is drawn in software";
    EXPECT_EQ(game.m_RenderSwitches.m_nRendererKind, kRendererSoftware);
    EXPECT_EQ(game.m_Screen.m_pBackBuffer->m_Width, 280);
    EXPECT_EQ(game.m_Screen.m_pBackBuffer->m_Height, 480);
    ASSERT_NE(game.m_pBorderBuffer1, nullptr);
    EXPECT_EQ(game.m_pBorderBuffer1->m_Width, 20);
    EXPECT_EQ(game.m_pBorderBuffer1->m_Height, 480);
}

// When fresh is set the read fails, so stored reaches the game through the defaults rather than
// the file. mode is the expected rotation; storedAfter is the orientation left in the player data.
struct TRotationCase {
    const char* why;
    bool preferredSupport;
    int w, h;
    int stored;  // read from the file, or the defaults' value when the file is unreadable
    bool fresh;
    int mode;
    int storedAfter;
};

// A tall 320x480 screen with support uses default mode 1 when the preference is -2 or 0, and 0 is
// rewritten as -2. Fresh data stores the mode it chose, here 1, rather than the defaults' 2.
// Without support, or on a wide screen, the mode is always 0.
TEST_F(GameBaseInitTest, RotationModeFollowsTheStoredPreference) {
    const TRotationCase cases[] = {
        {"no support: always 0", false, 320, 480, 2, false, 0, 2},
        {"wide screen: 0", true, 480, 320, 2, false, 0, 2},
        {"unset preference: the default", true, 320, 480, -2, false, 1, -2},
        {"preference 0: the default, stored as unset", true, 320, 480, 0, false, 1, -2},
        {"fresh data: the default becomes the preference", true, 320, 480, 2, true, 1, 1},
        {"a stored preference is taken", true, 320, 480, 2, false, 2, 2},
    };
    for (const TRotationCase& c : cases) {
        SCOPED_TRACE(c.why);
        CInitGame g;
        g.m_CommonPakName = game.m_CommonPakName;
        g.m_bPreferredOrientationSupport = c.preferredSupport;
        g.storedOrientation = c.stored;
        // The defaults carry the preference only for fresh cases; otherwise they give 0, so a pass
        // can only come from the read value.
        g.defaultOrientation = c.fresh ? c.stored : 0;
        g.dataReadable = !c.fresh;
        ASSERT_TRUE(g.Init(c.w, c.h));
        EXPECT_EQ(g.m_nRotationMode, c.mode);
        EXPECT_EQ(g.m_pAppData->m_nOrientationMode, c.storedAfter);
        // A turned mode asks for the constants of the turned size.
        const std::string expected = c.mode == 0 ? "constants " + std::to_string(c.w) + "x" + std::to_string(c.h)
                                                 : "constants " + std::to_string(c.h) + "x" + std::to_string(c.w);
        // For example, mode 1 on 320x480 must have asked for "constants 480x320".
        EXPECT_EQ(g.calls[1], expected);
    }
}

// No fixture here: pak mode is off, so no pak files are needed. The PCM backend is set to none
// only for the duration of Init.
TEST(GameBaseInitGl, GlBackBufferAndItsSoftwareBlendBuffer) {
    CGlesTestContext ctx(32, 32);
    if (!ctx.IsValid()) GTEST_SKIP() << "no headless EGL context";
    CInitGame game;
    game.m_bGLRenderTarget = true;
    game.m_Paks.m_bPakMode = false;
    platform::PcmUseBackend(platform::PcmBackendKind::None);
    ASSERT_TRUE(game.Init(64, 96));
    platform::PcmUseBackend(platform::PcmBackendKind::Auto);
    EXPECT_EQ(game.m_RenderSwitches.m_nRendererKind, kRendererGLES);
    EXPECT_NE(dynamic_cast<CWinDibBitmapOGLES*>(game.m_Screen.m_pBackBuffer), nullptr);
    ASSERT_NE(game.m_pBlendBuffer, nullptr);
    // The back buffer is GL, but the blend buffer is a software bitmap of the game's size, 64x96,
    // with no alpha plane.
    EXPECT_EQ(dynamic_cast<CWinDibBitmapOGLES*>(game.m_pBlendBuffer), nullptr) << "the blend buffer is software";
    EXPECT_EQ(game.m_pBlendBuffer->m_Width, 64);
    EXPECT_EQ(game.m_pBlendBuffer->m_Height, 96);
    EXPECT_EQ(game.m_pBlendBuffer->GetAlphaBits(), nullptr);
    EXPECT_EQ(game.GetBlendBuffer(), game.m_pBlendBuffer);
}

}  // namespace
