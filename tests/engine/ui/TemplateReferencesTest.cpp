// The images a template's records name: every kind of image-bearing record, each of its images,
// whether a set or a file, and the frames the record draws from a set.
#include "ui/TemplateReferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixtures.h"
#include "ui/Template.h"

namespace {

using namespace widgettest;

std::string Listed(const TTemplate& templ) {
    std::string out;
    ForEachTemplateImage(templ, [&out](const TTemplateImageRef& ref) {
        out += std::string(ref.record->name.GetDataConst()) + " " + ref.part + " " + (ref.isSet ? "set " : "file ") +
               ref.name.GetDataConst() + " " + std::to_string(ref.minFrames) +
               (ref.drawnFrames != ref.minFrames ? " drawn " + std::to_string(ref.drawnFrames) : "") + "\n";
    });
    return out;
}

TEST(TemplateReferences, EveryImageOfEveryRecordInRecordOrder) {
    const auto templ = Parse(
        "image = pic\n set = stars\n frame = 4\nend\n"
        "image = photo\n file = ui\\photo.png\nend\n"
        "image = blank\nend\n"
        "button = btn\n set = btn_green\nend\n"
        "button = btn_far\n set = btn_small\n frame = 3\nend\n"
        "button = btn_text\n caption = \"Go\"\nend\n"
        "checkBox = tick\n set = box\n set_checked = box_ticked\n frame = 1\nend\n"
        "checkBox = tick_file\n file = ui\\box.png\n file_checked = ui\\ticked.png\nend\n"
        "progress = bar\n set_empty = bar_bg\n file_full = ui\\bar_full.png\nend\n"
        "tuner = volume\n tunerId = track\n tunerFrame = 2\n fullId = track_full\n handleId = knob\nend\n"
        "tiledBG = frame9\n single_set = 1\n center = tiles\nend\n"
        "tiledBG = frame3\n left_top = corner\n top = edge_top\n center = middle\n bottom = edge_bottom\nend\n"
        "text = caption\n caption = \"Hello\"\nend\n");
    ASSERT_NE(templ, nullptr);
    // Written out from the template above: a button looks pressed with frame 1, and draws frame 0
    // pressed too when its set has no second; a set drawn at frame n needs n + 1 frames; a
    // single-set tiled frame takes its nine tiles from one set.
    EXPECT_EQ(Listed(*templ),
              "pic set set stars 5\n"
              "photo file file ui\\photo.png 1\n"
              "btn set set btn_green 2 drawn 1\n"
              "btn_far set set btn_small 4\n"
              "tick set set box 2\n"
              "tick checked set set box_ticked 1\n"
              "tick_file file file ui\\box.png 1\n"
              "tick_file checked file file ui\\ticked.png 1\n"
              "bar empty set set bar_bg 1\n"
              "bar full file file ui\\bar_full.png 1\n"
              "volume tunerId set track 3\n"
              "volume fullId set track_full 1\n"
              "volume handleId set knob 1\n"
              "frame9 center set tiles 9\n"
              "frame3 left_top set corner 1\n"
              "frame3 top set edge_top 1\n"
              "frame3 center set middle 1\n"
              "frame3 bottom set edge_bottom 1\n");
}

// A set drawn at frame 0, or at a frame below it, still needs one frame; a set key left empty
// names no set.
TEST(TemplateReferences, ASetDrawnAtFrameZeroOrBelowNeedsOneFrame) {
    const auto templ = Parse(
        "image = still\n set = stars\nend\n"
        "image = back\n set = stars\n frame = -3\nend\n"
        "image = noset\n set = \"\"\nend\n"
        "checkBox = box0\n set = box\n set_checked = box_ticked\nend\n"
        "checkBox = boxneg\n set = box\n frame = -2\nend\n"
        "progress = bar2\n set_empty = bar_bg\n frame_empty = -1\n set_full = bar_fg\nend\n"
        "progress = bar3\n set_full = bar_fg\n frame_full = -4\nend\n");
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(Listed(*templ),
              "still set set stars 1\n"
              "back set set stars 1\n"
              "box0 set set box 1\n"
              "box0 checked set set box_ticked 1\n"
              "boxneg set set box 1\n"
              "bar2 empty set set bar_bg 1\n"
              "bar2 full set set bar_fg 1\n"
              "bar3 full set set bar_fg 1\n");
}

TEST(TemplateReferences, ATemplateWithoutImagesListsNothing) {
    const auto templ = Parse("text = a\n caption = \"x\"\nend\ndialog = d\nend\n");
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(Listed(*templ), "");
}

}  // namespace
