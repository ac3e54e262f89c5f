// The content checker over the built pak, and over copies of it with one fault planted each: the
// checker passes the pak as built and fails each copy for that fault alone.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <span>
#include <sstream>

#include "contentcheck/ContentChecker.h"
#include "pakwriter/PakWriter.h"
#include "testsupport/ImageFixtures.h"
#include "testsupport/ScratchDir.h"

namespace {

using namespace contentcheck;
using Bytes = std::vector<std::uint8_t>;

struct TMember {
    Bytes data;
    bool deflate = true;
};
using TMembers = std::map<std::string, TMember>;

std::string ReadRefs() {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(pakwriter::ReadFileBytes(COBBLE_CODE_REFS, bytes));
    return std::string(bytes.begin(), bytes.end());
}

class ContentPakTest : public ::testing::Test {
protected:
    // Every member of the built pak with its compression.
    static TMembers Built() {
        CPakContent pak;
        std::string error;
        EXPECT_TRUE(pak.Open(COBBLE_PAK, error)) << error;
        TMembers members;
        for (const std::string& name : pak.Names()) {
            TMember& m = members[name];
            EXPECT_TRUE(pak.Read(name, m.data)) << name;
            m.deflate = pak.Method(name) != 0;
        }
        return members;
    }

    std::vector<std::string> Check(const TMembers& members) {
        std::vector<pakwriter::TPakMember> list;
        for (const auto& [name, m] : members) list.push_back({name, m.data, m.deflate, false, -1});
        const std::string path = m_Dir.Path("fixture" + std::to_string(m_Serial++) + ".pak");
        EXPECT_TRUE(pakwriter::WriteBytesToFile(path, pakwriter::BuildPak(list)));
        return CheckPak(path);
    }

    static std::vector<std::string> CheckPak(const std::string& path) {
        std::vector<std::string> findings;
        std::string error;
        EXPECT_TRUE(CheckPakFile(path, ReadRefs(), TCheckOptions{COBBLE_CONTENT_PHASE}, findings, error)) << error;
        return findings;
    }

    CScratchDir m_Dir;
    int m_Serial = 0;
};

std::string Join(const std::vector<std::string>& lines) {
    std::ostringstream all;
    for (const std::string& l : lines) all << l << "\n";
    return all.str();
}

// The text with its first `from` replaced; fails the test when there is none.
void Replace(TMember& member, const std::string& from, const std::string& to) {
    std::string text(member.data.begin(), member.data.end());
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    member.data.assign(text.begin(), text.end());
}

// The style table with the names of two font records swapped, their files left in place.
void SwapFontRecords(TMembers& m, const std::string& a, const std::string& b) {
    TMember& styles = m["ui\\ui_iphone\\game_styles.txt"];
    Replace(styles, "font = " + a + "\n", "font = FontX\n");
    Replace(styles, "font = " + b + "\n", "font = " + a + "\n");
    Replace(styles, "font = FontX\n", "font = " + b + "\n");
}

// The first arena's PNG background replaced by a JPEG of its size (read from the PNG's header, as
// the game sees it), with an alpha image of the same size when asked.
// The width and height a PNG's header gives, as the game reads them.
void PngSize(const Bytes& bytes, int& width, int& height) {
    ASSERT_GE(bytes.size(), 24u);
    const auto be32 = [&bytes](std::size_t at) {
        return static_cast<int>((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]);
    };
    width = be32(16);
    height = be32(20);
}

void ArenaBackgroundAsJpeg(TMembers& m, bool withAlpha) {
    const std::string png = "i_vga\\ui\\gameplay\\arena1_bg.png";
    ASSERT_EQ(m.count(png), 1u);
    int width = 0, height = 0;
    PngSize(m[png].data, width, height);
    m.erase(png);
    m["i_vga\\ui\\gameplay\\arena1_bg.jpg"] = TMember{MakeSolidJpeg(width, height, 40, 120, 60), false};
    if (withAlpha) m["i_vga\\ui\\gameplay\\arena1_bg_a.jpg"] = TMember{MakeSolidJpeg(width, height, 128, 128, 128), false};
}

// A picture of the pak replaced by a PNG of its size in the colour type given, every pixel of
// the same alpha.
void RepaintPng(TMembers& m, const std::string& png, int colourType, std::uint8_t alpha) {
    ASSERT_EQ(m.count(png), 1u) << png;
    int width = 0, height = 0;
    PngSize(m[png].data, width, height);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 200);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = alpha;
    m[png] = TMember{MakePng(width, height, rgba, colourType), false};
}

// The first yard's background as a JPEG of the PNG's size, with an alpha image of the same size.
void YardBackgroundAsJpegWithAlpha(TMembers& m) {
    const std::string png = "i_vga\\sprites\\farm\\yard1_bg.png";
    ASSERT_EQ(m.count(png), 1u);
    int width = 0, height = 0;
    PngSize(m[png].data, width, height);
    m.erase(png);
    m["i_vga\\sprites\\farm\\yard1_bg.jpg"] = TMember{MakeSolidJpeg(width, height, 90, 160, 70), false};
    m["i_vga\\sprites\\farm\\yard1_bg_a.jpg"] = TMember{MakeSolidJpeg(width, height, 128, 128, 128), false};
}

// Every price of the first yard's objects set to one value.
void PriceEveryObject(TMembers& m, int price) {
    TMember& objects = m["Data\\yard1_objects.txt"];
    const std::string text(objects.data.begin(), objects.data.end());
    const std::string priced = std::regex_replace(text, std::regex("price = [0-9]+"), "price = " + std::to_string(price));
    ASSERT_NE(priced, text);
    objects.data.assign(priced.begin(), priced.end());
}

// The sheet member of a sprite set, read by hand from the text of the built pak's description
// file: the line `file = "<path>", ...` of the block `set = <name>`.
std::string SheetOf(const char* set) {
    CPakContent pak;
    std::string error;
    EXPECT_TRUE(pak.Open(COBBLE_PAK, error)) << error;
    Bytes bytes;
    EXPECT_TRUE(pak.Read("ui\\ui_sprites.txt", bytes));
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    std::string line;
    bool inSet = false;
    while (std::getline(text, line)) {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        line = line.substr(first);
        if (line.rfind("set = ", 0) == 0) {
            std::string name = line.substr(6, line.find("//") == std::string::npos ? std::string::npos
                                                                                     : line.find("//") - 6);
            name.erase(name.find_last_not_of(" \t\r") + 1);
            inSet = name == set;
        }
        if (inSet && line.rfind("file = \"", 0) == 0) {
            const auto end = line.find('"', 8);
            if (end != std::string::npos) return "i_vga\\" + line.substr(8, end - 8) + ".png";
        }
    }
    return std::string();
}

TEST_F(ContentPakTest, TheBuiltPakHasNoFinding) { EXPECT_EQ(Join(CheckPak(COBBLE_PAK)), ""); }

// The findings of the rows given, checked on the built pak up to the phase: only the rows' own.
std::vector<std::string> FindingsOfRows(const std::vector<TCodeRef>& rows, char phase) {
    CPakContent pak;
    std::string error;
    EXPECT_TRUE(pak.Open(COBBLE_PAK, error)) << error;
    CContentChecker checker(pak, rows, TCheckOptions{phase});
    checker.Run();
    std::vector<std::string> own;
    for (const std::string& finding : checker.Findings().All())
        if (finding.starts_with("code_refs.txt:")) own.push_back(finding);
    return own;
}

// The findings of the rows of code_refs.txt that name any of the marks and none of the exceptions,
// checked on the built pak at a later phase than it is built for: content that came in ahead of
// the rest of its phase. Only the rows' own findings: the data tables are checked for the whole
// phase.
std::vector<std::string> FindingsOfRowsAhead(std::initializer_list<const char*> marks,
                                             std::initializer_list<const char*> exceptions, char phase) {
    std::vector<std::string> errors;
    std::vector<TCodeRef> rows;
    for (const TCodeRef& row : ParseCodeRefs(ReadRefs(), "code_refs.txt", errors)) {
        bool named = false, excepted = false;
        for (const std::string& arg : row.args) {
            for (const char* mark : marks) named = named || arg.find(mark) != std::string::npos;
            for (const char* other : exceptions) excepted = excepted || arg == other;
        }
        if (named && !excepted) rows.push_back(row);
    }
    EXPECT_EQ(Join(errors), "");
    EXPECT_FALSE(rows.empty());
    return FindingsOfRows(rows, phase);
}

// The farm's content is in before the round's, which its phase also needs: the rows of the yard,
// the farm shop and the quests screen are proven as the farm's phase will prove them.
TEST_F(ContentPakTest, TheFarmsRowsHoldAheadOfTheRound) {
    EXPECT_EQ(Join(FindingsOfRowsAhead({"root_yard",
                                        "pb_birds",
                                        "pb_plants",
                                        "pb_comfort",
                                        "pb_decor",
                                        "pb_farm_",
                                        "chicken-selection",
                                        "farm-tap",
                                        "FarmDecorSelection",
                                        "red_circle_notify",
                                        "yard_star",
                                        "farm\\cloud-",
                                        "root_buy",
                                        "dlg_buy_",
                                        "root_quests",
                                        "dlg_quest",
                                        "txt_quest_explain",
                                        "txtm_quest_explain_coin",
                                        "ID_UI_QUEST_EXPLAIN",
                                        "icon_bird",
                                        "icon_robot",
                                        "icon_lawn_mower"},
                                       {}, 'C')),
              "");
}

// The play screen's share of the round's content came in ahead of the rest of it: its rows are
// proven as the round's phase will prove them, before the whole pak is built for that phase.
TEST_F(ContentPakTest, ThePlayScreensRowsHoldAheadOfTheRestOfTheRound) {
    EXPECT_EQ(Join(FindingsOfRowsAhead({"root_play", "btn_play_", "txt_unlock_line", "play_menu\\"}, {}, 'B')), "");
}

// A fault the game refuses at start-up is the one finding, in the game's own words (the start-up
// stops there, and so does the checker); the rest of the pak is not looked at.
TEST_F(ContentPakTest, AFaultTheGameRefusesAtStartUpIsTheOneFindingInTheGamesWords) {
    struct TCase {
        const char* fault;
        std::function<void(TMembers&)> plant;
        const char* finding;
    };
    const std::string sheet = SheetOf("HudXP");
    ASSERT_FALSE(sheet.empty());
    const TCase cases[] = {
        {"a ui set whose sheet is missing", [&](TMembers& m) { ASSERT_EQ(m.erase(sheet), 1u); },
         "the game's start-up: the sprite set HudXP (ui\\ui_sprites.txt:"},
        {"a text key without a text", [](TMembers& m) { Replace(m["Lang\\texts.csv"], "ID_LevelNum,Level %d\n", ""); },
         "the game's start-up: Lang\\texts.csv has no text for the key ID_LevelNum, which the game asks for"},
        {"a quest naming an object of another yard",
         [](TMembers& m) { Replace(m["Data\\miniquests.txt"], "buy2 = bird1", "buy2 = bird4"); },
         "the game's start-up: Data\\miniquests.txt: the quest q1_feed of the yard yard1 asks for bird4, which that "
         "yard does not sell"},
        {"a deflated Ogg track", [](TMembers& m) { m["Sound_BB\\startmenu.ogg"].deflate = true; },
         "the game's start-up: the music Sound_BB\\startmenu.ogg"},
        // The loader draws with the font the code takes as record 1: the start-up stops at it.
        {"font records in the wrong order",
         [](TMembers& m) { SwapFontRecords(m, "FontSmall", "FontButtonNormal"); },
         "the game's start-up: the font FontButtonNormal (fonts\\sans_b13.fdb) is font record 0 of the style table; "
         "the loader writes its percentage in it before the other fonts load, so it must be record 1"},
        {"the button font after the record the loader loads",
         [](TMembers& m) { SwapFontRecords(m, "FontBig", "FontButtonNormal"); },
         "the game's start-up: the font FontButtonNormal (fonts\\sans_b26.fdb) is font record 2 of the style table; "
         "the loader writes its percentage in it before the other fonts load, so it must be record 1"},
        {"a start menu picture missing", [](TMembers& m) { ASSERT_EQ(m.erase("i_vga\\ui\\startmenu\\menu_title.png"), 1u); },
         "the game's start-up: the screen root_START_MENU could not be opened: "},
        // Rules the game plays wrong without, kept at its start-up.
        {"a text saved as UTF-8", [](TMembers& m) { Replace(m["Lang\\texts.csv"], "Level %d", "L\xc3\xa9vel %d"); },
         "the game's start-up: Lang\\texts.csv is damaged: the row of ID_LevelNum (line "},
        {"two products with one SKU",
         [](TMembers& m) { Replace(m["Data\\addcoins.txt"], "\"cobblebrooks_coins_500\"", "\"cobblebrooks_coins_150\""); },
         "the game's start-up: Data\\addcoins.txt:"},
        {"a listed coin pack of no coins",
         [](TMembers& m) { Replace(m["Data\\addcoins.txt"], "coins = 150\n", "coins = 0\n"); },
         "the game's start-up: Data\\addcoins.txt: the listed purchase coins_pouch gives no coins (coins)"},
    };
    for (const TCase& c : cases) {
        TMembers members = Built();
        c.plant(members);
        const std::vector<std::string> findings = Check(members);
        ASSERT_EQ(findings.size(), 1u) << c.fault << ":\n" << Join(findings);
        EXPECT_TRUE(findings[0].starts_with(c.finding)) << c.fault << ":\n" << Join(findings);
    }
}

// What the game draws as it should the checker passes: a text of Windows-1252 letters (the fonts'
// own), and an arena's background as a JPEG, opaque as JPEGs are.
TEST_F(ContentPakTest, ContentTheGamePlaysRightPasses) {
    struct TCase {
        const char* what;
        std::function<void(TMembers&)> plant;
    };
    const TCase cases[] = {
        {"a text of Windows-1252 letters", [](TMembers& m) { Replace(m["Lang\\texts.csv"], "Level %d", "L\xe9vel %d"); }},
        {"a yard whose objects all cost one coin", [](TMembers& m) { PriceEveryObject(m, 1); }},
        {"an arena's background as an opaque JPEG",
         [](TMembers& m) { ArenaBackgroundAsJpeg(m, false); }},
    };
    for (const TCase& c : cases) {
        TMembers members = Built();
        c.plant(members);
        EXPECT_EQ(Join(Check(members)), "") << c.what;
    }
}

// An image the code looks up that the pak lacks, in neither of the two forms the loader tries: the
// row naming it is the finding, with both members it looked for. (The game's start-up refuses the
// pictures it loads itself, so only a row reaches this.)
TEST_F(ContentPakTest, AnImageTheCodeLooksUpAndThePakLacksIsFoundByItsRow) {
    std::vector<std::string> errors;
    const std::vector<TCodeRef> rows =
        ParseCodeRefs("path  ui\\ui_iphone\\ui_main.txt  A\nimage  ui\\no_such_picture  -  A\n", "code_refs.txt", errors);
    ASSERT_EQ(Join(errors), "");
    EXPECT_EQ(Join(FindingsOfRows(rows, COBBLE_CONTENT_PHASE)),
              "code_refs.txt:2 image ui\\no_such_picture: ImageLoad finds no image i_vga\\ui\\no_such_picture (neither "
              "i_vga\\ui\\no_such_picture.jpg nor i_vga\\ui\\no_such_picture.png)\n");
}

// A yard background whose set names no picture of its own (only an alpha file) has no picture
// whose alpha could show: nothing is said of its opacity, whatever else is found.
TEST_F(ContentPakTest, AYardBackgroundWithoutAPictureOfItsOwnIsNotJudgedOpaqueOrNot) {
    TMembers members = Built();
    Replace(members["ui\\farm_obj_sprites.txt"], "set = yard1_bg\n    file = ", "set = yard1_bg\n    afile = ");
    const std::string all = Join(Check(members));
    EXPECT_EQ(all.find("must be opaque"), std::string::npos) << all;
}

// Past the start-up, the checker finds what the game meets only when a round or a yard opens, and
// the rules of the content the game relies on without checking: each planted fault gives its own
// finding.
TEST_F(ContentPakTest, EachFaultPastTheStartUpIsFoundByItsOwnFinding) {
    struct TCase {
        const char* fault;
        std::function<void(TMembers&)> plant;
        const char* finding;
    };
    const TCase cases[] = {
        {"a template without a required id",
         [](TMembers& m) {
             Replace(m["ui\\ui_iphone\\ui_main.txt"],
                     "    child = \"pb_loading\"\n        position = centered, 300\n        align = center\n", "");
         },
         "reach root_screen_loader: pb_loading cannot be reached from root_screen_loader"},
        {"a format text with other conversions",
         [](TMembers& m) { Replace(m["Lang\\texts.csv"], "ID_LevelNum,Level %d", "ID_LevelNum,Level %s"); },
         "text ID_LevelNum: the text \"Level %s\" has the conversions %s, the code supplies %d"},
        {"a coin value the start text does not promise",
         [](TMembers& m) { Replace(m["Data\\arenas.txt"], "coin_money = 2", "coin_money = 5"); },
         "Data\\arenas.txt arena2: coin_money 5; the start text promises 2"},
        {"a coin text without the four blanks",
         [](TMembers& m) { Replace(m["Lang\\texts.csv"], "Adds 150    to your purse", "Adds 150 to your purse"); },
         "needs exactly one run of four blanks"},
        {"a yard without its sun", [](TMembers& m) { Replace(m["Data\\yard2_objects.txt"], "decor = yard_sun", "decor = yard_moon"); },
         "the default objects yard_bg and yard_sun must both be there"},
        {"a marble sheet that does not cut into whole frames",
         [](TMembers& m) { Replace(m["ui\\game_sprites.txt"], "ball_red\", 32, 8", "ball_red\", 33, 7"); },
         "the group loader's gameplay sets: the sprite set Ball1 (ui\\game_sprites.txt:6): its image "
         "i_vga\\sprites\\gameplay\\ball_red.png is 288 x 144 pixels, which do not cut into 33 frames of 7 a row (5 rows) "
         "of whole cells"},
        {"a marble sheet of one frame too few pixels",
         [](TMembers& m) { Replace(m["ui\\game_sprites.txt"], "ball_red\", 32, 8", "ball_red\", 288, 72"); },
         "the round's sprite sets: the marble sprite set Ball1 (sprites\\gameplay\\ball_red): 288 frames of 4 x 36 pixels, "
         "where 1 to 256 frames of at least 8 x 8 are needed"},
        {"an arena's background as a JPEG with an alpha image", [](TMembers& m) { ArenaBackgroundAsJpeg(m, true); },
         "must be opaque: i_vga\\ui\\gameplay\\arena1_bg.jpg has the alpha image i_vga\\ui\\gameplay\\arena1_bg_a.jpg"},
        {"a yard whose objects are all free", [](TMembers& m) { PriceEveryObject(m, 0); },
         "Data\\yard1_objects.txt: nothing priced for sale among the birds: no star of that category can be won"},
        {"a yard's background drawn from a picture with an alpha channel",
         [](TMembers& m) {
             const std::string png = "i_vga\\sprites\\farm\\yard1_bg.png";
             ASSERT_EQ(m.count(png), 1u);
             int width = 0, height = 0;
             PngSize(m[png].data, width, height);
             const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 200);
             m[png] = TMember{MakePng(width, height, rgba, 6), false};
         },
         "the background must be opaque: i_vga\\sprites\\farm\\yard1_bg.png has an alpha channel; opaque images "
         "are written as RGB"},
        {"a yard's background as a JPEG with an alpha image", YardBackgroundAsJpegWithAlpha,
         "the background must be opaque: i_vga\\sprites\\farm\\yard1_bg.jpg has the alpha image "
         "i_vga\\sprites\\farm\\yard1_bg_a.jpg"},
        {"a yard's background picture missing",
         [](TMembers& m) { ASSERT_EQ(m.erase("i_vga\\sprites\\farm\\yard1_bg.png"), 1u); },
         "the background must be opaque: the pak holds neither i_vga\\sprites\\farm\\yard1_bg.jpg nor "
         "i_vga\\sprites\\farm\\yard1_bg.png"},
        // The shortest name a picture can have: one letter.
        {"a yard's background drawn from a picture of a one-letter name with an alpha channel",
         [](TMembers& m) {
             Replace(m["ui\\farm_obj_sprites.txt"], "file = \"sprites\\farm\\yard1_bg\"", "file = \"b\"");
             m["i_vga\\b.png"] = m["i_vga\\sprites\\farm\\yard1_bg.png"];
             RepaintPng(m, "i_vga\\b.png", 6, 100);
         },
         "the background must be opaque: i_vga\\b.png has an alpha channel; opaque images are written as RGB"},
        // The loader keeps no alpha plane where every pixel is opaque; the file still carries one.
        {"an arena's background as a PNG with an alpha channel, every pixel opaque",
         [](TMembers& m) { RepaintPng(m, "i_vga\\ui\\gameplay\\arena1_bg.png", 6, 255); },
         "must be opaque: i_vga\\ui\\gameplay\\arena1_bg.png has an alpha channel; opaque images are written as RGB"},
        {"a value cut by a comment inside quotes",
         [](TMembers& m) { Replace(m["Data\\yards.txt"], "\"Sunny Meadow\"", "\"Sunny // Meadow\""); },
         "Data\\yards.txt:9: \"//\" inside double quotes starts a comment"},
    };
    for (const TCase& c : cases) {
        TMembers members = Built();
        c.plant(members);
        const std::vector<std::string> findings = Check(members);
        EXPECT_FALSE(findings.empty()) << c.fault;
        if (!findings.empty()) {
            EXPECT_FALSE(findings[0].starts_with("the game's start-up")) << c.fault << ": the game starts on it\n"
                                                                         << Join(findings);
        }
        EXPECT_NE(Join(findings).find(c.finding), std::string::npos) << c.fault << ":\n" << Join(findings);
    }
}

}  // namespace
