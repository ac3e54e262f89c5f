// What progression (player data, achievements and their banner, purchases) asks of the game object
// that owns it, beyond what every CGameBase serves (files and paks, localisation, sprite sets,
// sounds, the rotator, the player data). The game object implements it; a manager finds it behind
// the CGameBase it was given (ProgressHostOf), so a test hands in a stand-in of its own. What
// progression raises upward (a purchase's outcome) goes through here too: it never names a screen.
// The payment service is reached through here as well: the program's payment glue lives in the
// shell, above the game's areas, and only the game object links it.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/CommonString.h"
#include "game/progress/GameFonts.h"

class CAchievementsManager;
class CAwardManager;
class CBitmapFontText;
class CGameBase;
class IRunningRound;
struct InAppPurchaseDef;

class IProgressHost {
public:
    // The yard a new profile starts in: the farm's first; empty while the farm has none.
    virtual CommonString GetFirstYardName() = 0;
    // The round of the marble game running now (the tutorial's too), or null outside a round.
    virtual IRunningRound* GetRunningRound() = 0;
    // Whether the current screen is settled (not fading in or out): banners are shown only then.
    virtual bool IsCurrentScreenSettled() = 0;
    // Where a notice `width` x `height` pixels (the award banner) rests on the current screen:
    // its top, in pixels, in a band that covers nothing the player reads.
    virtual int GetNoticeTop(int width, int height) = 0;
    // The achievements with their award queue; null before the loader has made them.
    virtual CAchievementsManager* GetAchievementsManager() = 0;
    // The award banner the queue shows its messages on; null before the loader has made it.
    virtual CAwardManager* GetAwardManager() = 0;
    // A font of the game's own drawing; null until the loader has loaded the fonts.
    virtual CBitmapFontText* GetGameFont(EGameFont font) = 0;
    // The outcome of a purchase (results in shell/PaymentGlue.h), raised by the purchase manager a
    // frame after the platform answered: the game object applies it and tells the screens.
    virtual void InAppPurchaseFinished(InAppPurchaseDef* item, int result) = 0;
    // The payment service: tells it the catalogue's SKUs; sends a purchase of sku, or a request
    // for the purchases made before, first asking for the service's events unless
    // eventsRequested says they were (it is set once they are). A request returns false when it
    // did not go out, so no answer will come.
    virtual void DeclarePaymentProducts(const std::vector<std::string>& skus) = 0;
    virtual bool RequestPurchase(bool& eventsRequested, const char* sku) = 0;
    virtual bool RequestExistingPurchases(bool& eventsRequested) = 0;

protected:
    ~IProgressHost() = default;
};

// The progression host behind a game object: null for null or for a game that is not one.
IProgressHost* ProgressHostOf(CGameBase* game);
// That font of the game's own drawing behind a game object: null where ProgressHostOf is, or
// before the fonts are loaded.
CBitmapFontText* GameFontOf(CGameBase* game, EGameFont font);
