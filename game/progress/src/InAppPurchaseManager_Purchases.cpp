// The platform half of the purchases and what a purchase's outcome does to the current profile.
#include <string>
#include <vector>

#include "app/GameBase.h"
#include "game/progress/AchievementsManager.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/InAppPurchaseManager.h"
#include "game/progress/ProgressHost.h"
#include "game/progress/UserProfile.h"
#include "render/DrawingHelpers.h"
#include "shell/PaymentGlue.h"

namespace {

// Achievement index awarded the first time the upgrade-points product is bought successfully;
// ApplyPurchaseResult awards it only while the profile does not have it yet.
constexpr int kBoostsUnlockedAchievement = 17;

}  // namespace

// The payment stand-in sells what the catalogue offers, so the two cannot drift apart.
bool CInAppPurchaseManager::PostConstruct_OS_Specific() {
    // Defs that are null or have an empty blackberry_id are skipped. The host is given the list
    // even when it is empty, and the method reports success even with no host.
    std::vector<std::string> skus;
    for (int i = 0; i < m_Defs.count; ++i)
        if (const InAppPurchaseDef* def = m_Defs.data[i]; def != nullptr && def->blackberry_id.Length() > 0)
            skus.emplace_back(def->blackberry_id.GetDataConst());
    if (m_pHost != nullptr) m_pHost->DeclarePaymentProducts(skus);
    return true;
}

// Emptying the queue means no queued outcome can be delivered by RunProcess after this point.
void CInAppPurchaseManager::Destroy_OS_Specific() { m_PendingFinishes.count = 0; }

// A null def fails at once and queues nothing. When the host is missing or refuses the request, an
// error outcome is queued instead, so the caller still gets InAppPurchaseFinished on a later
// RunProcess.
bool CInAppPurchaseManager::TryToPurchase(InAppPurchaseDef* def) {
    if (def == nullptr) return false;
    if (m_pHost != nullptr && m_pHost->RequestPurchase(m_bPaymentEventsRequested, def->blackberry_id.GetDataConst()))
        return true;
    (void)m_PendingFinishes.Add({def, kPurchaseError});
    return false;
}

// Mirrors TryToPurchase: a missing or refusing host queues a kRestoreError outcome with no def
// attached.
bool CInAppPurchaseManager::TryToRestorePurchases() {
    if (m_pHost != nullptr && m_pHost->RequestExistingPurchases(m_bPaymentEventsRequested)) return true;
    (void)m_PendingFinishes.Add({nullptr, kRestoreError});
    return false;
}

// One outcome per call, oldest first. With no host the queue is kept as it is and waits for a
// later call.
void CInAppPurchaseManager::RunProcess() {
    // Delivered a frame after the request, as any answer is: by then the caller has put up its
    // wait dialog, which the finish takes down again.
    if (m_PendingFinishes.count == 0 || m_pHost == nullptr) return;
    const TPendingFinish finish = m_PendingFinishes.data[0];
    // The entry is copied and removed before the callback, so an outcome queued from inside the
    // callback waits for the next call.
    m_PendingFinishes.RemoveAt(0);
    m_pHost->InAppPurchaseFinished(finish.def, finish.result);
}

// Does nothing when there is no host or no achievements manager, so the banner is simply lost.
void CInAppPurchaseManager::QueueBanner(int type, const CommonString& title) {
    if (CAchievementsManager* achievements = m_pHost != nullptr ? m_pHost->GetAchievementsManager() : nullptr)
        achievements->PlaceAwardedMessageToQueue(type, title);
}

// Needs both the upgrade-points def and a current profile. Without either, nothing is credited and
// no banner is queued.
bool CInAppPurchaseManager::CreditUpgradePoints() {
    TUserProfile* profile = CurrentProfileOf(m_pGame);
    if (m_pUpgradePointsDef == nullptr || profile == nullptr) return false;
    profile->m_nBoostPoints += kBoostPointsPerPurchase;
    CommonString text;
    text.Format("%d Boost Points added!", kBoostPointsPerPurchase);
    QueueBanner(kAwardBoostPoints, text);
    return true;
}

// Cancel and error show their banner even with no profile. Any other non-success result, a null
// def or a missing profile credits nothing and shows nothing. The upgrade-points def gives boost
// points; every other def gives its coins.
EPurchaseCredit CInAppPurchaseManager::ApplyPurchaseResult(InAppPurchaseDef* def, int result) {
    if (result == kPurchaseCancelled || result == kPurchaseError) {
        QueueBanner(kAwardPurchaseFailed, CommonString(result == kPurchaseCancelled ? "In-App Purchase Cancelled!"
                                                                                    : "In-App Purchase Error!"));
        return EPurchaseCredit::kNothing;
    }
    TUserProfile* profile = CurrentProfileOf(m_pGame);
    if (result != kPurchaseSuccess || def == nullptr || profile == nullptr) return EPurchaseCredit::kNothing;
    if (def == m_pUpgradePointsDef) {
        CAchievementsManager* achievements = m_pHost != nullptr ? m_pHost->GetAchievementsManager() : nullptr;
        if (achievements != nullptr && !profile->IsAchievementAwarded(kBoostsUnlockedAchievement))
            achievements->AwardAchievement(kBoostsUnlockedAchievement);
        // The achievement is awarded before the points are credited, so it is given even if the
        // crediting then fails.
        return CreditUpgradePoints() ? EPurchaseCredit::kBoostPoints : EPurchaseCredit::kNothing;
    }
    profile->m_nCoins += def->coins;
    // The banner text is FormatWithCommas of the def's coins followed by " Coins added!".
    QueueBanner(kAwardCoins, FormatWithCommas(def->coins) + CommonString(" Coins added!"));
    return EPurchaseCredit::kCoins;
}
