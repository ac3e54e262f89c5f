// Purchases through the payment stand-in, as the program makes them: the wait dialog on the open
// screen, the answer drained from the event loop, then for every result its banner (type, title,
// text), what changed in the profile, and who was told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "RootOnlyScreens.h"
#include "game/progress/AchievementsManager.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/InAppPurchaseManager.h"
#include "game/progress/UserProfile.h"
#include "platform/Bps.h"
#include "platform/Control.h"
#include "platform/PaymentService.h"
#include "platform/Settings.h"
#include "shell/PaymentGlue.h"
#include "testsupport/FileBytes.h"
#include "testsupport/GamePurchases.h"
#include "testsupport/GlTestGame.h"
#include "testsupport/MediaTestGame.h"
#include "testsupport/RefusedAllocation.h"
#include "testsupport/SaveFaults.h"
#include "testsupport/ScratchSaveFolder.h"
#include "testsupport/TestTheGame.h"

namespace {

using gametest::TBanner;
using mediatest::ToBytes;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kCatalogue =
    "purchase = pile\n blackberry_id = sku_pile\n coins = 1000\nend\n"
    "purchase = inapp_upgrade_points\n blackberry_id = sku_boost\nend\n"
    "purchase = garden_gnome\n blackberry_id = sku_gnome\nend\n";

constexpr const char* kTemplate =
    "root = root_play\nend\nroot = root_upgrades\nend\n"
    "dialog = dlg_InAppWait\nend\n"
    "action = \"acn_show_in_app_wait\"\n create = dlg_InAppWait, 0, 0, left, 0, 0, 0, 0, 0\nend\n"
    "action = \"acn_hide_in_app_wait\"\n destroy = dlg_InAppWait, 0, 0\nend\n";

std::vector<std::string> g_Log;

// A screen that notes the purchase message 1017 it hears.
template <class W>
class TLogged : public W {
public:
    using W::W;
    int OnMessage(CXElement* sender, int code, XWPARAM wparam, int lparam) override {
        if (code == MSG_PURCHASES_CHANGED) g_Log.push_back(std::string("1017 ") + XIdText(wparam));
        if (code == XMSG_ACTION_DONE && logActions) g_Log.push_back(XIdText(wparam));
        return W::OnMessage(sender, code, wparam, lparam);
    }
    bool logActions = false;  // the wait dialog's actions as the screen runs them
};

class CLoggedBoosts : public TLogged<CRootOnlyUpgrades> {
public:
    using TLogged<CRootOnlyUpgrades>::TLogged;
    void OnInAppPurchaseBoostPoints() override { g_Log.push_back("boosts screen keeps 40"); }
};

class CShopGame : public CTestTheGame {
public:
    XGameRoot* NewScreen(EScreen kind, int a, int b) override {
        if (kind == EScreen::Play) return new TLogged<CRootOnlyPlay>(this);
        if (kind == EScreen::Upgrades) return new CLoggedBoosts(this);
        return CTheGame::NewScreen(kind, a, b);
    }
};

class TheGamePurchases : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.IsValid()) GTEST_SKIP() << "no headless EGL context";
        g_Log.clear();
        mediatest::SetCommonPak(game, dir.Path("shop.pak"),
                                {{"ui\\ui_iphone\\ui_main.txt", ToBytes(kTemplate)},
                                 {"Data\\addcoins.txt", ToBytes(kCatalogue)},
                                 {"i_vga\\particles\\line_circle.png",
                                  mediatest::EncodePng(mediatest::MakeImage(8, 20, {255, 255, 255, 255}))}});
        ASSERT_NE(MakeGlTestScreen(&game, 320, 480), nullptr);
        game.m_pAchievementsManager = new CAchievementsManager(&game);
        ASSERT_EQ(game.m_pAchievementsManager->PostConstruct(), 1);
        game.m_pPurchaseManager = new CInAppPurchaseManager(&game);
        ASSERT_EQ(game.m_pPurchaseManager->PostConstruct(), 1);
        ASSERT_TRUE(game.CreateApplicationData());
        ASSERT_EQ(game.CreateNewUserProfile(), 0);
        player = game.GetCurrentProfile();
        player->m_nCoins = 100;
        g_pGame = &game;
        ASSERT_TRUE(game.RunPlayScreen());
        for (int i = 0; i < 16; ++i) game.RunProcess();
    }
    void TearDown() override {
        bps_shutdown();
        g_pGame = nullptr;
        platform::UseSettings(platform::TPlatformSettings());
    }
    // A fresh platform whose payment stand-in answers as `pay` says, at the next drain.
    void Platform(platform::TPayAnswerPlan pay, std::vector<std::string> owned = {}) {
        ASSERT_TRUE(gametest::StartPaymentPlatform(std::move(pay), std::move(owned)));
        game.m_pPurchaseManager->m_bPaymentEventsRequested = false;
    }
    // The program's loop: every answer the stand-in has ready.
    void DrainAnswers() { (void)gametest::DrainPaymentAnswers(); }
    // A fresh platform, as at a start, whose payment stand-in keeps its book in that file.
    bool StartWithBook(const std::string& book, platform::TPayAnswerPlan pay) {
        if (!gametest::StartPaymentPlatform(std::move(pay))) return false;
        bps_shutdown();
        platform::TPlatformSettings s = platform::CurrentSettings();
        s.payStorePath = book;
        platform::UseSettings(s);
        game.m_pPurchaseManager->m_bPaymentEventsRequested = false;
        return bps_initialize() == BPS_SUCCESS;
    }
    // The coins of the player in the player data on the disk; -1 when it does not read.
    int SavedCoins() {
        CApplicationData saved;
        if (saved.ReadAppDataFromBytes(ReadFileBytes(saves.Path("global.opt")), "global.opt") != 1 ||
            saved.m_Profiles.count < 1)
            return -1;
        return saved.m_Profiles.data[0]->m_nCoins;
    }
    // The next start of the program on the save folder and the payment book: the player data read
    // from the disk, the play screen, the payment events asked for as the game asks at a start, the
    // answers handed on, and the game left without its exit's saves. The banners it queued, and the
    // coins on the disk after it.
    // `catalogue` is the next start's Data\addcoins.txt.
    int NextStart(const std::string& book, std::vector<TBanner>& banners, const std::string& catalogue = kCatalogue) {
        CShopGame next;
        mediatest::SetCommonPak(next, dir.Path("shop.pak"),
                                {{"ui\\ui_iphone\\ui_main.txt", ToBytes(kTemplate)},
                                 {"Data\\addcoins.txt", ToBytes(catalogue)}});
        EXPECT_NE(MakeGlTestScreen(&next, 320, 480), nullptr);
        next.m_pAchievementsManager = new CAchievementsManager(&next);
        EXPECT_EQ(next.m_pAchievementsManager->PostConstruct(), 1);
        next.m_pPurchaseManager = new CInAppPurchaseManager(&next);
        EXPECT_EQ(next.m_pPurchaseManager->PostConstruct(), 1);
        EXPECT_TRUE(next.LoadOrCreateDefaultAppData());
        EXPECT_TRUE(StartWithBook(book, {platform::PayOutcome::Cancel, 0, {}}));
        g_pGame = &next;
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(next.RunPlayScreen());
        for (int i = 0; i < 16; ++i) next.RunProcess();
        DrainAnswers();
        (void)::testing::internal::GetCapturedStderr();
        banners = gametest::QueuedBanners(*next.m_pAchievementsManager, 0);
        g_pGame = &game;
        return SavedCoins();
    }
    // A run of its own, as each case is: a new book, nothing of an earlier purchase waiting, 100
    // coins. The pile (or the entry named) is bought; the service's calls named then fail once
    // each, and the disk refuses the player data from then on when `diskFull`. The answer is not
    // drained yet.
    void BeginPaidPurchase(const std::string& book, const std::vector<const char*>& serviceFails, bool diskFull,
                           int bookError = 0, const char* entry = "pile") {
        std::filesystem::remove(book);
        game.m_PaidNotOnDisk.clear();
        player->m_nCoins = 100;
        ASSERT_TRUE(StartWithBook(book, {platform::PayOutcome::Accept, 0, {}}));
        ASSERT_NE(Entry(entry), nullptr) << entry;
        game.InAppPurchaseCalled(Entry(entry));
        for (const char* call : serviceFails) platform::FailNextCall(call);
        if (diskFull) FailRenamesFrom(saves.Path("global.opt") + ".tmp", ENOSPC, -1);
        // The purchase is in the book already: the next write of the book is the mark's.
        if (bookError != 0) FailRenamesFrom(book + ".tmp", bookError, 1);
    }
    // The banners queued since the first `from`.
    std::vector<TBanner> BannersFrom(int from) { return gametest::QueuedBanners(*game.m_pAchievementsManager, from); }
    int Queued() { return game.m_pAchievementsManager->GetNumQueuedMessages(); }
    XWidget* WaitDialog() { return game.m_pPlayScreen->FindChildWithWidgetId("dlg_InAppWait"); }
    InAppPurchaseDef* Entry(const char* name) { return game.m_pPurchaseManager->GetInAppPurchaseDef(name); }

    mediatest::CHeadlessGl gl{32, 32};
    CScratchDir dir;
    CScratchSaveFolder saves;
    CShopGame game;
    TUserProfile* player = nullptr;
};

struct TPurchaseCase {
    const char* why;
    platform::TPayAnswerPlan pay;
    const char* entry;
    std::vector<TBanner> banners;
    int coins;
};

TEST_F(TheGamePurchases, EachAnswerToAPurchaseGivesItsBannerAndChange) {
    using platform::PayOutcome;
    const TPurchaseCase cases[] = {
        {"a coin pack", {PayOutcome::Accept, 0, {}}, "pile", {{kAwardCoins, "1,000 Coins added!", ""}}, 1100},
        {"cancelled",
         {PayOutcome::Cancel, 0, {}},
         "pile",
         {{kAwardPurchaseFailed, "In-App Purchase Cancelled!", ""}},
         100},
        {"refused by the service",
         {PayOutcome::Fail, 7, "Server down"},
         "pile",
         {{kAwardPurchaseFailed, "In-App Purchase Error!", ""}},
         100},
        {"the service's cancel id",
         {PayOutcome::Fail, 1, {}},
         "pile",
         {{kAwardPurchaseFailed, "In-App Purchase Cancelled!", ""}},
         100},
        {"bought before: granted again",
         {PayOutcome::Fail, 5, {}},
         "pile",
         {{kAwardCoins, "1,000 Coins added!", ""}},
         1100},
    };
    const std::string opt = saves.Path("global.opt");
    for (const TPurchaseCase& c : cases) {
        SCOPED_TRACE(c.why);
        Platform(c.pay);
        player->m_nCoins = 100;
        std::filesystem::remove(opt);
        const int from = Queued();
        game.InAppPurchaseCalled(Entry(c.entry));
        ASSERT_NE(WaitDialog(), nullptr) << "the wait dialog shows while the service answers";
        DrainAnswers();
        EXPECT_EQ(BannersFrom(from), c.banners);
        EXPECT_EQ(player->m_nCoins, c.coins);
        // The player data is saved before the service is asked; coins paid for with money are on
        // the disk at once.
        CApplicationData saved;
        const Bytes bytes = ReadFileBytes(opt);
        ASSERT_EQ(saved.ReadAppDataFromBytes(bytes, "global.opt"), 1);
        ASSERT_EQ(saved.m_Profiles.count, 1);
        EXPECT_EQ(saved.m_Profiles.data[0]->m_nCoins, c.coins);
        EXPECT_TRUE(WaitDialog() == nullptr || WaitDialog()->IsDestroyPending()) << "the answer takes it down";
        game.RunProcess();
        EXPECT_EQ(WaitDialog(), nullptr);
        EXPECT_TRUE(g_Log.empty()) << "coin packs and failures send no 1017";
    }
}

struct TUnsavedCase {
    const char* why;
    int causeToldBefore;  // the errno of a save that failed before the purchase (0: none did)
    platform::PayOutcome outcome;
    std::vector<TBanner> banners;  // from the purchase on
};

// The banner of a failed save of the player data comes once per cause, but what was paid for with
// money is always told when it is not on the disk: by that banner when the purchase's save is the
// first to fail of its cause, else by a banner of the purchase's own, and never by both. The disk
// fills while the service is asked (it had room when the purchase began).
TEST_F(TheGamePurchases, APurchaseWhoseSaveFailsIsToldOnceWhateverWasToldBefore) {
    using platform::PayOutcome;
    const TBanner coins{kAwardCoins, "1,000 Coins added!", ""};
    const TBanner progressFull{kAwardSaveFailed, "Progress Not Saved!", "The Disk is Full!"};
    const TBanner purchaseFull{kAwardSaveFailed, "Purchase Not Saved Yet!", "The Disk is Full!"};
    // A cause told before is followed by "Everything is on the Disk!" when the purchase begins.
    const TBanner everything{kAwardSaved, "Progress Saved", "Everything is on the Disk!"};
    const TUnsavedCase cases[] = {
        {"no save failed before", 0, PayOutcome::Accept, {coins, progressFull}},
        {"the same cause was told before", ENOSPC, PayOutcome::Accept, {everything, coins, progressFull}},
        {"another cause was told before", EACCES, PayOutcome::Accept, {everything, coins, progressFull}},
        {"a cancelled purchase saves nothing and tells nothing more",
         ENOSPC,
         PayOutcome::Cancel,
         {everything, {kAwardPurchaseFailed, "In-App Purchase Cancelled!", ""}}},
    };
    const std::string opt = saves.Path("global.opt");
    for (const TUnsavedCase& c : cases) {
        SCOPED_TRACE(c.why);
        player->m_nCoins = 100;
        ClearRenameFaults();
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(game.SaveAppData(), 1) << "a save that works forgets the causes told";
        if (c.causeToldBefore != 0) {
            FailRenamesFrom(opt + ".tmp", c.causeToldBefore, -1);
            ASSERT_EQ(game.SaveAppData(), 0);
            ClearRenameFaults();
        }
        Platform({c.outcome, 0, {}});
        const int from = Queued();
        game.InAppPurchaseCalled(Entry("pile"));
        FailRenamesFrom(opt + ".tmp", ENOSPC, -1);
        DrainAnswers();
        ClearRenameFaults();
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_EQ(BannersFrom(from), c.banners);
        EXPECT_EQ(player->m_nCoins, c.outcome == PayOutcome::Accept ? 1100 : 100) << "credited all the same";
        // The disk mends: the next save point writes what was paid for.
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(game.SaveAppData(), 1);
        (void)::testing::internal::GetCapturedStderr();
        CApplicationData saved;
        ASSERT_EQ(saved.ReadAppDataFromBytes(ReadFileBytes(opt), "global.opt"), 1);
        EXPECT_EQ(saved.m_Profiles.data[0]->m_nCoins, player->m_nCoins);
    }
}

// While the player data cannot be saved no purchase is begun: the service is not asked, nothing
// is paid, and the shop says why. Once it can, the purchase goes through.
TEST_F(TheGamePurchases, APurchaseIsNotBegunWhileThePlayerDataCannotBeSaved) {
    const struct {
        int error;
        const char* cause;
    } cases[] = {{ENOSPC, "The Disk is Full!"}, {EACCES, "Save Folder Not Writable!"}, {EIO, "The Disk Failed!"}};
    const std::string opt = saves.Path("global.opt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        Platform({platform::PayOutcome::Accept, 0, {}});
        (void)platform::TakeCallLog();
        FailRenamesFrom(opt + ".tmp", c.error, -1);
        const int from = Queued();
        ::testing::internal::CaptureStderr();
        game.InAppPurchaseCalled(Entry("pile"));
        DrainAnswers();
        const std::string told = ::testing::internal::GetCapturedStderr();
        ClearRenameFaults();
        EXPECT_NE(told.find("game: the purchase of pile is not begun: the player data cannot be saved ("),
                  std::string::npos)
            << told;
        EXPECT_EQ(BannersFrom(from), (std::vector<TBanner>{{kAwardSaveFailed, "Progress Not Saved!", c.cause},
                                                           {kAwardSaveFailed, "Purchase Not Begun!", c.cause}}));
        const std::vector<std::string> calls = platform::TakeCallLog();
        EXPECT_TRUE(std::none_of(calls.begin(), calls.end(),
                                 [](const std::string& call) { return call.starts_with("paymentservice_purchase"); }))
            << "the service is not asked";
        EXPECT_EQ(player->m_nCoins, 100);
        EXPECT_EQ(WaitDialog(), nullptr);
    }
    ::testing::internal::CaptureStderr();
    game.InAppPurchaseCalled(Entry("pile"));
    DrainAnswers();
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(player->m_nCoins, 1100);
    CApplicationData saved;
    ASSERT_EQ(saved.ReadAppDataFromBytes(ReadFileBytes(opt), "global.opt"), 1);
    EXPECT_EQ(saved.m_Profiles.data[0]->m_nCoins, 1100);
}

struct TDeliveryCase {
    const char* why;
    // What happens from the service's answer on, before the run ends without its exit's saves (a
    // kill): planned failures of the service, the disk refusing the player data, coins won after.
    std::vector<const char*> serviceFails;
    bool diskFull = false;
    int wonAfter = 0;
    int coinsOnDiskBefore;  // after the run, before the next start
    bool bookKeepsIt;       // the service still holds the purchase after the run
    const char* notSaved;   // the cause the player is told the purchase's save failed for (null: saved)
    std::vector<const char*> logged;  // what stderr says of it
    int bookError = 0;                // the service's book cannot be written for the mark, for this cause
};

// A purchase paid with money is delivered once, whatever happens between its credit and the save
// that keeps it, by the next start at the latest: the service keeps it until the game finishes it
// after that save, and a purchase it hands again whose mark names the player data on the disk is
// only finished. The coins the disk holds after the next start, and after one more, are held
// against the price paid once.
TEST_F(TheGamePurchases, APaidPurchaseIsDeliveredOnceWhateverHappensBetweenItsCreditAndItsSave) {
    const TDeliveryCase cases[] = {
        {"the disk full from the answer to the end", {}, true, 0, 100, true, "The Disk is Full!", {}},
        {"saved, not finished (a kill between the two)",
         {"paymentservice_finish_purchase"},
         false,
         0,
         1100,
         true,
         nullptr,
         {"Payment System error: the purchase P1 could not be finished\n"}},
        {"not finished twice while more was saved",
         {"paymentservice_finish_purchase", "paymentservice_finish_purchase"},
         false,
         5,
         1105,
         true,
         nullptr,
         {"Payment System error: the purchase P1 could not be finished\n"}},
        {"the mark could not be noted: not saved",
         {"paymentservice_mark_delivery"},
         false,
         0,
         100,
         true,
         "The Disk Failed!",
         {"Payment System error: the purchase P1 could not be marked: Input/output error\n",
          "global.opt: could not be saved: the payment service could not note where purchase P1 is delivered: "
          "Input/output error\n"}},
        {"no memory to note the mark: not saved, and told so",
         {},
         false,
         0,
         100,
         true,
         "Out of Memory!",
         {"Payment System error: the purchase P1 could not be marked: Cannot allocate memory\n",
          "global.opt: could not be saved: the payment service could not note where purchase P1 is delivered "
          "(no memory)\n"},
         ENOMEM},
        {"no room on the disk for the mark",
         {},
         false,
         0,
         100,
         true,
         "The Disk is Full!",
         {"global.opt: could not be saved: the payment service could not note where purchase P1 is delivered: "
          "No space left on device\n"},
         ENOSPC},
        {"saved and finished", {}, false, 0, 1100, false, nullptr, {}},
    };
    const std::string book = dir.Path("payments.book");
    for (const TDeliveryCase& c : cases) {
        SCOPED_TRACE(c.why);
        ::testing::internal::CaptureStderr();
        ASSERT_NO_FATAL_FAILURE(BeginPaidPurchase(book, c.serviceFails, c.diskFull, c.bookError));
        const int from = Queued();
        DrainAnswers();
        EXPECT_EQ(player->m_nCoins, 1100) << "credited in the run";
        std::vector<TBanner> seen{{kAwardCoins, "1,000 Coins added!", ""}};
        if (c.notSaved != nullptr) seen.push_back({kAwardSaveFailed, "Progress Not Saved!", c.notSaved});
        EXPECT_EQ(BannersFrom(from), seen);
        if (c.wonAfter != 0) {
            player->m_nCoins += c.wonAfter;
            EXPECT_EQ(game.SaveAppData(), 1);
        }
        ClearRenameFaults();
        const std::string run = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(SavedCoins(), c.coinsOnDiskBefore) << run;
        for (const char* line : c.logged) EXPECT_NE(run.find(line), std::string::npos) << run;
        EXPECT_EQ(std::filesystem::exists(book), c.bookKeepsIt);
        // The next start, and one more: delivered once in all.
        const int expected = 1100 + c.wonAfter;
        std::vector<TBanner> told;
        EXPECT_EQ(NextStart(book, told), expected);
        const bool deliveredAgain = c.coinsOnDiskBefore != expected;
        EXPECT_EQ(std::count(told.begin(), told.end(), TBanner{kAwardCoins, "1,000 Coins added!", ""}),
                  deliveredAgain ? 1 : 0);
        EXPECT_FALSE(std::filesystem::exists(book)) << "finished";
        EXPECT_EQ(NextStart(book, told), expected);
        EXPECT_TRUE(told.empty());
    }
}

// When memory runs out as the player data is put into bytes for the mark of a purchase waiting
// for its save, the player is told that, not a disk failure; the purchase stays credited and the
// next save keeps it.
TEST_F(TheGamePurchases, APurchasesSaveWithoutMemoryForItsBytesIsToldAsThat) {
    const std::string book = dir.Path("payments.book");
    ::testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(BeginPaidPurchase(book, {}, true));
    DrainAnswers();
    ClearRenameFaults();
    ASSERT_EQ(player->m_nCoins, 1100);
    const int from = Queued();
    {
        // The first bytes of the player data: its version.
        const CRefusedAllocation refusal(4, CRefusedAllocation::EForm::kThrowing);
        EXPECT_EQ(game.SaveAppData(), 0);
        EXPECT_FALSE(refusal.Pending());
    }
    const std::string run = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(run.find("global.opt: could not be saved: the player data could not be put into bytes (no memory)\n"),
              std::string::npos)
        << run;
    EXPECT_EQ(BannersFrom(from), (std::vector<TBanner>{{kAwardSaveFailed, "Progress Not Saved!", "Out of Memory!"}}));
    EXPECT_EQ(SavedCoins(), 100);
    EXPECT_TRUE(std::filesystem::exists(book));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(game.SaveAppData(), 1);
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(SavedCoins(), 1100);
    EXPECT_FALSE(std::filesystem::exists(book)) << "finished";
}

struct TRetryTelling {
    const char* why;
    int markFails;      // the service's notes of where the purchase is delivered that fail in this save
    bool diskFull;      // the disk refuses the player data in this save
    const char* cause;  // what stderr says of this save's failure, or null when it says nothing of it
};

// A purchase waiting for its save is retried at every save point; a save that keeps failing for
// one cause is told on stderr once, whether the write failed or the purchase's mark before it, and
// told again when the cause changes or after a save went through.
TEST_F(TheGamePurchases, ARetriedPurchaseSaveIsToldOncePerCause) {
    const std::string full = std::string("global.opt: could not be saved: ");
    // A planned failure of the service is its storage failing: EIO.
    const std::string noted =
        full + "the payment service could not note where purchase P1 is delivered: Input/output error\n";
    const TRetryTelling steps[] = {
        {"the mark fails again", 1, false, nullptr},
        {"and once more", 1, false, nullptr},
        {"the disk is full: another cause", 0, true, std::strerror(ENOSPC)},
        {"still full", 0, true, nullptr},
        {"the mark fails: the cause changed back", 1, false, noted.c_str()},
        {"saved", 0, false, nullptr},
    };
    const std::string book = dir.Path("payments.book");
    ::testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(BeginPaidPurchase(book, {"paymentservice_mark_delivery"}, false));
    DrainAnswers();
    const std::string first = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(first.find(noted), std::string::npos) << first;
    ASSERT_EQ(SavedCoins(), 100) << "credited, not on the disk";
    for (const TRetryTelling& step : steps) {
        SCOPED_TRACE(step.why);
        for (int i = 0; i < step.markFails; ++i) platform::FailNextCall("paymentservice_mark_delivery");
        if (step.diskFull) FailRenamesFrom(saves.Path("global.opt") + ".tmp", ENOSPC, -1);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(game.SaveAppData(), step.markFails == 0 && !step.diskFull ? 1 : 0);
        ClearRenameFaults();
        const std::string told = ::testing::internal::GetCapturedStderr();
        std::size_t lines = 0;
        for (std::size_t at = told.find(full); at != std::string::npos; at = told.find(full, at + 1)) ++lines;
        EXPECT_EQ(lines, step.cause != nullptr ? 1u : 0u) << told;
        if (step.cause != nullptr) {
            EXPECT_NE(told.find(step.cause), std::string::npos) << told;
        }
    }
    EXPECT_EQ(SavedCoins(), 1100);
    // After a save that went through, the same cause is news again: the next purchase's.
    ::testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(BeginPaidPurchase(book, {"paymentservice_mark_delivery"}, false));
    DrainAnswers();
    const std::string next = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(next.find(noted), std::string::npos) << next;
}

// A purchase paid while no player is chosen has no one to receive it: nothing is credited, the
// service keeps it, and the next start with a player delivers it once.
TEST_F(TheGamePurchases, APurchasePaidWithNoPlayerIsKeptForTheNextStart) {
    const std::string book = dir.Path("payments.book");
    ::testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(BeginPaidPurchase(book, {}, false));
    game.GetAppData()->m_nCurrentProfile = -1;
    DrainAnswers();
    game.GetAppData()->m_nCurrentProfile = 0;
    const std::string run = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(run.find("game: purchase P1 was not delivered (no player); the payment service keeps it\n"),
              std::string::npos)
        << run;
    EXPECT_EQ(player->m_nCoins, 100);
    EXPECT_TRUE(game.m_PaidNotOnDisk.empty()) << "nothing credited waits for a save";
    EXPECT_EQ(SavedCoins(), 100);
    EXPECT_TRUE(std::filesystem::exists(book));
    std::vector<TBanner> told;
    EXPECT_EQ(NextStart(book, told), 1100);
    EXPECT_EQ(told, (std::vector<TBanner>{{kAwardCoins, "1,000 Coins added!", ""}}));
    EXPECT_FALSE(std::filesystem::exists(book)) << "finished";
}

// Packs whose product ids use every kind of character an id may have, and differ from the pile's
// and from each other only where a book that split or compared ids loosely would mix them up.
constexpr const char* kMorePacks =
    "purchase = sack\n blackberry_id = Sku.Pile-2\n coins = 500\nend\n"
    "purchase = chest\n blackberry_id = sku_pile_2\n coins = 20\nend\n"
    "purchase = crate\n blackberry_id = SKU_PILE\n coins = 7\nend\n";

// The running game's catalogue with kMorePacks read after it (a second read adds to it).
void AddMorePacks(CInAppPurchaseManager& manager) {
    TParseInput input = ParseInputOf({kMorePacks, std::strlen(kMorePacks)}, "Data\\addcoins.txt");
    ASSERT_EQ(manager.ReadInAppPurchaseDefsFromInput(input), 1);
}

// The lines of the payment service's book.
std::vector<std::string> BookLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A purchase paid for in a run that ends before its answer comes is in the service's book: the
// next start credits the pack that was bought, no other, and finishes it; the start after that
// credits nothing more.
TEST_F(TheGamePurchases, APurchaseAnsweredAfterTheExitIsCreditedAsThePackBoughtAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(AddMorePacks(*game.m_pPurchaseManager));
    const std::string catalogue = std::string(kCatalogue) + kMorePacks;
    const struct {
        const char* entry;
        int coins;
        const char* banner;
    } cases[] = {
        {"pile", 1000, "1,000 Coins added!"},
        {"sack", 500, "500 Coins added!"},
        {"chest", 20, "20 Coins added!"},
        {"crate", 7, "7 Coins added!"},
    };
    const std::string book = dir.Path("payments.book");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ::testing::internal::CaptureStderr();
        ASSERT_NO_FATAL_FAILURE(BeginPaidPurchase(book, {}, false, 0, c.entry));
        // The run ends here, its answer not drained: the next start forgets the platform.
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_EQ(SavedCoins(), 100);
        ASSERT_TRUE(std::filesystem::exists(book)) << "the service keeps the purchase";
        std::vector<TBanner> told;
        EXPECT_EQ(NextStart(book, told, catalogue), 100 + c.coins);
        EXPECT_EQ(told, (std::vector<TBanner>{{kAwardCoins, c.banner, ""}}));
        EXPECT_FALSE(std::filesystem::exists(book)) << "finished";
        EXPECT_EQ(NextStart(book, told, catalogue), 100 + c.coins);
        EXPECT_TRUE(told.empty());
    }
}

// A purchase paid for whose product a later catalogue no longer sells cannot be delivered: every
// start tells the player so, credits nothing and keeps the purchase in the service's book as it
// was; a start whose catalogue sells the product again delivers it once.
TEST_F(TheGamePurchases, APaidPurchaseOfAProductNoLongerSoldIsToldAndKept) {
    ASSERT_NO_FATAL_FAILURE(AddMorePacks(*game.m_pPurchaseManager));
    const std::string book = dir.Path("payments.book");
    ::testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(BeginPaidPurchase(book, {}, false, 0, "sack"));
    (void)::testing::internal::GetCapturedStderr();
    const std::vector<std::string> kept = {"cobblebrooks payment stand-in book 1", "purchase P1 Sku.Pile-2 -"};
    ASSERT_EQ(BookLines(book), kept);
    const TBanner notSold{kAwardPurchaseFailed, "Purchase Not Delivered Yet!", "This Item is No Longer Sold!"};
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        std::vector<TBanner> told;
        EXPECT_EQ(NextStart(book, told), 100) << "nothing credited";
        EXPECT_EQ(told, (std::vector<TBanner>{notSold}));
        EXPECT_EQ(BookLines(book), kept) << "the purchase stays in the book, as it was";
    }
    std::vector<TBanner> told;
    EXPECT_EQ(NextStart(book, told, std::string(kCatalogue) + kMorePacks), 600);
    EXPECT_EQ(told, (std::vector<TBanner>{{kAwardCoins, "500 Coins added!", ""}}));
    EXPECT_FALSE(std::filesystem::exists(book)) << "finished";
}

// The answer to a paid purchase whose product the catalogue does not have, while the wait dialog
// stands: the dialog goes, the player is told, nothing is credited, and the service is not told
// it was finished.
TEST_F(TheGamePurchases, APaidAnswerOfAProductNotSoldTakesTheWaitDialogDownAndIsTold) {
    ASSERT_NO_FATAL_FAILURE(Platform({platform::PayOutcome::Accept, 0, {}}));
    ASSERT_EQ(paymentservice_request_events(0), PAYMENTSERVICE_SUCCESS);
    game.ShowWaitDialog();
    ASSERT_NE(WaitDialog(), nullptr);
    const int from = Queued();
    (void)platform::TakeCallLog();
    ::testing::internal::CaptureStderr();
    platform::PushPaymentAnswer({PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, false, "", {{"sku_gone", 0, "P9", "ab"}}});
    DrainAnswers();
    const std::string run = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(WaitDialog() == nullptr || WaitDialog()->IsDestroyPending());
    EXPECT_EQ(BannersFrom(from), (std::vector<TBanner>{{kAwardPurchaseFailed, "Purchase Not Delivered Yet!",
                                                        "This Item is No Longer Sold!"}}));
    EXPECT_EQ(player->m_nCoins, 100);
    EXPECT_TRUE(game.m_PaidNotOnDisk.empty());
    EXPECT_NE(run.find("game: purchase P9 of sku_gone was not delivered: the coin shop no longer sells it; the "
                       "payment service keeps it\n"),
              std::string::npos)
        << run;
    for (const std::string& call : platform::TakeCallLog())
        EXPECT_EQ(call.find("paymentservice_finish_purchase"), std::string::npos) << call;
}

struct TRehandCase {
    const char* why;
    bool diskFull;             // the disk refuses the player data from the answer to the hand again
    std::vector<const char*> serviceFails;  // calls of the service that fail once from the answer on
    const char* told;                        // what stderr says of the purchase handed again (null: nothing)
};

// The service hands every purchase not finished again whenever the payment events are asked for,
// in the run that credited it too. Whether its coins still wait for their save or are on the disk
// with only the finish refused, they are not credited a second time; the next save keeps them with
// what was won since, and the purchase is finished then, never delivered at a later start.
TEST_F(TheGamePurchases, APurchaseHandedAgainInTheRunThatCreditedItIsNotCreditedTwice) {
    const TRehandCase cases[] = {
        {"credited, its save refused by a full disk", true, {}, nullptr},
        {"saved, its finish refused",
         false,
         {"paymentservice_finish_purchase"},
         "was delivered before (the player data on the disk holds it)"},
    };
    const std::string book = dir.Path("payments.book");
    const TBanner coins{kAwardCoins, "1,000 Coins added!", ""};
    for (const TRehandCase& c : cases) {
        SCOPED_TRACE(c.why);
        ::testing::internal::CaptureStderr();
        ASSERT_NO_FATAL_FAILURE(BeginPaidPurchase(book, c.serviceFails, c.diskFull));
        DrainAnswers();
        EXPECT_EQ(player->m_nCoins, 1100);
        EXPECT_TRUE(std::filesystem::exists(book)) << "not finished yet";
        // The events asked for anew, as the game asks once the screen has settled. The wait
        // dialog is up, as while a purchase waits for its answer: a store may answer it by handing
        // the one not finished, and that answer takes the dialog down.
        const int from = Queued();
        game.RunProcess();  // the purchase's own dialog, taken down, goes
        ASSERT_EQ(WaitDialog(), nullptr);
        game.ShowWaitDialog();
        ASSERT_NE(WaitDialog(), nullptr);
        ASSERT_FALSE(WaitDialog()->IsDestroyPending());
        game.m_pPurchaseManager->m_bPaymentEventsRequested = false;
        game.m_bAskedForUnfinishedPurchases = false;
        game.AskForUnfinishedPurchases();
        DrainAnswers();
        ClearRenameFaults();
        EXPECT_TRUE(WaitDialog() == nullptr || WaitDialog()->IsDestroyPending()) << "the answer takes it down";
        game.RunProcess();
        EXPECT_EQ(WaitDialog(), nullptr);
        const std::string run = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(run.find("is not finished; the store hands it to the game again"), std::string::npos) << run;
        if (c.told != nullptr) {
            EXPECT_NE(run.find(c.told), std::string::npos) << run;
        }
        EXPECT_EQ(player->m_nCoins, 1100) << "not credited twice";
        const std::vector<TBanner> banners = BannersFrom(from);
        EXPECT_EQ(std::count(banners.begin(), banners.end(), coins), 0);
        // Coins won since: the next save keeps them with the purchase's, and finishes it.
        player->m_nCoins += 5;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(game.SaveAppData(), 1);
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_EQ(SavedCoins(), 1105);
        EXPECT_FALSE(std::filesystem::exists(book)) << "finished";
        std::vector<TBanner> told;
        EXPECT_EQ(NextStart(book, told), 1105);
        EXPECT_TRUE(told.empty());
    }
}

// The purchases not finished are asked for once a run, on the first frame that ends with the
// screen settled (what they give is not told over a screen's transition), and not again when that
// request fails: the next purchase or restore asks again.
TEST_F(TheGamePurchases, UnfinishedPurchasesAreAskedForOnceOnTheFirstSettledFrame) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the request fails" : "the request goes out");
        Platform({platform::PayOutcome::Cancel, 0, {}});
        game.m_bAskedForUnfinishedPurchases = false;
        ASSERT_TRUE(game.RunUpgradesScreen());
        (void)platform::TakeCallLog();
        if (fails) platform::FailNextCall("paymentservice_request_events");
        int firstSettled = -1;
        std::vector<int> askedAt;
        ::testing::internal::CaptureStderr();
        for (int frame = 0; frame < 40; ++frame) {
            game.RunProcess();
            if (firstSettled < 0 && game.IsCurrentScreenSettled()) firstSettled = frame;
            for (const std::string& call : platform::TakeCallLog())
                if (call.starts_with("paymentservice_request_events")) askedAt.push_back(frame);
        }
        (void)::testing::internal::GetCapturedStderr();
        ASSERT_GT(firstSettled, 0) << "the new screen comes in with a transition";
        EXPECT_EQ(askedAt, std::vector<int>{firstSettled});
    }
}

TEST_F(TheGamePurchases, BoostPointsReachTheProfileTheBoostsScreenAndTheOpenScreen) {
    Platform({platform::PayOutcome::Accept, 0, {}});
    const int from = Queued();
    game.InAppPurchaseCalled(Entry("inapp_upgrade_points"));
    DrainAnswers();
    EXPECT_EQ(player->m_nBoostPoints, 40);
    EXPECT_TRUE(player->IsAchievementAwarded(17));
    const std::vector<TBanner> banners = BannersFrom(from);
    ASSERT_FALSE(banners.empty());
    EXPECT_EQ(banners.back(), (TBanner{kAwardBoostPoints, "40 Boost Points added!", ""}));
    EXPECT_EQ(g_Log, std::vector<std::string>{"1017 inapp_upgrade_points"});

    g_Log.clear();
    ASSERT_TRUE(game.RunUpgradesScreen());
    for (int i = 0; i < 16; ++i) game.RunProcess();
    game.InAppPurchaseCalled(Entry("inapp_upgrade_points"));
    DrainAnswers();
    EXPECT_EQ(player->m_nBoostPoints, 80);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"boosts screen keeps 40", "1017 inapp_upgrade_points"}));
}

struct TRestoreCase {
    const char* why;
    platform::TPayAnswerPlan pay;
    std::vector<std::string> owned;
    std::vector<TBanner> banners;
};

TEST_F(TheGamePurchases, EachAnswerToARestoreGivesItsBanner) {
    using platform::PayOutcome;
    const TRestoreCase cases[] = {
        {"nothing owned", {PayOutcome::Accept, 0, {}}, {}, {{kAwardPurchaseFailed, "No Purchases to Restore!", ""}}},
        {"only used-up packs owned",
         {PayOutcome::Accept, 0, {}},
         {"sku_pile"},
         {{kAwardInfo, "There are No Missing", "In-App Purchases on this Device!"}}},
        {"a lasting item owned",
         {PayOutcome::Accept, 0, {}},
         {"sku_gnome"},
         {{kAwardCoins, "0 Coins added!", ""}, {kAwardInfo, "Restore Transactions", "successfully completed!"}}},
        {"the service fails", {PayOutcome::Fail, 2, {}}, {}, {{kAwardPurchaseFailed, "Restore Purchases Error!", ""}}},
    };
    for (const TRestoreCase& c : cases) {
        SCOPED_TRACE(c.why);
        Platform(c.pay, c.owned);
        const int from = Queued();
        game.InAppPurchasesRestoreCalled();
        ASSERT_NE(WaitDialog(), nullptr);
        DrainAnswers();
        EXPECT_EQ(BannersFrom(from), c.banners);
        game.RunProcess();
        EXPECT_EQ(WaitDialog(), nullptr);
        EXPECT_EQ(player->m_nCoins, 100) << "a restore never gives a coin pack again";
    }
}

TEST_F(TheGamePurchases, StoreResultsByCodeAndProductId) {
    int from = Queued();
    game.OnBillingResult(2, CommonString());
    EXPECT_EQ(BannersFrom(from), (std::vector<TBanner>{{kAwardPurchaseFailed, "In-App Purchase Error!", ""}}));
    from = Queued();
    game.OnBillingResult(-1, CommonString("sku_pile"));
    game.OnBillingResult(0, CommonString("sku_unknown"));
    EXPECT_EQ(Queued(), from) << "a negative code and an unknown product change nothing";
    EXPECT_EQ(player->m_nCoins, 100);
    game.OnBillingResult(0, CommonString("sku_pile"));
    EXPECT_EQ(player->m_nCoins, 1100);

    // A result the game does not know only takes the wait dialog down.
    game.ShowWaitDialog();
    ASSERT_NE(WaitDialog(), nullptr);
    from = Queued();
    game.OnBillingResult(9, CommonString("sku_pile"));
    EXPECT_EQ(Queued(), from);
    EXPECT_EQ(player->m_nCoins, 1100);
    game.RunProcess();
    EXPECT_EQ(WaitDialog(), nullptr);
}

TEST_F(TheGamePurchases, TheLikeRewardIsGivenOncePerProfileAndThePageAlwaysOpens) {
    (void)platform::TakeCallLog();
    const int from = Queued();
    game.LikeOnFacebook(Entry("pile"));
    game.LikeOnFacebook(Entry("pile"));
    EXPECT_EQ(player->m_nCoins, 1100);
    EXPECT_TRUE(player->m_bLikeRewardGiven);
    EXPECT_TRUE(player->m_bCoinShopButtonShown);
    EXPECT_EQ(BannersFrom(from), (std::vector<TBanner>{{kAwardLikeCoins, "1000 Coins added!", ""}}));
    const std::vector<std::string> calls = platform::TakeCallLog();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "navigator_invoke https://social.cobblebrooks.example/"), 2);
}

struct TWaitCase {
    const char* why;
    std::function<void()> start;
    std::vector<std::string> logAtOnce;  // the actions run by the purchase call itself
    std::vector<TBanner> banners;
};

TEST_F(TheGamePurchases, TheWaitDialogGoesUpAndDownInThatOrderAlsoWhenTheAnswerComesAtOnce) {
    const TWaitCase cases[] = {
        {"no entry to ask for: it fails inside the call",
         [this] { game.InAppPurchaseCalled(nullptr); },
         {"acn_show_in_app_wait", "acn_hide_in_app_wait"},
         {{kAwardPurchaseFailed, "In-App Purchase Error!", ""}}},
        {"the stand-in refuses the request: it fails on the next frame",
         [this] {
             platform::FailNextCall("paymentservice_purchase_request");
             game.InAppPurchaseCalled(Entry("pile"));
         },
         {"acn_show_in_app_wait"},
         {{kAwardPurchaseFailed, "In-App Purchase Error!", ""}}},
        {"an answer from the service",
         [this] {
             game.InAppPurchaseCalled(Entry("pile"));
             DrainAnswers();
         },
         {"acn_show_in_app_wait", "acn_hide_in_app_wait"},
         {{kAwardCoins, "1,000 Coins added!", ""}}},
    };
    auto* play = dynamic_cast<TLogged<CRootOnlyPlay>*>(game.m_pPlayScreen);
    ASSERT_NE(play, nullptr);
    play->logActions = true;
    for (const TWaitCase& c : cases) {
        SCOPED_TRACE(c.why);
        Platform({platform::PayOutcome::Accept, 0, {}});
        g_Log.clear();
        const int from = Queued();
        ::testing::internal::CaptureStderr();
        c.start();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_Log, c.logAtOnce);
        for (int i = 0; i < 10; ++i) game.RunProcess();
        EXPECT_EQ(g_Log, (std::vector<std::string>{"acn_show_in_app_wait", "acn_hide_in_app_wait"}));
        EXPECT_EQ(WaitDialog(), nullptr) << "no wait dialog is left over the screen";
        EXPECT_EQ(BannersFrom(from), c.banners);
    }
}

TEST_F(TheGamePurchases, WithoutAPurchaseManagerAPurchaseTakesItsWaitDialogDownAtOnce) {
    delete game.m_pPurchaseManager;
    game.m_pPurchaseManager = nullptr;
    game.InAppPurchaseCalled(nullptr);
    for (int i = 0; i < 10; ++i) game.RunProcess();
    EXPECT_EQ(WaitDialog(), nullptr);
}

}  // namespace
