// The purchase manager reaches the payment service only through its host (IProgressHost): the
// area below the game object never calls the program's payment glue itself. Here the host is the
// progression stand-in, which notes what it is asked and sends no request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Parser.h"
#include "game/progress/InAppPurchaseManager.h"
#include "shell/PaymentGlue.h"
#include "testsupport/FakeProgressGame.h"

namespace {

// Three entries, the second without a SKU, and the boosts' entry last.
constexpr const char kCatalogue[] =
    "purchase = pouch\n blackberry_id = sku_pouch\n coins = 2500\nend\n"
    "purchase = no_sku\n coins = 5\nend\n"
    "purchase = inapp_upgrade_points\n blackberry_id = sku_boost\nend\n";

class PurchaseHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = new CInAppPurchaseManager(&game);
        TParseInput input = ParseInputOf(std::span<const char>(kCatalogue, sizeof kCatalogue - 1), "addcoins.txt");
        ASSERT_EQ(manager->ReadInAppPurchaseDefsFromInput(input), 1);
        ASSERT_EQ(manager->GetNumDefs(), 3);
    }
    void TearDown() override { delete manager; }

    CFakeProgressGame game;
    CInAppPurchaseManager* manager = nullptr;
};

TEST_F(PurchaseHostTest, TheCatalogueSKUsAreDeclaredToTheHostInFileOrder) {
    EXPECT_TRUE(manager->PostConstruct_OS_Specific());
    EXPECT_EQ(game.m_DeclaredSkus, (std::vector<std::string>{"sku_pouch", "sku_boost"})) << "an empty SKU is left out";
}

// A request the host does not send is finished by the manager on its next frame, as an error of
// its kind, and reaches the host as that outcome; nothing is finished before that frame.
TEST_F(PurchaseHostTest, ARequestTheHostDoesNotSendFinishesAsAnErrorOnTheNextFrame) {
    struct TCase {
        const char* entry;  // null: the purchases made before
        const char* request;
        int result;
    };
    const TCase cases[] = {{"pouch", "sku_pouch", kPurchaseError},
                           {"inapp_upgrade_points", "sku_boost", kPurchaseError},
                           {nullptr, "(existing purchases)", kRestoreError}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.request);
        game.m_Requests.clear();
        game.m_nLastPurchaseResult = -1;
        game.m_pLastPurchase = nullptr;
        InAppPurchaseDef* def = c.entry != nullptr ? manager->GetInAppPurchaseDef(c.entry) : nullptr;
        if (c.entry != nullptr) {
            ASSERT_NE(def, nullptr);
            EXPECT_FALSE(manager->TryToPurchase(def));
        } else {
            EXPECT_FALSE(manager->TryToRestorePurchases());
        }
        EXPECT_EQ(game.m_Requests, std::vector<std::string>{c.request});
        EXPECT_EQ(game.m_nLastPurchaseResult, -1) << "not before the next frame";
        manager->RunProcess();
        EXPECT_EQ(game.m_nLastPurchaseResult, c.result);
        EXPECT_EQ(game.m_pLastPurchase, def);
    }
}

// No entry, nothing to buy: nothing goes to the host and nothing is finished.
TEST_F(PurchaseHostTest, APurchaseOfNoEntryAsksNothingAndFinishesNothing) {
    EXPECT_FALSE(manager->TryToPurchase(nullptr));
    EXPECT_TRUE(game.m_Requests.empty());
    manager->RunProcess();
    EXPECT_EQ(game.m_nLastPurchaseResult, -1);
}

}  // namespace
