// Where a screen has room for a notice: the visible widgets a player reads or touches, and the
// lowest band across the notice's columns that keeps clear of them.
#include "game/widgets/GameRoot.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "ui/TemplateRecords.h"
#include "ui/Widget.h"

namespace {

// A screen of 100 x 200 pixels; the notice is 40 x 20 with a gap of 5, so it spans the columns
// 30 to 69 and a band at `top` covers the rows top - 5 to top + 24.
constexpr int kScreenW = 100, kScreenH = 200, kNoticeW = 40, kNoticeH = 20, kGap = 5;

class GameRootBand : public ::testing::Test {
protected:
    // A widget of that kind at (x, y), w x h, under parent (the root when null).
    XWidget* Add(int kind, int x, int y, int w, int h, CXElement* parent = nullptr) {
        TWidget& record = records.emplace_back();
        record.kind = static_cast<signed char>(kind);
        auto* widget = new XWidget(parent != nullptr ? parent : &root, nullptr, &record, nullptr);
        widget->SetPosition(x, y, w, h);
        return widget;
    }
    int Band() { return root.FindFreeBandTop(kNoticeW, kNoticeH, kGap, kScreenW, kScreenH); }
    // A plain widget leaves its children to its owner: the tree goes from its leaves.
    static void FreeChildren(CXElement* element) {
        for (int i = element->GetChildCount() - 1; i >= 0; --i) {
            CXElement* child = element->GetChildPtrAt(i);
            FreeChildren(child);
            SAFE_FREE_XELEMENT(child);
        }
    }
    ~GameRootBand() override { FreeChildren(&root); }

    std::deque<TWidget> records;  // before the root: its children point at them
    XGameRoot root{nullptr};
};

TEST_F(GameRootBand, TheLowestBandClearOfTheWidgetsAcrossTheNoticesColumns) {
    struct TRect {
        int kind, x, y, w, h;
    };
    // The expected tops: 180 is the foot (200 - 20); a widget whose top is at y leaves room down
    // to y - 20 - 5.
    const struct {
        const char* why;
        std::vector<TRect> widgets;
        int top;
    } cases[] = {
        {"an empty screen: at the foot", {}, 180},
        {"a bar along the foot", {{kWidgetButton, 0, 170, 100, 30}}, 145},
        {"a text ending 5 rows above the foot's band", {{kWidgetText, 0, 165, 100, 10}}, 180},
        {"a text ending 4 rows above it", {{kWidgetText, 0, 166, 100, 10}}, 141},
        {"a button left of the columns, touching them", {{kWidgetButton, 0, 150, 30, 50}}, 180},
        {"a button reaching into the first column", {{kWidgetButton, 0, 150, 31, 50}}, 125},
        {"a button right of the columns, touching them", {{kWidgetButton, 70, 150, 30, 50}}, 180},
        {"a button reaching into the last column", {{kWidgetButton, 69, 150, 31, 50}}, 125},
        {"a widget above the band", {{kWidgetButton, 0, 0, 100, 100}}, 180},
        {"two stacked: the band goes above both",
         {{kWidgetButton, 0, 150, 100, 50}, {kWidgetDialog, 0, 100, 100, 30}},
         75},
        {"room only at the very top", {{kWidgetProgress, 0, 25, 100, 175}}, 0},
        {"no room anywhere", {{kWidgetProgress, 0, 24, 100, 176}}, -1},
        {"a text in the middle: below it", {{kWidgetText, 0, 60, 100, 20}}, 180},
        {"scenery counts for nothing", {{kWidgetImage, 0, 0, 100, 200}, {kWidgetTiledBG, 0, 0, 100, 200}}, 180},
        {"a widget of no width or height counts for nothing",
         {{kWidgetButton, 50, 0, 0, 200}, {kWidgetButton, 0, 190, 100, 0}},
         180},
        {"a widget of one pixel counts", {{kWidgetButton, 50, 190, 1, 1}}, 165},
        {"a text 2 rows high at the foot, inside the gap below the notice", {{kWidgetText, 0, 198, 100, 2}}, 173},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        FreeChildren(&root);
        for (const TRect& r : c.widgets) Add(r.kind, r.x, r.y, r.w, r.h);
        EXPECT_EQ(Band(), c.top);
    }
}

TEST_F(GameRootBand, NoticesThatCannotFitFindNoBand) {
    EXPECT_EQ(root.FindFreeBandTop(0, kNoticeH, kGap, kScreenW, kScreenH), -1);
    EXPECT_EQ(root.FindFreeBandTop(kNoticeW, 0, kGap, kScreenW, kScreenH), -1);
    EXPECT_EQ(root.FindFreeBandTop(kNoticeW, kScreenH + 1, kGap, kScreenW, kScreenH), -1);
    EXPECT_EQ(root.FindFreeBandTop(kNoticeW, kScreenH, kGap, kScreenW, kScreenH), 0) << "the whole height";
    EXPECT_EQ(root.FindFreeBandTop(kNoticeW, kNoticeH, 0, kScreenW, kScreenH), 180);
    EXPECT_EQ(root.FindFreeBandTop(1, 1, 0, kScreenW, kScreenH), 199) << "a notice of one pixel";
    // Without a gap a notice may sit right above a widget.
    Add(kWidgetButton, 0, 170, 100, 30);
    EXPECT_EQ(root.FindFreeBandTop(kNoticeW, kNoticeH, 0, kScreenW, kScreenH), 150);
}

// Depth first, a widget before its children; scenery is left out but its children are not; a
// hidden widget hides its children; an element that is no widget is passed over with its own.
TEST_F(GameRootBand, TheVisibleWidgetsThatShowSomethingToReadOrTouch) {
    XWidget* board = Add(kWidgetImage, 0, 0, 100, 100);
    Add(kWidgetButton, 10, 10, 20, 20, board);
    XWidget* dialog = Add(kWidgetDialog, 0, 100, 100, 50);
    Add(kWidgetText, 5, 110, 30, 8, dialog);
    Add(kWidgetCheckBox, 50, 110, 10, 10, dialog)->Hide();
    XWidget* hidden = Add(kWidgetDialog, 0, 150, 100, 50);
    Add(kWidgetButton, 0, 160, 30, 30, hidden);
    hidden->Hide();
    auto* plain = new CXElement(&root, nullptr);
    plain->SetPosition(0, 0, 100, 200);
    Add(kWidgetButton, 0, 180, 30, 20, plain);
    Add(kWidgetButton, 60, 0, 10, 10);  // after the hidden and the plain ones: still counted

    const std::vector<TCoordRect2D> rects = root.GetVisibleWidgetRects();
    const std::vector<TCoordRect2D> expected = {{10, 10, 20, 20}, {0, 100, 100, 50}, {5, 110, 30, 8}, {60, 0, 10, 10}};
    ASSERT_EQ(rects.size(), expected.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].x, expected[i].x) << i;
        EXPECT_EQ(rects[i].y, expected[i].y) << i;
        EXPECT_EQ(rects[i].width, expected[i].width) << i;
        EXPECT_EQ(rects[i].height, expected[i].height) << i;
    }
    // What is counted ends at row 149; only the hidden dialog and the button under the plain
    // element stand across the foot, and they do not count.
    EXPECT_EQ(Band(), 180);
}

}  // namespace
