// The platform half of the coin shop: starting a purchase or a restore, and turning the payment
// service's answers into InAppPurchaseFinished calls on the game object. Answers are matched to
// shop items by SKU only. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/SaveOutcome.h"

struct bps_event_t;
struct InAppPurchaseDef;  // a coin-shop catalogue entry (player data)

// Results handed to InAppPurchaseFinished.
enum : int {
    kPurchaseSuccess = 0,
    kPurchaseCancelled = 1,
    kPurchaseError = 2,
    kRestoreError = 3,
    kRestoreNothingToRestore = 4,
    kRestoreNoMissingPurchases = 5,
    kRestoreCompleted = 6,
};

// What the game object offers the payment glue. The game object implements it beside
// CGameBase; a game object without it hears no payment answers.
class IInAppPurchaseEvents {
public:
    virtual ~IInAppPurchaseEvents() = default;
    // False while the game has no purchase manager: answers are then dropped.
    virtual bool HasPurchaseManager() = 0;
    // The first catalogue entry whose SKU equals sku exactly; null when none (an empty SKU
    // matches nothing).
    virtual InAppPurchaseDef* FindAppDefBasedOnId(const char* sku) = 0;
    // A consumable item is used up when it is granted (a coin pack): a restore never grants it
    // again, since the player already has what it gave.
    virtual bool IsConsumable(InAppPurchaseDef* item) = 0;
    // item may be null (restore outcomes).
    virtual void InAppPurchaseFinished(InAppPurchaseDef* item, int result) = 0;
    // A purchase the service took the money for, under its id, with the mark the game last gave
    // it (empty when none); the service keeps it, and hands it again at every start, until the
    // game finishes it (PaymentFinishPurchase). Here: a success like any other.
    struct TPaidPurchase {
        std::string id;
        std::string mark;
    };
    virtual void InAppPurchasePaid(InAppPurchaseDef* item, const TPaidPurchase& paid) {
        (void)paid;
        InAppPurchaseFinished(item, kPurchaseSuccess);
    }
    // A purchase the service took the money for whose SKU no catalogue entry has (the shop no
    // longer sells it): nothing can be delivered, so the game must not finish it; the service keeps
    // it and hands it again at every start. The game tells the player.
    virtual void InAppPurchasePaidNotSold(const char* sku, const TPaidPurchase& paid) = 0;
};

// Translations of the service's error ids.
int TranslatePurchaseErrorId(int errorId);
int TranslateExistingPurchasesErrorId(int errorId);

// The purchase manager's TryToPurchase / TryToRestorePurchases: on first use asks for the
// payment events (eventsRequested remembers it; on failure nothing is requested), then sends
// the request. The request id is dropped. False when no request went out, so no answer will
// come: the caller finishes the exchange itself.
[[nodiscard]] bool PaymentTryToPurchase(bool& eventsRequested, const char* sku);
[[nodiscard]] bool PaymentTryToRestorePurchases(bool& eventsRequested);
// Asks for the payment events unless eventsRequested says they were: the service then hands again
// every purchase it took money for that the game did not finish. False when they cannot be had.
[[nodiscard]] bool PaymentAskForUnfinishedPurchases(bool& eventsRequested);
// The game's mark on a paid purchase not finished yet: a failure (told on stderr) when the service
// could not note it, with the outcome of its cause as a save of the game tells it (no memory, a
// full disk, a folder not writable, any other failure).
[[nodiscard]] TSaveError PaymentMarkDelivery(const std::string& purchaseId, const std::string& mark);
// Its finish once what it bought is on the disk: false (told on stderr) when the service could not
// note it.
[[nodiscard]] bool PaymentFinishPurchase(const std::string& purchaseId);

// Tells the payment service the catalogue's products by SKU (empty SKUs left out). The store of
// a device knows them already; the stand-in of this platform sells only these.
void PaymentDeclareProducts(const std::vector<std::string>& skus);

// A payment-service answer from the event loop.
void handlePaymentEvent(bps_event_t* event);
