// The back key (OnGraffitiChar(8)) on each screen, with and without its dialogs, against a test
// template: which button is pressed and by whom, when the screen goes back, and when nothing
// happens. Then the keys a desktop keyboard types (OnTypedKey): the name entry's own keyboard,
// and nothing elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RootOnlyScreens.h"
#include "game/progress/ApplicationData.h"
#include "game/screens/GroupSetLoader.h"
#include "game/screens/PlayerDialogs.h"
#include "testsupport/GlTestGame.h"
#include "testsupport/MediaTestGame.h"
#include "testsupport/ScratchSaveFolder.h"
#include "testsupport/TestTheGame.h"
#include "ui/GameDialog.h"
#include "ui/WidgetMakers.h"

namespace {

using mediatest::ToBytes;

// Every screen's root, each binding the close button to the back action; the dialogs the table
// looks for, each opened by an action of its own name and (but the wait) closed by that button.
std::string Template() {
    std::string t;
    // Each of the twelve roots gets the same block, so on every screen a click of btn_close runs
    // actionBack; for example "root_play" yields "root = root_play", an actions block with
    // "onCommand = btn_close, actionBack", then two "end" lines.
    for (const char* root :
         {"root_START_MENU", "root_play", "root_about", "root_ach", "root_leaders", "root_quests", "root_upgrades",
          "root_buy", "root_yard", "root_GAMEPLAY_NoAds", "root_screen_loader", "root_tutorial_NoAds"})
        t += std::string("root = ") + root + "\n actions\n  onCommand = btn_close, actionBack\n end\nend\n";
    // One button record serves as btn_close for all the roots and for every dialog that lists it
    // as a child.
    t += "button = btn_close\nend\n";
    // Open() relies on the "open_" + id naming made here: Open({..., {"dlg_pause"}}) runs the
    // action open_dlg_pause, which creates dlg_pause on the screen.
    for (const char* dialog : {"dlg_modal", "dlg_other", "dlg_pause", "dlg_pause_withads", "dlg_level_failed2",
                               "dlg_StartMenuRoot", "dlg_QuitConfirm", "dlg_InAppWait", "dlg_review", "dlg_options"}) {
        // dlg_InAppWait alone gets no btn_close child, so nothing inside it can answer the key;
        // the table expects an empty log for it.
        const bool closes = std::string(dialog) != "dlg_InAppWait";
        // For dlg_modal this appends a dialog record with a btn_close child, followed by an action
        // open_dlg_modal whose create line names dlg_modal.
        t += std::string("dialog = ") + dialog + (closes ? "\n child = btn_close\n end" : "") +
             "\nend\naction = open_" + dialog + "\n create = " + dialog + ", 0, 0, left, 0, 0, 0, 0, 0\nend\n";
    }
    // The name entry is made only with its keyboard, name, warning and OK button.
    std::vector<std::string> keys = {"btn_Space", "btn_BkSpace", "btn_NameOk"};
    // Three fixed keys plus the 26 letters 'A' to 'Z' give 29 buttons, each named "btn_" and its
    // letter, such as btn_Q.
    for (char c = 'A'; c <= 'Z'; ++c) keys.push_back(std::string("btn_") + c);
    // txt_duplicate_name is added here as a child and given a caption below, so the entry has
    // everything it looks up.
    t += "dialog = dlg_EnterName\n child = txt_Name\n end\n child = txt_duplicate_name\n end\n";
    // Each key becomes a child of dlg_EnterName; its button record is declared further down, after
    // the entry's action.
    for (const std::string& key : keys) t += " child = " + key + "\n end\n";
    t += "end\naction = open_dlg_EnterName\n create = dlg_EnterName, 0, 0, left, 0, 0, 0, 0, 0\nend\n";
    t += "text = txt_Name\n caption = \"Ann\"\nend\ntext = txt_duplicate_name\n caption = \"taken\"\nend\n";
    // Gives each of the 29 keys a button record, so each child listed in dlg_EnterName resolves to
    // a button.
    for (const std::string& key : keys) t += "button = " + key + "\nend\n";
    // The quit test finds dlg_QuitConfirm on the menu after the first back key; this action is the
    // template's only non-"open_" way to create it.
    t += "action = \"acnConfirmQuit\"\n create = dlg_QuitConfirm, 0, 0, left, 0, 0, 0, 0, 0\nend\n";
    // A second action besides open_dlg_options that creates dlg_options.
    t += "action = acn_options_2_sound\n create = dlg_options, 0, 0, left, 0, 0, 0, 0, 0\nend\n";
    // The options give their place to one dialog, which gives it to another over five seconds.
    t += "action = options_to_modal\n destroy = dlg_options, 0, 0\n create = dlg_modal, 0, 0, left, 0, 0, 0, 0, "
         "0\nend\n";
    // Unlike options_to_modal, the destroy and create here carry non-zero values, so the
    // cross-fade test still sees dlg_modal fading out and dlg_other under half opacity one tick
    // after running it.
    t += "action = modal_to_other\n destroy = dlg_modal, 1, 5\n create = dlg_other, 0, 0, left, 1, 0, 5, 1, "
         "0.2\nend\n";
    return t;
}

// Shared by every TBackLogged screen and read by the fixture; SetUp and Open() clear it, so only
// what the key itself caused is compared.
std::vector<std::string> g_Log;

// Notes the clicks a screen hears (with the dialog that passed one on) and its back actions.
template <class W>
class TBackLogged : public W {
public:
    using W::W;
    // Each click is logged and answered 1 without reaching W's handler, so pressing a button such
    // as btn_pause_menu never navigates, and the screen stays in place for Key() to scan its
    // children.
    int OnMessage(CXElement* sender, int code, XWPARAM wparam, int lparam) override {
        if (code == XMSG_CLICK) {
            std::string line = std::string("click ") + XIdText(wparam);
            // A sender that is a widget other than the screen itself is the dialog that forwarded
            // the click, so the line reads, for example, "click btn_failed_continue via
            // dlg_level_failed2".
            if (auto* dialog = dynamic_cast<XWidget*>(sender); dialog != nullptr && dialog != this)
                line += std::string(" via ") + dialog->GetRecord()->name.GetDataConst();
            g_Log.push_back(line);
            return 1;
        }
        return W::OnMessage(sender, code, wparam, lparam);
    }
    // Logs "back" and then still runs the base action, so whatever navigation the base does still
    // happens.
    void DoBackAction() override {
        g_Log.push_back("back");
        W::DoBackAction();
    }
};

// The round screen also logs pauses and swaps in a plain dialog class for the round statistics.
class CLoggedRound : public TBackLogged<CRootOnlyRound> {
public:
    using TBackLogged<CRootOnlyRound>::TBackLogged;
    // Replaces the base Pause without calling it, so the round only logs "pause"; the first table
    // case expects exactly that line.
    void Pause() override { g_Log.push_back("pause"); }
    // The back key asks the round statistics only for their id; their own class needs the art.
    XWidget* CreateAndInitChild(TWidget* record, const WidgetContext* placement) override {
        // A null record and every other name go to the base, and only dlg_level_failed2 gets the
        // plain dialog.
        if (record != nullptr && record->name == "dlg_level_failed2")
            return InitOrFreeWidget(new XGameDialog(this, m_pTemplate, record, placement));
        return TBackLogged<CRootOnlyRound>::CreateAndInitChild(record, placement);
    }
};

// The group loader on a root without its progress widgets.
class CBareGroupLoader : public CXGroupSetLoader {
public:
    using CXGroupSetLoader::CXGroupSetLoader;
    // The loader's root comes from the test template, where root_screen_loader holds only the
    // btn_close binding.
    int OnInitElement() override { return InitRoot(CommonString("ui_main.txt"), "root_screen_loader"); }
};

class CBackKeyGame : public CTestTheGame {
public:
    // Each kind maps to its root-only screen wrapped in TBackLogged; only Leaderboards passes on
    // a, and only Quests passes on a and b, so the other kinds ignore them.
    XGameRoot* NewScreen(EScreen kind, int a, int b) override {
        switch (kind) {
            case EScreen::Gameplay:
                return new CLoggedRound(this);
            case EScreen::Tutorial:
                return new TBackLogged<CRootOnlyTutorial>(this);
            case EScreen::StartMenu:
                return new TBackLogged<CRootOnlyStartMenu>(this);
            case EScreen::Play:
                return new TBackLogged<CRootOnlyPlay>(this);
            case EScreen::Farm:
                return new TBackLogged<CRootOnlyYard>(this);
            case EScreen::FarmShop:
                return new TBackLogged<CRootOnlyFarmShop>(this);
            case EScreen::Achievements:
                return new TBackLogged<CRootOnlyAch>(this);
            case EScreen::Leaderboards:
                return new TBackLogged<CRootOnlyLeaders>(this, a);
            case EScreen::Quests:
                return new TBackLogged<CRootOnlyQuests>(this, a, b);
            case EScreen::Upgrades:
                return new TBackLogged<CRootOnlyUpgrades>(this);
            case EScreen::About:
                return new TBackLogged<CRootOnlyAbout>(this);
            case EScreen::GroupLoader:
                // The loader is not wrapped in TBackLogged, so nothing it hears or does is written
                // to g_Log.
                return new CBareGroupLoader(this);
            default:
                // The qualified call goes to CTheGame's own NewScreen and not to CTestTheGame's.
                return CTheGame::NewScreen(kind, a, b);
        }
    }
};

// Copies the entry's text so the tests can compare it with string literals.
std::string EntryText(CXEditName* entry) {
    const CommonString text = entry->GetText();
    // The length check turns an empty text into "" without reading its data pointer.
    return std::string(text.Length() > 0 ? text.GetDataConst() : "");
}

// One row of a key table: the trace label, how to open the screen, the dialogs to open, and what
// Key() must return.
struct TBackCase {
    const char* why;
    // Answers whether the screen opened; Open() only EXPECTs it to be true, so a failed open is
    // reported and the case goes on.
    std::function<bool(CTheGame&)> open;
    std::vector<const char*> dialogs;  // opened on the screen first, in order
    // The expected result of Key(): first the g_Log lines, then the "open <id>" and "close <id>"
    // entries.
    std::vector<std::string> log;
};

class TheGameBackKey : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also skips the test body, so no test runs without the headless GL
        // context.
        if (!gl.IsValid()) GTEST_SKIP() << "no headless EGL context";
        g_Log.clear();
        // The wait dialog needs its spoke image.
        mediatest::SetCommonPak(game, dir.Path("ui.pak"),
                                {{"ui\\ui_iphone\\ui_main.txt", ToBytes(Template())},
                                 {"i_vga\\particles\\line_circle.png",
                                  mediatest::EncodePng(mediatest::MakeImage(8, 20, {255, 255, 255, 255}))}});
        // Makes a 320 by 480 screen to draw on; every test needs this before it opens a screen.
        ASSERT_NE(MakeGlTestScreen(&game, 320, 480), nullptr);
    }
    // Opens a screen, lets its curtain rise and opens its dialogs: the screen.
    XGameRoot* Open(const TBackCase& c) {
        // The active object after the open is taken as the screen; later calls use it without a
        // null check, and the tests ASSERT on the result.
        EXPECT_TRUE(c.open(game));
        auto* screen = dynamic_cast<XGameRoot*>(game.GetActiveObjectPtr());
        // Sixteen ticks let the curtain rise before any dialog opens; the tutorial test uses the
        // same count.
        for (int i = 0; i < 16; ++i) game.RunProcess();
        for (const char* dialog : c.dialogs)
            EXPECT_EQ(screen->XDialog::DoAction(CommonString((std::string("open_") + dialog).c_str())), 1) << dialog;
        // Clears the clicks and pauses logged while the dialogs opened, so only the key's own
        // effects are compared.
        g_Log.clear();
        return screen;
    }
    // Presses the back key, which must answer 1: the log, then what the key did to the screen's
    // dialogs: "open <id>" for each it made, "close <id>" for each standing one it set closing
    // (fading out, or going at the next update).
    std::vector<std::string> Key(XGameRoot* screen) {
        // Counts a dialog as closing when it is fading out or will be destroyed at the next
        // update.
        const auto closing = [](XWidget* w) { return w->IsFadingOut() || w->IsDestroyPending(); };
        // A snapshot of the children before the key, each with whether it was already closing, so
        // later changes can be told apart.
        std::vector<std::pair<XWidget*, bool>> before;
        for (int i = 0; i < screen->GetChildCount(); ++i)
            if (auto* w = dynamic_cast<XWidget*>(screen->GetChildPtrAt(i))) before.emplace_back(w, closing(w));
        // The key must be answered 1 on every screen in these tables.
        EXPECT_EQ(game.OnGraffitiChar(kBackKey), 1);
        // The log is copied first, so the dialog entries always follow the clicks and pauses.
        std::vector<std::string> seen = g_Log;
        // Only the children present after the key are scanned, so a child that is removed outright
        // during the key leaves no entry.
        for (int i = 0; i < screen->GetChildCount(); ++i) {
            auto* w = dynamic_cast<XWidget*>(screen->GetChildPtrAt(i));
            // Children that are not widgets, or have no record, have no id to report and are
            // skipped.
            if (w == nullptr || w->GetRecord() == nullptr) continue;
            const std::string id = w->GetRecord()->name.GetDataConst();
            const auto was = std::find_if(before.begin(), before.end(), [w](const auto& b) { return b.first == w; });
            // A child missing from the snapshot was made by the key; on the start menu this gives
            // "open dlg_QuitConfirm".
            if (was == before.end())
                seen.push_back("open " + id);
            else if (!was->second && closing(w))
                seen.push_back("close " + id);
        }
        return seen;
    }
    // Opens the start menu with its name entry: the entry.
    CXEditName* OpenNameEntry() {
        // The empty label and log are unused here; only the screen and the entry it opened matter.
        XGameRoot* menu = Open({"", [](CTheGame& g) { return g.RunStartMenu(); }, {"dlg_EnterName"}, {}});
        // Gives null when the menu did not open or the dialog is not a CXEditName; each caller
        // ASSERTs on the result.
        return menu ? dynamic_cast<CXEditName*>(menu->FindChildWithWidgetId("dlg_EnterName")) : nullptr;
    }

    // Declared first, so the GL context is built before the game and destroyed after it.
    mediatest::CHeadlessGl gl{32, 32};
    // The scratch folder the game saves into; the quit test watches global.opt there.
    CScratchSaveFolder saves;
    CScratchDir dir;
    // Its NewScreen decides which screen class each Run call makes.
    CBackKeyGame game;
};

TEST_F(TheGameBackKey, TheTableOfScreensAndDialogs) {
    const auto round = [](CTheGame& g) { return g.RunGamePlaySurvival(); };
    const auto menu = [](CTheGame& g) { return g.RunStartMenu(); };
    // The dialogs of each row open in order, so the last one listed is on top; "the pause wins"
    // shows the pause answering even when the statistics are also open.
    const TBackCase cases[] = {
        {"a round without a dialog pauses", round, {}, {"pause"}},
        {"the pause dialog presses its menu button", round, {"dlg_pause"}, {"click btn_pause_menu"}},
        {"so does the pause dialog with ads", round, {"dlg_pause_withads"}, {"click btn_pause_menu"}},
        {"a pause over the round statistics: the pause wins",
         round,
         {"dlg_level_failed2", "dlg_pause"},
         {"click btn_pause_menu"}},
        {"the round statistics continue",
         round,
         {"dlg_level_failed2"},
         {"click btn_failed_continue via dlg_level_failed2"}},
        {"another modal dialog of a round closes", round, {"dlg_modal"}, {"close dlg_modal"}},
        {"so does one over the pause", round, {"dlg_pause", "dlg_modal"}, {"close dlg_modal"}},
        {"and one over the round statistics", round, {"dlg_level_failed2", "dlg_modal"}, {"close dlg_modal"}},
        {"the start menu asks whether to quit", menu, {"dlg_StartMenuRoot"}, {"open dlg_QuitConfirm"}},
        {"a start menu with neither panel nor dialog: nothing to ask from", menu, {}, {}},
        {"the review question in place of the panel closes", menu, {"dlg_review"}, {"close dlg_review"}},
        {"play screen", [](CTheGame& g) { return g.RunPlayScreen(); }, {}, {"click btn_arenas_menu"}},
        {"play screen, dialog open", [](CTheGame& g) { return g.RunPlayScreen(); }, {"dlg_modal"}, {"close dlg_modal"}},
        {"yard", [](CTheGame& g) { return g.RunFarmWindowScreen(); }, {}, {"click btn_CloseShop"}},
        {"yard, dialog open", [](CTheGame& g) { return g.RunFarmWindowScreen(); }, {"dlg_modal"}, {"close dlg_modal"}},
        {"farm shop", [](CTheGame& g) { return g.RunFarmShopScreen(); }, {}, {"click btn_buy_close"}},
        {"farm shop, dialog open",
         [](CTheGame& g) { return g.RunFarmShopScreen(); },
         {"dlg_modal"},
         {"close dlg_modal"}},
        {"achievements", [](CTheGame& g) { return g.RunAchScreen(); }, {}, {"click btn_AchievementsOK"}},
        {"achievements, dialog open", [](CTheGame& g) { return g.RunAchScreen(); }, {"dlg_modal"}, {"close dlg_modal"}},
        {"leaderboards", [](CTheGame& g) { return g.RunLeadersScreen(1001); }, {}, {"click btn_LeaderboardOK"}},
        {"leaderboards, dialog open",
         [](CTheGame& g) { return g.RunLeadersScreen(1001); },
         {"dlg_modal"},
         {"close dlg_modal"}},
        {"quests", [](CTheGame& g) { return g.RunQuestsScreen(0, 1001); }, {}, {"click btn_quests_ok"}},
        {"quests, dialog open",
         [](CTheGame& g) { return g.RunQuestsScreen(0, 1001); },
         {"dlg_modal"},
         {"close dlg_modal"}},
        {"boosts", [](CTheGame& g) { return g.RunUpgradesScreen(); }, {}, {"click btn_boosts_menu"}},
        {"boosts, dialog open", [](CTheGame& g) { return g.RunUpgradesScreen(); }, {"dlg_modal"}, {"close dlg_modal"}},
        {"about: no button, the way back to the options (below)",
         [](CTheGame& g) { return g.RunAboutScreen(); },
         {},
         {}},
        {"about, dialog open", [](CTheGame& g) { return g.RunAboutScreen(); }, {"dlg_modal"}, {"close dlg_modal"}},
        {"the wait dialog holds the key back", [](CTheGame& g) { return g.RunPlayScreen(); }, {"dlg_InAppWait"}, {}},
        {"the loader ignores it", [](CTheGame& g) { return g.RunGroupSetLoader(); }, {}, {}},
    };
    // Every row opens a fresh screen on the same game, and SCOPED_TRACE tags any failure with the
    // row's label.
    for (const TBackCase& c : cases) {
        SCOPED_TRACE(c.why);
        XGameRoot* screen = Open(c);
        ASSERT_NE(screen, nullptr);
        // Compares the log lines and the open and close entries together, in order.
        EXPECT_EQ(Key(screen), c.log);
    }
}

// The key goes to the dialog the player sees: the last dialog of each row is set fading, and one
// waiting for its fade-in or less than half way in is passed over (the key goes to what is under
// it, or waits where that is the pause or the statistics it brings), one fading out holds the key.
// A dialog seen under one passed over closes, and the one over it stays to come in.
enum class EFade { WaitingIn, JustIn, HalfIn, MostlyIn, FaintStanding, Out, Hidden };

// Each row sets the fade of its last dialog, runs one tick, and then checks the state before
// pressing the key.
TEST_F(TheGameBackKey, ADialogFadingInOrOutAnswersByWhatThePlayerSees) {
    const auto round = [](CTheGame& g) { return g.RunGamePlaySurvival(); };
    const auto yard = [](CTheGame& g) { return g.RunFarmWindowScreen(); };
    const auto menu = [](CTheGame& g) { return g.RunStartMenu(); };
    // Pairs a key case with the fade state given to its top dialog.
    const struct {
        TBackCase c;
        EFade fade;  // of the last dialog opened
    } cases[] = {
        {{"the pause coming: the round is pausing", round, {"dlg_pause"}, {}}, EFade::JustIn},
        {{"the pause going: the round resumes", round, {"dlg_pause"}, {}}, EFade::Out},
        {{"the statistics coming", round, {"dlg_level_failed2"}, {}}, EFade::JustIn},
        {{"the statistics going", round, {"dlg_level_failed2"}, {}}, EFade::Out},
        {{"a dialog coming over the pause: the pause answers",
          round,
          {"dlg_pause", "dlg_modal"},
          {"click btn_pause_menu"}},
         EFade::JustIn},
        {{"a dialog going over the pause", round, {"dlg_pause", "dlg_modal"}, {}}, EFade::Out},
        {{"a dialog waiting to come over the round: the round pauses", round, {"dlg_modal"}, {"pause"}},
         EFade::WaitingIn},
        {{"a dialog coming over the yard: the yard is left", yard, {"dlg_modal"}, {"click btn_CloseShop"}},
         EFade::JustIn},
        {{"a dialog going over the yard", yard, {"dlg_modal"}, {}}, EFade::Out},
        {{"a dialog waiting over the play screen",
          [](CTheGame& g) { return g.RunPlayScreen(); },
          {"dlg_modal"},
          {"click btn_arenas_menu"}},
         EFade::WaitingIn},
        {{"a dialog half way in over the yard: it closes", yard, {"dlg_modal"}, {"close dlg_modal"}}, EFade::HalfIn},
        {{"a dialog most of the way in over the yard: it closes", yard, {"dlg_modal"}, {"close dlg_modal"}},
         EFade::MostlyIn},
        {{"a dialog standing faint, not fading: it closes", yard, {"dlg_modal"}, {"close dlg_modal"}},
         EFade::FaintStanding},
        {{"a dialog coming over another in the yard: the one under it closes",
          yard,
          {"dlg_modal", "dlg_other"},
          {"close dlg_modal"}},
         EFade::JustIn},
        {{"a dialog waiting over another in the yard: the one under it closes",
          yard,
          {"dlg_modal", "dlg_other"},
          {"close dlg_modal"}},
         EFade::WaitingIn},
        {{"a dialog half way in over another in the yard: it closes",
          yard,
          {"dlg_modal", "dlg_other"},
          {"close dlg_other"}},
         EFade::HalfIn},
        {{"a dialog going over another in the yard: nothing", yard, {"dlg_modal", "dlg_other"}, {}}, EFade::Out},
        {{"a dialog coming over another in a round: the one under it closes",
          round,
          {"dlg_modal", "dlg_other"},
          {"close dlg_modal"}},
         EFade::JustIn},
        {{"a dialog waiting over another on the boosts: the one under it closes",
          [](CTheGame& g) { return g.RunUpgradesScreen(); },
          {"dlg_modal", "dlg_other"},
          {"close dlg_modal"}},
         EFade::WaitingIn},
        {{"a dialog coming over another on the credits: the one under it closes",
          [](CTheGame& g) { return g.RunAboutScreen(); },
          {"dlg_modal", "dlg_other"},
          {"close dlg_modal"}},
         EFade::JustIn},
        {{"a dialog going on the credits: nothing", [](CTheGame& g) { return g.RunAboutScreen(); }, {"dlg_modal"}, {}},
         EFade::Out},
        {{"the review coming over the options: the options close",
          menu,
          {"dlg_options", "dlg_review"},
          {"close dlg_options"}},
         EFade::JustIn},
        {{"the review waiting alone on the start menu: nothing to ask from", menu, {"dlg_review"}, {}},
         EFade::WaitingIn},
        {{"the review going: nothing", menu, {"dlg_review"}, {}}, EFade::Out},
        {{"the panel coming in: it asks whether to quit", menu, {"dlg_StartMenuRoot"}, {"open dlg_QuitConfirm"}},
         EFade::JustIn},
        {{"the panel going: nothing", menu, {"dlg_StartMenuRoot"}, {}}, EFade::Out},
        {{"the quit question coming over the panel: not asked twice",
          menu,
          {"dlg_StartMenuRoot", "dlg_QuitConfirm"},
          {}},
         EFade::JustIn},
        {{"the quit question going: nothing", menu, {"dlg_StartMenuRoot", "dlg_QuitConfirm"}, {}}, EFade::Out},
        {{"a hidden dialog over the yard: the yard is left", yard, {"dlg_modal"}, {"click btn_CloseShop"}},
         EFade::Hidden},
        {{"a dialog going over the quests", [](CTheGame& g) { return g.RunQuestsScreen(0, 1001); }, {"dlg_modal"}, {}},
         EFade::Out},
    };
    // FIXED_FLOAT counts 256 per second here, so this is 2560: long enough that a single tick
    // cannot finish a fade or its wait.
    constexpr FIXED_FLOAT kTenSeconds = 10 * 256;
    // Each row opens its own screen, so one row's fades cannot carry over to the next.
    for (const auto& [c, fade] : cases) {
        SCOPED_TRACE(c.why);
        XGameRoot* screen = Open(c);
        ASSERT_NE(screen, nullptr);
        // Every row lists at least one dialog, so back() is always valid; it is the top dialog
        // whose fade is set.
        XWidget* last = screen->FindChildWithWidgetId(c.dialogs.back());
        ASSERT_NE(last, nullptr);
        // WaitingIn differs from JustIn only in its first argument, which holds the dialog back
        // before its fade-in starts.
        if (fade == EFade::WaitingIn) last->SheduleCreateWithEffect(kTenSeconds, kTenSeconds);
        if (fade == EFade::JustIn) last->SheduleCreateWithEffect(0, kTenSeconds);
        if (fade == EFade::Out) last->SheduleDestroyWithEffect(0, kTenSeconds);
        // A hidden dialog is passed over entirely, so on the yard the key goes to the screen and
        // clicks btn_CloseShop.
        if (fade == EFade::Hidden) last->Hide();
        // HalfIn and MostlyIn start a fade-in like JustIn; their opacity is forced after the tick.
        if (fade == EFade::HalfIn || fade == EFade::MostlyIn) last->SheduleCreateWithEffect(0, kTenSeconds);
        // One tick starts the scheduled effects.
        game.RunProcess();
        // Set after the tick, which would move a fade on.
        if (fade == EFade::HalfIn) last->ApplyOpacity(kOpacityFull / 2);
        if (fade == EFade::MostlyIn) last->ApplyOpacity(kOpacityFull * 3 / 4);
        // A quarter of full opacity with no fade running is still a standing dialog, and it
        // closes; only dialogs still fading in are passed over.
        if (fade == EFade::FaintStanding) last->ApplyOpacity(kOpacityFull / 4);
        if (fade == EFade::HalfIn || fade == EFade::MostlyIn) {
            // This makes sure the half-way and three-quarter rows test opacity during a running
            // fade-in, and not a fade that has already ended.
            ASSERT_TRUE(last->IsFadingIn());
        }
        // Only the Out rows may be fading out at the moment the key is pressed.
        ASSERT_EQ(last->IsFadingOut(), fade == EFade::Out);
        if (fade == EFade::WaitingIn || fade == EFade::JustIn) {
            // This confirms that the waiting and just-started dialogs are below the threshold that
            // makes them passed over.
            ASSERT_LT(last->GetOpacity(), kOpacityFull / 2) << "less than half way in";
        }
        // The same Key() check as in the table test; an empty log here means the key was held and
        // nothing opened or closed.
        EXPECT_EQ(Key(screen), c.log);
    }
}

// A dialog that takes another's place comes in while that one fades out: the key waits, and what
// the one leaving had itself taken the place of does not come back.
TEST_F(TheGameBackKey, ADialogTakingAnothersPlaceHoldsTheKeyWhileTheyCrossFade) {
    // Every row starts from dlg_options and expects an empty result.
    const TBackCase cases[] = {
        {"yard", [](CTheGame& g) { return g.RunFarmWindowScreen(); }, {"dlg_options"}, {}},
        {"round", [](CTheGame& g) { return g.RunGamePlaySurvival(); }, {"dlg_options"}, {}},
        {"credits", [](CTheGame& g) { return g.RunAboutScreen(); }, {"dlg_options"}, {}},
        {"quests", [](CTheGame& g) { return g.RunQuestsScreen(0, 1001); }, {"dlg_options"}, {}},
        {"start menu", [](CTheGame& g) { return g.RunStartMenu(); }, {"dlg_options"}, {}},
    };
    // Each row runs the same chain: the options give way to dlg_modal, which then gives way to
    // dlg_other.
    for (const TBackCase& c : cases) {
        SCOPED_TRACE(c.why);
        XGameRoot* screen = Open(c);
        ASSERT_NE(screen, nullptr);
        // The options are destroyed at once and dlg_modal takes their place.
        ASSERT_EQ(screen->XDialog::DoAction(CommonString("options_to_modal")), 1);
        game.RunProcess();
        // The second swap starts a slow cross-fade, leaving dlg_modal fading out while dlg_other
        // comes in.
        ASSERT_EQ(screen->XDialog::DoAction(CommonString("modal_to_other")), 1);
        game.RunProcess();
        // These asserts pin the state at the moment of the key: the options gone, dlg_modal
        // leaving, and dlg_other under half way in.
        ASSERT_EQ(screen->FindChildWithWidgetId("dlg_options"), nullptr);
        ASSERT_TRUE(screen->FindChildWithWidgetId("dlg_modal")->IsFadingOut());
        ASSERT_LT(screen->FindChildWithWidgetId("dlg_other")->GetOpacity(), kOpacityFull / 2);
        // Key() does not clear the log itself, so anything logged by the actions or the ticks is
        // dropped here.
        g_Log.clear();
        // An empty result also shows that dlg_options was not created again, since that would add
        // "open dlg_options".
        EXPECT_EQ(Key(screen), c.log);
    }
}

TEST_F(TheGameBackKey, TheCreditsGoBackToTheOptionsTheyWereOpenedFrom) {
    // Application data is created before the credits open, unlike the table test.
    ASSERT_TRUE(game.CreateApplicationData());
    ASSERT_NE(Open({"", [](CTheGame& g) { return g.RunAboutScreen(); }, {}, {}}), nullptr);
    // Here the base back action is allowed to run, because no click stops it; that lets the screen
    // actually change.
    EXPECT_EQ(game.OnGraffitiChar(kBackKey), 1);
    // The credits fade out behind the curtain, then the start menu opens on its options.
    CXStartMenu2* menu = nullptr;
    // Polls for up to 60 ticks until the active object is a CXStartMenu2.
    for (int frame = 0; frame < 60 && menu == nullptr; ++frame) {
        game.RunProcess();
        menu = dynamic_cast<CXStartMenu2*>(game.GetActiveObjectPtr());
    }
    ASSERT_NE(menu, nullptr) << "the start menu never opened";
    EXPECT_NE(menu->FindChildWithWidgetId("dlg_options"), nullptr);
    EXPECT_TRUE(g_Log.empty()) << "no button of the credits was pressed";
    // The same menu opened any other way shows no options.
    ASSERT_NE(Open({"", [](CTheGame& g) { return g.RunStartMenu(); }, {}, {}}), nullptr);
    EXPECT_EQ(dynamic_cast<XGameRoot*>(game.GetActiveObjectPtr())->FindChildWithWidgetId("dlg_options"), nullptr);
}

TEST_F(TheGameBackKey, TheTutorialIsLeftAsItsBackButtonLeavesIt) {
    // The tutorial is opened directly and given the same 16 ticks that Open() gives the other
    // screens.
    ASSERT_TRUE(game.RunGameplayTutorial());
    for (int i = 0; i < 16; ++i) game.RunProcess();
    g_Log.clear();
    EXPECT_EQ(game.OnGraffitiChar(kBackKey), 1);
    // Only the click is logged; since clicks are swallowed, the tutorial is not actually left.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"click btn_tutorial_back"}));
}

TEST_F(TheGameBackKey, OnTheNameEntryItDeletesALetter) {
    ASSERT_TRUE(game.CreateApplicationData());
    CApplicationData* data = game.GetAppData();
    // The first profile gets index 0, and the name is set on that index.
    ASSERT_EQ(data->AddUserProfile(), 0);
    data->SetUserName(0, CommonString("Ann"));
    CXEditName* entry = OpenNameEntry();
    ASSERT_NE(entry, nullptr);
    const auto name = [entry] { return EntryText(entry); };
    ASSERT_EQ(name(), "Ann") << "the entry shows the current player's name";
    // Backspace on the entry is answered 1 and removes the last letter, "Ann" becoming "An".
    EXPECT_EQ(game.OnGraffitiChar(kBackKey), 1);
    EXPECT_EQ(name(), "An");
    EXPECT_TRUE(g_Log.empty()) << "the entry keeps its backspace to itself";
}

TEST_F(TheGameBackKey, TypedKeysOnTheNameEntryPressItsOwnKeyboard) {
    ASSERT_TRUE(game.CreateApplicationData());
    ASSERT_EQ(game.GetAppData()->AddUserProfile(), 0);
    CXEditName* entry = OpenNameEntry();
    ASSERT_NE(entry, nullptr);
    const auto name = [entry] { return EntryText(entry); };
    // A freshly added profile has no name, so the entry starts empty.
    ASSERT_EQ(name(), "") << "a new player's entry starts empty";
    // Return on an empty name: OK is hidden, so nothing is pressed.
    EXPECT_EQ(game.OnTypedKey('\r'), 1);
    EXPECT_TRUE(g_Log.empty());
    // The case is the entry's: a capital first and after the name is emptied, small letters
    // after one, whatever case was typed.
    struct TStep {
        // The character code passed to OnTypedKey.
        int code;
        const char* name;
    } steps[] = {{'a', "A"},   {'D', "Ad"}, {'a', "Ada"}, {' ', "Ada "}, {'l', "Ada l"}, {'\b', "Ada "}, {'\b', "Ada"},
                 {'\b', "Ad"}, {'\b', "A"}, {'\b', ""},   {'\b', ""},    {'z', "Z"},     {'Q', "Zq"}};
    // Every step must be answered 1 and must leave exactly the expected text.
    for (const TStep& step : steps) {
        EXPECT_EQ(game.OnTypedKey(step.code), 1) << step.code;
        EXPECT_EQ(name(), step.name) << "after " << step.code;
    }
    EXPECT_TRUE(g_Log.empty()) << "the keys stay inside the entry";
    // With OK shown, Return presses it, and the entry hands it up as it does a finger's press.
    EXPECT_EQ(game.OnTypedKey('\r'), 1);
    // The entry forwards the OK press to the menu, which logs it with the entry's id.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"click btn_NameOk via dlg_EnterName"}));
}

TEST_F(TheGameBackKey, TypedKeysElsewhereDoNothing) {
    ASSERT_TRUE(game.CreateApplicationData());
    const auto menu = [](CTheGame& g) { return g.RunStartMenu(); };
    // The quit row opens the panel first, so the quit question sits over it.
    const TBackCase cases[] = {
        {"the start menu's panel", menu, {"dlg_StartMenuRoot"}, {}},
        {"the quit question", menu, {"dlg_StartMenuRoot", "dlg_QuitConfirm"}, {}},
        {"the play screen", [](CTheGame& g) { return g.RunPlayScreen(); }, {}, {}},
        {"a round", [](CTheGame& g) { return g.RunGamePlaySurvival(); }, {}, {}},
    };
    for (const TBackCase& c : cases) {
        SCOPED_TRACE(c.why);
        XGameRoot* screen = Open(c);
        ASSERT_NE(screen, nullptr);
        // Every code, Return and backspace included, is answered 1 on these screens but changes
        // nothing.
        for (const int code : {'a', 'Z', ' ', '\b', '\r'}) EXPECT_EQ(game.OnTypedKey(code), 1) << code;
        EXPECT_TRUE(g_Log.empty());
        // The quit question exists exactly in the two-dialog row, so the keys neither opened it
        // nor closed it.
        EXPECT_EQ(screen->FindChildWithWidgetId("dlg_QuitConfirm") != nullptr, c.dialogs.size() == 2)
            << "no key opened or closed the quit question";
    }
}

TEST_F(TheGameBackKey, TheStartMenuQuitQuestionOpensAndASecondBackLeavesWithTheDataSaved) {
    ASSERT_TRUE(game.CreateApplicationData());
    XGameRoot* menu = Open({"", [](CTheGame& g) { return g.RunStartMenu(); }, {"dlg_StartMenuRoot"}, {}});
    // The menu panel saved once when it opened; the quit question itself saves nothing.
    std::filesystem::remove(saves.Path("global.opt"));
    // The first back key opens the quit question, since the panel is the top dialog.
    ASSERT_EQ(game.OnGraffitiChar(kBackKey), 1);
    EXPECT_NE(menu->FindChildWithWidgetId("dlg_QuitConfirm"), nullptr) << "acnConfirmQuit ran on the start menu";
    EXPECT_FALSE(std::filesystem::exists(saves.Path("global.opt")));
    // The second back key answers 0, and the data is written by then.
    EXPECT_EQ(game.OnGraffitiChar(kBackKey), 0);
    EXPECT_TRUE(std::filesystem::exists(saves.Path("global.opt")));
}

TEST_F(TheGameBackKey, OtherKeysAreNotTheBackKey) {
    ASSERT_TRUE(game.RunPlayScreen());
    // None of these codes is kBackKey: each is answered 0 and nothing is logged.
    for (const int code : std::vector<int>{0, 7, 9, 27, 'a', '\r'}) EXPECT_EQ(game.OnGraffitiChar(code), 0) << code;
    EXPECT_TRUE(g_Log.empty());
}

TEST_F(TheGameBackKey, OnlyTypedCharactersAreTypedKeys) {
    ASSERT_TRUE(game.CreateApplicationData());
    ASSERT_EQ(game.GetAppData()->AddUserProfile(), 0);
    XGameRoot* menu = Open({"", [](CTheGame& g) { return g.RunStartMenu(); }, {"dlg_EnterName"}, {}});
    auto* entry = dynamic_cast<CXEditName*>(menu->FindChildWithWidgetId("dlg_EnterName"));
    ASSERT_NE(entry, nullptr);
    // Around the letters' ranges, digits, the back key's code and DEL: no key of the entry.
    for (const int code : std::vector<int>{0, '0', '9', '@', '[', '`', '{', 127, '\t', '\n', '\b' + 256})
        EXPECT_EQ(game.OnTypedKey(code), 0) << code;
    // No code added a letter, so the new player's entry stays empty.
    EXPECT_EQ(entry->GetText().Length(), 0);
    EXPECT_TRUE(g_Log.empty());
}

}  // namespace
