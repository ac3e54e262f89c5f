/*
 * Checks CGameBase's defaults and services through CTestGame and small subclasses defined here,
 * each overriding one hook to count calls or answer as configured. CIdGame counts resolution-id
 * lookups, CDataGame hands out a CFakeAppData whose read and write results are set per test, and
 * CVolumeSound records the volumes forwarded to it. The template-cache test shares
 * g_DeletedTemplates with RecordTemplateDeletion, so deletion order can be read back after the
 * cache is flushed or destroyed.
 */
#include "app/GameBase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestGame.h"
#include "app/BasicApplicationData.h"
#include "audio/SoundSystem.h"
#include "render/WinDibBitmap.h"
#include "testsupport/StubSoundSystem.h"

namespace {

// Maps null data to an empty string, because constructing std::string from a null pointer is
// undefined; this lets empty and unset strings compare equal to "".
std::string Str(const CommonString& s) { return s.GetData() != nullptr ? std::string(s.GetData()) : std::string(); }

TEST(GameBaseState, ConstructorValues) {
    CTestGame g;
    EXPECT_EQ(g.GetGamePtr(), &g) << "the root's game pointer is itself";
    EXPECT_TRUE(g.m_bBorderRedraw);
    EXPECT_TRUE(g.m_Paks.m_bSinglePak);
    EXPECT_TRUE(g.m_bGLRenderTarget);
    // The 30 ms period and rate of 33 match what SetFpsControl(33) gives, while fixed stepping
    // stays off until a game asks for it.
    EXPECT_EQ(g.m_uFramePeriodMs, 30u);
    EXPECT_EQ(g.m_nFrameRate, 33);
    EXPECT_FALSE(g.m_bFixedStep);
    EXPECT_EQ(Str(g.m_InfoTexts[0]), " ");
    EXPECT_EQ(g.m_InfoTexts[1].Length(), 0);
    EXPECT_TRUE(g.m_b31Keys);
    EXPECT_EQ(g.m_nKeyRepeatDelay, 15);
    EXPECT_EQ(g.VolumeWheelDelta(), 5);
    EXPECT_EQ(g.m_nDefaultRotationMode, 1);
    EXPECT_EQ(g.m_RenderSwitches.m_nAlphaThreshold, 128);
    EXPECT_EQ(g.m_RenderSwitches.m_nTransparentR, 255);
    EXPECT_EQ(g.m_RenderSwitches.m_nTransparentG, 0);
    EXPECT_EQ(g.m_RenderSwitches.m_nTransparentB, 255);
    EXPECT_TRUE(g.m_RenderSwitches.m_bHardwareTextures);
    EXPECT_TRUE(g.m_RenderSwitches.m_bImmediateUpload);
    EXPECT_FALSE(g.m_RenderSwitches.m_bReleasePixelsAfterUpload);
    EXPECT_TRUE(g.m_Paks.m_bPakMode);
    EXPECT_EQ(g.m_Screen.m_nOrientationMode, 1);
    EXPECT_EQ(g.m_nRotationSpeed, 2048);
    EXPECT_EQ(g.m_Screen.m_CreatedBitmaps.growBy, 256);
    EXPECT_EQ(g.m_RenderSwitches.m_nRendererKind, kRendererSoftware);
}

TEST(GameBaseDefaults, HooksAnswerWithTheEngineDefaults) {
    CTestGame g;
    EXPECT_EQ(g.MapKeyToGameCode(3), -1);
    EXPECT_EQ(g.LoadGlobalConstants(320, 480), 0) << "the game must fill the constants";
    EXPECT_EQ(Str(g.LoadString(12)), "empty");
    EXPECT_EQ(g.GetModuleDirectory().Length(), 0);
    EXPECT_EQ(g.GetUIDirectory().Length(), 0);
    EXPECT_EQ(g.UILayout(), nullptr);
    EXPECT_EQ(g.GetDebugFont(), nullptr);
    EXPECT_EQ(g.OnMessage(nullptr, 1001, 0, 0), 0);
    EXPECT_EQ(g.GetLandscapeModePreference(), 1);
    EXPECT_FALSE(g.HasNoticesToShowAtExit()) << "an engine game has no exit notices to hold the exit for";
    // Both outputs start at values the default must overwrite, so the test shows they are reset to
    // 0 and false even when the call reports no battery data.
    int percent = 7;
    bool charging = true;
    EXPECT_FALSE(g.GetBatteryPercentage(percent, charging));
    EXPECT_EQ(percent, 0);
    EXPECT_FALSE(charging);

    DisplayProperties p{};
    g.m_nGameWidth = 320;
    g.m_nGameHeight = 568;
    // The properties come from the game size at 16 bits per pixel: 320 pixels x 2 bytes = 640
    // bytes per row.
    g.GetDeviceScreenProperties(&p);
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 568);
    EXPECT_EQ(p.bytesPerPixel, 2);
    EXPECT_EQ(p.bytesPerRow, 640);
    EXPECT_EQ(p.bitsPerPixel, 16);
    EXPECT_EQ(p.format, 2);

    g.SetFinished(kFinishGameEnds);
    EXPECT_TRUE(g.IsFinished());
    EXPECT_EQ(g.GetFinishCode(), kFinishGameEnds);
}

TEST(GameBaseDefaults, PreferredOrientationMode) {
    CTestGame g;
    // With neither preferred-orientation flag set, the requested mode is stored as given, 0
    // included.
    g.SetPreffered_WM_OrientationMode(2);
    EXPECT_EQ(g.m_nDefaultRotationMode, 2);
    g.SetPreffered_WM_OrientationMode(0);
    EXPECT_EQ(g.m_nDefaultRotationMode, 0);
    g.m_bPreferredOrientationSupport = true;
    g.m_bAskForOrientation = true;
    // A touch screen is present, so asking stays on and mode 0 becomes 1.
    g.SetPreffered_WM_OrientationMode(0);
    EXPECT_EQ(g.m_nDefaultRotationMode, 1);
    EXPECT_TRUE(g.m_bAskForOrientation);
}

TEST(GameBaseServices, RandomValueDrawsOnlyForTwoOrMore) {
    CTestGame g;
    // Reading the first value for seed 7 and then reseeding lets the check below detect whether
    // any of the calls for 1, 0 or -4 drew a number.
    std::srand(7);
    const int first = std::rand();
    std::srand(7);
    EXPECT_EQ(g.RandomValue(1), 0);
    EXPECT_EQ(g.RandomValue(0), 0);
    EXPECT_EQ(g.RandomValue(-4), 0);
    EXPECT_EQ(std::rand(), first) << "no random number was consumed";

    const int ranges[] = {2, 10, 1000};
    std::srand(11);
    std::vector<int> expected;
    // Replaying seed 11 gives the values RandomValue must return if it draws exactly once per
    // call, as rand() % n, in the same order.
    for (int n : ranges) expected.push_back(std::rand() % n);
    std::srand(11);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(g.RandomValue(ranges[i]), expected[i]);
}

struct TTwinCase {
    const char* imagesDir;
    const char* path;
    const char* expected;
    const char* why;
};

TEST(GameBaseServices, ImagePathForTheDoubleResolutionTwin) {
    // A 300-character tail checks that the twin keeps the whole path rather than being cut to some
    // fixed length.
    const std::string longTail(300, 'x');
    const std::string longPath = "i_vga\\" + longTail;
    const std::string longTwin = "i_vga_2x\\" + longTail;
    // The twin inserts _2x before the directory's trailing backslash. The directory must open the
    // path, the path must be strictly longer than it, and an empty directory gives no twin; each
    // miss returns an empty string.
    const TTwinCase cases[] = {
        {"i_vga\\", "i_vga\\ui\\button", "i_vga_2x\\ui\\button", "path inside the images directory"},
        {"i_vga\\", "sounds\\ui\\button", "", "path outside it"},
        {"i_vga\\", "i_vga\\", "", "the directory itself is not longer"},
        {"i_vga\\", "i_vg", "", "shorter than the directory"},
        {"i_vga\\", "x\\i_vga\\b", "", "the directory must start the path"},
        {"", "i_vga\\b", "", "no images directory"},
        {"i_vga\\", longPath.c_str(), longTwin.c_str(), "long paths are not cut"},
    };
    for (const TTwinCase& c : cases) {
        SCOPED_TRACE(c.why);
        CTestGame g;
        g.m_ImagesDir = c.imagesDir;
        EXPECT_EQ(Str(g.GetImagePathFor2XImage(CommonString(c.path))), c.expected);
    }
}

TEST(GameBaseResolutions, DeclaredListAndBestChoice) {
    CTestGame g;
    EXPECT_EQ(g.GetNumSupportedResolutions(), 0);
    // With nothing declared, the screen size itself comes back, unscaled and not fitted.
    TBestResolution none = g.FindBestSupportedResolutionForScreenSize(720, 1280);
    EXPECT_EQ(none.width, 720);
    EXPECT_EQ(none.height, 1280);
    EXPECT_FALSE(none.fitted);

    g.DeclareSupportedResolution(320, 480);
    g.DeclareSupportedResolution(360, 640);
    g.DeclareSupportedResolution(480, 800);
    EXPECT_EQ(g.GetNumSupportedResolutions(), 3);
    EXPECT_TRUE(g.IsResolutionSupported(360, 640));
    EXPECT_FALSE(g.IsResolutionSupported(640, 360));
    EXPECT_EQ(g.GetSupportedResolutionProps(1).width, 360);
    // Indexes run from 0 to count - 1; 3 and -1 fall outside the three entries and give zeroed
    // properties.
    EXPECT_EQ(g.GetSupportedResolutionProps(3).width, 0);
    EXPECT_EQ(g.GetSupportedResolutionProps(-1).height, 0);

    struct TCase {
        int sw, sh;
        int w, h;
        bool fitted;
        int fw, fh, ox, oy;
        const char* why;
    };
    // Unscaled picks are centred: 480x800 on 480x854 gives (854 - 800) / 2 = 27 on y, and 360x640
    // on 720x1280 gives 180 and 320. In the fitted case, 320x480 scaled to height 1000 is 320 x
    // 1000 / 480 = 666 wide, offset (700 - 666) / 2 = 17.
    const TCase cases[] = {
        {360, 640, 360, 640, false, 360, 640, 0, 0, "exact match"},
        {480, 854, 480, 800, false, 480, 800, 0, 27, "shares the width"},
        {720, 1280, 360, 640, false, 360, 640, 180, 320, "same aspect (360 x 1280 / 640 = 720)"},
        // 600 x 1000: 480 x 1000 / 800 = 600, so the aspect tier takes 480x800 unscaled.
        {600, 1000, 480, 800, false, 480, 800, 60, 100, "same aspect, found before fitting"},
        // 700 x 1000: 320x480 -> 666 x 1000 (margin 1000*34 = 34000); 360x640 -> 562 x 1000 (138000);
        // 480x800 -> 600 x 1000 (100000).
        {700, 1000, 320, 480, true, 666, 1000, 17, 0, "smallest margin after scaling"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        const TBestResolution r = g.FindBestSupportedResolutionForScreenSize(c.sw, c.sh);
        EXPECT_EQ(r.width, c.w);
        EXPECT_EQ(r.height, c.h);
        // The chosen result also echoes the screen size it was computed for.
        EXPECT_EQ(r.screenWidth, c.sw);
        EXPECT_EQ(r.screenHeight, c.sh);
        EXPECT_EQ(r.fitted, c.fitted);
        EXPECT_EQ(r.fittedWidth, c.fw);
        EXPECT_EQ(r.fittedHeight, c.fh);
        EXPECT_EQ(r.offsetX, c.ox);
        EXPECT_EQ(r.offsetY, c.oy);
    }
}

TEST(GameBaseResolutions, InGameSizeFromTheScreen) {
    struct TCase {
        int sw, sh, orientation;
        bool preset;
        int gw, gh;
        bool doubleRes;
        const char* why;
    };
    // Portrait fixes the width at 320 and landscape at 480, with the other side scaled by the
    // screen's ratio. Double resolution is on for the 720-short-side screens and off for 320x480,
    // and in landscape a preset leaves it at its default.
    const TCase cases[] = {
        {720, 1280, 0, false, 320, 568, true, "portrait HD: 1280 x 320 / 720 = 568, short side 720"},
        {320, 480, 0, false, 320, 480, false, "small portrait screen"},
        {1280, 720, 1, false, 480, 270, true, "landscape: 720 x 480 / 1280 = 270"},
        {1280, 720, 1, true, 480, 270, false, "landscape with a preset leaves the switch alone"},
        {1280, 720, 0, true, 320, 568, true, "the preset only matters in landscape"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        CTestGame g;
        // Orientation 1 is the landscape case and 0 portrait, as the case texts state.
        g.m_Screen.m_nOrientationMode = c.orientation;
        if (c.preset) {
            g.m_bResolutionPresetFlag = true;
            g.m_nResolutionPresetValue = 5;
        }
        int gw = 0;
        int gh = 0;
        EXPECT_TRUE(g.SelectAndroidInGameResolution(c.sw, c.sh, gw, gh));
        EXPECT_EQ(gw, c.gw);
        EXPECT_EQ(gh, c.gh);
        EXPECT_EQ(g.m_RenderSwitches.m_bDoubleResolution, c.doubleRes);
    }
    CTestGame g;
    int gw = 0;
    int gh = 0;
    // A zero-sized screen still succeeds, so the scaling must not divide by the zero side.
    EXPECT_TRUE(g.SelectAndroidInGameResolution(0, 0, gw, gh)) << "no division by a zero side";
}

TEST(GameBaseResolutions, CurrentIdIsComputedOnceFromTheBackBuffer) {
    struct CIdGame : CTestGame {
        // Counts lookups so the test can show the id is computed once and then reused.
        int GetResolutionId(int w, int h) override {
            ++calls;
            return w < 360 ? 18 : 22;
        }
        int calls = 0;
    } g;
    // With no back buffer the answer is 0 and the hook is not called, since the final count is 1.
    EXPECT_EQ(g.GetCurrentResolutionId(), 0) << "no back buffer yet";
    auto* back = new CWinDibBitmap(nullptr);
    ASSERT_EQ(back->Create(320, 480), 1);
    g.m_Screen.m_pBackBuffer = back;
    // The 320-wide buffer is below 360, so the hook answers 18.
    EXPECT_EQ(g.GetCurrentResolutionId(), 18);
    // The repeat returns the stored id without asking the hook again.
    EXPECT_EQ(g.GetCurrentResolutionId(), 18);
    EXPECT_EQ(g.calls, 1);
}

// Filled by the deletion callback; cleared at the start of the test that reads it.
std::vector<std::string> g_DeletedTemplates;

// The template pointer is really a character array cast to TTemplate*, so the callback reads it
// back as the entry's name.
void RecordTemplateDeletion(TTemplate* t) { g_DeletedTemplates.push_back(reinterpret_cast<const char*>(t)); }

TEST(GameBaseServices, FlushCachedTemplatesDeletesLastFirst) {
    g_DeletedTemplates.clear();
    // Static arrays stay valid for every callback, including those run by the destructor when the
    // block ends.
    static char first[] = "first";
    static char second[] = "second";
    {
        CTestGame g;
        for (char* name : {first, second}) {
            auto* entry = new CachedTemplate();
            entry->name = CommonStringRS<247>(name);
            entry->pTemplate = reinterpret_cast<TTemplate*>(name);
            entry->pfnDeleteTemplate = RecordTemplateDeletion;
            ASSERT_EQ(g.m_TemplateCache.Add(entry), 1);
        }
        // Entries are deleted from the last added to the first, as the expected order shows, and
        // the cache is left empty.
        g.FlushCachedTemplates();
        EXPECT_EQ(g.m_TemplateCache.count, 0);
        EXPECT_EQ(g_DeletedTemplates, (std::vector<std::string>{"second", "first"}));

        // Added after the flush, this entry can only be deleted by the game's destructor at the
        // closing brace, which makes the third record.
        auto* again = new CachedTemplate();
        again->pTemplate = reinterpret_cast<TTemplate*>(first);
        again->pfnDeleteTemplate = RecordTemplateDeletion;
        ASSERT_EQ(g.m_TemplateCache.Add(again), 1);
    }
    EXPECT_EQ(g_DeletedTemplates.size(), 3u) << "the destructor flushes the cache";
}

// Player data whose file read answers as configured.
class CFakeAppData : public CBasicApplicationData {
public:
    using CBasicApplicationData::ReadAppData;
    using CBasicApplicationData::WriteAppData;
    // Writing 3 before returning lets the tests tell a kept read (volume 3) from defaults restored
    // after a failed one (50).
    int ReadAppData(CGameBase*) override {
        // A failed read may leave half-read values behind.
        m_nEffectsVolume = 3;
        return readResult;
    }
    int WriteAppData(CGameBase*) override {
        ++writes;
        return writeResult;
    }
    // 1 means the read succeeded; writes start out failing (0) and each attempt is counted.
    int readResult = 1;
    int writeResult = 0;
    int writes = 0;
};

class CDataGame : public CTestGame {
public:
    // Counts every attempt; when creation is refused, no data object is set.
    bool CreateApplicationData() override {
        ++creates;
        if (!canCreate) return false;
        auto* data = new CFakeAppData();
        // The configured read result passes to the new data object, so its ReadAppData answers as
        // the test chose.
        data->readResult = readResult;
        m_pAppData = data;
        return true;
    }
    bool canCreate = true;
    int readResult = 1;
    int creates = 0;
};

TEST(GameBaseAppData, StartUpLoadTakesDefaultsWhenTheFileIsUnreadable) {
    CDataGame bad;
    bad.readResult = 0;
    // A failed read still succeeds overall: defaults replace the half-read values and the data is
    // marked as freshly created.
    EXPECT_TRUE(bad.LoadOrCreateDefaultAppData());
    EXPECT_TRUE(bad.m_bAppDataCreatedFresh);
    EXPECT_EQ(bad.GetVolume(), 50) << "defaults again after the failed read";

    CDataGame good;
    // Starting with the flag set shows that a successful read clears it.
    good.m_bAppDataCreatedFresh = true;
    EXPECT_TRUE(good.LoadOrCreateDefaultAppData());
    EXPECT_FALSE(good.m_bAppDataCreatedFresh);
    EXPECT_EQ(good.GetVolume(), 3) << "what the read produced";
    EXPECT_TRUE(good.LoadOrCreateDefaultAppData());
    EXPECT_EQ(good.creates, 1) << "existing data is reused";

    CDataGame none;
    none.canCreate = false;
    EXPECT_FALSE(none.LoadOrCreateDefaultAppData());
    // Without player data a save returns 0 with a reason, and sound and music both read as off.
    EXPECT_EQ(none.SaveAppData(), 0);
    EXPECT_EQ(none.LastAppDataSaveError().why, "there is no player data");
    EXPECT_FALSE(none.LastAppDataSaveError().IsSaved());
    EXPECT_FALSE(none.IsSoundOn());
    EXPECT_FALSE(none.IsMusicOn());

    // The cast holds because CDataGame only ever creates CFakeAppData.
    auto* data = static_cast<CFakeAppData*>(good.m_pAppData);
    // The default write result is 0, and SaveAppData passes it on; both attempts reach
    // WriteAppData.
    EXPECT_EQ(good.SaveAppData(), 0) << "a failed write is reported";
    data->writeResult = 1;
    EXPECT_EQ(good.SaveAppData(), 1);
    EXPECT_EQ(data->writes, 2);
}

class CVolumeSound : public CStubSoundSystem {
public:
    // Each setter records its value; -1 means it was never called.
    void SetVolume(int v) override { volume = v; }
    void SetMusicVolume(int v) override { music = v; }
    int volume = -1;
    int music = -1;
};

TEST(GameBaseAppData, SoundSettingsReadAndWriteThePlayerData) {
    struct TCase {
        bool sound, music, silence, muted;
        bool soundOn, musicOn;
    };
    // Sound and music follow their own flags, but silence in the player data or the game's mute
    // turns both off.
    const TCase cases[] = {
        {true, true, false, false, true, true},   {false, true, false, false, false, true},
        {true, false, false, false, true, false}, {true, true, true, false, false, false},
        {true, true, false, true, false, false},
    };
    for (const TCase& c : cases) {
        CDataGame g;
        ASSERT_TRUE(g.LoadOrCreateDefaultAppData());
        g.m_pAppData->m_bSoundOn = c.sound;
        g.m_pAppData->m_bMusicOn = c.music;
        g.m_pAppData->m_bSilence = c.silence;
        g.m_bMuted = c.muted;
        EXPECT_EQ(g.IsSoundOn(), c.soundOn);
        EXPECT_EQ(g.IsMusicOn(), c.musicOn);
    }

    CDataGame g;
    ASSERT_TRUE(g.LoadOrCreateDefaultAppData());
    // With no sound system attached, the volumes are only stored in the player data.
    g.SetVolume(70);
    g.SetMusicVolume(20);
    EXPECT_EQ(g.GetVolume(), 70);
    EXPECT_EQ(g.GetMusicVolume(), 20);
    auto* sound = new CVolumeSound();
    g.m_pSoundSystem = sound;
    // Once a sound system is attached, the setters forward the values to it and still update the
    // player data, as GetVolume shows.
    g.SetVolume(80);
    g.SetMusicVolume(10);
    EXPECT_EQ(sound->volume, 80);
    EXPECT_EQ(sound->music, 10);
    EXPECT_EQ(g.GetVolume(), 80);
}

}  // namespace
