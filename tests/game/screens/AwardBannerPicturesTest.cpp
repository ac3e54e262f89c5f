// The award banner with the game's own art and font over the real start menu, each notice of two
// lines the game shows about its saves: every pixel of the picture is the menu, the banner's art
// and icon, or the ink of the two lines, and both lines lie inside the banner's panel, one above
// the other, each as wide as its text and centred on the banner. The panel is found in the art
// itself (the dark run down its middle column and along its middle row), not taken from the
// banner's layout. The pictures are kept in build/<preset>/screens/award-banner/.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "FrontEndTestGame.h"
#include "game/progress/AchievementsManager.h"
#include "game/progress/AwardManager.h"
#include "render/DibBitmap.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"
#include "text/BitmapFont.h"

namespace {

using Colour = std::array<std::uint8_t, 4>;

// The text scale of a banner of two lines: a line is this share of the font's width.
constexpr double kTextScale = 0.8;
// The icon may stand out of its slot by this much: a line starts no nearer the panel's left.
constexpr int kClearOfSlot = 12;

bool Dark(const Colour& p) { return p[3] == 255 && p[0] + p[1] + p[2] < 300; }

struct TNotice {
    int type;
    const char* title;
    const char* text;
};

class AwardBannerPicturesTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LoadUiSprites();
        game.m_pAchievementsManager = new CAchievementsManager(&game);
        ASSERT_EQ(game.m_pAchievementsManager->PostConstruct(), 1);
        game.m_pAwardManager = banner = new CAwardManager(&game);
        ASSERT_EQ(banner->PostConstruct(), 1);
        AddPlayer("Ada");
        ASSERT_TRUE(game.RunStartMenu());
        Ticks(40);  // the menu's curtain is up
    }
    // The frame with the banner showing those lines at full strength; the menu is not run
    // meanwhile, so every frame of a case draws the same menu.
    mediatest::TImage WithBanner(int type, const char* title, const char* text) {
        banner->ShowAwardMsg(type, CommonString(title), CommonString(text));
        while (banner->GetAlpha() < 255) banner->RunProcess();
        return Frame();
    }

    CAwardManager* banner = nullptr;
};

// The rows and columns of the banner's panel in the art: the dark run down the art's middle
// column, and the one along the middle of that run from right of the icon's slot to the panel's
// end (the longest dark run of that row).
struct TPanel {
    int top = 0, bottom = 0, left = 0, right = 0;  // half-open, in the art's pixels
};

TPanel PanelOf(IDibBitmap* art, const mediatest::TImage& artAlone, int ax, int ay) {
    TPanel panel;
    const int mid = art->m_Width / 2;
    int y = 0;
    while (y < art->m_Height && !Dark(artAlone.At(ax + mid, ay + y))) ++y;
    panel.top = y;
    while (y < art->m_Height && Dark(artAlone.At(ax + mid, ay + y))) ++y;
    panel.bottom = y;
    const int row = (panel.top + panel.bottom) / 2;
    for (int x = 0, runStart = -1; x <= art->m_Width; ++x) {
        const bool dark = x < art->m_Width && Dark(artAlone.At(ax + x, ay + row));
        if (dark && runStart < 0) runStart = x;
        if (!dark && runStart >= 0) {
            if (x - runStart > panel.right - panel.left) panel.left = runStart, panel.right = x;
            runStart = -1;
        }
    }
    return panel;
}

TEST_F(AwardBannerPicturesTest, BothLinesOfEveryTwoLineNoticeLieInsideThePanel) {
    const TNotice notices[] = {
        {kAwardSaveFailed, "Progress Not Saved!", "The Disk is Full!"},
        {kAwardSaveFailed, "Purchase Not Saved Yet!", "The Save Folder is Read-Only!"},
        {kAwardSaved, "Progress Saved", "Everything is on the Disk!"},
        {kAwardSaveFailed, "Yards & Rounds Unreadable!", "Left on the Disk as They Are"},
        {kAwardSaveFailed, "Not Saved at Exit!", "The Disk Failed!"},
        {kAwardSaveFailed, "Purchase Not Begun!", "Save Folder Not Writable!"},
        {kAwardSaveFailed, "Progress & Round Not Saved!", "Too Large to Save!"},
        {kAwardSaveFailed, "Saved Progress Unreadable!", "Started Afresh"},
        {kAwardSaveFailed, "5 Players Were Unreadable!", "1 Player Read Is Kept"},
        {kAwardSaveFailed, "Values Out of Range!", "Read as the Nearest Kept"},
        {kAwardSaveFailed, "Damaged Progress Kept", "In global.opt.damaged.12"},
        {kAwardSaveFailed, "Sale Cancelled!", "Your coins could not be saved"},
    };
    const mediatest::TImage menu = Frame();
    IDibBitmap* art = game.m_pSpriteSetManager->GetSpriteSetNamed("AchAwardedBg")->GetFrame(0);
    ASSERT_NE(art, nullptr);
    CBitmapFontText* font = game.GetGameFont(kGameFontSmall);
    ASSERT_NE(font, nullptr);
    int shot = 0;
    for (const TNotice& n : notices) {
        SCOPED_TRACE(n.title);
        // The art and icon alone (no lines), then with the lines.
        const mediatest::TImage artAlone = WithBanner(n.type, "", "");
        const mediatest::TImage shown = WithBanner(n.type, n.title, n.text);
        KeepPicture(shown, "award-banner", std::to_string(++shot) + ".png");
        const int ax = (shown.width - art->m_Width) / 2, ay = banner->GetRestingTop();
        ASSERT_GE(ay, 0);
        ASSERT_LE(ay + art->m_Height, shown.height);
        // Outside the banner the menu is untouched.
        int menuChanged = 0;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const bool onBanner = x >= ax && x < ax + art->m_Width && y >= ay && y < ay + art->m_Height;
                if (!onBanner && shown.At(x, y) != menu.At(x, y)) ++menuChanged;
            }
        EXPECT_EQ(menuChanged, 0) << "pixels of the menu changed outside the banner";

        const TPanel panel = PanelOf(art, artAlone, ax, ay);
        ASSERT_GT(panel.bottom - panel.top, 20) << "the art's panel";
        ASSERT_GT(panel.right - panel.left, 150);
        // The lines' ink: every pixel the lines changed, which must all lie inside the panel.
        std::vector<int> inkInRow(art->m_Height, 0);
        std::vector<int> rowLeft(art->m_Height, art->m_Width), rowRight(art->m_Height, -1);
        int outside = 0, firstOutsideX = -1, firstOutsideY = -1;
        for (int y = 0; y < art->m_Height; ++y)
            for (int x = 0; x < art->m_Width; ++x) {
                if (shown.At(ax + x, ay + y) == artAlone.At(ax + x, ay + y)) continue;
                if (y < panel.top || y >= panel.bottom || x < panel.left || x >= panel.right) {
                    if (outside++ == 0) firstOutsideX = x, firstOutsideY = y;
                    continue;
                }
                ++inkInRow[y];
                rowLeft[y] = std::min(rowLeft[y], x);
                rowRight[y] = std::max(rowRight[y], x);
            }
        EXPECT_EQ(outside, 0) << "ink outside the panel (rows " << panel.top << " to " << panel.bottom - 1
                              << "), the first at " << firstOutsideX << "," << firstOutsideY << " of the banner";
        // Two runs of inked rows, one above the other: the title's, then the text's.
        std::vector<std::pair<int, int>> lines;  // rows [first, last]
        for (int y = 0; y < art->m_Height; ++y) {
            if (inkInRow[y] == 0) continue;
            if (!lines.empty() && lines.back().second == y - 1)
                lines.back().second = y;
            else
                lines.emplace_back(y, y);
        }
        ASSERT_EQ(lines.size(), 2u) << "two lines of ink";
        const char* texts[] = {n.title, n.text};
        for (int i = 0; i < 2; ++i) {
            int left = art->m_Width, right = -1;
            for (int y = lines[i].first; y <= lines[i].second; ++y) {
                left = std::min(left, rowLeft[y]);
                right = std::max(right, rowRight[y]);
            }
            // As wide as its text in the banner's scale, and centred on the banner; a line too
            // wide to be centred clear of the icon's slot starts right of the slot instead.
            const double width = font->Length2(texts[i]) * kTextScale;
            EXPECT_NEAR(right + 1 - left, width, 4.0) << texts[i];
            if (art->m_Width / 2.0 - width / 2 >= panel.left + kClearOfSlot)
                EXPECT_NEAR((left + right + 1) / 2.0, art->m_Width / 2.0, 3.0) << texts[i];
            else
                EXPECT_LE(left, panel.left + kClearOfSlot) << texts[i];
        }
    }
}

}  // namespace
