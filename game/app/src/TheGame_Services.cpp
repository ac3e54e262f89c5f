// Services the screens share: the experience rank curve (its body in
// game/progress/ExperienceRanks.h), the advertising publisher id and the small hooks of the
// engine object that the game answers itself.
#include <string>

#include "game/app/TheGame.h"
#include "game/farm/FarmWindow.h"
#include "game/gameplay/GameplaySurvival.h"
#include "game/gameplay/GameplayTutorial.h"
#include "game/news/AdsEngine.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/ExperienceRanks.h"
#include "game/progress/UserProfile.h"
#include "game/screens/AboutScreen.h"
#include "game/screens/AchScreen.h"
#include "game/screens/FarmShopScreen.h"
#include "game/screens/LeadersScreen.h"
#include "game/screens/PlayScreen.h"
#include "game/screens/QuestsScreen.h"
#include "game/screens/RoundStatsDialog.h"
#include "game/screens/StartMenu.h"
#include "game/screens/UpgradesScreen.h"
#include "game/widgets/BackKeySight.h"
#include "game/widgets/GameRoot.h"
#include "game/widgets/ScoreValue.h"
#include "game/widgets/TiledBGTutorial.h"
#include "render/DibBitmap.h"

int CTheGame::getXPdeltaForTheRank(int rank) { return XPDeltaForRank(rank); }

long long CTheGame::GetXP_Rank2Points(int rank) { return XPRankToPoints(rank); }

int CTheGame::GetXP_Points2Rank(unsigned int points) { return XPPointsToRank(points); }

CommonString CTheGame::GetPublisherIdForAd() {
    return CommonString(GetCurrentResolutionId() == 22 ? "7e3b90c4d2f16c9" : "7e3b90c4d2f1a58");
}

int CTheGame::MapKeyToGameCode(int /*key*/) { return -1; }

// A report that did not reach the service is remembered in the profile, to be sent again later.
void CTheGame::GC_NotifyScoreReport(bool ok) {
    if (TUserProfile* profile = GetCurrentProfile(); profile != nullptr && !ok) profile->m_bScoresToSync = true;
}

void CTheGame::GC_NotifyAchievementReport(bool ok) {
    if (TUserProfile* profile = GetCurrentProfile(); profile != nullptr && !ok) profile->m_bAchievementsToSync = true;
}

int CTheGame::CreateNewUserProfile() {
    CApplicationData* data = GetAppData();
    if (data == nullptr) return -1;
    const int index = data->AddUserProfile();
    return index < 0 ? -1 : index;
}

// There is no mute icon in this game.
namespace {

// The counters' anchor: the right end of the number, and the icon's middle.
constexpr int kCounterRightMargin = 10;
constexpr float kCounterY = 22.0f;

// One of the profile's counters at the top right of the back buffer; 0 without a profile.
FIXED_FLOAT_16 DrawTopRightCounter(CTheGame* game, CSpriteSet* icon, int TUserProfile::*field, int a, float scale) {
    const TUserProfile* profile = game->GetCurrentProfile();
    IDibBitmap* back = game->Screen().m_pBackBuffer;
    if (profile == nullptr || back == nullptr) return 0;
    return DrawScoreValue(game, icon, true, static_cast<float>(back->m_Width - kCounterRightMargin), kCounterY, scale,
                          CommonString(), profile->*field, a, 255, 255, 255, true, true);
}

}  // namespace

FIXED_FLOAT_16 CTheGame::DrawNumCoins(int a, float scale) {
    return DrawTopRightCounter(this, m_pHudCoinSet, &TUserProfile::m_nCoins, a, scale);
}

FIXED_FLOAT_16 CTheGame::DrawNumUpgradePoints(int a) {
    return DrawTopRightCounter(this, m_pHudXPSet, &TUserProfile::m_nBoostPoints, a, 1.0f);
}

void CTheGame::DrawMuteIcon() {}
int CTheGame::NotifyPointerEventMuteIcon(int /*x*/, int /*y*/, int /*type*/) { return 0; }

void CTheGame::OnAdReceived(bool received) {
    if (m_pAdsEngine != nullptr) m_pAdsEngine->OnAdReceived(received);
}

namespace {

// The screen a row of the back key is about, the button the back key presses on it, and the
// first-run hint it shows (null: none), which closes before the screen goes.
struct TBackKeyRow {
    XGameRoot* screen;
    const char* button;
    CFocusedTutorial* hint;
};

int Press(CXElement* receiver, CXElement* sender, const char* button) {
    if (receiver != nullptr && button != nullptr) (void)receiver->OnMessage(sender, XMSG_CLICK, XIdParam(button), 0);
    return 1;
}

// The button of the name entry's keyboard that a typed key stands for; null for other keys.
// Letters are pressed on their key whatever their case: the entry decides the case by its shift.
const char* NameEntryButtonOf(int code, std::string& id) {
    if (code == '\b') return "btn_BkSpace";
    if (code == '\r') return "btn_NameOk";
    if (code == ' ') return "btn_Space";
    if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')) {
        id = std::string("btn_") + static_cast<char>(code >= 'a' ? code - 'a' + 'A' : code);
        return id.c_str();
    }
    return nullptr;
}

}  // namespace

int CTheGame::OnTypedKey(int code) {
    std::string id;
    const char* button = NameEntryButtonOf(code, id);
    if (button == nullptr) return 0;
    XWidget* entry = m_pStartMenu != nullptr ? m_pStartMenu->FindChildWithWidgetId("dlg_EnterName") : nullptr;
    // Typed elsewhere, or while the entry comes or goes (its buttons take no finger then): nothing.
    if (entry == nullptr || entry->IsFadingThisOrParentNow()) return 1;
    if (code == '\r') {
        // OK shows only for a usable name; a finger cannot press it otherwise.
        XWidget* ok = entry->FindChildWithWidgetId("btn_NameOk");
        if (ok == nullptr || !ok->IsVisible()) return 1;
    }
    return Press(entry, this, button);
}

int CTheGame::OnGraffitiChar(int code) {
    if (code != kBackKey) return 0;
    if (XGameRoot* active = AsGameRoot(GetActiveObjectPtr());
        active != nullptr && active->FindChildWithWidgetId("dlg_InAppWait") != nullptr)
        return 1;

    // The tutorial is the gameplay screen while it runs: the back key leaves it as its back button does.
    if (m_pTutorialScreen != nullptr) return Press(m_pTutorialScreen, this, "btn_tutorial_back");
    if (m_pGameplayScreen != nullptr) {
        CXGameplaySurvival* round = m_pGameplayScreen;
        // The topmost dialog the player sees answers: the pause dialog with its menu button, the
        // round's statistics with their continue button, any other (the sound settings over the
        // pause, a purchase question) closes as its own close button would, back to what was under
        // it. The pause or the statistics on their way in or out hold the key: the round under
        // them is already pausing, over or resuming.
        XWidget* top = TopSightedDialog(round);
        const auto answers = [top](XWidget* dialog) { return dialog != nullptr && (top == nullptr || top == dialog); };
        XWidget* pause = round->FindChildWithWidgetId("dlg_pause");
        if (pause == nullptr) pause = round->FindChildWithWidgetId("dlg_pause_withads");
        if (answers(pause)) return SightOfDialog(pause) == ESight::Seen ? Press(round, this, "btn_pause_menu") : 1;
        XWidget* failed = round->FindChildWithWidgetId("dlg_level_failed2");
        if (answers(failed)) {
            if (SightOfDialog(failed) != ESight::Seen) return 1;
            // The gift-coins hint over the statistics closes first, as its close button closes it.
            const auto* stats = dynamic_cast<CXRoundStatsDialog*>(failed);
            if (stats != nullptr && AnswerBackKeyOverHint(stats->GetTutorial(), GetCurrentProfile())) return 1;
            return Press(failed, this, "btn_failed_continue");
        }
        if (top == nullptr)
            round->Pause();
        else
            AnswerBackKeyOnDialog(round, top);
        return 1;
    }
    if (m_pStartMenu != nullptr) {
        // The menu's panel and every dialog in its place or over it meet the key by the same rule:
        // the topmost one the player sees answers, one fading out holds the key.
        CXStartMenu2* menu = m_pStartMenu;
        XWidget* top = TopSightedDialog(menu);
        XWidget* panel = menu->FindChildWithWidgetId("dlg_StartMenuRoot");
        XWidget* quit = menu->FindChildWithWidgetId("dlg_QuitConfirm");
        if (top != nullptr && SightOfDialog(top) == ESight::Leaving) return 1;
        if (top == nullptr || top == panel) {
            // The panel's own back asks whether to quit, also while the panel is still coming in.
            // A question already on its way in is not asked twice, and where no panel stands (a
            // dialog taking its place, not yet seen) there is nothing to ask from.
            if (panel != nullptr && quit == nullptr)
                (void)menu->DoAction(CommonString("ui_main.txt"), CommonString("acnConfirmQuit"));
            return 1;
        }
        if (top == quit) {
            // A second back key on the quit question leaves the game: keep what was played.
            (void)SaveAppData();
            return 0;
        }
        if (top == menu->FindChildWithWidgetId("dlg_EnterName")) {
            // As a typed key: nothing while the entry comes (its buttons take no finger then).
            if (!top->IsFadingThisOrParentNow()) (void)Press(top, this, "btn_BkSpace");
            return 1;
        }
        AnswerBackKeyOnDialog(menu, top);
        return 1;
    }
    // Credits are opened from the options: the back key returns there.
    if (m_pAboutScreen != nullptr) {
        if (XWidget* dialog = TopSightedDialog(m_pAboutScreen))
            AnswerBackKeyOnDialog(m_pAboutScreen, dialog);
        else
            m_pAboutScreen->BackToOptions();
        return 1;
    }
    const TBackKeyRow rows[] = {
        {m_pPlayScreen, "btn_arenas_menu", m_pPlayScreen != nullptr ? m_pPlayScreen->GetHint() : nullptr},
        {m_pFarmWindow, "btn_CloseShop", m_pFarmWindow != nullptr ? m_pFarmWindow->GetHint() : nullptr},
        {m_pFarmShopScreen, "btn_buy_close", nullptr},
        {m_pAchScreen, "btn_AchievementsOK", nullptr},
        {m_pLeadersScreen, "btn_LeaderboardOK", nullptr},
        {m_pQuestsScreen, "btn_quests_ok", nullptr},
        {m_pUpgradesScreen, "btn_boosts_menu", m_pUpgradesScreen != nullptr ? m_pUpgradesScreen->GetHint() : nullptr},
    };
    // The key goes to the topmost layer the player sees, one level at a time: the hint, drawn over
    // the screen's dialogs, closes as its close button closes it; else a dialog closes back to what
    // was under it; else the screen's close button. A layer still on its way in is passed over.
    for (const TBackKeyRow& row : rows) {
        if (row.screen == nullptr) continue;
        if (AnswerBackKeyOverHint(row.hint, GetCurrentProfile())) return 1;
        if (XWidget* dialog = TopSightedDialog(row.screen)) {
            AnswerBackKeyOnDialog(row.screen, dialog);
            return 1;
        }
        return Press(row.screen, this, row.button);
    }
    // The loader screens ignore the back key.
    return 1;
}
