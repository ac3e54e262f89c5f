// The style table: reading game_styles.txt, its limits, defaults and fallbacks, and the effect
// names.
#include "ui/UILayout.h"

#include <gtest/gtest.h>

#include <string>

#include "text/BitmapFont.h"

namespace {

// A CommonString with no data maps to "", so it can be compared with string literals.
std::string S(const CommonString& s) { return s.GetData() ? s.GetData() : ""; }

// Returns the reader's result, which is 1 when the text was read; "styles.txt" is only the name
// given to the text.
int Load(CUILayout& layout, const std::string& text) { return layout.LoadFromUILayoutBytes(text, "styles.txt"); }

// Builds count empty blocks named after their kind. For example, Blocks("font", 2) gives "font =
// font0\nend\nfont = font1\nend\n".
std::string Blocks(const char* kind, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(kind) + " = " + kind + std::to_string(i) + "\nend\n";
    return text;
}

TEST(UILayoutTest, ReadsFontsAndStyles) {
    CUILayout layout(nullptr);
    // Quotes around values are dropped. A "style" line inside a font block is not a new record.
    // Colours may be separated by commas or blanks. The Body block has no "end" and is still kept.
    ASSERT_EQ(Load(layout,
                   "// fonts\n"
                   "font = FontSmall\n file = \"fonts\\small.png\"\n add_width = -1\n add_height = -32\n"
                   "  style = ignored\nend\n"
                   "font = FontBig\n file = fonts\\big.png\nend\n"
                   "colour = 1 2 3\n"  // between blocks: ignored
                   "style = Title\n font = \"FontBig\"\n color = 255,200,0\n effect = glow\nend\n"
                   "style = Body\n color = 1 2 3\n effect = 0\n font = FontSmall\n"),
              1);
    ASSERT_EQ(layout.GetFontCount(), 2);
    ASSERT_EQ(layout.GetStyleCount(), 2);
    const UILayout_FontData* small = layout.GetFontById(CommonString("FontSmall"));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(S(small->file), "fonts\\small.png");
    EXPECT_EQ(small->add_width, -1);
    EXPECT_EQ(small->add_height, -32);
    // The first font and the first style in the table are the defaults.
    EXPECT_EQ(layout.GetDefaultFont(), small);
    const UILayout_FontData* big = layout.GetFontAt(1);
    // A font without add_width or add_height gets 0 for both.
    EXPECT_EQ(big->add_width, 0);
    EXPECT_EQ(big->add_height, 0);

    const UILayout_StyleData* title = layout.GetStyleById(CommonString("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(layout.GetDefaultStyle(), title);
    EXPECT_EQ(S(title->fontId), "FontBig");
    EXPECT_EQ(title->red, 255);
    EXPECT_EQ(title->green, 200);
    EXPECT_EQ(title->blue, 0);
    EXPECT_EQ(title->effect, 3);
    const UILayout_StyleData* body = layout.GetStyleAt(1);
    EXPECT_EQ(body->red, 1);
    EXPECT_EQ(body->blue, 3);
    EXPECT_EQ(body->effect, 0);
    EXPECT_EQ(S(body->fontId), "FontSmall") << "a block still open at the end stays as read";
    // An empty id finds nothing, and ids match case-sensitively.
    EXPECT_EQ(layout.GetStyleById(CommonString()), nullptr);
    EXPECT_EQ(layout.GetFontById(CommonString("fontsmall")), nullptr);
}

TEST(UILayoutTest, EightOfEachAndNoNinth) {
    CUILayout layout(nullptr);
    // Eight of each fit: the indexes run from 0 to 7.
    EXPECT_EQ(Load(layout, Blocks("font", 8) + Blocks("style", 8)), 1);
    EXPECT_EQ(layout.GetFontCount(), 8);
    EXPECT_EQ(layout.GetStyleCount(), 8);
    EXPECT_EQ(S(layout.GetStyleAt(7)->id), "style7");

    CUILayout fonts(nullptr);
    // A ninth font makes the read return 0 and stop there. The eight fonts before it stay, and the
    // style after it is never read.
    EXPECT_EQ(Load(fonts, Blocks("font", 9) + Blocks("style", 1)), 0);
    EXPECT_EQ(fonts.GetFontCount(), 8) << "what was read before stays";
    EXPECT_EQ(fonts.GetStyleCount(), 0) << "the read stopped at the ninth font";

    CUILayout styles(nullptr);
    EXPECT_EQ(Load(styles, Blocks("style", 9)), 0);
    EXPECT_EQ(styles.GetStyleCount(), 8);
    // Once the table is full, AddStyle and AddFont return 0 and AddNewStyleData returns null.
    EXPECT_EQ(styles.AddStyle(CommonString("x"), CommonString("y"), 1, 2, 3, 4), 0);
    EXPECT_EQ(styles.AddNewStyleData(), nullptr);
    EXPECT_EQ(fonts.AddFont(CommonString("x"), CommonString("y"), 0, 0), 0);
}

// A read that ends inside a block leaves it open as read, but the next read starts outside any
// block: its "font" and "style" lines open records of their own.
TEST(UILayoutTest, ASecondReadStartsOutsideTheBlockTheFirstLeftOpen) {
    CUILayout afterStyle(nullptr);
    ASSERT_EQ(Load(afterStyle, "style = A\n color = 1 2 3\n"), 1);
    // The second read must not treat "file" and "add_width" as keys of style A, which the first
    // read left open.
    ASSERT_EQ(Load(afterStyle, "font = F\n file = f.png\n add_width = 2\nend\n"), 1);
    ASSERT_EQ(afterStyle.GetFontCount(), 1);
    const UILayout_FontData* font = afterStyle.GetFontById(CommonString("F"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(S(font->file), "f.png");
    EXPECT_EQ(font->add_width, 2);
    EXPECT_EQ(S(afterStyle.GetStyleById(CommonString("A"))->fontId), "") << "not the open style's font";

    CUILayout afterFont(nullptr);
    ASSERT_EQ(Load(afterFont, "font = G\n file = g.png\n"), 1);
    // Here the "file" key, which belongs only to fonts, must land in the new style's block and not
    // in the open font G.
    ASSERT_EQ(Load(afterFont, "style = T\n color = 4 5 6\n file = other.png\nend\n"), 1);
    ASSERT_EQ(afterFont.GetStyleCount(), 1);
    const UILayout_StyleData* style = afterFont.GetStyleById(CommonString("T"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->red, 4);
    EXPECT_EQ(style->blue, 6);
    EXPECT_EQ(S(afterFont.GetFontById(CommonString("G"))->file), "g.png") << "not the open font's file";
}

// A style table the game could not draw with is refused, naming the member and what is wrong (and
// the line of a value it does not take).
TEST(UILayoutTest, CheckRefusesEmptyCutFilelessAndOutOfRangeTables) {
    const std::string whole = "font = F\n file = f.fdb\nend\nstyle = S\n font = F\nend\n";
    struct TCase {
        std::string text;
        // `why` names each case in the failure output.
        const char* failure;  // null: accepted
        const char* why;
    } const cases[] = {
        {whole, nullptr, "one font and one style"},
        {whole + "// the end\n", nullptr, "a comment after the last block"},
        {"font = F\n file = f.fdb\nend\n", nullptr, "fonts alone: every style is optional"},
        {"", "st.txt is damaged: no font record (\"font = ID\" up to \"end\"): the file is empty or not a style table",
         "an empty file"},
        {"\x89PNG\r\n\x1a\n this is no picture \x89PNG\r\n",
         "st.txt is damaged: no font record (\"font = ID\" up to \"end\"): the file is empty or not a style table",
         "bytes of another kind of file"},
        {"style = S\n font = F\nend\n",
         "st.txt is damaged: no font record (\"font = ID\" up to \"end\"): the file is empty or not a style table",
         "styles without a font to draw with"},
        {whole + "font = Fo",
         "st.txt is damaged: the file ends inside the block of the font Fo (no \"end\"): it is cut short",
         "cut inside a font's name"},
        {whole + "style = T\n color = 1 2 3\n",
         "st.txt is damaged: the file ends inside the block of the style T (no \"end\"): it is cut short",
         "cut before a style's end"},
        {"font = F\nend\nstyle = S\nend\n", "st.txt is damaged: the font F has no file", "a font without an image"},
        {"font = F\n file = f.fdb\nend\nfont = G\n file = g.fdb\nend\nfont = F\n file = h.fdb\nend\n",
         "st.txt is damaged: the font F is given twice, on lines 1 and 7",
         "a font named twice"},
        {whole + "style = T\nend\nstyle = S\n font = F\nend\n",
         "st.txt is damaged: the style S is given twice, on lines 4 and 9",
         "a style named twice"},
        {"font = F\n file = f.fdb\nend\nfont = FF\n file = f.fdb\nend\nstyle = S\nend\nstyle = S2\nend\n", nullptr,
         "names that only begin alike"},
        // Values the table does not take, each naming its line; the first is told.
        {whole + "style = T\n color = white\nend\n", "st.txt:8: color = white: 1 numbers where 3 are expected",
         "a colour as a word"},
        {whole + "style = T\n color = white, white, white\nend\n",
         "st.txt:8: color = white, white, white: \"white\" is not a whole number", "a colour in words"},
        {whole + "style = T\n color = 255, 255, 256\nend\n", "st.txt:8: color = 255, 255, 256: 256 is outside 0 to 255",
         "a colour past a byte"},
        {whole + "style = T\n color = -1, 0, 0\nend\n", "st.txt:8: color = -1, 0, 0: -1 is outside 0 to 255",
         "a negative colour"},
        {whole + "style = T\n color = 1, 2, 3, 4\nend\n",
         "st.txt:8: color = 1, 2, 3, 4: more than 3 numbers where 3 are "
         "expected",
         "a colour of four numbers"},
        {whole + "style = T\n effect = 7\nend\n", "st.txt:8: effect = 7: 7 is outside 0 to 6",
         "an effect past the table"},
        {whole + "style = T\n effect = Shadow\nend\n",
         "st.txt:8: effect = Shadow: \"Shadow\" is none of none, shadow, border, glow, white_border, border2, white "
         "border2",
         "effect names are case-sensitive"},
        {"font = F\n file = f.fdb\n add_width = 33\nend\n", "st.txt:3: add_width = 33: 33 is outside -32 to 32",
         "letters farther apart than a glyph cell"},
        {"font = F\n file = f.fdb\n add_height = -33\n add_width = 40\nend\n",
         "st.txt:3: add_height = -33: -33 is outside -32 to 32", "the first of two values refused"},
        {"font = F\n file = f.fdb\n add_height = tall\nend\n",
         "st.txt:3: add_height = tall: \"tall\" is not a whole "
         "number",
         "a height in words"},
        {"style = S\n color = 300, 0, 0\nend\n", "st.txt:2: color = 300, 0, 0: 300 is outside 0 to 255",
         "a refused value before a missing font"},
        {"font = F\n file = f.fdb\n add_width = 99\n",
         "st.txt is damaged: the file ends inside the block of the font F "
         "(no \"end\"): it is cut short",
         "cut short after a value refused: the cut is told first"},
        // Twins side by side, at the head of the table and at its foot: every pair is looked at.
        {"font = F\n file = f.fdb\nend\nfont = F\n file = g.fdb\nend\n",
         "st.txt is damaged: the font F is given twice, on lines 1 and 4",
         "the first two fonts named alike"},
        {"font = E\n file = e.fdb\nend\nfont = F\n file = f.fdb\nend\nfont = F\n file = g.fdb\nend\n",
         "st.txt is damaged: the font F is given twice, on lines 4 and 7",
         "the last two fonts named alike"},
        {"font = F\n file = f.fdb\nend\nstyle = S\nend\nstyle = S\nend\n",
         "st.txt is damaged: the style S is given twice, on lines 4 and 6",
         "the first two styles named alike"},
        {whole + "style = T\nend\nstyle = T\nend\n",
         "st.txt is damaged: the style T is given twice, on lines 7 and 9",
         "the last two styles named alike"},
        // A key given twice in one block: one of its two values would be lost without a word.
        {"font = F\n file = f.fdb\n add_width = 1\n file = g.fdb\nend\n",
         "st.txt:4: file = g.fdb: the key file is given twice, on lines 2 and 4", "a font with two files"},
        {whole + "style = T\n font = F\n color = 1, 2, 3\n font = G\nend\n",
         "st.txt:10: font = G: the key font is given twice, on lines 8 and 10", "a style with two fonts"},
        {"font = F\n file = f.fdb\nend\nfont = G\n file = f.fdb\nend\nstyle = S\n font = F\nend\nstyle = T\n font = F\nend\n",
         nullptr, "each block has keys of its own"},
    };
    // Every case reads without error, so the refusals below come from CheckTable alone. It returns
    // true and leaves `failure` empty only when the table is accepted; otherwise it fills
    // `failure` with the exact message.
    for (const TCase& c : cases) {
        CUILayout layout(nullptr);
        ASSERT_EQ(layout.LoadFromUILayoutBytes(c.text, "st.txt"), 1) << c.why;
        CommonString failure;
        EXPECT_EQ(layout.CheckTable("st.txt", failure), c.failure == nullptr) << c.why;
        EXPECT_EQ(S(failure), c.failure != nullptr ? c.failure : "") << c.why;
    }
}

TEST(UILayoutTest, DuplicateIdsFindTheFirst) {
    CUILayout layout(nullptr);
    // Both blocks are read and kept, since duplicates are refused only by CheckTable, not by the
    // read.
    ASSERT_EQ(Load(layout, "style = S\n color = 1 1 1\nend\nstyle = S\n color = 2 2 2\nend\n"), 1);
    EXPECT_EQ(layout.GetStyleCount(), 2);
    // The lookup returns the first block, the one with red 1.
    EXPECT_EQ(layout.GetStyleById(CommonString("S"))->red, 1);
}

// An effect may be given as a digit from 0 to 6 or as one of the names, including the name with a
// blank and a quoted name. Every such table passes CheckTable.
TEST(UILayoutTest, EffectNamesAndDigits) {
    struct TCase {
        const char* value;
        int effect;
    };
    const TCase cases[] = {{"0", 0},          {"3", 3},
                           {"6", 6},          {"none", 0},
                           {"shadow", 1},     {"border", 2},
                           {"glow", 3},       {"white_border", 4},
                           {"border2", 5},    {"white border2", 6},
                           {"\"border2\"", 5}};
    for (const TCase& c : cases) {
        CUILayout layout(nullptr);
        ASSERT_EQ(
            Load(layout, std::string("font = F\n file = f.fdb\nend\nstyle = s\n effect = ") + c.value + "\nend\n"), 1);
        EXPECT_EQ(layout.GetStyleAt(0)->effect, c.effect) << c.value;
        CommonString failure;
        EXPECT_TRUE(layout.CheckTable("st.txt", failure)) << c.value << ": " << S(failure);
    }
    // Each name in g_EffectNames maps back to its own index.
    for (int i = 0; i < kTextEffectCount; ++i) EXPECT_EQ(WhichEffectName(g_EffectNames[i]), i);
    // The match is exact, so a doubled blank finds nothing; a null name also gives -1.
    EXPECT_EQ(WhichEffectName("white  border2"), -1);
    EXPECT_EQ(WhichEffectName(nullptr), -1);
    // Values outside 0 to 6 become 0, and values inside are kept.
    EXPECT_EQ(SanitizeTextEffect(-1), 0);
    EXPECT_EQ(SanitizeTextEffect(6), 6);
    EXPECT_EQ(SanitizeTextEffect(200), 0);
}

TEST(UILayoutTest, StylesTakeTheirFontOrTheFirst) {
    CUILayout layout(nullptr);
    // These fonts have no file: the test sets their objects by hand to check how styles pick a
    // font.
    ASSERT_EQ(Load(layout,
                   "font = A\nend\nfont = B\nend\nfont = C\nend\n"
                   "style = onB\n font = B\nend\nstyle = onMissing\n font = Z\nend\nstyle = onC\n font = C\nend\n"),
              1);
    // When no font is loaded at all, every style's font stays null.
    layout.PrepareFontPointersForStyles();
    EXPECT_EQ(layout.GetStyleAt(0)->font, nullptr) << "no font loaded anywhere";

    // Loaded fonts without files: the table only keeps and hands out the objects.
    auto* a = new CBitmapFontText(nullptr);
    auto* b = new CBitmapFontText(nullptr);
    layout.GetFontAt(0)->font = a;
    layout.GetFontAt(1)->font = b;
    layout.PrepareFontPointersForStyles();
    // The style "onB" gets B's object, which sits at index 1.
    EXPECT_EQ(layout.GetStyleAt(0)->font, b);
    EXPECT_EQ(layout.GetStyleAt(1)->font, a) << "no such font record: the first font";
    EXPECT_EQ(layout.GetStyleAt(2)->font, a) << "its font is not loaded: the first font";
    // Destroy empties both lists and leaves no default style.
    layout.Destroy();
    EXPECT_EQ(layout.GetFontCount(), 0);
    EXPECT_EQ(layout.GetStyleCount(), 0);
    EXPECT_EQ(layout.GetDefaultStyle(), nullptr);
}

}  // namespace
