// The coin-shop catalogue read from a test pak, and purchases through the payment stand-in: what
// each outcome does to the current profile and which banner it queues.
#include "game/progress/InAppPurchaseManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ProgressTheGame.h"
#include "core/Parser.h"
#include "game/progress/AchievementsManager.h"
#include "platform/Bps.h"
#include "platform/Control.h"
#include "platform/Settings.h"
#include "shell/PaymentGlue.h"
#include "testsupport/GamePurchases.h"
#include "testsupport/MediaTestGame.h"
#include "testsupport/ScratchDir.h"

namespace {

// Four records in file order: pouch, inapp_upgrade_points, a second pouch, and one never closed by
// "end". The name line before any record and the "purchase =" line inside the first pouch open no
// entries, and the repeated keys test which value wins.
const char* const kCatalogue = R"(// the shop
name = before_any_entry
purchase = pouch
    name = ID_POUCH
    desc = ID_POUCH_DESC
    desc2 = ID_POUCH_DESC2
    price = "$0.99"
    sprite_id = iap_coins_s
    buttonText_id = ID_BUY
    apple_id = "com.other.pouch"
    android_id = pouch_android
    blackberry_id = "sku_pouch"
    coins = 2500
    purchase = not_a_new_entry
    colour = ignored
end
purchase = inapp_upgrade_points
    blackberry_id = sku_boost
    hide_from_list = 1
    hide_from_list = 0
end
purchase = pouch
    blackberry_id = sku_pouch
    coins = 10
    hide_from_list = 0
end
purchase = open_at_the_end
    hide_from_list = 2
    price = "$1"
)";

using TMessages = std::vector<std::pair<int, std::string>>;

// Copies the achievements manager's queued banners as (type, title) pairs in queue order, so that
// a test compares the whole queue with one EXPECT_EQ.
TMessages Queued(const CAchievementsManager& a) {
    TMessages all;
    for (int i = 0; i < a.GetNumQueuedMessages(); ++i) all.emplace_back(a.GetQueuedType(i), Str(a.GetQueuedTitle(i)));
    return all;
}

class PurchaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The purchases save the player data: into a folder of the test's own, never one that
        // tests running beside it write too.
        game.saveDir = dir.Path("data") + "/";
        // The pak holding Data\addcoins.txt is set before the purchase manager's PostConstruct
        // reads it. A pak without that file makes PostConstruct return 0, as a later test shows.
        mediatest::SetCommonPak(game, dir.Path("common.pak"), {{"Data\\addcoins.txt", mediatest::ToBytes(kCatalogue)}});
        game.m_pAchievementsManager = new CAchievementsManager(&game);
        ASSERT_EQ(game.m_pAchievementsManager->PostConstruct(), 1);
        game.m_pPurchaseManager = manager = new CInAppPurchaseManager(&game);
        ASSERT_EQ(manager->PostConstruct(), 1);
        // Ann starts with 100 coins, the base from which every credit below is counted.
        player = game.AddPlayer("Ann");
        player->m_nCoins = 100;

        // A first start with unchanged settings, so purchases succeed unless a test restarts the
        // platform with another outcome.
        StartPlatform([](platform::TPlatformSettings&) {});
        g_pGame = &game;
    }
    // Starts the platform anew with the test's settings: headless, answers at the next drain.
    template <class F>
    void StartPlatform(F change) {
        // The running session is shut down first, so a second call within one test replaces it
        // instead of initializing on top of it.
        bps_shutdown();
        platform::TPlatformSettings s;
        s.mode = platform::DisplayMode::Headless;
        s.clock = platform::ClockKind::Virtual;
        // With no delay, every answer is ready at the next DeliverAnswers.
        s.payDelayFrames = 0;
        change(s);
        platform::UseSettings(s);
        ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
        // A new platform session: the payment events are asked for again.
        if (manager != nullptr) manager->m_bPaymentEventsRequested = false;
    }
    void TearDown() override {
        // Shuts the session down and restores default settings, so that the next test's SetUp
        // starts from the same state; g_pGame is cleared because game dies with the fixture.
        bps_shutdown();
        g_pGame = nullptr;
        platform::UseSettings(platform::TPlatformSettings());
    }
    // Drains the answers the stand-in has ready, as the program's loop does; how many there were.
    int DeliverAnswers() { return gametest::DrainPaymentAnswers(); }
    TMessages Messages() const { return Queued(*game.m_pAchievementsManager); }

    // Declared before game, so the folder outlives the game whose saves go into it.
    CScratchDir dir;
    CProgressTestGame game;
    CInAppPurchaseManager* manager = nullptr;
    TUserProfile* player = nullptr;
};

TEST_F(PurchaseTest, TheCatalogueKeepsFileOrderAndEveryField) {
    // Four entries: neither the name line before the first record nor the nested purchase line
    // counts as one.
    ASSERT_EQ(manager->GetNumDefs(), 4);
    const InAppPurchaseDef& pouch = *manager->GetDef(0);
    EXPECT_EQ(Str(pouch.entryName), "pouch");
    EXPECT_EQ(Str(pouch.name), "ID_POUCH");
    EXPECT_EQ(Str(pouch.desc), "ID_POUCH_DESC");
    EXPECT_EQ(Str(pouch.desc2), "ID_POUCH_DESC2");
    // The quoted value is stored without its quotes.
    EXPECT_EQ(Str(pouch.price), "$0.99") << "quotes removed";
    EXPECT_EQ(Str(pouch.sprite_id), "iap_coins_s");
    EXPECT_EQ(Str(pouch.buttonText_id), "ID_BUY");
    EXPECT_EQ(Str(pouch.apple_id), "com.other.pouch");
    EXPECT_EQ(Str(pouch.android_id), "pouch_android");
    EXPECT_EQ(Str(pouch.blackberry_id), "sku_pouch");
    EXPECT_EQ(pouch.coins, 2500);
    EXPECT_FALSE(pouch.hide_from_list);

    // The upgrade-points def is the record named inapp_upgrade_points, the second in the file.
    const InAppPurchaseDef* boost = manager->GetUpgradePointsDef();
    ASSERT_EQ(boost, manager->GetDef(1));
    EXPECT_EQ(boost->coins, 0) << "no coins line";
    // hide_from_list is set by 1 and the later 0 does not clear it.
    EXPECT_TRUE(boost->hide_from_list) << "once hidden it stays hidden";
    EXPECT_FALSE(manager->GetDef(2)->hide_from_list);
    // A value of 2 hides the entry just as 1 does.
    EXPECT_TRUE(manager->GetDef(3)->hide_from_list) << "2 hides too";
    EXPECT_EQ(Str(manager->GetDef(3)->price), "$1") << "an entry open at the end keeps what it read";

    // Lookup by name returns the later of two records named pouch, while lookup by product id
    // returns the earlier of two records sharing sku_pouch.
    EXPECT_EQ(manager->GetInAppPurchaseDef("pouch"), manager->GetDef(2)) << "a repeated name finds the later";
    EXPECT_EQ(manager->FindAppDefBasedOnId("sku_pouch"), manager->GetDef(0)) << "a repeated SKU finds the first";
    EXPECT_EQ(manager->GetInAppPurchaseDef("not_a_new_entry"), nullptr);
    EXPECT_EQ(manager->FindAppDefBasedOnId(""), nullptr);
    EXPECT_EQ(manager->FindAppDefBasedOnId("sku_other"), nullptr);
    // Both pouch and the upgrade points count as consumable; the unclosed record does not.
    EXPECT_TRUE(manager->IsConsumable(manager->GetDef(0)));
    EXPECT_TRUE(manager->IsConsumable(boost));
    EXPECT_FALSE(manager->IsConsumable(manager->GetDef(3)));
}

TEST_F(PurchaseTest, AnEmptyCatalogueReadsAndAMissingOneFails) {
    // Reading an input with nothing in it succeeds but leaves no entries and no upgrade-points
    // def.
    TParseInput empty;
    CInAppPurchaseManager none(nullptr);
    EXPECT_EQ(none.ReadInAppPurchaseDefsFromInput(empty), 1);
    EXPECT_EQ(none.GetNumDefs(), 0);
    EXPECT_EQ(none.GetUpgradePointsDef(), nullptr);

    // Replaces the pak with one lacking Data\addcoins.txt, so the new manager's PostConstruct
    // returns 0.
    mediatest::SetCommonPak(game, dir.Path("other.pak"), {{"Data\\other.txt", mediatest::ToBytes("x")}});
    CInAppPurchaseManager missing(&game);
    EXPECT_EQ(missing.PostConstruct(), 0);
}

TEST_F(PurchaseTest, ACoinPackAddsItsCoinsWithACommaBanner) {
    ASSERT_TRUE(manager->TryToPurchase(manager->GetDef(0)));
    EXPECT_EQ(DeliverAnswers(), 1);
    // 100 + 2500 = 2600, and the banner writes 2500 with a thousands comma.
    EXPECT_EQ(player->m_nCoins, 2600);
    EXPECT_EQ(Messages(), (TMessages{{kAwardCoins, "2,500 Coins added!"}}));
}

TEST_F(PurchaseTest, BoostPointsAddFortyAndUnlockTheBoostsOnce) {
    // Two purchases, each answered on its own drain.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(manager->TryToPurchase(manager->GetUpgradePointsDef()));
        EXPECT_EQ(DeliverAnswers(), 1);
    }
    // 40 points each, 80 in all. Achievement 17 is awarded on the first purchase only, its banner
    // queued before the first points banner, and the coins stay at 100.
    EXPECT_EQ(player->m_nBoostPoints, 80);
    EXPECT_TRUE(player->IsAchievementAwarded(17));
    EXPECT_EQ(player->m_nCoins, 100);
    EXPECT_EQ(Messages(), (TMessages{{kAwardAchievement + 17, ""},
                                     {kAwardBoostPoints, "40 Boost Points added!"},
                                     {kAwardBoostPoints, "40 Boost Points added!"}}));
}

TEST_F(PurchaseTest, CancelledAndFailedPurchasesOnlyShowTheirBanner) {
    // Each outcome needs a platform restart, since the settings are taken when the session starts.
    StartPlatform([](platform::TPlatformSettings& s) { s.pay = {platform::PayOutcome::Cancel, 0, ""}; });
    ASSERT_TRUE(manager->TryToPurchase(manager->GetDef(0)));
    EXPECT_EQ(DeliverAnswers(), 1);
    StartPlatform([](platform::TPlatformSettings& s) { s.pay = {platform::PayOutcome::Fail, 3, "busy"}; });
    ASSERT_TRUE(manager->TryToPurchase(manager->GetDef(0)));
    EXPECT_EQ(DeliverAnswers(), 1);
    // Neither outcome credits anything; both queue a banner of the same type with different
    // titles.
    EXPECT_EQ(player->m_nCoins, 100);
    EXPECT_EQ(Messages(), (TMessages{{kAwardPurchaseFailed, "In-App Purchase Cancelled!"},
                                     {kAwardPurchaseFailed, "In-App Purchase Error!"}}));
}

TEST_F(PurchaseTest, ARequestThatCannotBeMadeFinishesWithAnErrorOnTheNextFrame) {
    struct TRefusal {
        const char* call;
    } refusals[] = {{"paymentservice_request_events"}, {"paymentservice_purchase_request"}};
    // For each of the two calls a request needs, that call is made to fail once.
    for (const TRefusal& r : refusals) {
        SCOPED_TRACE(r.call);
        platform::FailNextCall(r.call);
        ::testing::internal::CaptureStderr();
        // The purchase is refused at once; stderr is captured only to keep the log quiet, and the
        // captured text is discarded.
        EXPECT_FALSE(manager->TryToPurchase(manager->GetDef(0)));
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(game.m_pAchievementsManager->GetNumQueuedMessages(), 0) << "nothing before the next frame";
        // The error banner comes only on the next RunProcess, and no payment answer follows.
        manager->RunProcess();
        EXPECT_EQ(DeliverAnswers(), 0) << "no answer will ever come";
        EXPECT_EQ(Messages(), (TMessages{{kAwardPurchaseFailed, "In-App Purchase Error!"}}));
        EXPECT_EQ(player->m_nCoins, 100);
        // A fresh achievements manager, so that the next round's Messages shows only that round's
        // banner.
        delete game.m_pAchievementsManager;
        game.m_pAchievementsManager = new CAchievementsManager(&game);
    }
    // A further frame queues nothing: each refusal is reported once.
    manager->RunProcess();
    EXPECT_EQ(game.m_pAchievementsManager->GetNumQueuedMessages(), 0) << "each refusal finishes once";
}

TEST_F(PurchaseTest, ThePaymentStandInSellsWhatTheCatalogueOffers) {
    // The program declares the catalogue when it reads it, on a running platform.
    ASSERT_TRUE(manager->PostConstruct_OS_Specific());
    ASSERT_TRUE(manager->TryToPurchase(manager->GetDef(0)));
    EXPECT_EQ(DeliverAnswers(), 1);
    EXPECT_EQ(player->m_nCoins, 100 + 2500);
    // An entry whose SKU changed after the catalogue was declared is not sold.
    manager->GetDef(2)->blackberry_id = "sku_renamed";
    ASSERT_TRUE(manager->TryToPurchase(manager->GetDef(2)));
    EXPECT_EQ(DeliverAnswers(), 1);
    EXPECT_EQ(player->m_nCoins, 100 + 2500);
    EXPECT_EQ(Messages(),
              (TMessages{{kAwardCoins, "2,500 Coins added!"}, {kAwardPurchaseFailed, "In-App Purchase Error!"}}));
}

// With each product id once, as the start-up takes a catalogue, a purchase credits the pack bought:
// the later pouch (10 coins) its own coins, not the first pouch's 2,500.
TEST_F(PurchaseTest, APurchaseCreditsThePackBought) {
    // With the second pouch given its own id, each product id appears once, so each answer credits
    // the pack it was asked for.
    manager->GetDef(2)->blackberry_id = "sku_pouch_small";
    ASSERT_TRUE(manager->PostConstruct_OS_Specific());
    ASSERT_TRUE(manager->TryToPurchase(manager->GetDef(2)));
    EXPECT_EQ(DeliverAnswers(), 1);
    // 100 + 10: the small pack's own coins.
    EXPECT_EQ(player->m_nCoins, 100 + 10);
    ASSERT_TRUE(manager->TryToPurchase(manager->GetDef(0)));
    EXPECT_EQ(DeliverAnswers(), 1);
    EXPECT_EQ(player->m_nCoins, 100 + 10 + 2500);
    EXPECT_EQ(Messages(), (TMessages{{kAwardCoins, "10 Coins added!"}, {kAwardCoins, "2,500 Coins added!"}}));
}

TEST_F(PurchaseTest, ARestoreNeverCreditsACoinPackAgain) {
    // The session reports both ids as already owned.
    StartPlatform([](platform::TPlatformSettings& s) { s.ownedSkus = {"sku_pouch", "sku_boost"}; });
    ASSERT_TRUE(manager->TryToRestorePurchases());
    EXPECT_EQ(DeliverAnswers(), 1);
    // A restore credits neither coins nor boost points; only the info banner is queued.
    EXPECT_EQ(player->m_nCoins, 100);
    EXPECT_EQ(player->m_nBoostPoints, 0);
    // Nothing was granted again: the restore reports that nothing was missing.
    EXPECT_EQ(Messages(), (TMessages{{kAwardInfo, "There are No Missing"}}));
}

TEST_F(PurchaseTest, WithoutACurrentProfileAPurchaseCreditsNothing) {
    // No current profile, so there is no one to credit.
    game.Data().m_nCurrentProfile = -1;
    for (InAppPurchaseDef* def : {manager->GetDef(0), manager->GetUpgradePointsDef()}) {
        // Both a coin pack and the upgrade points report kNothing, and so does a null def below.
        EXPECT_EQ(manager->ApplyPurchaseResult(def, kPurchaseSuccess), EPurchaseCredit::kNothing);
    }
    EXPECT_FALSE(manager->CreditUpgradePoints());
    EXPECT_EQ(player->m_nCoins, 100);
    EXPECT_EQ(player->m_nBoostPoints, 0);
    EXPECT_FALSE(player->IsAchievementAwarded(17));
    EXPECT_EQ(game.m_pAchievementsManager->GetNumQueuedMessages(), 0);
    EXPECT_EQ(manager->ApplyPurchaseResult(nullptr, kPurchaseSuccess), EPurchaseCredit::kNothing);
}

}  // namespace

namespace {

// A listed coin pack with one line added through `extra`.
// A listed pack of 150 coins; each line of `extra` replaces the line of its key or is added.
std::string Pack(const char* name, const std::string& extra = "") {
    std::vector<std::string> lines = {std::string("  name = ID_") + name, "  price = \"$0.99\"",
                                      std::string("  blackberry_id = sku_") + name, "  coins = 150"};
    // The key is all the text before '=', blanks included, so a line in extra replaces a base line
    // only when it has the same two-space indent and spacing.
    const auto keyOf = [](const std::string& line) { return line.substr(0, line.find('=')); };
    // Splits extra at newlines. A trailing newline ends the loop without an empty line, because at
    // then reaches the end; a last line without one runs to the end of extra.
    for (std::size_t at = 0; at < extra.size();) {
        const std::size_t end = extra.find('\n', at);
        const std::string line = extra.substr(at, end - at);
        at = end == std::string::npos ? extra.size() : end + 1;
        const auto same = std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string& l) { return keyOf(l) == keyOf(line); });
        if (same != lines.end())
            *same = line;
        else
            lines.push_back(line);
    }
    std::string pack = std::string("purchase = ") + name + "\n";
    for (const std::string& line : lines) pack += line + "\n";
    return pack + "end\n";
}

// The record with `line` added before its end, whatever keys it gives already.
std::string Again(const std::string& record, const std::string& line) {
    return record.substr(0, record.size() - 4) + line + "end\n";
}

// A four-line hidden upgrade-points record with id sku_boost, appended to most tables because
// CheckTable requires a record named inapp_upgrade_points.
const char* const kBoosts = "purchase = inapp_upgrade_points\n  blackberry_id = sku_boost\n  hide_from_list = 1\nend\n";

TEST(PurchaseCheck, TheCatalogueMustHoldWhatTheShopsSellWithBoundedCoins) {
    std::string sixtyFour = kBoosts, sixtyFive = kBoosts;
    // kBoosts and 63 packs make 64 records, the most a table may have; one more pack makes
    // sixtyFive.
    for (int i = 0; i < 63; ++i) sixtyFour += Pack(("p" + std::to_string(i)).c_str());
    sixtyFive = sixtyFour + Pack("more");
    // Each table is read by a manager with no game, then CheckTable is run on it. 4294967446 is
    // 2^32 + 150, so a reader keeping only the low 32 bits would see the pack's usual 150.
    struct TCase {
        std::string table;
        const char* failure;  // empty: the table passes
        const char* why;
    } cases[] = {
        {Pack("pouch") + kBoosts, "", "a pack and the boost points"},
        {sixtyFour, "", "64 entries"},
        {Pack("pouch", "  coins = 1000000\n") + Pack("free", "  coins = 0\n  hide_from_list = 1\n") + kBoosts, "",
         "0 and 1,000,000 coins are the edges"},
        {Pack("pouch", "  coins = 1\n") + kBoosts, "", "a listed pack of 1 coin"},
        {Pack("pouch", "  coins = 0\n") + kBoosts,
         "Data\\addcoins.txt: the listed purchase pouch gives no coins (coins): buying it would credit nothing",
         "a listed pack of 0 coins"},
        {"purchase = a\n  name = n\n  price = p\n  blackberry_id = b\nend\n" + std::string(kBoosts),
         "Data\\addcoins.txt: the listed purchase a gives no coins (coins): buying it would credit nothing",
         "a listed pack without coins"},
        // Lines: the pouch's record 1 to 6, the sack's 7 to 12, its id on line 10.
        {Pack("pouch") + Pack("sack", "  blackberry_id = sku_pouch\n") + kBoosts,
         "Data\\addcoins.txt:10: blackberry_id = sku_pouch: the product id sku_pouch is given twice, on lines 4 and 10",
         "two packs of one product id"},
        {Pack("pouch") + Pack("sack", "  blackberry_id = \"sku_pouch\"\n") + kBoosts,
         "Data\\addcoins.txt:10: blackberry_id = \"sku_pouch\": the product id sku_pouch is given twice, on lines 4 "
         "and 10",
         "the same id in quotes"},
        {Pack("pouch") + Pack("sack", "  blackberry_id = sku_pouch2\n") + kBoosts, "", "ids that only begin alike"},
        {Pack("hidden", "  hide_from_list = 1\n  name = \"\"\n  price = \"\"\n") + kBoosts, "",
         "a hidden entry needs no title or price"},
        {"", "Data\\addcoins.txt: no purchase record", "an empty table"},
        {"\x89PNG\r\n\x1a\n this is no picture ", "Data\\addcoins.txt: no purchase record", "garbage"},
        {Pack("pouch") + Pack("sack"), "Data\\addcoins.txt: no purchase inapp_upgrade_points, which the boosts",
         "a table cut before its last entry"},
        {kBoosts + Pack("pouch") + "purchase = sack\n  name = ID_SACK\n",
         "Data\\addcoins.txt: the file ends inside the record of the purchase sack (no \"end\"): it is cut short",
         "a table cut inside an entry"},
        // The 65th record opens on line 383, after kBoosts' 4 lines and 63 packs of 6.
        {sixtyFive, "Data\\addcoins.txt:383: purchase = more: more than the 64 purchase records a table may have",
         "too many"},
        {Again(Pack("pouch"), "  coins = 9\n") + kBoosts,
         "Data\\addcoins.txt:6: coins = 9: the key coins is given twice, on lines 5 and 6", "a key given twice"},
        {Again(Pack("pouch"), "  name = ID_OTHER\n") + kBoosts,
         "Data\\addcoins.txt:6: name = ID_OTHER: the key name is given twice, on lines 2 and 6", "a title given twice"},
        {Pack("pouch", "  coins = 1000001\n") + kBoosts,
         "Data\\addcoins.txt:5: coins = 1000001: 1000001 is outside 0 to 1000000", "past the bound"},
        {Pack("pouch", "  coins = -1\n") + kBoosts, "Data\\addcoins.txt:5: coins = -1: -1 is outside 0 to 1000000",
         "negative"},
        {Pack("pouch", "  coins = 4294967446\n") + kBoosts,
         "Data\\addcoins.txt:5: coins = 4294967446: 4294967446 is outside 0 to 1000000",
         "a number that would wrap into 150"},
        {Pack("pouch") + Pack("sack", "  coins = \"many\"\n") + kBoosts,
         "Data\\addcoins.txt:11: coins = \"many\": \"\"many\"\" is not a whole number", "text for the coins"},
        {Pack("pouch", "  hide_from_list = yes\n") + kBoosts,
         "Data\\addcoins.txt:6: hide_from_list = yes: \"yes\" is not a whole number", "text for a switch"},
        {Pack("pouch", "  hide_from_list = -1\n") + kBoosts, "", "a switch of -1 leaves the entry listed"},
        {Pack("pouch", "  price = \"\"\n") + kBoosts,
         "Data\\addcoins.txt: the listed purchase pouch has no title (name) or no price", "no price"},
        {Pack("pouch", "  name = \"\"\n") + kBoosts,
         "Data\\addcoins.txt: the listed purchase pouch has no title (name) or no price", "no title"},
        {"purchase = \"\"\n  blackberry_id = x\nend\n" + std::string(kBoosts),
         "Data\\addcoins.txt: purchase record 1 has no name", "no name"},
        {"purchase = a\n  name = n\n  price = p\n  blackberry_id = b\n  coins = 1\nend\n" + std::string(kBoosts), "",
         "one-letter names are names"},
        {"purchase = pouch\n  name = n\n  price = p\nend\n" + std::string(kBoosts),
         "Data\\addcoins.txt: the purchase pouch has no product id (blackberry_id)", "no product id"},
        {Pack("pouch") + "purchase = sack\n  name = n\n  price = p\nend\n" + std::string(kBoosts),
         "Data\\addcoins.txt: the purchase sack has no product id (blackberry_id)", "a later entry without one"},
        {Pack("pouch", "  blackberry_id = \"\"\n") + kBoosts,
         "Data\\addcoins.txt: the purchase pouch has no product id (blackberry_id)", "an empty product id"},
        {Pack("pouch") + kBoosts + Pack("pouch", "  coins = 9\n"),
         "Data\\addcoins.txt:11: purchase = pouch: the purchase pouch is given twice, on lines 1 and 11",
         "a purchase named twice"},
        {kBoosts + Pack("pouch") + Pack("\"pouch\""),
         "Data\\addcoins.txt:11: purchase = \"pouch\": the purchase pouch is given twice, on lines 5 and 11",
         "a twin in quotes"},
        {kBoosts + std::string("purchase = s\n  name = ID_SACK\n"),
         "Data\\addcoins.txt: the file ends inside the record of the purchase s (no \"end\")",
         "a one-letter entry cut"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TParseInput input = ParseInputOf(c.table, "addcoins");
        CInAppPurchaseManager manager(nullptr);
        ASSERT_EQ(manager.ReadInAppPurchaseDefsFromInput(input), 1);
        CommonString failure;
        // CheckTable returns true exactly when no failure is expected.
        EXPECT_EQ(manager.CheckTable(failure), c.failure[0] == '\0');
        // Only the start of the message is compared, so an expected text may stop before the
        // trailing explanation.
        EXPECT_EQ(Str(failure).substr(0, std::strlen(c.failure)), c.failure);
    }
}

// A product id comes back from the payment service's book, which splits a purchase's line at
// blanks and compares ids byte for byte: the catalogue holds only ids that come back as written,
// one word of letters, digits, '_', '.' and '-', of at most 64 characters. The sack's record is
// lines 7 to 12, its id on line 10.
TEST(PurchaseCheck, AProductIdIsOneWordTheBookCanHold) {
    // 64 characters, the longest id accepted; one more character is refused.
    const std::string longest = std::string(64, 'k');
    const struct {
        std::string id;    // the sack's blackberry_id value as the file gives it
        std::string fault;  // what follows "Data\addcoins.txt:10: blackberry_id = <id>: "; empty: passes
        const char* why;
    } cases[] = {
        {"\"Sku.Sack-2_x\"", "", "every character a store takes"},
        {"SKU_POUCH", "", "the pouch's id in capitals is another id"},
        {longest, "", "as long as an id may be"},
        {"\"sku_sack \"",
         "the product id \"sku_sack \" of the purchase sack has a blank at character 9: a store's product id is one "
         "word",
         "a trailing blank"},
        {"\" sku_sack\"", "the product id \" sku_sack\" of the purchase sack has a blank at character 1",
         "a leading blank"},
        {"\"sku big sack\"", "the product id \"sku big sack\" of the purchase sack has a blank at character 4",
         "blanks inside"},
        {"sku big sack", "the product id \"sku big sack\" of the purchase sack has a blank at character 4",
         "blanks inside, unquoted"},
        {"\"sku_pouch \"", "the product id \"sku_pouch \" of the purchase sack has a blank at character 10",
         "the pouch's id with a blank: no other id to the game, the pouch's to the book"},
        {"\"#\"", "the product id \"#\" of the purchase sack has the character '#' at character 1",
         "one character, not one a store takes"},
        {std::string(81, 'k'),
         "the product id \"" + std::string(80, 'k') + "...\" of the purchase sack is 81 characters long",
         "an id past what a refusal shows of it"},
        {"\"sku#sack\"",
         "the product id \"sku#sack\" of the purchase sack has the character '#' at character 4: a store's product "
         "id has only letters, digits, '_', '.' and '-'",
         "a character a store does not take"},
        {longest + "k",
         "the product id \"" + longest + "k\" of the purchase sack is 65 characters long: a store's product id has "
         "at most 64",
         "one character too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string table = Pack("pouch") + Pack("sack", "  blackberry_id = " + c.id + "\n") + kBoosts;
        TParseInput input = ParseInputOf(table, "addcoins");
        CInAppPurchaseManager manager(nullptr);
        ASSERT_EQ(manager.ReadInAppPurchaseDefsFromInput(input), 1);
        CommonString failure;
        const bool passes = c.fault.empty();
        EXPECT_EQ(manager.CheckTable(failure), passes);
        if (passes) {
            // A table that passes also leaves the failure text empty.
            EXPECT_EQ(Str(failure), "");
            continue;
        }
        // The value as a refusal shows it: its first 40 characters.
        const std::string expected = "Data\\addcoins.txt:10: blackberry_id = " + c.id.substr(0, 40) +
                                     (c.id.size() > 40 ? "..." : "") + ": " + c.fault;
        // For the 65-character id, the header shows 40 k's and "..." while the fault sentence
        // quotes all 65. For the 81-character one, the sentence itself cuts the id at 80
        // characters.
        EXPECT_EQ(Str(failure).substr(0, expected.size()), expected);
    }
}

// A second read adds to the catalogue: its names and product ids are held to the first read's
// (the boosts' id on line 2 of the first read, the pouch's name on line 5 and its id on line 8).
TEST(PurchaseCheck, ASecondReadIsHeldToTheNamesAndIdsOfTheFirst) {
    const struct {
        std::string second;
        const char* failure;  // empty: both reads pass
        const char* why;
    } cases[] = {
        {Pack("sack"), "", "a further pack of its own name and id"},
        {Pack("sack", "  blackberry_id = sku_boost\n"),
         "Data\\addcoins.txt:4: blackberry_id = sku_boost: the product id sku_boost is given twice, on lines 2 and 4",
         "the id of the first read's first entry"},
        {Pack("sack", "  blackberry_id = sku_pouch\n"),
         "Data\\addcoins.txt:4: blackberry_id = sku_pouch: the product id sku_pouch is given twice, on lines 8 and 4",
         "the id of the first read's last entry"},
        {Pack("pouch", "  blackberry_id = sku_sack\n"),
         "Data\\addcoins.txt:1: purchase = pouch: the purchase pouch is given twice, on lines 5 and 1",
         "a name of the first read"},
    };
    const std::string firstTable = kBoosts + Pack("pouch");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // One manager reads both inputs, so the second read adds to the entries of the first.
        CInAppPurchaseManager manager(nullptr);
        TParseInput first = ParseInputOf(firstTable, "addcoins");
        ASSERT_EQ(manager.ReadInAppPurchaseDefsFromInput(first), 1);
        TParseInput second = ParseInputOf(c.second, "addcoins");
        ASSERT_EQ(manager.ReadInAppPurchaseDefsFromInput(second), 1);
        CommonString failure;
        EXPECT_EQ(manager.CheckTable(failure), c.failure[0] == '\0');
        EXPECT_EQ(Str(failure).substr(0, std::strlen(c.failure)), c.failure);
    }
}

TEST(PurchaseCheck, PicturesAndTextsMustBeOnesTheGameHas) {
    // A record using every picture and text key the check looks up: sprite_id, name, desc and
    // desc2.
    const std::string table =
        "purchase = pouch\n  name = ID_POUCH\n  desc = ID_POUCH_DESC\n  desc2 = ID_POUCH_DESC2\n"
        "  price = \"$0.99\"\n  sprite_id = iap_coins_s\n  blackberry_id = sku_pouch\n"
        "  coins = 150\nend\n" +
        std::string(kBoosts);
    struct TCase {
        std::vector<std::string> sets, texts;
        const char* failure;  // empty: passes
    } const cases[] = {
        {{"iap_coins_s"}, {"ID_POUCH", "ID_POUCH_DESC", "ID_POUCH_DESC2"}, ""},
        {{"iap_coins_m"},
         {"ID_POUCH", "ID_POUCH_DESC", "ID_POUCH_DESC2"},
         "Data\\addcoins.txt: the purchase pouch shows the sprite set iap_coins_s (sprite_id), which no sprite table "
         "defines"},
        {{"iap_coins_s"},
         {"ID_POUCH_DESC", "ID_POUCH_DESC2"},
         "Data\\addcoins.txt: the purchase pouch names the text ID_POUCH (name), which Lang\\texts.csv does not have"},
        {{"iap_coins_s"},
         {"ID_POUCH", "ID_POUCH_DESC"},
         "Data\\addcoins.txt: the purchase pouch names the text ID_POUCH_DESC2 (desc2), which Lang\\texts.csv does "
         "not have"},
    };
    for (const TCase& c : cases) {
        TParseInput input = ParseInputOf(table, "addcoins");
        CInAppPurchaseManager manager(nullptr);
        ASSERT_EQ(manager.ReadInAppPurchaseDefsFromInput(input), 1);
        // Builds a predicate that says whether a name is in the list. It holds the list by
        // reference, which is safe because c.sets and c.texts outlive the CheckTable call.
        const auto in = [](const std::vector<std::string>& names) {
            return [&names](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
        };
        CommonString failure;
        EXPECT_EQ(manager.CheckTable(failure, in(c.sets), in(c.texts)), c.failure[0] == '\0') << c.failure;
        // Here the whole message must match, not just its start.
        EXPECT_EQ(Str(failure), c.failure);
    }
    // An empty key names nothing, and a button text is checked when there is one.
    const std::string button =
        "purchase = inapp_upgrade_points\n  blackberry_id = b\n  hide_from_list = 1\n"
        "  buttonText_id = ID_BUY\nend\n";
    TParseInput input = ParseInputOf(button, "addcoins");
    CInAppPurchaseManager manager(nullptr);
    ASSERT_EQ(manager.ReadInAppPurchaseDefsFromInput(input), 1);
    CommonString failure;
    const auto none = [](const char*) { return false; };
    // With every picture and text name rejected, the exact message names only ID_BUY, the one text
    // key the record sets.
    EXPECT_FALSE(manager.CheckTable(failure, none, none));
    EXPECT_EQ(Str(failure),
              "Data\\addcoins.txt: the purchase inapp_upgrade_points names the text ID_BUY "
              "(buttonText_id), which Lang\\texts.csv does not have");
    // One-letter picture and text names are checked like any other.
    for (const char* key : {"sprite_id", "desc"}) {
        // A record whose one picture or text key has the value x; the check must fail and the
        // message must name " x (" with that key.
        const std::string oneLetter = "purchase = inapp_upgrade_points\n  blackberry_id = b\n  hide_from_list = 1\n  " +
                                      std::string(key) + " = x\nend\n";
        TParseInput letter = ParseInputOf(oneLetter, "addcoins");
        CInAppPurchaseManager single(nullptr);
        ASSERT_EQ(single.ReadInAppPurchaseDefsFromInput(letter), 1);
        CommonString told;
        EXPECT_FALSE(single.CheckTable(told, none, none)) << key;
        EXPECT_NE(Str(told).find(std::string(" x (") + key + ")"), std::string::npos) << Str(told);
    }
}

}  // namespace
