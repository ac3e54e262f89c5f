// The start-up's look-up of the sprite sets the template's records draw, on a pak written by the
// test: every text and set the code asks for (from content/code_refs.txt) is there, and a template
// of a few records draws from sets whose frames the test declares. A record naming a set no table
// declares, or drawing a frame past the ones its set declares, ends the start-up with the member,
// the record, the set and the table's line named; a record drawing every frame its set has, or an
// image from a file, passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/LocManager2.h"
#include "sprites/SpriteSetManager.h"
#include "testsupport/MediaTestGame.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/TestTheGame.h"

namespace {
namespace refs_test {

using mediatest::ToBytes;

// The names of one kind of content/code_refs.txt's rows ("text", "set"), each once (a name asked
// for by two phases has two rows), in file order.
std::vector<std::string> CodeRefNames(const std::string& kind) {
    std::ifstream in(COBBLE_SOURCE_DIR "/content/code_refs.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, name;
        if (words >> first >> name && first == kind && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

// A table with a text for every key the code asks for.
std::string TextTable() {
    std::string csv = "Key,enUS\n,English\n";
    for (const std::string& key : CodeRefNames("text")) csv += key + ",some words\n";
    return csv;
}

// A one-image set for every set the code asks for.
std::string CodeSetTable() {
    std::string table;
    for (const std::string& name : CodeRefNames("set"))
        table += "set = " + name + "\n    file = \"sprites\\" + name + "\"\nend\n";
    return table;
}

// The sets the test's records draw from; the line of each `set` is what a refusal names.
constexpr const char* kRecordSets =
    "// the template's sets\n"               // 1
    "set = five_frames\n"                    // 2
    "    file = \"sprites\\five\", 5, 5\n"   // 3
    "end\n"                                  // 4
    "set = three_frames\n"                   // 5
    "    file = \"sprites\\three\", 3, 3\n"  // 6
    "end\n";                                 // 7
// A set the code adds by itself: no table, so no line, declares it.
constexpr const char* kUntabledSet = "two_frames";
constexpr int kUntabledFrames = 2;

struct TImageCase {
    const char* what;
    const char* records;  // ui_main.txt
    bool passes;
    const char* told;  // the start-up's failure when it does not pass
};

const TImageCase kImageCases[] = {
    {"every frame of the set: the fifth of five", "image = img_last\n    set = five_frames\n    frame = 4\nend\n", true,
     ""},
    {"one frame past the set: the sixth of five", "image = img_past\n    set = five_frames\n    frame = 5\nend\n",
     false,
     "ui\\ui_iphone\\ui_main.txt: the widget img_past draws 6 frames of the sprite set five_frames (its set), which "
     "ui\\ui_sprites2.txt:2 declares with 5"},
    {"a set drawn from its first frame alone", "image = img_first\n    set = three_frames\nend\n", true, ""},
    {"a progress bar's full image at the last of three",
     "progress = prg_bar\n    set_empty = three_frames\n    set_full = three_frames\n    frame_full = 2\nend\n", true,
     ""},
    {"a progress bar's full image one past three",
     "progress = prg_bar\n    set_empty = three_frames\n    set_full = three_frames\n    frame_full = 3\nend\n", false,
     "ui\\ui_iphone\\ui_main.txt: the widget prg_bar draws 4 frames of the sprite set three_frames (its full set), "
     "which ui\\ui_sprites2.txt:5 declares with 3"},
    {"an image from a file, which no sprite table declares", "image = img_file\n    file = \"no_such_picture\"\nend\n",
     true, ""},
    {"a set no table declares", "image = img_lost\n    set = no_such_set\nend\n", false,
     "ui\\ui_iphone\\ui_main.txt: the widget img_lost names the sprite set no_such_set (its set), which no sprite "
     "table declares"},
    {"a check box's checked look from a set no table declares",
     "checkBox = chk_sound\n    set = three_frames\n    set_checked = no_such_tick\nend\n", false,
     "ui\\ui_iphone\\ui_main.txt: the widget chk_sound names the sprite set no_such_tick (its checked set), which "
     "no sprite table declares"},
    {"a tuner drawing one past a set the code added",
     "tuner = tun_volume\n    tunerId = two_frames\n    tunerFrame = 2\nend\n", false,
     "ui\\ui_iphone\\ui_main.txt: the widget tun_volume draws 3 frames of the sprite set two_frames (its tunerId), "
     "which its table declares with 2"},
    {"a tuner drawing every frame of a set the code added",
     "tuner = tun_volume\n    tunerId = two_frames\n    tunerFrame = 1\nend\n", true, ""},
    {"of two faulty records the first is named",
     "image = img_fine\n    set = five_frames\nend\n"
     "image = img_first_fault\n    set = no_such_set\nend\n"
     "image = img_second_fault\n    set = five_frames\n    frame = 9\nend\n",
     false,
     "ui\\ui_iphone\\ui_main.txt: the widget img_first_fault names the sprite set no_such_set (its set), which no "
     "sprite table declares"},
    {"the first fault named whatever its kind",
     "image = img_first_fault\n    set = three_frames\n    frame = 7\nend\n"
     "image = img_second_fault\n    set = no_such_set\nend\n",
     false,
     "ui\\ui_iphone\\ui_main.txt: the widget img_first_fault draws 8 frames of the sprite set three_frames (its "
     "set), which ui\\ui_sprites2.txt:5 declares with 3"},
};

TEST(TheGameContentRefs, TemplateImagesNeedTheirSetsAndTheFramesTheyDraw) {
    for (const TImageCase& c : kImageCases) {
        SCOPED_TRACE(c.what);
        CScratchDir dir;
        CTestTheGame game;
        mediatest::SetCommonPak(game, dir.Path("refs.pak"),
                                {{"Lang\\texts.csv", ToBytes(TextTable())},
                                 {"ui\\ui_sprites.txt", ToBytes(CodeSetTable())},
                                 {"ui\\ui_sprites2.txt", ToBytes(kRecordSets)},
                                 {"ui\\ui_iphone\\ui_main.txt", ToBytes(c.records)}});
        ASSERT_NE(game.InitLocManager2(CommonString("Lang\\texts.csv")), nullptr);
        ASSERT_EQ(game.m_pLocManager->GetTableDamage().Length(), 0)
            << game.m_pLocManager->GetTableDamage().GetDataConst();
        game.m_pLocManager->SetCurrentLanguage(0);
        ASSERT_TRUE(game.DefineSpriteSets_UI());
        ASSERT_EQ(game.m_pSpriteSetManager->AddSpriteSetMulti(kUntabledSet, "sprites\\two", "", kUntabledFrames,
                                                              kUntabledFrames, false, false),
                  1);
        CommonString failure;
        EXPECT_EQ(game.CheckContentReferences(failure), c.passes);
        EXPECT_EQ(std::string(failure.GetDataConst() != nullptr ? failure.GetDataConst() : ""), c.told);
    }
}

}  // namespace refs_test
}  // namespace
