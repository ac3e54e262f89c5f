// Where the award banner rests outside a round (CTheGame::GetNoticeTop): the lowest band of the
// current screen that holds none of its visible widgets, a few pixels clear of them, the screen's
// background not counting; on a screen full to its foot, the foot. Screens are built from a test
// template on a 320 x 480 software screen; every answer below is worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RootOnlyScreens.h"
#include "render/WinDibBitmap.h"
#include "testsupport/MediaTestGame.h"
#include "testsupport/TestTheGame.h"

namespace {

using mediatest::ToBytes;

// The play screen's root: a full-screen background, a bar along the top (0..40), a row across the
// middle (200..240), a strip at the foot (440..480), and a narrow panel at the left edge
// (300..340, 8 wide) outside the columns a 300-wide notice takes (10..310), each a dialog of that
// size; a divider image across the foot's band (400..404), which is scenery and does not count.
// A dialog the size of the screen opens by an action.
constexpr const char* kTemplate =
    "root = root_play\n background = img_bg\n"
    " child = dlg_top\n position = 0, 0\n"
    " child = dlg_row\n position = 0, 200\n"
    " child = dlg_foot\n position = 0, 440\n"
    " child = dlg_edge\n position = 0, 300\n"
    " child = img_divider\n position = 0, 400\n"
    " end\nend\n"
    "image = img_bg\n size = 320, 480\nend\n"
    "dialog = dlg_top\n size = 320, 40\nend\n"
    "dialog = dlg_row\n size = 320, 40\nend\n"
    "dialog = dlg_foot\n size = 320, 40\nend\n"
    "dialog = dlg_edge\n size = 8, 40\nend\n"
    "image = img_divider\n size = 320, 4\nend\n"
    "dialog = dlg_full\n size = 320, 480\nend\n"
    "action = acn_full\n create = dlg_full, 0, 0, left, 0, 0, 0, 0, 0\nend\n"
    // A shop: a dialog the size of the screen whose list stops 56 above the foot (52..424).
    "dialog = dlg_shop\n size = 320, 480\n child = dlg_shop_list\n position = 0, 52\n end\nend\n"
    "dialog = dlg_shop_list\n size = 320, 372\nend\n"
    "action = acn_shop\n create = dlg_shop, 0, 0, left, 0, 0, 0, 0, 0\nend\n";

class CNoticeGame : public CTestTheGame {
public:
    XGameRoot* NewScreen(EScreen kind, int a, int b) override {
        return kind == EScreen::Play ? new CRootOnlyPlay(this) : CTheGame::NewScreen(kind, a, b);
    }
};

class TheGameNotice : public ::testing::Test {
protected:
    void SetUp() override {
        mediatest::SetCommonPak(game, dir.Path("ui.pak"), {{"ui\\ui_iphone\\ui_main.txt", ToBytes(kTemplate)}});
        auto* screen = new CWinDibBitmap(&game);
        ASSERT_EQ(screen->Create(320, 480), 1);
        game.m_Screen.m_pBackBuffer = game.m_Screen.m_pDrawTarget = screen;
        game.SetGameSize(320, 480);
    }
    XWidget* Widget(const char* id) { return game.m_pPlayScreen->FindChildWithWidgetId(id); }

    CScratchDir dir;
    CNoticeGame game;
};

TEST_F(TheGameNotice, TheBannerRestsInTheLowestBandFreeOfTheScreensWidgets) {
    EXPECT_EQ(game.GetNoticeTop(300, 48), 0) << "no screen: the top";
    ASSERT_TRUE(game.RunPlayScreen());
    for (int i = 0; i < 16; ++i) game.RunProcess();
    for (const char* id : {"dlg_top", "dlg_row", "dlg_foot", "dlg_edge"}) {
        ASSERT_NE(Widget(id), nullptr) << id;
        ASSERT_GT(Widget(id)->GetDrawingRect().height, 0) << id;
    }
    // The gap is 4 (a 320-wide screen / 80). Each case hides some widgets first.
    const struct {
        const char* why;
        std::vector<const char*> hidden;
        int width, height, top;
    } cases[] = {
        {"above the strip at the foot: 440 - 4 - 48", {}, 300, 48, 388},
        {"without the strip, at the foot itself: 480 - 48", {"dlg_foot"}, 300, 48, 432},
        {"just tall enough between the row and the strip: from 240 + 4 to 440 - 4", {}, 300, 192, 244},
        {"too tall for any band: at the foot, over the strip", {}, 300, 200, 280},
        {"the edge widget lies outside a 300-wide notice's columns", {"dlg_foot"}, 300, 150, 330},
        {"but blocks a notice as wide as the screen: between the top bar and the row", {"dlg_foot"}, 320, 150, 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (const char* id : {"dlg_top", "dlg_row", "dlg_foot", "dlg_edge"}) Widget(id)->Show();
        for (const char* id : c.hidden) Widget(id)->Hide();
        EXPECT_EQ(game.GetNoticeTop(c.width, c.height), c.top);
    }
    // A dialog the size of the screen hides the screen: only its own widgets count. With none,
    // the foot, over the screen's strip under it.
    for (const char* id : {"dlg_top", "dlg_row", "dlg_foot", "dlg_edge"}) Widget(id)->Show();
    ASSERT_EQ(game.m_pPlayScreen->XDialog::DoAction(CommonString("acn_full")), 1);
    EXPECT_EQ(game.GetNoticeTop(300, 48), 432);
    // A shop over it (the topmost such dialog) whose list leaves 56 at the foot: a notice up to
    // 52 high rests there, 4 below the list's end (480 - 52 = 428 = 424 + 4); a taller one finds
    // no band (nor above the list, from 52) and rests at the foot, over the list's end.
    ASSERT_EQ(game.m_pPlayScreen->XDialog::DoAction(CommonString("acn_shop")), 1);
    EXPECT_EQ(game.GetNoticeTop(300, 48), 432);
    EXPECT_EQ(game.GetNoticeTop(300, 52), 428);
    EXPECT_EQ(game.GetNoticeTop(300, 53), 427);
    // Without the shop's list, the play screen's strip under it still does not count.
    game.m_pPlayScreen->FindChildWithWidgetId("dlg_shop_list")->Hide();
    EXPECT_EQ(game.GetNoticeTop(300, 60), 420);
}

}  // namespace
