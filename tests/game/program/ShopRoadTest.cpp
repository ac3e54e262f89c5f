// The boosts screen and the coin shop in the real program, headless with the real pak, the
// virtual clock and an input script, from player data seeded past the unlocking of the boosts:
// the start menu, the play screen, its boosts button; on the boosts screen the boost-point hint
// is closed, 40 boost points are bought through the payment stand-in with the wait dialog turning
// meanwhile, boosts are bought, undone, bought again, reset and one bought once more; back on the
// play screen its coin counter opens the coin shop and a pack of coins is bought. Each purchase's
// banner rests clear of the screen's title and counters. The run ends with the navigator's exit;
// the saves and a few pixels of the frames dumped on the way are checked.
//
// The screenshots stay in build/<preset>/screens/shop-road/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ProgramRun.h"
#include "RunChecks.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/UserProfile.h"
#include "testsupport/PngRead.h"
#include "testsupport/RunCommand.h"

namespace {

namespace fs = std::filesystem;
using namespace runchecks;

// The player the run starts from: 5 boost points, the second level of extra lives already bought,
// 30 coins; the boosts unlocked (the award the play screen shows the boosts button for) and the
// coin shop offered; every hint seen but the boosts screen's own.
constexpr int kSeedPoints = 5, kSeedLifeLevel = 1, kSeedCoins = 30;
constexpr int kBoostsUnlocked = 17;
enum { kCombo, kLife, kCoinBonus, kRayBomb, kColourBomb, kFireBall };

// Where things stand, in logical pixels of the 320 x 533 screen: the start menu's Play; the play
// screen's boosts button (at the bottom left) and its coin counter (at the top right); on the
// boosts screen the hint's close button, the back button, the buy-more button and, once it is gone,
// undo and reset moved right, the rows' buy buttons, the Yes of the reset question and the
// boost-point offer's Buy; the coin shop's first row's (the pouch's) buy button.
constexpr double kMenuPlay[] = {160, 379};
constexpr double kPlayBoosts[] = {60, 486}, kPlayCoins[] = {260, 22};
constexpr double kHintClose[] = {299, 76}, kBack[] = {26, 24}, kMore[] = {264, 512};
constexpr double kUndo[] = {102, 512}, kReset[] = {210, 512}, kResetYes[] = {226, 326}, kOfferBuy[] = {226, 334};
constexpr double kRowBuyX = 276;
constexpr double RowBuyY(int row) { return 63 + 60 * row + 42; }
constexpr double kPouchBuy[] = {217, 174};

std::string Road() {
    TScript s;
    s.Tap(200, kMenuPlay[0], kMenuPlay[1]);
    s.Dump(262, "01_play_screen.png");
    s.Tap(265, kPlayBoosts[0], kPlayBoosts[1]);
    s.Dump(330, "02_boosts_with_hint.png");
    s.Tap(335, kHintClose[0], kHintClose[1]);
    s.Dump(355, "03_boosts.png");
    s.Tap(360, kMore[0], kMore[1]);
    s.Dump(390, "04_boost_point_offer.png");
    s.Tap(395, kOfferBuy[0], kOfferBuy[1]);
    s.Dump(410, "05_wait_dialog.png");  // the stand-in answers 30 frames after the request
    s.Dump(445, "06_points_bought.png");
    s.Tap(450, kRowBuyX, RowBuyY(kCombo));
    s.Tap(460, kRowBuyX, RowBuyY(kLife));
    s.Tap(470, kRowBuyX, RowBuyY(kRayBomb));
    s.Dump(476, "06b_points_banner.png");  // "40 Boost Points added!" stands
    s.Dump(480, "07_boosts_bought.png");
    s.Tap(485, kUndo[0], kUndo[1]);
    s.Dump(495, "08_undone.png");
    s.Tap(500, kRowBuyX, RowBuyY(kFireBall));
    s.Tap(510, kRowBuyX, RowBuyY(kFireBall));
    s.Tap(520, kReset[0], kReset[1]);
    s.Dump(550, "09_reset_question.png");
    s.Tap(555, kResetYes[0], kResetYes[1]);
    s.Dump(575, "10_reset.png");
    s.Tap(580, kRowBuyX, RowBuyY(kLife));
    s.Dump(590, "11_life_again.png");
    s.Tap(595, kBack[0], kBack[1]);
    s.Dump(650, "12_back_on_the_play_screen.png");
    s.Tap(655, kPlayCoins[0], kPlayCoins[1]);
    s.Dump(700, "13_coin_shop.png");
    s.Tap(705, kPouchBuy[0], kPouchBuy[1]);
    s.Dump(720, "14_wait_for_the_pack.png");
    s.Dump(755, "15_coins_credited.png");
    s.Dump(800, "16_coins_banner.png");  // "150 Coins added!" stands (a coin notice waits 33 frames)
    s.Line(810, "nav exit");
    return s.text;
}

// The colour of the light spokes, as lit on a screen.
bool Bright(const std::vector<int>& p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; }

TEST(ShopRoad, BoostsAndACoinPackBoughtInTheRealProgram) {
    const fs::path shots = fs::path(COBBLE_BINARY_DIR) / "screens" / "shop-road";
    fs::remove_all(shots);
    programrun::WriteSeededPlayer(shots / "saves", [](TUserProfile& ada) {
        ada.m_nBoostPoints = kSeedPoints;
        ada.m_BoostLevels[kLife] = kSeedLifeLevel;
        ada.m_nCoins = kSeedCoins;
        ada.m_AchievementFlags[kBoostsUnlocked] = 1;
        ada.m_bCoinShopButtonShown = true;
        for (bool& seen : ada.m_HintFlags) seen = true;
        ada.m_HintFlags[kHintBoosts] = false;
    });
    if (::testing::Test::HasFatalFailure()) return;
    const fs::path script = shots / "road.script";
    std::ofstream(script) << Road();

    int status = -1;
    const std::string output = programrun::RunHeadless(
        COBBLE_GAME_PATH, shots, shots / "saves",
        "COBBLE_FRAMES=3000 COBBLE_PAY=accept COBBLE_PAY_DELAY=30 COBBLE_SCRIPT='" + script.string() + "'", &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("loading step"), std::string::npos) << output;

    // Logical pixels: the spinner turns about (160, 316); the buy-more button stood at
    // (216..312, 495..529), and reset moves to 162..258 when it goes; titles stand at the top.
    const TPixelCheck checks[] = {
        Logical("01_play_screen.png", 14, 470, 106, 502, ButtonBlue, 400, 1 << 30, "the boosts button"),
        Logical("03_boosts.png", 110, 8, 210, 40, TitleYellow, 300, 1 << 30, "\"Boosts\""),
        Logical("03_boosts.png", 262, 497, 310, 527, ButtonBlue, 400, 1 << 30, "the buy-more button"),
        Logical("04_boost_point_offer.png", 60, 170, 260, 200, TitleYellow, 300, 1 << 30, "\"Boost points\""),
        Logical("05_wait_dialog.png", 130, 286, 190, 346, Bright, 300, 1 << 30, "the spinner's spokes"),
        Logical("06_points_bought.png", 262, 497, 310, 527, ButtonBlue, 0, 100, "the buy-more button gone"),
        Logical("12_back_on_the_play_screen.png", 14, 470, 106, 502, ButtonBlue, 400, 1 << 30, "the boosts button"),
        Logical("13_coin_shop.png", 90, 8, 230, 44, TitleYellow, 300, 1 << 30, "\"Coin Shop\""),
        Logical("13_coin_shop.png", 130, 160, 300, 190, Teal, 1000, 1 << 30, "the pouch's buy button"),
        Logical("14_wait_for_the_pack.png", 130, 286, 190, 346, Bright, 300, 1 << 30, "the spinner over the shop"),
        // The purchases' banners rest clear of the titles and the counters: on the boosts screen
        // in the room between the rows (which end at 423) and the buttons (from 495), in the
        // coin shop, whose list runs to the foot, at the foot.
        Logical("06b_points_banner.png", 20, 425, 300, 493, BannerWood, 15000, 1 << 30, "the banner over the grass"),
        Logical("16_coins_banner.png", 20, 487, 300, 531, BannerWood, 15000, 1 << 30, "the banner at the foot"),
    };
    ExpectPixels(shots, checks, 768, 1280, output);

    // The wait dialog gone once each answer came: the screen it dimmed is bright again.
    const auto brightness = [&](const char* dump, int x0, int y0, int x1, int y1) {
        const TPngPixels png = ReadPngFile((shots / dump).string());
        EXPECT_TRUE(png.ok) << dump;
        long sum = 0;
        for (int y = D(y0); png.ok && y < D(y1); ++y)
            for (int x = D(x0); x < D(x1); ++x) sum += png.At(x, y)[0] + png.At(x, y)[1] + png.At(x, y)[2];
        return sum;
    };
    EXPECT_GT(brightness("06_points_bought.png", 0, 440, 60, 480),
              2 * brightness("05_wait_dialog.png", 0, 440, 60, 480));
    EXPECT_GT(brightness("15_coins_credited.png", 120, 150, 300, 195),
              2 * brightness("14_wait_for_the_pack.png", 120, 150, 300, 195));
    // What lies above the banners as it was without them: the boosts screen's title (its rows
    // pulse as boosts are bought), the whole coin shop above the foot.
    const auto changed = [&](const char* before, const char* after, int x0, int y0, int x1, int y1) {
        const TPngPixels a = ReadPngFile((shots / before).string()), b = ReadPngFile((shots / after).string());
        EXPECT_TRUE(a.ok && b.ok) << before << ", " << after;
        int n = 0;
        for (int y = D(y0); a.ok && b.ok && y < D(y1); ++y)
            for (int x = D(x0); x < D(x1); ++x)
                for (int k = 0; k < 3; ++k)
                    if (std::abs(a.At(x, y)[k] - b.At(x, y)[k]) > 24) {
                        ++n;
                        break;
                    }
        return n;
    };
    EXPECT_LT(changed("03_boosts.png", "06b_points_banner.png", 48, 0, 240, 48), 50) << "the boosts' title";
    // The boost-point hint leaves the title clear: its arrow stands under the counter.
    EXPECT_LT(changed("03_boosts.png", "02_boosts_with_hint.png", 48, 0, 240, 48), 50) << "the title under the hint";
    EXPECT_LT(changed("15_coins_credited.png", "16_coins_banner.png", 0, 0, 320, 480), 200)
        << "the coin shop above the banner";
    // The boost-point hint over the rows on the first visit, darker than the rows it covers,
    // and gone once closed.
    EXPECT_GT(brightness("03_boosts.png", 40, 150, 60, 200),
              2 * brightness("02_boosts_with_hint.png", 40, 150, 60, 200));
    EXPECT_LT(brightness("03_boosts.png", 0, 280, 30, 320),
              brightness("02_boosts_with_hint.png", 0, 280, 30, 320) * 11 / 10)
        << "the hint's panel alone is dark";

    // The exit saved the player. Boost points, with the costs of the levels bought: 5 + 40 for
    // the pack; combo 1, lives 2 and ray bomb 1 (1 + 2 + 1) undone; fire ball 1 and 2 (1 + 2)
    // bought, then the reset refunds them and the seeded lives level 1 (3 + 1): 45 + 1 = 46; lives
    // level 1 bought again for 1: 45. Coins: 30 and the pouch's 150. The hint closed for good.
    CApplicationData data;
    ReadSavedPlayerData(shots / "saves", data);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(data.m_Profiles.count, 1);
    const TUserProfile& ada = *data.m_Profiles.data[0];
    EXPECT_EQ(ada.GetName(), "Ada");
    EXPECT_EQ(ada.m_nBoostPoints, 45);
    const int levels[kBoostCount] = {0, 1, 0, 0, 0, 0};
    for (int type = 0; type < kBoostCount; ++type) EXPECT_EQ(ada.m_BoostLevels[type], levels[type]) << type;
    EXPECT_EQ(ada.m_nCoins, 180);
    EXPECT_TRUE(ada.IsAchievementAwarded(kBoostsUnlocked));
    EXPECT_TRUE(ada.m_HintFlags[kHintBoosts]);
}

// Seeds saves with a player of kSeedCoins who has seen every hint and the coin shop's button, and
// starts a script that opens the coin shop from the play screen and buys the pouch (frame 315).
TScript SeededPlayerBuysThePouch(const fs::path& saves) {
    programrun::WriteSeededPlayer(saves, [](TUserProfile& ada) {
        ada.m_nCoins = kSeedCoins;
        ada.m_bCoinShopButtonShown = true;
        for (bool& seen : ada.m_HintFlags) seen = true;
    });
    TScript s;
    s.Tap(200, kMenuPlay[0], kMenuPlay[1]);
    s.Tap(265, kPlayCoins[0], kPlayCoins[1]);
    s.Tap(315, kPouchBuy[0], kPouchBuy[1]);
    return s;
}

// The coins each version of the player data kept in `kept` holds, in the order they were put in
// place (the fault shim names them "<operation number>-global.opt").
std::vector<int> CoinsOfEachVersion(const fs::path& kept) {
    std::vector<std::pair<long, fs::path>> versions;
    for (const auto& entry : fs::directory_iterator(kept)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with("-global.opt")) versions.emplace_back(std::stol(name), entry.path());
    }
    std::sort(versions.begin(), versions.end());
    std::vector<int> coins;
    for (const auto& [n, path] : versions) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CApplicationData data;
        coins.push_back(data.ReadAppDataFromBytes(bytes, "kept") == 1 && data.m_Profiles.count > 0
                            ? data.m_Profiles.data[0]->m_nCoins
                            : -1);
    }
    return coins;
}

// A pouch of coins bought as the player data stops being written (the disk full once the purchase
// began: its writes fail so for a while). The coins stay credited in the running game; the failure is told in the game,
// once for its cause, in a banner after the coins' own; every screen change tries again, and once
// the disk takes the file the coins are on it while the game still runs, which says so too. The
// picture of each banner stays in build/<preset>/screens/shop-road-not-saved/. (Another reason,
// a folder that cannot be written, takes the same road with other words: the cause of each
// reason and its words are the purchase tests', and the save-fault sweep runs the program with
// each.)
TEST(ShopRoad, ACoinPackWhosePlayerDataCannotBeSavedIsToldRetriedAndKept) {
    const struct {
        const char* kind;
        const char* reason;  // the system's words, on stderr
    } faults[] = {{"ENOSPC", "No space left on device"}};
    for (const auto& [kind, reason] : faults) {
        SCOPED_TRACE(kind);
        const fs::path shots = fs::path(COBBLE_BINARY_DIR) / "screens" / "shop-road-not-saved" / kind;
        fs::remove_all(shots);
        fs::create_directories(shots / "kept");
        TScript s = SeededPlayerBuysThePouch(shots / "saves");
        if (::testing::Test::HasFatalFailure()) return;
        s.Dump(400, "01_coins_banner.png");
        s.Dump(540, "02_not_saved_banner.png");
        s.Line(640, "key back");  // the shop closes
        s.Line(680, "key back");  // the play screen goes: the menu
        s.Tap(760, kMenuPlay[0], kMenuPlay[1]);
        s.Line(840, "key back");
        s.Tap(920, kMenuPlay[0], kMenuPlay[1]);
        s.Line(1100, "nav exit");
        const fs::path script = shots / "road.script";
        std::ofstream(script) << s.text;
        int status = -1;
        const fs::path saves = shots / "saves";
        const std::string output = programrun::RunHeadless(
            COBBLE_GAME_PATH, shots, saves,
            programrun::FaultShimEnv(saves) + " COBBLE_FAULT_MATCH='fwrite " + (saves / "global.opt.tmp").string() +
                "' COBBLE_FAULT_SKIP=2 COBBLE_FAULT_TIMES=2 COBBLE_FAULT_KIND=" + kind + " COBBLE_FAULT_KEEP='" +
                (shots / "kept").string() +
                "' COBBLE_FRAMES=3000 COBBLE_PAY=accept COBBLE_PAY_DELAY=30 COBBLE_SCRIPT='" + script.string() + "'",
            &status);
        EXPECT_EQ(status, 0) << output;
        // The menu's save and the one before the purchase began passed; the pouch's save and the
        // next screen change's failed with the reason, told once since the second failed for the
        // same one; the one after that kept the file.
        const std::string failed = (saves / "global.opt").string() + ": could not be saved: writing " +
                                   (saves / "global.opt.tmp").string() + " failed (" + reason + ")";
        std::size_t told = 0;
        for (std::size_t at = output.find(failed); at != std::string::npos; at = output.find(failed, at + 1)) ++told;
        EXPECT_EQ(told, 1u) << output;
        EXPECT_NE(output.find((saves / "global.opt").string() + ": saved again"), std::string::npos) << output;
        // The coins' banner, then the one on the save, each at the coin shop's foot.
        const TPixelCheck checks[] = {
            Logical("01_coins_banner.png", 20, 487, 300, 531, BannerWood, 15000, 1 << 30, "the coins' banner"),
            Logical("02_not_saved_banner.png", 20, 487, 300, 531, BannerWood, 15000, 1 << 30, "the save's banner"),
        };
        ExpectPixels(shots, checks, 768, 1280, output);
        // Each version of the player data put in place: the menu's and the purchase's first (30
        // coins), the one a screen change kept once the disk took it (the pouch's 150 with them),
        // and at least the exit's.
        const std::vector<int> coins = CoinsOfEachVersion(shots / "kept");
        ASSERT_GE(coins.size(), 4u);
        EXPECT_EQ(coins[0], kSeedCoins);
        EXPECT_EQ(coins[1], kSeedCoins);
        for (std::size_t i = 2; i < coins.size(); ++i) EXPECT_EQ(coins[i], kSeedCoins + 150) << "version " << i;
    }
}

// The lines of a text file; none when it is missing.
std::vector<std::string> FileLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The coins of the one player a run left in saves; -1 when they cannot be read.
int SavedCoins(const fs::path& saves) {
    CApplicationData data;
    ReadSavedPlayerData(saves, data);
    return data.m_Profiles.count == 1 ? data.m_Profiles.data[0]->m_nCoins : -1;
}

// In the real program, with the payment stand-in's book beside the save folder: a pouch bought in a
// run that exits before the store answers is credited at the next start as the pouch (150 coins)
// and finished. A purchase in the book of a product the pak does not sell is told at every start,
// credits nothing and stays in the book as it was.
TEST(ShopRoad, APurchaseAnsweredAfterTheExitIsCreditedAsThePackBoughtAndOneNotSoldIsKept) {
    const fs::path shots = fs::path(COBBLE_BINARY_DIR) / "screens" / "shop-road-book";
    fs::remove_all(shots);
    const fs::path saves = shots / "saves";
    // The stand-in's book: the save folder's path with ".payments" added.
    const fs::path book = shots / "saves.payments";
    TScript s = SeededPlayerBuysThePouch(saves);
    if (::testing::Test::HasFatalFailure()) return;
    s.Line(320, "nav exit");
    const fs::path script = shots / "buy.script";
    std::ofstream(script) << s.text;
    int status = -1;
    // The store answers long after the exit.
    std::string output = programrun::RunHeadless(
        COBBLE_GAME_PATH, shots, saves,
        "COBBLE_FRAMES=3000 COBBLE_PAY=accept COBBLE_PAY_DELAY=100000 COBBLE_SCRIPT='" + script.string() + "'",
        &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("payment: purchase P1 of cobblebrooks_coins_150 paid"), std::string::npos) << output;
    EXPECT_EQ(SavedCoins(saves), kSeedCoins) << output;
    EXPECT_EQ(FileLines(book), (std::vector<std::string>{"cobblebrooks payment stand-in book 1",
                                                         "purchase P1 cobblebrooks_coins_150 -"}));

    output = programrun::RunHeadless(COBBLE_GAME_PATH, shots, saves, "COBBLE_FRAMES=300", &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(SavedCoins(saves), kSeedCoins + 150) << output;
    EXPECT_FALSE(fs::exists(book)) << "finished: " << output;

    // A product the pak does not sell (its packs are of 150, 500, 1500 and 5000 coins).
    const std::vector<std::string> kept = {"cobblebrooks payment stand-in book 1",
                                           "purchase P4 cobblebrooks_coins_250 -"};
    {
        std::ofstream out(book);
        for (const std::string& line : kept) out << line << "\n";
    }
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        // Pictures of the start to look at, as the banner comes.
        TScript shot;
        for (const int frame : {200, 240, 280}) {
            const std::string name = "not_sold_" + std::to_string(start) + "_" + std::to_string(frame) + ".png";
            shot.Dump(frame, name.c_str());
        }
        const fs::path shotScript = shots / "shot.script";
        std::ofstream(shotScript) << shot.text;
        output = programrun::RunHeadless(COBBLE_GAME_PATH, shots, saves,
                                         "COBBLE_FRAMES=300 COBBLE_SCRIPT='" + shotScript.string() + "'", &status);
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find("game: purchase P4 of cobblebrooks_coins_250 was not delivered: the coin shop no "
                              "longer sells it; the payment service keeps it\n"),
                  std::string::npos)
            << output;
        EXPECT_EQ(SavedCoins(saves), kSeedCoins + 150) << "nothing credited";
        EXPECT_EQ(FileLines(book), kept) << "kept in the book as it was";
        // Its banner stands over the start menu, above Play.
        const std::string last = "not_sold_" + std::to_string(start) + "_280.png";
        const TPixelCheck checks[] = {
            Logical(last.c_str(), 30, 312, 290, 336, BannerWood, 15000, 1 << 30, "the banner"),
        };
        ExpectPixels(shots, checks, 768, 1280, output);
    }
}

}  // namespace
