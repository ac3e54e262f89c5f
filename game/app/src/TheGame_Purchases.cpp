// The game object's side of the coin shop: starting a purchase or a restore for a screen, the
// outcome of each exchange (the profile changed through the purchase manager, a banner for every
// outcome), and the social-network like reward. The catalogue also answers the payment glue's
// look-ups from here.
//
// Money is never taken for what the game cannot keep. The order is made here:
// - A purchase is begun only once the player data was saved just before it: while it cannot be
//   (a full disk, a folder that may not be written), the payment service is not asked and the
//   shop says why.
// - The payment service keeps every purchase it took money for until the game finishes it, and
//   hands it again at every start while it is not finished. The game finishes a purchase only
//   once the player data holding what it bought is on the disk; until then, before every save of
//   the player data, it marks the purchase with the fingerprint of the bytes that save writes.
// - A purchase handed again whose mark is the fingerprint of the player data on the disk is
//   there already: it is only finished. Any other is credited (again: what was credited before
//   never reached the disk). So a kill at any step between the credit and the save, or a disk
//   that stays full to the exit, gives the coins once, at the next start at the latest.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/BasicApplicationData.h"
#include "core/Fingerprint.h"
#include "core/SaveOutcome.h"
#include "game/app/TheGame.h"
#include "game/progress/AchievementsManager.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/InAppPurchaseManager.h"
#include "game/progress/UserProfile.h"
#include "game/screens/UpgradesScreen.h"
#include "game/widgets/GameRoot.h"
#include "shell/BbUtil.h"

namespace {

// The banners of the restore outcomes; purchases themselves are reported by the purchase
// manager when it applies them.
struct TRestoreBanner {
    int result;
    int type;
    const char* title;
    const char* text;  // null: a banner with a title only
};
constexpr TRestoreBanner kRestoreBanners[] = {
    {kRestoreError, kAwardPurchaseFailed, "Restore Purchases Error!", nullptr},
    {kRestoreNothingToRestore, kAwardPurchaseFailed, "No Purchases to Restore!", nullptr},
    {kRestoreNoMissingPurchases, kAwardInfo, "There are No Missing", "In-App Purchases on this Device!"},
    {kRestoreCompleted, kAwardInfo, "Restore Transactions", "successfully completed!"},
};

// A paid purchase of a product the catalogue no longer has: the money is kept by the service, the
// purchase handed again at every start.
constexpr const char* kNotSoldTitle = "Purchase Not Delivered Yet!";
constexpr const char* kNotSoldText = "This Item is No Longer Sold!";

// Where a like of the game is made; fictional, as the game has no page of its own.
constexpr const char* kSocialPageUrl = "https://social.cobblebrooks.example/";

constexpr const char* kTemplateFile = "ui_main.txt";
constexpr const char* kWaitDialog = "dlg_InAppWait";

}  // namespace

bool CTheGame::HasPurchaseManager() { return m_pPurchaseManager != nullptr; }

InAppPurchaseDef* CTheGame::FindAppDefBasedOnId(const char* sku) {
    return m_pPurchaseManager != nullptr ? m_pPurchaseManager->FindAppDefBasedOnId(sku) : nullptr;
}

bool CTheGame::IsConsumable(InAppPurchaseDef* item) {
    return m_pPurchaseManager == nullptr || m_pPurchaseManager->IsConsumable(item);
}

// The wait dialog goes up before the request: an answer that comes back within the request takes
// it down again, rather than finding nothing to take down and leaving it over the screen.
void CTheGame::InAppPurchaseCalled(InAppPurchaseDef* item) {
    // Coins that could not be kept are never paid for: the player data must reach the disk first.
    if (m_pPurchaseManager != nullptr && item != nullptr && SaveAppData() != 1) {
        std::fprintf(stderr, "game: the purchase of %s is not begun: the player data cannot be saved (%s)\n",
                     item->entryName.GetDataConst(), LastAppDataSaveError().why.c_str());
        TellPlayerDataNotSaved("Purchase Not Begun!");
        return;
    }
    ShowWaitDialog();
    // Nothing can be asked for: the purchase fails at once, and no answer is waited for.
    if (m_pPurchaseManager == nullptr || item == nullptr) {
        InAppPurchaseFinished(item, kPurchaseError);
        return;
    }
    (void)m_pPurchaseManager->TryToPurchase(item);
}

void CTheGame::InAppPurchasesRestoreCalled() {
    ShowWaitDialog();
    if (m_pPurchaseManager != nullptr) (void)m_pPurchaseManager->TryToRestorePurchases();
}

void CTheGame::InAppPurchasesRestoreFinished() { HideWaitDialog(); }

void CTheGame::InAppPurchaseFinished(InAppPurchaseDef* item, int result) {
    for (const TRestoreBanner& banner : kRestoreBanners) {
        if (banner.result != result) continue;
        HideWaitDialog();
        if (m_pAchievementsManager == nullptr) return;
        if (banner.text != nullptr)
            m_pAchievementsManager->PlaceAwardedMessageToQueue(banner.type, CommonString(banner.title),
                                                               CommonString(banner.text));
        else
            m_pAchievementsManager->PlaceAwardedMessageToQueue(banner.type, CommonString(banner.title));
        return;
    }
    ApplyPurchase(item, result, nullptr);
}

void CTheGame::InAppPurchasePaid(InAppPurchaseDef* item, const TPaidPurchase& paid) {
    // Handed again: when the player data on the disk is the one the purchase was marked with, what
    // it bought is there already.
    std::uint64_t onDisk = 0;
    if (!paid.mark.empty() && m_pAppData != nullptr && m_pAppData->FingerprintOnDisk(onDisk) &&
        paid.mark == FingerprintText(onDisk)) {
        std::fprintf(stderr, "game: purchase %s was delivered before (the player data on the disk holds it)\n",
                     paid.id.c_str());
        HideWaitDialog();
        if (PaymentFinishPurchase(paid.id)) std::erase(m_PaidNotOnDisk, paid.id);
        return;
    }
    // Credited in this run and waiting for its save: not again.
    if (std::find(m_PaidNotOnDisk.begin(), m_PaidNotOnDisk.end(), paid.id) != m_PaidNotOnDisk.end()) {
        HideWaitDialog();
        return;
    }
    ApplyPurchase(item, kPurchaseSuccess, &paid);
}

void CTheGame::InAppPurchasePaidNotSold(const char* sku, const TPaidPurchase& paid) {
    HideWaitDialog();
    std::fprintf(stderr,
                 "game: purchase %s of %s was not delivered: the coin shop no longer sells it; the payment "
                 "service keeps it\n",
                 paid.id.c_str(), sku);
    if (m_pAchievementsManager != nullptr)
        m_pAchievementsManager->PlaceAwardedMessageToQueue(kAwardPurchaseFailed, CommonString(kNotSoldTitle),
                                                           CommonString(kNotSoldText));
}

void CTheGame::ApplyPurchase(InAppPurchaseDef* item, int result, const TPaidPurchase* paid) {
    HideWaitDialog();
    if (m_pPurchaseManager == nullptr) return;
    const EPurchaseCredit credit = m_pPurchaseManager->ApplyPurchaseResult(item, result);
    if (paid != nullptr && credit == EPurchaseCredit::kNothing)
        std::fprintf(stderr, "game: purchase %s was not delivered (no player); the payment service keeps it\n",
                     paid->id.c_str());
    // Finished once the player data holding it is on the disk (SaveAppData).
    else if (paid != nullptr)
        m_PaidNotOnDisk.push_back(paid->id);
    // What was paid for with money is saved at once, not at the next screen's save. A save that
    // fails is told after the purchase's own banner, even when its cause was told before: the
    // player must know that what was paid for is not on the disk yet (it stays credited, the next
    // save points try again, and the payment service hands it again at the next start).
    if (credit != EPurchaseCredit::kNothing && SaveAppData() != 1 && !m_bSaveFailureToldNow)
        TellPlayerDataNotSaved("Purchase Not Saved Yet!");
    if (credit == EPurchaseCredit::kBoostPoints) OnBoostPointsPurchased(item);
}

bool CTheGame::MarkPaidPurchases() {
    if (m_PaidNotOnDisk.empty() || m_pAppData == nullptr) return true;
    std::uint64_t toSave = 0;
    TSaveError failure;
    if (!m_pAppData->FingerprintToSave(toSave))
        failure = SaveFailure(ESaveOutcome::kNoMemory, "the player data could not be put into bytes (no memory)");
    for (const std::string& id : m_PaidNotOnDisk)
        if (failure.IsSaved()) failure = PaymentMarkDelivery(id, FingerprintText(toSave));
    if (failure.IsSaved()) return true;
    // Unmarked, a save that reached the disk could be taken for one that did not: none is made. It
    // fails as a write does, told once per cause while every save point retries it.
    (void)m_pAppData->SaveFailed(this, failure);
    m_AppDataSaveError = m_pAppData->LastSaveError();
    return false;
}

void CTheGame::FinishPaidPurchases() {
    // One the service could not finish stays, marked anew before every later save.
    std::erase_if(m_PaidNotOnDisk, [](const std::string& id) { return PaymentFinishPurchase(id); });
}

void CTheGame::AskForUnfinishedPurchases() {
    // Once a run, when a player is there to receive them and the screen has settled.
    if (m_bAskedForUnfinishedPurchases || m_pPurchaseManager == nullptr || GetCurrentProfile() == nullptr ||
        !IsCurrentScreenSettled())
        return;
    m_bAskedForUnfinishedPurchases = true;
    (void)PaymentAskForUnfinishedPurchases(m_pPurchaseManager->m_bPaymentEventsRequested);
}

void CTheGame::OnBillingResult(int result, CommonString productId) {
    if (result > 0) {
        InAppPurchaseFinished(nullptr, result);
    } else if (result == 0) {
        // A product the catalogue does not know credits nothing; its banner-less finish still
        // takes the wait dialog down.
        InAppPurchaseFinished(FindAppDefBasedOnId(productId.GetDataConst()), kPurchaseSuccess);
    }
}

void CTheGame::LikeOnFacebook(InAppPurchaseDef* item) {
    TUserProfile* profile = GetCurrentProfile();
    if (profile != nullptr && item != nullptr && !profile->m_bLikeRewardGiven) {
        profile->m_nCoins += item->coins;
        profile->m_bLikeRewardGiven = true;
        profile->m_bCoinShopButtonShown = true;
        if (m_pAchievementsManager != nullptr) {
            CommonString text;
            text.Format("%d Coins added!", item->coins);
            m_pAchievementsManager->PlaceAwardedMessageToQueue(kAwardLikeCoins, text);
        }
    }
    (void)OpenLink(kSocialPageUrl);
}

void CTheGame::DeclarePaymentProducts(const std::vector<std::string>& skus) { PaymentDeclareProducts(skus); }

bool CTheGame::RequestPurchase(bool& eventsRequested, const char* sku) {
    return PaymentTryToPurchase(eventsRequested, sku);
}

bool CTheGame::RequestExistingPurchases(bool& eventsRequested) { return PaymentTryToRestorePurchases(eventsRequested); }

bool CTheGame::OpenLink(const char* url) { return BBWeb_OpenURL(url); }

void CTheGame::OnBoostPointsPurchased(InAppPurchaseDef* item) {
    if (m_pUpgradesScreen != nullptr) m_pUpgradesScreen->OnInAppPurchaseBoostPoints();
    // The open screen refreshes its purchase buttons at once.
    if (CXElement* active = GetActiveObjectPtr())
        (void)SendMessage(active, MSG_PURCHASES_CHANGED, XIdParam(item->entryName.GetDataConst()), 0, false);
}

void CTheGame::ShowWaitDialog() {
    XGameRoot* root = AsGameRoot(GetActiveObjectPtr());
    if (root != nullptr && root->FindChildWithWidgetId(kWaitDialog) == nullptr)
        (void)root->DoAction(CommonString(kTemplateFile), CommonString("acn_show_in_app_wait"));
}

void CTheGame::HideWaitDialog() {
    XGameRoot* root = AsGameRoot(GetActiveObjectPtr());
    if (root != nullptr && root->FindChildWithWidgetId(kWaitDialog) != nullptr)
        (void)root->DoAction(CommonString(kTemplateFile), CommonString("acn_hide_in_app_wait"));
}
