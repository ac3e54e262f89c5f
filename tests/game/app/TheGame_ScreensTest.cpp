// Screen switching on the real game object with screens built from a test template: the curtain's
// ticks, the deferral and dropping of switch messages, the group rules at the end of the curtain
// with a stub group loader, the input gate, the game messages and the screen runners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RootOnlyScreens.h"
#include "audio/SoundManager.h"
#include "core/LocManager2.h"
#include "game/farm/FarmObject.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/UserProfile.h"
#include "game/widgets/GameRoot.h"
#include "game/screens/GroupSetLoader.h"
#include "game/screens/LoaderScreen.h"
#include "render/DibBitmap.h"
#include "render/WinDibBitmap.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"
#include "testsupport/GlTestGame.h"
#include "testsupport/MediaTestGame.h"
#include "testsupport/StubSoundSystem.h"
#include "testsupport/TestTheGame.h"
#include "ui/GameButton.h"
#include "ui/GameDialog.h"
#include "ui/GameProgress.h"
#include "ui/GameStretchImage.h"
#include "ui/Image.h"
#include "ui/TemplateCache.h"

namespace {

using mediatest::ToBytes;

// Every screen's root, a modal dialog an action opens and one that is not modal.
constexpr const char* kTemplate =
    "root = root_START_MENU\nend\n"
    "root = root_play\nend\n"
    "root = root_about\nend\n"
    "root = root_ach\nend\n"
    "root = root_leaders\nend\n"
    "root = root_quests\nend\n"
    "root = root_upgrades\nend\n"
    "root = root_buy\nend\n"
    "root = root_yard\nend\n"
    "root = root_GAMEPLAY_NoAds\nend\n"
    "root = root_tutorial_NoAds\nend\n"
    "root = root_screen_loader\nend\n"
    "dialog = dlg_modal\nend\n"
    "action = acn_open_modal\n create = dlg_modal, 0, 0, left, 0, 0, 0, 0, 0\nend\n";

// Shared record of what the overriding screens were asked to do; SetUp clears it, and tests
// compare the whole vector, so both the order and the exact text of each entry matter.
std::vector<std::string> g_Log;

// A farm object for the cache: only its id matters here.
class CCachedObject : public CFarmObject {
public:
    using CFarmObject::CFarmObject;
    // Draws nothing, so an object can sit in the farm object cache without any sprite set behind
    // it.
    void Draw(int) override {}
};

// A play screen that logs its own updates and the touches it is given.
class CLoggedPlay : public CRootOnlyPlay {
public:
    using CRootOnlyPlay::CRootOnlyPlay;
    // Logs before forwarding, so an entry means the game ran this screen's own update in that
    // tick; an empty log after a tick shows the curtain held the update back.
    void RunProcess() override {
        g_Log.push_back("play update");
        CRootOnlyPlay::RunProcess();
    }
    // Logs every touch the game passes down and returns the base class's answer unchanged, so the
    // touch tests can tell a touch the curtain kept from one that reached the screen.
    int NotifyPointerEvent(int x, int y, int type) override {
        g_Log.push_back("play touch");
        return CRootOnlyPlay::NotifyPointerEvent(x, y, type);
    }
};

// The round's stand-in: logs what the game asks of it.
class CLoggedRound : public CRootOnlyRound {
public:
    using CRootOnlyRound::CRootOnlyRound;
    // Neither override calls the base class, so no round is really set up or paused; only the log
    // entry shows the game asked for it.
    void OnNewGame() override { g_Log.push_back("new round"); }
    void Pause() override { g_Log.push_back("pause"); }
};

// A group loader that loads nothing and only keeps what it is given; its root needs no widgets.
class CStubGroupLoader : public CXGroupSetLoader {
public:
    using CXGroupSetLoader::CXGroupSetLoader;
    // Builds the loader from the template's root_screen_loader record, which has no children, so
    // the loader needs no images or fonts.
    int OnInitElement() override { return InitRoot(CommonString("ui_main.txt"), "root_screen_loader"); }
    // Each call adds one "caption ..." or "group ..." entry; the group-rule rows expect exactly
    // these two lines, in this order, when the loader opens.
    void SetCaptionText(const char* text) override { g_Log.push_back(std::string("caption ") + text); }
    void SetGroupName(const char* name) override { g_Log.push_back(std::string("group ") + name); }
    // An empty update means the loader never finishes, so the message it was handed stays saved in
    // it for the test to read.
    void RunProcess() override {}
};

// A start-up loader without its images, fonts and effects: only its opening matters here.
class CBareLoader : public CXLoaderScreen {
public:
    using CXLoaderScreen::CXLoaderScreen;
    // Reports success without building anything, so opening the start-up loader only tests the
    // switch itself.
    int OnInitElement() override { return 1; }
};

// A start menu that notes, when it goes, whether the template it was built from was still cached.
class CCheckedStartMenu : public CRootOnlyStartMenu {
public:
    using CRootOnlyStartMenu::CRootOnlyStartMenu;
    // Runs while the menu is being deleted; it scans every template cache entry for its own
    // template, so the log shows whether the screens were deleted before or after the cache was
    // flushed.
    ~CCheckedStartMenu() override {
        bool cached = false;
        const auto& cache = GetGamePtr()->TemplateCache();
        for (int i = 0; i < cache.count; ++i) cached = cached || cache.data[i]->pTemplate == GetTemplate();
        g_Log.push_back(cached ? "menu gone, template cached" : "menu gone, template flushed");
    }
};

// The credits with the live post-effect turned on, as a screen's constructor turns it on.
class CSunAbout : public CRootOnlyAbout {
public:
    // Sets the flag after the base constructor has run, so the screen is built with the
    // post-effect on, as the sun test needs.
    explicit CSunAbout(CXElement* parent) : CRootOnlyAbout(parent) { m_bLivePostEffect = true; }
};

class CScreensGame : public CTestTheGame {
public:
    // Makes each screen kind from the test classes above. The About check comes before the switch,
    // so with sunOnAbout set it overrides the About case. a and b go only to the leaderboards and
    // quests screens, and any kind not listed goes to the real game's factory.
    XGameRoot* NewScreen(EScreen kind, int a, int b) override {
        if (kind == EScreen::About && sunOnAbout) return new CSunAbout(this);
        switch (kind) {
            case EScreen::Play:
                return new CLoggedPlay(this);
            case EScreen::Gameplay:
                return new CLoggedRound(this);
            case EScreen::Tutorial:
                return new CRootOnlyTutorial(this);
            case EScreen::GroupLoader:
                // A null return here lets a test make the group loader fail to open.
                return groupLoaderFails ? nullptr : new CStubGroupLoader(this);
            case EScreen::StartMenu:
                return new CCheckedStartMenu(this);
            case EScreen::About:
                return new CRootOnlyAbout(this);
            case EScreen::Upgrades:
                return new CRootOnlyUpgrades(this);
            case EScreen::Achievements:
                return new CRootOnlyAch(this);
            case EScreen::Leaderboards:
                return new CRootOnlyLeaders(this, a);
            case EScreen::Farm:
                return new CRootOnlyYard(this);
            case EScreen::FarmShop:
                return new CRootOnlyFarmShop(this);
            case EScreen::Quests:
                return new CRootOnlyQuests(this, a, b);
            case EScreen::Loader:
                return new CBareLoader(this);
            default:
                return CTheGame::NewScreen(kind, a, b);
        }
    }
    // When set, the group loader cannot be made; read on each call.
    bool groupLoaderFails = false;
    // When set, About screens are made with the live post-effect on.
    bool sunOnAbout = false;
};

// The screens draw on a software back buffer of kScreenW x kScreenH; only the suite that reads GL
// pixels needs EGL.
constexpr int kScreenW = 320, kScreenH = 480;

// Each test gets a fresh game whose common pak holds the screen template and a two-language text
// table, drawn on a software screen.
class TheGameScreens : public ::testing::Test {
protected:
    // Order matters: the pak must be set before any screen reads its template, and the back buffer
    // must exist before SetGameSize and the first draw. An ASSERT failing here ends SetUp at once,
    // and gtest then skips the test body.
    void SetUp() override {
        g_Log.clear();
        mediatest::SetCommonPak(game, dir.Path("ui.pak"),
                                {{"ui\\ui_iphone\\ui_main.txt", ToBytes(kTemplate)},
                                 {"Lang\\texts.csv", ToBytes("Key,enUS,deDE\n,English,Deutsch\n")}});
        // One bitmap serves as both back buffer and draw target, so the curtain's pixels can be
        // read straight from it.
        auto* screen = new CWinDibBitmap(&game);
        ASSERT_EQ(screen->Create(kScreenW, kScreenH), 1);
        game.m_Screen.m_pBackBuffer = game.m_Screen.m_pDrawTarget = screen;
        game.SetGameSize(kScreenW, kScreenH);
    }
    // Frames of the game's own update.
    void Ticks(int n) {
        // One call is one frame of the game's update, so n ticks advance a curtain by n steps.
        for (int i = 0; i < n; ++i) game.RunProcess();
    }
    // Opens the play screen and lets its curtain rise.
    void SettledPlayScreen() {
        // The rising curtain takes 16 ticks, as the first test shows step by step. The log is
        // cleared afterwards, so a test sees only what follows the rise.
        ASSERT_TRUE(game.RunPlayScreen());
        Ticks(16);
        ASSERT_FALSE(game.m_pPlayScreen->IsTransitionRunning());
        g_Log.clear();
    }

    // Made only by the suite that reads GL pixels; it outlives the game's GL bitmaps.
    std::unique_ptr<mediatest::CHeadlessGl> gl;
    // Declared before game, so it is destroyed after it and its pak files outlive the game that
    // reads them.
    CScratchDir dir;
    CScreensGame game;
};

// The same game on a headless OpenGL ES screen, for what only GL pixels show.
class TheGameScreensGl : public TheGameScreens {
protected:
    // The GL context comes first, and the test is skipped without it. The base SetUp then installs
    // the software buffer, which is deleted and its draw-target alias cleared before
    // MakeGlTestScreen sets up the GL screen.
    void SetUp() override {
        gl = std::make_unique<mediatest::CHeadlessGl>(kScreenW, kScreenH);
        if (!gl->IsValid()) GTEST_SKIP() << "no headless EGL context";
        TheGameScreens::SetUp();
        SafeDelete(game.m_Screen.m_pBackBuffer);
        game.m_Screen.m_pDrawTarget = nullptr;
        ASSERT_NE(MakeGlTestScreen(&game, kScreenW, kScreenH), nullptr);
    }
};

// The rise counts 16 per tick, reaching 256 at tick 16. Only after that does the 17th tick run the
// screen's own update.
TEST_F(TheGameScreens, ANewScreenRisesInSixteenTicksBeforeItsOwnUpdateRuns) {
    ASSERT_TRUE(game.RunPlayScreen());
    XGameRoot* play = game.m_pPlayScreen;
    EXPECT_EQ(game.GetActiveObjectPtr(), play);
    for (int tick = 1; tick <= 16; ++tick) {
        // Checked before each tick, so the curtain is still rising going into the 16th tick.
        ASSERT_TRUE(play->IsEffectIn()) << tick;
        game.RunProcess();
        EXPECT_EQ(play->GetEffectProgress(), 16 * tick);
    }
    EXPECT_FALSE(play->IsEffectIn());
    EXPECT_TRUE(g_Log.empty()) << "the screen's own update waits for its curtain";
    game.RunProcess();
    EXPECT_EQ(g_Log, std::vector<std::string>{"play update"});
}

// A deferred send (last argument true) parks the switch in the play screen and starts its fall.
// The fall goes 16 per tick, and the 17th tick delivers the message.
TEST_F(TheGameScreens, ADeferredSwitchFallsForSixteenTicksAndArrivesOnTheSeventeenth) {
    SettledPlayScreen();
    XGameRoot* play = game.m_pPlayScreen;
    EXPECT_EQ(game.SendMessage(nullptr, MSG_RUN_ABOUT, 0, 0, true), 1);
    EXPECT_EQ(play->GetSavedMessage().code, MSG_RUN_ABOUT) << "parked in the topmost screen root";
    // Steps of 16, except the last, which stops at 255 rather than 256.
    const int expected[16] = {16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 255};
    for (int tick = 0; tick < 16; ++tick) {
        game.RunProcess();
        ASSERT_EQ(game.m_pPlayScreen, play);
        EXPECT_EQ(play->GetEffectProgress(), expected[tick]) << tick;
        EXPECT_TRUE(play->IsEffectOut());
    }
    // The delivery tick deletes the screen that held the message; nothing of it is used after.
    game.RunProcess();
    // The delivery tick deletes play, leaving the about screen as the only child.
    EXPECT_EQ(game.m_pPlayScreen, nullptr);
    ASSERT_NE(game.m_pAboutScreen, nullptr);
    EXPECT_EQ(game.GetChildCount(), 1);
    EXPECT_TRUE(game.m_pAboutScreen->IsEffectIn());
    EXPECT_EQ(game.m_pAboutScreen->GetEffectProgress(), 0) << "its curtain starts rising next frame";
    EXPECT_TRUE(g_Log.empty()) << "the old screen never ran while its curtain fell";
}

// During the rise the switch is refused: it still returns 1, but nothing is saved. During the fall
// the first switch wins. 3 ticks plus 14 ticks make the 17 ticks that deliver achievements, and
// the later About request is never delivered.
TEST_F(TheGameScreens, SwitchesAskedForDuringACurtainAreDropped) {
    ASSERT_TRUE(game.RunPlayScreen());
    // While the curtain rises.
    EXPECT_EQ(game.SendMessage(nullptr, MSG_RUN_ABOUT, 0, 0, true), 1);
    EXPECT_EQ(game.m_pPlayScreen->GetSavedMessage().code, 0);
    Ticks(16);
    // While it falls, the first switch stands.
    ASSERT_EQ(game.SendMessage(nullptr, MSG_RUN_ACHIEVEMENTS, 0, 0, true), 1);
    Ticks(3);
    EXPECT_EQ(game.SendMessage(nullptr, MSG_RUN_ABOUT, 0, 0, true), 1);
    EXPECT_EQ(game.m_pPlayScreen->GetSavedMessage().code, MSG_RUN_ACHIEVEMENTS);
    Ticks(14);
    EXPECT_NE(game.m_pAchScreen, nullptr);
    EXPECT_EQ(game.m_pAboutScreen, nullptr);
}

// Both touch entry points return 1 during the rise, yet the play screen logs nothing. After the 16
// ticks of the rise, a touch gets through.
TEST_F(TheGameScreens, TouchesDuringACurtainReachNoScreen) {
    ASSERT_TRUE(game.RunPlayScreen());
    EXPECT_EQ(game.NotifyPointerEvent(100, 100, XPOINTER_PRESS), 1);
    EXPECT_EQ(game.NotifyMultiTouchPointerEvent(100, 100, XPOINTER_PRESS, 1), 1);
    EXPECT_TRUE(g_Log.empty()) << "the rising curtain takes the touch";
    Ticks(16);
    (void)game.NotifyPointerEvent(100, 100, XPOINTER_PRESS);
    EXPECT_EQ(g_Log, std::vector<std::string>{"play touch"});
}

// With no child to park in, the deferred send opens the about screen at once, with no curtain
// ticks.
TEST_F(TheGameScreens, WithoutAScreenRootADeferredMessageIsSentAtOnce) {
    EXPECT_EQ(game.GetChildCount(), 0);
    EXPECT_EQ(game.SendMessage(&game, MSG_RUN_ABOUT, 0, 0, true), 1);
    EXPECT_NE(game.m_pAboutScreen, nullptr);
}

// The end of the curtain for the messages that need a sprite-set group.
struct TGroupCase {
    // The message sent when the play screen's curtain has fallen.
    int code;
    // Values written to the game's group flags before the message is sent.
    bool gameplayLoaded, farmLoaded;
    // Written to the game's cached yard name; the profile's current yard is yard1, so a cached
    // yard2 does not match.
    const char* cachedYard;
    // The exact log the 17 ticks must leave: the loader's two lines, "new round", or nothing.
    std::vector<std::string> log;  // what the delivery did
    const char* why;
};

// Barn is in the farm group and Marble in the gameplay group. Each row gives both sets one
// reference and puts one object in the farm cache, then checks what entering a round or the farm
// releases. A loader row shows the message was handed on rather than delivered. For example,
// MSG_RUN_FARM with the farm loaded but yard2 cached logs the farm loader and releases Marble.
TEST_F(TheGameScreens, GroupRulesAtTheEndOfTheCurtain) {
    const std::vector<std::string> gameLoader = {"caption Loading Game", "group gameplay"};
    const std::vector<std::string> farmLoader = {"caption Loading Farm", "group farm"};
    const TGroupCase cases[] = {
        {MSG_RUN_NEW_GAME, false, true, "yard1", gameLoader, "a round without its sets loads them first"},
        {MSG_RUN_NEW_GAME, true, true, "yard1", {"new round"}, "a round with its sets opens at once"},
        {MSG_RUN_TUTORIAL, false, false, "", gameLoader, "the tutorial is a round"},
        {MSG_RESUME_ARENA, false, false, "", gameLoader, "so is a resumed round"},
        {MSG_RUN_FARM, true, true, "yard1", {}, "the farm with its sets for this yard opens at once"},
        {MSG_RUN_FARM, false, true, "yard2", farmLoader, "another yard's objects: the loader runs"},
        {MSG_RUN_FARM, false, false, "yard1", farmLoader, "the farm without its sets"},
        {MSG_RUN_ABOUT, false, false, "", {}, "other screens need no group"},
    };
    ASSERT_TRUE(game.CreateApplicationData());
    ASSERT_EQ(game.CreateNewUserProfile(), 0);
    game.GetCurrentProfile()->m_CurrentYard = CommonString("yard1");
    // Replaces the fixture's pak with one that also holds the sprite lists and the two PNGs the
    // sets name.
    mediatest::SetCommonPak(
        game, dir.Path("groups.pak"),
        {{"ui\\ui_iphone\\ui_main.txt", ToBytes(kTemplate)},
         {"ui\\ui_sprites.txt",
          ToBytes(
              "set = Barn\n file = \"sprites\\Barn\"\n group = farm\nend\nset = Marble\n file = \"sprites\\Marble\"\n "
              "group = gameplay\nend\n")},
         {"ui\\ui_sprites2.txt", ToBytes("set = Spare\n file = \"spare\"\nend\n")},
         {"i_vga\\sprites\\Barn.png", mediatest::EncodePng(mediatest::MakeImage(2, 2, {9, 9, 9, 255}))},
         {"i_vga\\sprites\\Marble.png", mediatest::EncodePng(mediatest::MakeImage(2, 2, {9, 9, 9, 255}))}});
    ASSERT_TRUE(game.DefineSpriteSets_UI());
    CSpriteSet* barn = game.m_pSpriteSetManager->GetSpriteSetNamed("Barn");
    CSpriteSet* marble = game.m_pSpriteSetManager->GetSpriteSetNamed("Marble");
    for (const TGroupCase& c : cases) {
        SCOPED_TRACE(c.why);
        game.m_bGameplayGroupLoaded = c.gameplayLoaded;
        game.m_bFarmGroupLoaded = c.farmLoaded;
        game.m_CachedYardName = CommonString(c.cachedYard);
        // AddReference must return a count of 1, so each row starts from zero references; the
        // release loops at the end of the row keep it so.
        ASSERT_EQ(barn->AddReference(), 1);
        ASSERT_EQ(marble->AddReference(), 1);
        (void)game.m_FarmObjectCache.Add(new CCachedObject(&game, "fence"));
        // Reopening the play screen each row replaces the previous row's screen and clears the
        // log, so the log holds only this row's delivery.
        SettledPlayScreen();
        ASSERT_EQ(game.SendMessage(nullptr, c.code, 0, 0, true), 1);
        // 16 ticks of fall plus the delivery tick.
        Ticks(17);
        EXPECT_EQ(g_Log, c.log);
        const bool round = c.code == MSG_RUN_NEW_GAME || c.code == MSG_RUN_TUTORIAL || c.code == MSG_RESUME_ARENA;
        if (round) {
            EXPECT_EQ(barn->GetRefCount(), 0) << "entering a round releases the farm's sets";
            EXPECT_EQ(game.m_FarmObjectCache.count, 0);
            EXPECT_FALSE(game.m_bFarmGroupLoaded);
            EXPECT_EQ(game.m_CachedYardName.Length(), 0);
        }
        if (c.code == MSG_RUN_FARM) {
            EXPECT_EQ(marble->GetRefCount(), 0) << "entering the farm releases the round's sets";
            EXPECT_FALSE(game.m_bGameplayGroupLoaded);
        }
        // A row expects the loader exactly when its log is one of the two loader logs.
        const bool loader = c.log == gameLoader || c.log == farmLoader;
        if (loader) {
            ASSERT_NE(game.m_pGroupSetLoader, nullptr);
            EXPECT_EQ(game.m_pGroupSetLoader->GetSavedMessage().code, c.code) << "the message waits in the loader";
        }
        // Leave no references behind for the next row.
        while (barn->GetRefCount() > 0) barn->ReleaseReference();
        while (marble->GetRefCount() > 0) marble->ReleaseReference();
        game.ClearFarmObjectCache();
    }
}

// With the loader itself as the open screen, a round message is delivered after its curtain and no
// second loader opens. The loader's empty update keeps it from doing anything of its own in the
// meantime.
TEST_F(TheGameScreens, WhileTheGroupLoaderIsOpenItsMessageIsDeliveredAtOnce) {
    ASSERT_TRUE(game.RunGroupSetLoader());
    Ticks(16);
    ASSERT_EQ(game.SendMessage(nullptr, MSG_RUN_NEW_GAME, 0, 0, true), 1);
    Ticks(17);
    EXPECT_EQ(g_Log, std::vector<std::string>{"new round"}) << "no second loader, whatever the flags say";
    EXPECT_NE(game.m_pGameplayScreen, nullptr);
}

// A failing group loader ends the game with kFinishAbort, marks the run failed, writes one line to
// stderr, and leaves no screen behind.
TEST_F(TheGameScreens, AGroupLoaderThatCannotOpenEndsTheGame) {
    game.groupLoaderFails = true;
    SettledPlayScreen();
    ASSERT_EQ(game.SendMessage(nullptr, MSG_RUN_NEW_GAME, 0, 0, true), 1);
    ::testing::internal::CaptureStderr();
    Ticks(17);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(game.IsFinished());
    EXPECT_EQ(game.GetFinishCode(), kFinishAbort);
    EXPECT_TRUE(game.HasRunFailed()) << "the run did not do what was asked";
    EXPECT_EQ(err,
              "game: the group loader for gameplay: the screen (no root) could not be opened: there is no memory "
              "for it\n");
    EXPECT_EQ(game.GetChildCount(), 0);
}

// Each case builds its own game, with a pak that lacks either the play root or the whole template,
// and sends the message directly. Both sends return 1, but stderr holds one line only, and the
// game ends with kFinishGameEnds rather than the loader's abort.
TEST_F(TheGameScreens, AScreenThatCannotOpenIsToldOnceWithItsRootAndWhyAndTheRunEndsAsFailed) {
    struct TCase {
        const char* why;
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> members;
        const char* told;
    } cases[] = {
        {"no such root",
         {{"ui\\ui_iphone\\ui_main.txt", ToBytes("root = root_about\nend\n")}},
         "game: message 1008: the screen root_play could not be opened: ui_main.txt has no root record root_play\n"},
        {"no template",
         {{"Lang\\texts.csv", ToBytes("Key,enUS\n,English\n")}},
         "game: message 1008: the screen root_play could not be opened: ui_main.txt cannot be read\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        CScreensGame failing;
        mediatest::SetCommonPak(failing, dir.Path("failing.pak"), c.members);
        // The fresh game needs a screen of its own; the fixture's software buffer belongs to the
        // fixture's game.
        ASSERT_NE(MakeGlTestScreen(&failing, 320, 480), nullptr);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(failing.OnMessage(nullptr, MSG_RUN_PLAY_SCREEN, 0, 0), 1);
        // A second screen that fails on the way out is not told again.
        EXPECT_EQ(failing.OnMessage(nullptr, MSG_RUN_PLAY_SCREEN, 0, 0), 1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.told);
        EXPECT_EQ(failing.m_pPlayScreen, nullptr);
        EXPECT_EQ(failing.GetChildCount(), 0);
        EXPECT_TRUE(failing.IsFinished()) << "a black screen for ever is no way to end";
        EXPECT_EQ(failing.GetFinishCode(), kFinishGameEnds);
        EXPECT_TRUE(failing.HasRunFailed());
    }
}

// The pak holds only the play root. Opening About deletes the play screen first, then fails to
// build, so the game is left with no child and no active object.
TEST_F(TheGameScreens, AScreenThatCannotBeBuiltIsRemovedAndItsSlotEmptied) {
    mediatest::SetCommonPak(game, dir.Path("noabout.pak"),
                            {{"ui\\ui_iphone\\ui_main.txt", ToBytes("root = root_play\nend\n")}});
    ASSERT_TRUE(game.RunPlayScreen());
    EXPECT_FALSE(game.RunAboutScreen()) << "its root record is missing";
    EXPECT_EQ(game.m_pAboutScreen, nullptr);
    EXPECT_EQ(game.m_pPlayScreen, nullptr) << "the screen before was deleted first";
    EXPECT_EQ(game.GetChildCount(), 0);
    EXPECT_EQ(game.GetActiveObjectPtr(), nullptr);
}

// For leaderboards, the first argument is the return message. For quests, the first is the opening
// tab and the second the return message. Each later row opens its screen in place of the last, so
// exactly one child remains.
TEST_F(TheGameScreens, GameMessagesOpenTheirScreensWithTheirArguments) {
    EXPECT_EQ(game.OnMessage(nullptr, MSG_RUN_LEADERBOARDS, MSG_RUN_PLAY_SCREEN, 0), 1);
    ASSERT_NE(game.m_pLeadersScreen, nullptr);
    EXPECT_EQ(game.m_pLeadersScreen->m_nReturnMessage, MSG_RUN_PLAY_SCREEN);
    EXPECT_EQ(game.OnMessage(nullptr, MSG_RUN_QUESTS, 2, MSG_RUN_FARM), 1);
    EXPECT_EQ(game.m_pLeadersScreen, nullptr);
    ASSERT_NE(game.m_pQuestsScreen, nullptr);
    EXPECT_EQ(game.m_pQuestsScreen->m_nFirstTab, 2);
    EXPECT_EQ(game.m_pQuestsScreen->m_nReturnMessage, MSG_RUN_FARM);
    // Each check reads the game's slot pointer through a by-reference capture, at the moment it is
    // called.
    const struct {
        int code;
        std::function<bool()> open;
    } rows[] = {
        {MSG_RUN_PLAY_SCREEN, [&] { return game.m_pPlayScreen != nullptr; }},
        {MSG_RUN_ABOUT, [&] { return game.m_pAboutScreen != nullptr; }},
        {MSG_RUN_FARM_SHOP, [&] { return game.m_pFarmShopScreen != nullptr; }},
        {MSG_RUN_FARM, [&] { return game.m_pFarmWindow != nullptr; }},
        {MSG_RUN_ACHIEVEMENTS, [&] { return game.m_pAchScreen != nullptr; }},
        {MSG_RUN_UPGRADES, [&] { return game.m_pUpgradesScreen != nullptr; }},
        {MSG_RUN_LOADER, [&] { return game.m_pLoaderScreen != nullptr; }},
        {MSG_RUN_START_MENU, [&] { return game.m_pStartMenu != nullptr; }},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(game.OnMessage(nullptr, row.code, 0, 0), 1) << row.code;
        EXPECT_TRUE(row.open()) << row.code;
        EXPECT_EQ(game.GetChildCount(), 1) << "one screen at a time";
    }
    // XMSG_CLICK is answered 1 by the game, while MSG_PURCHASES_CHANGED gets 0 from the base
    // object.
    EXPECT_EQ(game.OnMessage(nullptr, XMSG_CLICK, 0, 0), 1) << "a click reaching the game is taken";
    EXPECT_EQ(game.OnMessage(nullptr, MSG_PURCHASES_CHANGED, 0, 0), 0) << "the engine object's answer";
}

// A new round leaves the tutorial slot empty, and Pause on the game reaches the round. The
// tutorial fills the gameplay slot as well, with its tutorial flag set, and deleting the children
// empties the tutorial slot too.
TEST_F(TheGameScreens, ANewRoundStartsAndTheTutorialSharesTheRoundSlot) {
    EXPECT_EQ(game.OnMessage(nullptr, MSG_RUN_NEW_GAME, 0, 0), 1);
    EXPECT_EQ(g_Log, std::vector<std::string>{"new round"});
    EXPECT_EQ(game.m_pTutorialScreen, nullptr);
    game.Pause();
    EXPECT_EQ(g_Log.back(), "pause");
    EXPECT_EQ(game.OnMessage(nullptr, MSG_RUN_TUTORIAL, 0, 0), 1);
    ASSERT_NE(game.m_pGameplayScreen, nullptr);
    EXPECT_EQ(game.m_pTutorialScreen, game.m_pGameplayScreen);
    EXPECT_TRUE(game.m_pGameplayScreen->m_bTutorial);
    game.SafeDeleteChildren();
    EXPECT_EQ(game.m_pTutorialScreen, nullptr);
}

// A fresh profile has no saved round to resume, so the resume message starts a new round instead.
TEST_F(TheGameScreens, AResumeWithoutARecordStartsANewRound) {
    ASSERT_TRUE(game.CreateApplicationData());
    ASSERT_EQ(game.CreateNewUserProfile(), 0);
    EXPECT_EQ(game.OnMessage(nullptr, MSG_RESUME_ARENA, 0, 0), 1);
    EXPECT_EQ(g_Log, std::vector<std::string>{"new round"});
}

// texts.csv has two language columns, so index 1 is the second. The menu's destructor logs first
// that its template was still cached, so the screens were deleted before the flush. The menu then
// reopens and reads its template again, leaving one cache entry.
TEST_F(TheGameScreens, ALanguageChangeDeletesTheScreensBeforeFlushingTheirTemplates) {
    ASSERT_TRUE(game.CreateApplicationData());
    ASSERT_NE(game.InitLocManager2(CommonString("Lang\\texts.csv")), nullptr);
    ASSERT_TRUE(game.RunStartMenu());
    ASSERT_EQ(game.TemplateCache().count, 1);
    EXPECT_EQ(game.OnMessage(nullptr, MSG_LANGUAGE_CHANGED, 0, 1), 1);
    ASSERT_FALSE(g_Log.empty());
    EXPECT_EQ(g_Log.front(), "menu gone, template cached");
    EXPECT_EQ(game.GetAppData()->m_nLanguageIndex, 1);
    EXPECT_EQ(game.m_pLocManager->GetCurrentLanguage(), 1);
    ASSERT_NE(game.m_pStartMenu, nullptr) << "the start menu opens again";
    EXPECT_EQ(game.TemplateCache().count, 1) << "read again for the new language";
}

// The pak has no start-menu root, so building fails; the HUD coin and XP set pointers are
// nonetheless set to the named sets.
TEST_F(TheGameScreens, TheStartMenuLooksUpTheCounterIconsEvenWhenItFailsToBuild) {
    mediatest::SetCommonPak(game, dir.Path("menu.pak"),
                            {{"ui\\ui_iphone\\ui_main.txt", ToBytes("root = root_play\nend\n")},
                             {"ui\\ui_sprites.txt", ToBytes("set = HudCoin\n file = \"a\"\nend\nset = HudXP\n file = "
                                                            "\"b\"\nend\n")},
                             {"ui\\ui_sprites2.txt", ToBytes("set = Spare\n file = \"spare\"\nend\n")}});
    ASSERT_TRUE(game.DefineSpriteSets_UI());
    EXPECT_FALSE(game.RunStartMenu());
    EXPECT_EQ(game.m_pHudCoinSet, game.m_pSpriteSetManager->GetSpriteSetNamed("HudCoin"));
    EXPECT_EQ(game.m_pHudXPSet, game.m_pSpriteSetManager->GetSpriteSetNamed("HudXP"));
    EXPECT_EQ(game.m_pStartMenu, nullptr);
}

// The colour a row of the curtain leaves: each channel moves toward black by the alpha,
// c + (a x (0 - c) >> 8) with an arithmetic shift.
std::uint16_t Darkened(std::uint16_t p, int a) {
    // Multiplies the channel by -a and divides by 256, rounding toward minus infinity, as an
    // arithmetic shift would. For c = 31 and a = 128: d = -3968, -((3968 + 255) / 256) = -16, and
    // the channel becomes 15.
    auto ch = [a](int c) {
        const int d = -a * c;
        return c + (d >= 0 ? d / 256 : -((-d + 255) / 256));
    };
    // Splits the pixel into a 5-bit top field, a 6-bit middle field and a 5-bit low field, darkens
    // each, and packs them back.
    return static_cast<std::uint16_t>(ch(p >> 11) << 11 | ch((p >> 5) & 63) << 5 | ch(p & 31));
}

// Bright, and different in every column and row, so a darkened pixel shows small alphas.
std::uint16_t Ground(int x, int y) {
    // The fields stay between 27 and 31, 57 and 63, and 29 and 31, so they are near their maximum;
    // for example, Ground(0, 0) is 65535.
    return static_cast<std::uint16_t>((31 - x % 5) << 11 | (63 - (x + y) % 7) << 5 | (31 - y % 3));
}

// Replays each curtain direction at 0 to 16 steps on a freshly painted ground and checks every
// pixel. For example, falling at progress 128: bottom = 128 × 680 / 255 = 341 and top = 141;
// rising at 128: bottom = 128 × 735 / 255 = 368 and top = 113.
TEST_F(TheGameScreens, CurtainRowsFallingAndRisingOnASoftwareScreen) {
    ASSERT_TRUE(game.RunAboutScreen());
    XGameRoot* about = game.m_pAboutScreen;
    IDibBitmap* back = game.m_Screen.m_pBackBuffer;
    auto* bits = reinterpret_cast<std::uint16_t*>(back->GetBits());
    for (bool out : {true, false}) {
        for (int ticks = 0; ticks <= 16; ++ticks) {
            if (out)
                about->StartEffectOut();
            else
                about->StartEffectIn();
            // Each step is one tick of the effect, restarted from the start before every count.
            for (int i = 0; i < ticks; ++i) (void)about->RunEffectProgress();
            // After 16 rising steps the transition has ended, so there is nothing to draw; the
            // falling curtain is still running at 16 steps.
            if (!about->IsTransitionRunning()) continue;  // the rising curtain has gone
            const int p = about->GetEffectProgress();
            for (int y = 0; y < kScreenH; ++y)
                for (int x = 0; x < kScreenW; ++x) bits[y * kScreenW + x] = Ground(x, y);
            about->DrawEffectProgress();
            // Falling: black above a soft edge 200 rows high whose lower end is at p x (H + 200) /
            // 255, opaque at its top. Rising: a soft edge 255 rows high, clear at its top, whose
            // lower end is at p x (H + 255) / 255, with black below.
            const int band = out ? 200 : 255;
            // Integer division truncates the foot of the edge, and the top is band rows above it,
            // so it can lie above the screen.
            const int bottom = p * (kScreenH + band) / 255, top = bottom - band;
            const int alphaTop = out ? 255 : 0, alphaBottom = 255 - alphaTop;
            int bad = 0;
            for (int y = 0; y < kScreenH; ++y) {
                // A row in the edge takes the ramp's alpha at the row's centre, cut to a whole
                // value toward the alpha of the edge's top.
                const double ramp = alphaTop + (alphaBottom - alphaTop) * (y + 0.5 - top) / band;
                // For example, falling at the edge's first row: ramp = 255 - 255 × 0.5 / 200 =
                // 254.36, which rounds up to 255.
                const int alpha = out ? static_cast<int>(std::ceil(ramp)) : static_cast<int>(std::floor(ramp));
                for (int x = 0; x < kScreenW; ++x) {
                    std::uint16_t want = Ground(x, y);
                    // Above the edge, a falling curtain is black and a rising one leaves the
                    // ground. Below it, the reverse holds: falling leaves the ground, rising is
                    // black.
                    if (y < top)
                        want = out ? 0 : want;
                    else if (y >= bottom)
                        want = out ? want : 0;
                    else
                        want = Darkened(want, alpha);
                    // bad is reset for each frame, so at most three mismatches are reported per
                    // frame.
                    if (bits[y * kScreenW + x] != want && ++bad <= 3)
                        ADD_FAILURE() << (out ? "falling" : "rising") << " at progress " << p << ": (" << x << ", " << y
                                      << ") is " << bits[y * kScreenW + x] << ", expected " << want << " (edge " << top
                                      << " to " << bottom << ", alpha " << alpha << ")";
                }
            }
        }
    }
}

// Both transition effects are registered with a .wav file and a reference. The recorder holds full
// paths, so the expected names are built from the game's sounds directory.
TEST_F(TheGameScreens, EachTransitionPlaysItsSoundOnce) {
    ASSERT_TRUE(game.CreateApplicationData());  // sound on
    auto* sound = new CEffectRecordingSoundSystem();
    game.m_pSoundSystem = sound;
    game.m_pSoundManager = new CSoundManager(&game);
    for (const char* name : {"SFX_SCREEN_TRANSITION", "SFX_SCREEN_TRANSITION2"}) {
        SoundFXData* entry = game.m_pSoundManager->AddSoundFX(CommonString(name));
        entry->file = CommonString(name) + CommonString(".wav");
        ASSERT_TRUE(game.m_pSoundManager->AddReference(entry));
    }
    const std::string dir = game.GetSoundsDirectory().GetDataConst();
    const std::string falling = dir + "SFX_SCREEN_TRANSITION.wav", rising = dir + "SFX_SCREEN_TRANSITION2.wav";
    ASSERT_TRUE(game.RunPlayScreen());
    // Nothing is played until the first tick of the rise.
    EXPECT_TRUE(sound->played.empty()) << "the rising curtain sounds on its first step";
    Ticks(1);
    EXPECT_EQ(sound->played, std::vector<std::string>{rising});
    Ticks(15);
    EXPECT_EQ(sound->played, std::vector<std::string>{rising}) << "once for the whole rise";
    ASSERT_EQ(game.SendMessage(nullptr, MSG_RUN_ABOUT, 0, 0, true), 1);
    // The deferred send itself plays the falling sound, before any tick.
    EXPECT_EQ(sound->played, (std::vector<std::string>{rising, falling})) << "the fall sounds as it starts";
    Ticks(17);
    ASSERT_NE(game.m_pAboutScreen, nullptr);
    // After the delivery, these ticks cover the new screen's rise, which adds the rising sound
    // once more.
    Ticks(30);
    EXPECT_EQ(sound->played, (std::vector<std::string>{rising, falling, rising})) << "and the next screen rises";
}

// The live post-effect's sun: loaded in true colour whatever the game's switch says, the switch
// left as it was; 64 (a quarter of a degree) a tick, and back to 0 at 360 degrees.
TEST_F(TheGameScreens, TheLivePostEffectLoadsInTrueColourAndTurns) {
    // Double resolution is switched on for every load in this test; the pak adds the 8×8 sun image
    // that the live post-effect needs.
    game.m_RenderSwitches.m_bDoubleResolution = true;
    mediatest::SetCommonPak(game, dir.Path("sun.pak"),
                            {{"ui\\ui_iphone\\ui_main.txt", ToBytes(kTemplate)},
                             {"i_vga\\ui\\startmenu\\menu_sun2.png",
                              mediatest::EncodePng(mediatest::MakeImage(8, 8, {250, 200, 40, 128}))}});
    game.sunOnAbout = true;
    for (bool switchBefore : {false, true}) {
        SCOPED_TRACE(switchBefore ? "true colour on" : "true colour off");
        game.m_RenderSwitches.m_bTrueColorImages = switchBefore;
        // Runs again on the second pass, replacing the screen from the first pass.
        ASSERT_TRUE(game.RunAboutScreen());
        XGameRoot* about = game.m_pAboutScreen;
        EXPECT_EQ(game.m_RenderSwitches.m_bTrueColorImages, switchBefore) << "the switch is put back";
        Ticks(16);  // the curtain rises; the screen's own update waits for it
        EXPECT_EQ(about->GetLivePostEffectAngle(), 0);
        int ticks = 0;
        for (int until : {1, 2, 1439, 1440, 1441}) {
            // Advances by the difference, so the ticks counted since the rise are exactly until.
            // For example, 1439 ticks give 92096, 1440 give 0, and 1441 give 64.
            Ticks(until - ticks);
            ticks = until;
            EXPECT_EQ(about->GetLivePostEffectAngle(), 64 * ticks % 92160) << ticks << " ticks";
        }
    }
    // The image itself: 24 bits a pixel, as only the true-colour switch loads it.
    game.m_RenderSwitches.m_bTrueColorImages = false;
    ASSERT_TRUE(game.RunAboutScreen());
    const IDibBitmap* sun = game.m_pAboutScreen->GetLivePostEffectImage();
    ASSERT_NE(sun, nullptr);
    // The cast relies on the fixture's software screen. Three bytes a pixel is 24 bits, and a
    // width of 8 confirms this is the pak's image.
    EXPECT_EQ(static_cast<const CWinDibBitmap*>(sun)->GetBytesPerPixel(), 3);
    EXPECT_EQ(sun->m_Width, 8);

    // Without its image the screen cannot be built.
    mediatest::SetCommonPak(game, dir.Path("nosun.pak"), {{"ui\\ui_iphone\\ui_main.txt", ToBytes(kTemplate)}});
    EXPECT_FALSE(game.RunAboutScreen());
    EXPECT_EQ(game.m_pAboutScreen, nullptr);
}

// Each frame restarts the curtain, runs the given steps, paints the screen white, draws the
// curtain and reads the GL pixels back. The grey is the first channel at column 160, checked
// against a linear edge within 4.
TEST_F(TheGameScreensGl, CurtainPixelsFallingAndRising) {
    ASSERT_TRUE(game.RunAboutScreen());
    XGameRoot* about = game.m_pAboutScreen;
    // The grey of a row, over a white screen.
    const auto frameAfter = [&](int ticks, bool out) {
        if (out)
            about->StartEffectOut();
        else
            about->StartEffectIn();
        // The steps give progress 16 × ticks, so 8 steps is 128, as the table's descriptions use.
        for (int i = 0; i < ticks; ++i) (void)about->RunEffectProgress();
        game.m_Screen.m_pBackBuffer->HWBeginScene();
        game.m_Screen.m_pBackBuffer->FillRectangle(0, 0, 320, 480, 255, 255, 255);
        about->DrawEffectProgress();
        return gl->Read();
    };
    const auto grey = [](const mediatest::TImage& img, int y) { return static_cast<int>(img.At(160, y)[0]); };

    // The grey of row y in a soft edge from top to bottom that is opaque at one end: the white
    // screen shows in proportion to the row centre's distance from the opaque end.
    const auto edgeGrey = [](int y, int top, int bottom, bool opaqueAtTop) {
        // Rows outside the edge clamp to t = 0 or 1, so they read as fully black or fully white.
        const double t = std::clamp((y + 0.5 - top) / (bottom - top), 0.0, 1.0);
        return 255.0 * (opaqueAtTop ? t : 1.0 - t);
    };
    const struct {
        int ticks;
        bool out;
        int top, bottom;  // the soft edge
        const char* why;
    } frames[] = {
        {8, true, 141, 341, "falling at 128: black down to 141, a soft edge to 341"},
        {4, true, -30, 170, "falling at 64: the edge's top still above the screen"},
        {14, true, 397, 597, "falling at 224: the edge's foot below the screen"},
        {8, false, 113, 368, "rising at 128: the screen down to 113, a soft edge to 368, black below"},
        {3, false, -117, 138, "rising at 48: the edge's top above the screen"},
        {14, false, 390, 645, "rising at 224: the edge's foot below the screen"},
    };
    for (const auto& f : frames) {
        const mediatest::TImage img = frameAfter(f.ticks, f.out);
        const int length = f.bottom - f.top;
        // Samples 40 rows beyond each end, a row near each end, and the quarter points; rows off
        // the screen are skipped.
        for (int y : {f.top - 40, f.top + 2, f.top + length / 4, f.top + length / 2, f.top + 3 * length / 4,
                      f.bottom - 3, f.bottom + 40}) {
            // For example, falling at 64 has its top at -30, so its first two sample rows fall
            // above the screen.
            if (y < 0 || y >= kScreenH) continue;
            EXPECT_NEAR(grey(img, y), edgeGrey(y, f.top, f.bottom, f.out), 4) << f.why << ": row " << y;
        }
    }
    // Black all over on the tick the message goes out and on the next screen's first frame.
    mediatest::TImage img = frameAfter(16, true);
    // Sixteen falling steps reach 255, and the whole screen is black.
    for (int y : {0, 240, 479}) EXPECT_EQ(grey(img, y), 0) << y;
    // Zero rising steps: the new screen starts fully covered.
    img = frameAfter(0, false);
    for (int y : {0, 240, 479}) EXPECT_EQ(grey(img, y), 0) << y;
}

// Button, dialog and progress records each come back as the game's class for that kind. Both image
// records come back as images, but only img_bg as a stretch image, so the id decides this for
// images.
TEST_F(TheGameScreens, ChildrenOfAScreenTakeTheGameClassesByKindAndId) {
    mediatest::SetCommonPak(game, dir.Path("kinds.pak"),
                            {{"ui\\ui_iphone\\ui_main.txt",
                              ToBytes("root = root_about\n"
                                      " child = btn_any\n end\n child = dlg_news\n end\n child = dlg_other\n end\n"
                                      " child = pb_loading\n end\n child = img_bg\n end\n child = img_plain\n end\n"
                                      "end\n"
                                      "button = btn_any\nend\ndialog = dlg_news\nend\ndialog = dlg_other\nend\n"
                                      "progress = pb_loading\nend\nimage = img_bg\nend\nimage = img_plain\nend\n")}});
    ASSERT_TRUE(game.RunAboutScreen());
    XGameRoot* about = game.m_pAboutScreen;
    EXPECT_NE(dynamic_cast<XGameButton*>(about->FindChildWithWidgetId("btn_any")), nullptr);
    EXPECT_NE(dynamic_cast<XGameDialog*>(about->FindChildWithWidgetId("dlg_news")), nullptr);
    EXPECT_NE(dynamic_cast<XGameDialog*>(about->FindChildWithWidgetId("dlg_other")), nullptr);
    EXPECT_NE(dynamic_cast<XGameProgress*>(about->FindChildWithWidgetId("pb_loading")), nullptr);
    EXPECT_NE(dynamic_cast<XGameStretchImage*>(about->FindChildWithWidgetId("img_bg")), nullptr);
    XWidget* plain = about->FindChildWithWidgetId("img_plain");
    EXPECT_NE(dynamic_cast<XImage*>(plain), nullptr);
    EXPECT_EQ(dynamic_cast<XGameStretchImage*>(plain), nullptr) << "only the two backgrounds stretch";
}

}  // namespace
