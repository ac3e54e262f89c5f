// The property keys of every record kind: what each key sets, the order in which a record offers a
// line to its base, and the values each key refuses (out of its range, a word it does not take, a
// list of the wrong length), naming the line and leaving the field as it was.
#include "ui/TemplateRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TemplateFixtures.h"
#include "core/DataFileReader.h"

namespace {

using templatetest::Parse;
using templatetest::Record;
using templatetest::S;
using templatetest::ValueFault;

// One record block and what its fields must hold afterwards.
struct TKeyCase {
    // Label passed to SCOPED_TRACE, so a failing expectation names the case it came from.
    const char* why;
    std::string block;  // the whole block, opening line to "end"
    // Receives the template parsed from block and checks the fields the lines should have set, or
    // left alone when a line is refused.
    std::function<void(TTemplate&)> check;
    // Compared against ValueFault run on the same block, so a case that expects no refusal keeps
    // the empty default.
    std::string fault = "";  // the reader's fault, "test.txt:line: key = value: why"; "" for none
};

// Parses each block twice: Parse yields the template whose fields check inspects, and ValueFault
// yields the first refusal text for the same lines. A null template stops RunCases at that case,
// because ASSERT_NE returns from this function and the cases after it never run.
void RunCases(const std::vector<TKeyCase>& cases) {
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The parse succeeds even when a line is refused; the refused field simply keeps its
        // earlier value, which the refusal cases rely on.
        auto t = Parse(c.block);
        ASSERT_NE(t, nullptr);
        c.check(*t);
        // Runs after check, so a case proves both the field values and the exact message,
        // including its "test.txt:line:" prefix.
        EXPECT_EQ(ValueFault(c.block), c.fault);
    }
}

// Keys taken by every record kind (txtid, size) and the text keys of a text record, each at the
// edges of its accepted range, with no refusal expected.
TEST(TemplateRecordsTest, KeysOfEveryRecordAndOfTexts) {
    RunCases({
        {"txtid and size on any record", "image = i\n txtid = \"TXT_HELLO\"\n size = 120, 40\nend",
         [](TTemplate& t) {
             // Record looks the record up by its name in the template and gives it as the
             // requested type.
             auto* r = Record<TImage>(t, "i");
             // S turns the stored string into a std::string so it can be compared with a literal.
             EXPECT_EQ(S(r->txtid), "TXT_HELLO");
             EXPECT_EQ(r->width, 120);
             EXPECT_EQ(r->height, 40);
         }},
        {"size at the bounds", "text = x\n size = 0, 800\nend",
         [](TTemplate& t) {
             auto* r = Record<TWText>(t, "x");
             // Width 0 and height 800 are the two ends of the 0 to 800 range that the refusal
             // cases enforce.
             EXPECT_EQ(r->width, 0);
             EXPECT_EQ(r->height, 800);
         }},
        {"a caption as long as a screen shows", "text = x\n caption = \"" + std::string(8480, 'i') + "\"\nend",
         [](TTemplate& t) { EXPECT_EQ(S(Record<TWText>(t, "x")->text.caption), std::string(8480, 'i')); }},
        {"caption and style lose their quotes", "text = x\n caption = \"Hi, there\"\n style = \"Big\"\nend",
         [](TTemplate& t) {
             // The surrounding quotes are removed, and the comma inside them stays part of the
             // caption rather than splitting the value.
             auto* r = Record<TWText>(t, "x");
             EXPECT_EQ(S(r->text.caption), "Hi, there");
             EXPECT_EQ(S(r->text.style), "Big");
         }},
        {"color with three parts sets the colour and its flag", "text = x\n color = 255,200 0\nend",
         [](TTemplate& t) {
             // The value "255,200 0" mixes a comma and a blank, so either one separates the three
             // numbers.
             auto* r = Record<TWText>(t, "x");
             EXPECT_EQ(r->text.color.r, 255);
             EXPECT_EQ(r->text.color.g, 200);
             EXPECT_EQ(r->text.color.b, 0);
             // Equality rather than a bit test shows that a colour line sets only the colour flag
             // and no other given-flag.
             EXPECT_EQ(r->text.givenFlags, kTextColorGiven);
         }},
        {"color at the bounds", "text = x\n color = 0, 255, 7\nend",
         [](TTemplate& t) {
             auto* r = Record<TWText>(t, "x");
             EXPECT_EQ(r->text.color.r, 0);
             EXPECT_EQ(r->text.color.g, 255);
             EXPECT_EQ(r->text.color.b, 7);
         }},
    });
}

// An effect value of one digit is read as a number from 0 to 6. Anything else is looked up as a
// name, in the order none, shadow, border, glow, white_border, border2, white border2, so glow is
// 3 and "white border2" is 6.
TEST(TemplateRecordsTest, EffectValues) {
    struct TEffectCase {
        const char* value;
        int effect;
        const char* why;
    };
    const TEffectCase cases[] = {
        {"2", 2, "one digit is a number"},
        {"0", 0, "the lowest number"},
        {"6", 6, "the highest number"},
        {"glow", 3, "a name"},
        {"\"white border2\"", 6, "a quoted name with a blank"},
        {"white_border", 4, "name with underscore"},
        {"none", 0, "the name of no effect"},
    };
    for (const TEffectCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Each value is placed on the one effect line of a fresh text record, so no other key can
        // touch givenFlags.
        const std::string block = std::string("text = x\n effect = ") + c.value + "\nend";
        auto t = Parse(block);
        auto* r = Record<TWText>(*t, "x");
        EXPECT_EQ(r->text.effect, c.effect);
        // Even "none", which stores effect 0, marks the effect as given, so the flag records that
        // the line was present rather than a non-zero value.
        EXPECT_EQ(r->text.givenFlags, kTextEffectGiven);
        // None of these values may produce a refusal.
        EXPECT_EQ(ValueFault(block), "");
    }
}

// An image line takes a name and zero to two numbers. A single number sets both the frame count
// and the frames per row, and the texture keys may stand alone or take 0 or 1.
TEST(TemplateRecordsTest, ImageKeys) {
    RunCases({
        {"file with only a path", "image = i\n file = Images\\a.png\nend",
         [](TTemplate& t) {
             auto* r = Record<TImage>(t, "i");
             // The backslash in the path is kept as written; the value is not treated as a path
             // and changed.
             EXPECT_EQ(S(r->image.file), "Images\\a.png");
             // A file with no numbers counts as one frame in one row, so frames become 1/1 rather
             // than staying at the default 0/0.
             EXPECT_EQ(r->image.frameCount, 1);
             EXPECT_EQ(r->image.framesPerRow, 1);
             EXPECT_FALSE(r->image.useSet);
         }},
        {"file with one number", "image = i\n file = a, 4\nend",
         [](TTemplate& t) {
             auto* r = Record<TImage>(t, "i");
             EXPECT_EQ(r->image.frameCount, 4);
             // One number fills both fields: "a, 4" gives 4 frames with 4 per row.
             EXPECT_EQ(r->image.framesPerRow, 4);
         }},
        {"file with two numbers", "image = i\n file = a 4 2\nend",
         [](TTemplate& t) {
             auto* r = Record<TImage>(t, "i");
             EXPECT_EQ(r->image.frameCount, 4);
             EXPECT_EQ(r->image.framesPerRow, 2);
         }},
        {"afile after file changes no frame number", "image = i\n file = a\n afile = a_a, 4\nend",
         [](TTemplate& t) {
             auto* r = Record<TImage>(t, "i");
             EXPECT_EQ(S(r->image.afile), "a_a");
             // The earlier file line already set 1/1, and the later afile line, even with its own
             // count of 4, leaves those numbers as they are.
             EXPECT_EQ(r->image.frameCount, 1);
             EXPECT_EQ(r->image.framesPerRow, 1);
         }},
        {"afile before file sets both numbers", "image = i\n afile = a_a, 4\nend",
         [](TTemplate& t) {
             auto* r = Record<TImage>(t, "i");
             // With no file line before it, afile's number sets the frame numbers the same way a
             // file line does: 4 gives 4/4.
             EXPECT_EQ(r->image.frameCount, 4);
             EXPECT_EQ(r->image.framesPerRow, 4);
         }},
        {"afile with two numbers before file", "image = i\n afile = a_a 6 3\nend",
         [](TTemplate& t) {
             auto* r = Record<TImage>(t, "i");
             EXPECT_EQ(r->image.frameCount, 6);
             EXPECT_EQ(r->image.framesPerRow, 3);
         }},
        {"set and frame", "image = i\n set = \"ui buttons\"\n frame = 4095\nend",
         [](TTemplate& t) {
             auto* r = Record<TImage>(t, "i");
             // A set line switches the image to use a set, which a file line leaves off.
             EXPECT_TRUE(r->image.useSet);
             EXPECT_EQ(S(r->image.set), "ui buttons");
             // 4095 is the highest frame the refusal cases accept (0 to 4095).
             EXPECT_EQ(r->image.frame, 4095);
         }},
        {"file with the most frames a set may have", "image = i\n file = a 4096 64\nend",
         [](TTemplate& t) {
             auto* r = Record<TImage>(t, "i");
             // 4096 frames is the top of the 1 to 4096 range that file and afile numbers accept.
             EXPECT_EQ(r->image.frameCount, 4096);
             EXPECT_EQ(r->image.framesPerRow, 64);
         }},
        {"bare force_4444_texture", "image = i\n force_4444_texture\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TImage>(t, "i")->image.textureFormat, 2); }},
        {"force_8888_texture = 1", "image = i\n force_8888_texture = 1\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TImage>(t, "i")->image.textureFormat, 1); }},
        {"force_4444_texture = 0 leaves it", "image = i\n force_8888_texture\n force_4444_texture = 0\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TImage>(t, "i")->image.textureFormat, 1); }},
    });
}

// A button takes the image and text keys as well as its own, and a check box takes the button's
// keys plus its own _checked image and text placement keys.
TEST(TemplateRecordsTest, ButtonAndCheckBoxKeys) {
    RunCases({
        {"a button takes image, text and shoulder keys",
         "button = b\n set = btns\n frame = 2\n caption = Play\n color = 1 2 3\n shoulder = right\nend",
         [](TTemplate& t) {
             // set and frame reach the image, caption and color reach the text, and shoulder
             // reaches the button, all from one block.
             auto* r = Record<TButton>(t, "b");
             EXPECT_EQ(S(r->image.set), "btns");
             EXPECT_EQ(r->image.frame, 2);
             EXPECT_EQ(S(r->text.caption), "Play");
             EXPECT_EQ(r->text.color.b, 3);
             // The word right stores 2.
             EXPECT_EQ(r->shoulder, 2);
         }},
        {"shoulder is case-sensitive", "button = b\n shoulder = Left\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TButton>(t, "b")->shoulder, 0); }},
        {"check box: file goes to the button image, file_checked to the ticked one",
         "checkBox = c\n file = off.png\n file_checked = on.png 2\n afile_checked = on_a\n set_checked = ticks\nend",
         [](TTemplate& t) {
             // file, without a suffix, goes to the button image; each _checked key fills the
             // matching field of checkedImage, and file_checked's "2" sets that image's frame
             // count.
             auto* r = Record<TCheckBox>(t, "c");
             EXPECT_EQ(S(r->image.file), "off.png");
             EXPECT_EQ(S(r->checkedImage.file), "on.png");
             EXPECT_EQ(r->checkedImage.frameCount, 2);
             EXPECT_EQ(S(r->checkedImage.afile), "on_a");
             EXPECT_TRUE(r->checkedImage.useSet);
             EXPECT_EQ(S(r->checkedImage.set), "ticks");
         }},
        {"textAlign words and numbers",
         "checkBox = a\n textAlign = Side\nend\ncheckBox = b\n textAlign = 0\nend\ncheckBox = c\n textAlign = "
         "side\nend\ncheckBox = d\n textAlign = 1\nend",
         [](TTemplate& t) {
             // Both "Side" and "side" give 1, and so does the digit 1. Since a refused value also
             // leaves 1 in the refusal cases, d alone cannot tell a stored 1 from the default.
             EXPECT_EQ(Record<TCheckBox>(t, "a")->textAlign, 1);
             EXPECT_EQ(Record<TCheckBox>(t, "b")->textAlign, 0);
             EXPECT_EQ(Record<TCheckBox>(t, "c")->textAlign, 1);
             EXPECT_EQ(Record<TCheckBox>(t, "d")->textAlign, 1);
         }},
        {"textOffset: 0, a number, and the word for none",
         "checkBox = a\n textOffset = 0\nend\ncheckBox = b\n textOffset = -4\nend\ncheckBox = c\n textOffset = "
         "none\nend",
         [](TTemplate& t) {
             // 0 is stored as a real offset, different from the value that none stores.
             EXPECT_EQ(Record<TCheckBox>(t, "a")->textOffset, 0);
             EXPECT_EQ(Record<TCheckBox>(t, "b")->textOffset, -4);
             // The word none gives the same kNoTextOffset that a check box holds when it has no
             // textOffset line.
             EXPECT_EQ(Record<TCheckBox>(t, "c")->textOffset, kNoTextOffset);
         }},
    });
}

// The text variants, progress bar and tiled background each take keys that no other kind accepts,
// checked here with words, digits and values at the ends of their ranges.
TEST(TemplateRecordsTest, TextVariantsProgressAndTiles) {
    RunCases({
        {"mt_align words and integers",
         "text_multi = a\n mt_align = right\n row_add_dy = 3\nend\ntext_multi = b\n mt_align = 0\n row_add_dy = "
         "-32\nend\ntext_multi = c\n mt_align = center\nend",
         [](TTemplate& t) {
             // right stores 2 and center stores 1. With no mt_align line the value is also 1, as
             // the refusal cases show.
             EXPECT_EQ(Record<TTextMulti>(t, "a")->mt_align, 2);
             EXPECT_EQ(Record<TTextMulti>(t, "a")->row_add_dy, 3);
             EXPECT_EQ(Record<TTextMulti>(t, "b")->mt_align, 0);
             // -32 is the lower end of row_add_dy's -32 to 32 range.
             EXPECT_EQ(Record<TTextMulti>(t, "b")->row_add_dy, -32);
             EXPECT_EQ(Record<TTextMulti>(t, "c")->mt_align, 1);
         }},
        {"infoType names and digits",
         "textInfo = a\n infoType = buildDate\nend\ntextInfo = b\n infoType = 4\nend\ntextInfo = c\n infoType = "
         "\"shopLink\"\nend\ntextInfo = d\n infoType = 2\nend",
         [](TTemplate& t) {
             // infoType takes a name, with or without quotes, or a digit; 4 and 2 give
             // kInfoShopLink2 and kInfoVersion.
             EXPECT_EQ(Record<TTextInfo>(t, "a")->infoType, kInfoBuildDate);
             EXPECT_EQ(Record<TTextInfo>(t, "b")->infoType, kInfoShopLink2);
             EXPECT_EQ(Record<TTextInfo>(t, "c")->infoType, kInfoShopLink);
             EXPECT_EQ(Record<TTextInfo>(t, "d")->infoType, kInfoVersion);
         }},
        {"progress: the two images",
         "progress = p\n file_empty = e.png\n afile_full = f_a 3\n set_full = bar\n frame_full = 1\n frame_empty = "
         "4\n set_empty = bars\nend",
         [](TTemplate& t) {
             // The _empty and _full suffixes send each key to emptyImage or fullImage, and the
             // order of the lines within the block does not matter.
             auto* r = Record<TProgress>(t, "p");
             EXPECT_EQ(S(r->emptyImage.file), "e.png");
             EXPECT_EQ(S(r->fullImage.afile), "f_a");
             EXPECT_EQ(r->fullImage.frameCount, 3);
             EXPECT_EQ(S(r->fullImage.set), "bar");
             EXPECT_EQ(r->fullImage.frame, 1);
             EXPECT_EQ(r->emptyImage.frame, 4);
             EXPECT_EQ(S(r->emptyImage.set), "bars");
             // No key here touches fullOffsetX or clipEmpty, so both keep 0.
             EXPECT_EQ(r->fullOffsetX, 0);
             EXPECT_EQ(r->clipEmpty, 0);
         }},
        {"tiles: middle column keys set no border flag", "tiledBG = a\n top = t\n center = c\n bottom = b\nend",
         [](TTemplate& t) {
             auto* r = Record<TTiledBG>(t, "a");
             EXPECT_EQ(S(r->tiles[kTileTop]), "t");
             EXPECT_EQ(S(r->tiles[kTileCenter]), "c");
             EXPECT_EQ(S(r->tiles[kTileBottom]), "b");
             // top, center and bottom sit in the middle column of the grid and leave
             // hasBorderTiles false.
             EXPECT_FALSE(r->hasBorderTiles);
         }},
        {"tiles: a corner sets the border flag", "tiledBG = a\n right_bottom = rb\nend",
         [](TTemplate& t) {
             auto* r = Record<TTiledBG>(t, "a");
             EXPECT_EQ(S(r->tiles[kTileRightBottom]), "rb");
             // One corner tile is enough to set hasBorderTiles.
             EXPECT_TRUE(r->hasBorderTiles);
         }},
        {"single_set and own_tiles",
         "tiledBG = a\n single_set = whatever\n own_tiles = 0, 2\nend\ntiledBG = b\n own_tiles = 48 1\nend",
         [](TTemplate& t) {
             auto* a = Record<TTiledBG>(t, "a");
             // single_set is turned on by any value, here "whatever", and a also reports
             // hasBorderTiles.
             EXPECT_TRUE(a->single_set);
             EXPECT_TRUE(a->hasBorderTiles);
             // own_tiles marks the flag even when the X count is 0; 48 in record b is the top of
             // the 0 to 48 range.
             EXPECT_TRUE(a->own_tiles);
             EXPECT_EQ(a->ownTilesX, 0);
             EXPECT_EQ(a->ownTilesY, 2);
             EXPECT_EQ(Record<TTiledBG>(t, "b")->ownTilesX, 48);
             EXPECT_EQ(Record<TTiledBG>(t, "b")->ownTilesY, 1);
         }},
    });
}

// An image description as one line, for comparing every field at once.
std::string Describe(const ImageDesc& d) {
    // The " (set)" marker appears only when useSet is on. For example, a lone "file_empty = e"
    // describes emptyImage as "file=e afile= set= frame=0 frames=1/1".
    return "file=" + S(d.file) + " afile=" + S(d.afile) + " set=" + S(d.set) + (d.useSet ? " (set)" : "") +
           " frame=" + std::to_string(d.frame) + " frames=" + std::to_string(d.frameCount) + "/" +
           std::to_string(d.framesPerRow);
}

// Each progress-bar key alone: it fills its own field of its own image, and the other image keeps
// every default.
TEST(TemplateRecordsTest, EachProgressKeyFillsItsOwnImageOnly) {
    // The description of a default ImageDesc, whose frame numbers are 0/0. The key's own image is
    // compared with it in the cases that never set frames, and the other image is always compared
    // with it.
    const std::string untouched = Describe(ImageDesc());
    const struct {
        const char* line;
        bool full;  // which image the key belongs to
        // The expected description of the image named by full. afile, set and frame lines leave
        // frames at 0/0, unlike a file line, which sets 1/1.
        const char* described;
    } cases[] = {
        {"file_empty = e", false, "file=e afile= set= frame=0 frames=1/1"},
        {"file_full = f", true, "file=f afile= set= frame=0 frames=1/1"},
        {"afile_empty = ea", false, "file= afile=ea set= frame=0 frames=0/0"},
        {"afile_full = fa", true, "file= afile=fa set= frame=0 frames=0/0"},
        {"set_empty = es", false, "file= afile= set=es (set) frame=0 frames=0/0"},
        {"set_full = fs", true, "file= afile= set=fs (set) frame=0 frames=0/0"},
        {"frame_empty = 3", false, "file= afile= set= frame=3 frames=0/0"},
        {"frame_full = 4", true, "file= afile= set= frame=4 frames=0/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A progress block with only the one line, so any field outside the key's own image must
        // still hold its default.
        auto t = Parse(std::string("progress = p\n ") + c.line + "\nend");
        ASSERT_NE(t, nullptr);
        const TProgress* r = Record<TProgress>(*t, "p");
        // Checks the image the key belongs to.
        EXPECT_EQ(Describe(c.full ? r->fullImage : r->emptyImage), c.described);
        // Checks that the other image kept every default field.
        EXPECT_EQ(Describe(c.full ? r->emptyImage : r->fullImage), untouched);
    }
}

// Each tile key alone names its own place of the 3 x 3 grid (row by row) and no other; the six
// keys of the side columns also mark the background as having border tiles.
TEST(TemplateRecordsTest, EachTileKeyNamesItsOwnPlace) {
    // Each case gives one tile key with the row and column it should fill.
    const struct {
        const char* key;
        int row, column;
    } cases[] = {{"left_top", 0, 0},    {"top", 0, 1},    {"right_top", 0, 2},
                 {"left", 1, 0},        {"center", 1, 1}, {"right", 1, 2},
                 {"left_bottom", 2, 0}, {"bottom", 2, 1}, {"right_bottom", 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The value "tile" is the same for every key, so only its position in tiles tells which
        // place it went to.
        auto t = Parse(std::string("tiledBG = a\n ") + c.key + " = tile\nend");
        ASSERT_NE(t, nullptr);
        const TTiledBG* r = Record<TTiledBG>(*t, "a");
        // The place index is row * 3 + column, so right_bottom (2, 2) must fill place 8 and leave
        // every other place empty.
        for (int place = 0; place < kTileCount; ++place)
            EXPECT_EQ(S(r->tiles[place]), place == c.row * 3 + c.column ? "tile" : "") << "place " << place;
        // Keys in the left and right columns (column 0 or 2) set hasBorderTiles, while the middle
        // column (column 1) leaves it false.
        EXPECT_EQ(r->hasBorderTiles, c.column != 1);
        // A tile key alone never turns on single_set.
        EXPECT_FALSE(r->single_set);
    }
}

// Slider, dialog and root keys, including words taken case-sensitively and a key that one kind
// accepts and another ignores.
TEST(TemplateRecordsTest, TunerDialogAndRootKeys) {
    RunCases({
        {"tuner keys",
         "tuner = t\n tunerId = track\n tunerFrame = 255\n fullId = fill\n fullFrame = 2\n handleId = knob\n step = "
         "1\n max = 1000\n offsetLeft = 4\n offsetRight = 0\n vertical\nend",
         [](TTemplate& t) {
             // A bare "vertical" line sets the flag, and the other values sit at the edges of
             // their ranges: tunerFrame 255, step 1, max 1000.
             auto* r = Record<TTuner>(t, "t");
             EXPECT_EQ(S(r->tunerId), "track");
             EXPECT_EQ(r->tunerFrame, 255);
             EXPECT_EQ(S(r->fullId), "fill");
             EXPECT_EQ(r->fullFrame, 2);
             EXPECT_EQ(S(r->handleId), "knob");
             EXPECT_EQ(r->step, 1);
             EXPECT_EQ(r->max, 1000);
             EXPECT_EQ(r->offsetLeft, 4);
             EXPECT_EQ(r->offsetRight, 0);
             EXPECT_TRUE(r->vertical);
         }},
        {"vertical under any key", "tuner = t\n orientation = vertical\nend",
         [](TTemplate& t) { EXPECT_TRUE(Record<TTuner>(t, "t")->vertical); }},
        {"dialog keys",
         "dialog = d\n bgCenterTilesX = 48\n bgCenterTilesY = 3\n background = \"bg\"\n color = 1 2 3\n size_method = "
         "0\n modal = children\nend",
         [](TTemplate& t) {
             auto* r = Record<TDialog>(t, "d");
             // 48 is the most centre tiles the refusal cases accept.
             EXPECT_EQ(r->bgCenterTilesX, 48);
             EXPECT_EQ(r->bgCenterTilesY, 3);
             EXPECT_EQ(S(r->background), "bg");
             // A colour line on a dialog sets hasColor as well as the colour.
             EXPECT_TRUE(r->hasColor);
             EXPECT_EQ(r->color.g, 2);
             // 0 differs from a dialog's default of 1, which a refused size_method leaves in
             // place.
             EXPECT_EQ(r->size_method, 0);
             EXPECT_EQ(r->modal, kModalChildren);
         }},
        {"dialog modal words", "dialog = a\n modal = position\nend\ndialog = b\n modal = Children\nend",
         [](TTemplate& t) {
             EXPECT_EQ(Record<TDialog>(t, "a")->modal, kModalPosition);
             // "Children" in the wrong case leaves kModalDefault, and the case expects no refusal
             // for it.
             EXPECT_EQ(Record<TDialog>(t, "b")->modal, kModalDefault);
         }},
        {"root takes no modal, but alignBg", "root = r\n modal = children\n alignBg = right\n alignBgV = 1\nend",
         [](TTemplate& t) {
             auto* r = Record<TRoot>(t, "r");
             // A root does not take modal, so the value stays kModalDefault and no refusal is
             // reported.
             EXPECT_EQ(r->modal, kModalDefault);
             EXPECT_EQ(r->alignBg, 2);
             EXPECT_EQ(r->alignBgV, 1);
             // A root without a size_method line holds 0.
             EXPECT_EQ(r->size_method, 0);
         }},
        {"alignBg words",
         "root = r\n alignBg = center\n alignBgV = bottom\nend\nroot = s\n alignBg = left\n alignBgV = top\nend",
         [](TTemplate& t) {
             // The horizontal words left, center and right give 0, 1 and 2, and the vertical words
             // top and bottom give 0 and 2.
             EXPECT_EQ(Record<TRoot>(t, "r")->alignBg, 1);
             EXPECT_EQ(Record<TRoot>(t, "r")->alignBgV, 2);
             EXPECT_EQ(Record<TRoot>(t, "s")->alignBg, 0);
             EXPECT_EQ(Record<TRoot>(t, "s")->alignBgV, 0);
         }},
    });
}

// A value a key does not take is refused with its member, line, key and value; the field keeps
// what it held (here its default, or the good line before it). The ranges come from what the game
// can draw: no logical screen side past 800 pixels, a byte per colour, 0 to 6 text effects, 4096
// frames to a set, 48 centre tiles to a panel, 1 to 1000 on a slider, 32 pixels of text spacing.
TEST(TemplateRecordsTest, ValuesAKeyDoesNotTakeAreRefusedNamingTheLine) {
    // Each refusal names the first value outside the range, checking in order: "1, 2, 300" names
    // 300, and "size = -1, 10" stores neither number. A line with the wrong count of values, such
    // as "size = 120", reports "1 numbers where 2 are expected", and an empty file line shows
    // "file = : ".
    RunCases({
        {"a size of one number", "text = x\n size = 120\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TWText>(t, "x")->width, 0); },
         "test.txt:2: size = 120: 1 numbers where 2 are expected"},
        {"a size past a 16-bit field", "text = x\n size = 70000 -70000\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TWText>(t, "x")->width, 0); },
         "test.txt:2: size = 70000 -70000: 70000 is outside 0 to 800"},
        {"the player plate at 32767", "button = plate\n size = 32767, 32767\nend",
         [](TTemplate& t) {
             // Neither size field takes 32767, because the whole line is refused once its first
             // value is outside the range.
             EXPECT_EQ(Record<TButton>(t, "plate")->width, 0);
             EXPECT_EQ(Record<TButton>(t, "plate")->height, 0);
         },
         "test.txt:2: size = 32767, 32767: 32767 is outside 0 to 800"},
        // One of two values would be lost without a word: the second is refused, the first stands.
        {"a key given twice", "button = plate\n size = 40, 30\n caption = \"Ann\"\n size = 50, 20\nend",
         [](TTemplate& t) {
             // The caption line between the two size lines does not stop the repeat from being
             // found, and the message names both lines, 2 and 4.
             EXPECT_EQ(Record<TButton>(t, "plate")->width, 40);
             EXPECT_EQ(Record<TButton>(t, "plate")->height, 30);
         },
         "test.txt:4: size = 50, 20: the key size is given twice, on lines 2 and 4"},
        {"a key of the record's base and of its own class given twice", "checkBox = c\n set = a\n set = b\nend",
         [](TTemplate& t) { EXPECT_EQ(S(Record<TCheckBox>(t, "c")->image.set), "a"); },
         "test.txt:3: set = b: the key set is given twice, on lines 2 and 3"},
        {"keys of two records", "button = a\n size = 40, 30\nend\nbutton = b\n size = 40, 30\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TButton>(t, "b")->width, 40); }, ""},
        {"a negative size", "image = i\n size = -1, 10\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TImage>(t, "i")->height, 0); },
         "test.txt:2: size = -1, 10: -1 is outside 0 to 800"},
        {"a colour of two numbers", "text = x\n color = 10 20\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TWText>(t, "x")->text.givenFlags, 0); },
         "test.txt:2: color = 10 20: 2 numbers where 3 are expected"},
        {"a colour past a byte", "text = x\n color = 256 -1 511\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TWText>(t, "x")->text.color.r, 0); },
         "test.txt:2: color = 256 -1 511: 256 is outside 0 to 255"},
        {"a colour in words", "button = b\n color = black, black, black\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TButton>(t, "b")->text.givenFlags, 0); },
         "test.txt:2: color = black, black, black: \"black\" is not a whole number"},
        {"a dialog's colour past a byte", "dialog = d\n color = 1, 2, 300\nend",
         [](TTemplate& t) { EXPECT_FALSE(Record<TDialog>(t, "d")->hasColor); },
         "test.txt:2: color = 1, 2, 300: 300 is outside 0 to 255"},
        {"an effect digit past the table", "text = x\n effect = 7\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TWText>(t, "x")->text.givenFlags, 0); },
         "test.txt:2: effect = 7: 7 is outside 0 to 6"},
        {"one character that is no digit", "text = x\n effect = x\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TWText>(t, "x")->text.givenFlags, 0); },
         "test.txt:2: effect = x: \"x\" is not a whole number"},
        {"an effect name of the wrong case", "text = x\n effect = Glow\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TWText>(t, "x")->text.givenFlags, 0); },
         "test.txt:2: effect = Glow: \"Glow\" is none of none, shadow, border, glow, white_border, border2, white "
         "border2"},
        {"two digits are a name, and no such name", "text = x\n effect = 12\nend",
         [](TTemplate& t) {
             // "12" has two characters, so it is looked up as a name rather than read as a digit.
             // It fails the name lookup, and effect and givenFlags keep 0.
             EXPECT_EQ(Record<TWText>(t, "x")->text.effect, 0);
             EXPECT_EQ(Record<TWText>(t, "x")->text.givenFlags, 0);
         },
         "test.txt:2: effect = 12: \"12\" is none of none, shadow, border, glow, white_border, border2, white border2"},
        {"a frame past a set", "image = i\n frame = 70000\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TImage>(t, "i")->image.frame, 0); },
         "test.txt:2: frame = 70000: 70000 is outside 0 to 4095"},
        {"a negative frame of a bar", "progress = p\n frame_full = -1\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TProgress>(t, "p")->fullImage.frame, 0); },
         "test.txt:2: frame_full = -1: -1 is outside 0 to 4095"},
        {"a file of no frames", "image = i\n file = a, 0\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TImage>(t, "i")->image.file.Length(), 0); },
         "test.txt:2: file = a, 0: 0 is outside 1 to 4096"},
        {"a file with a number too many", "image = i\n file = a 4 2 1\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TImage>(t, "i")->image.frameCount, 0); },
         "test.txt:2: file = a 4 2 1: more than 3 values"},
        {"a file line with nothing on it", "image = i\n file =\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TImage>(t, "i")->image.frameCount, 0); },
         "test.txt:2: file = : 0 values where 1 to 3 are expected"},
        {"an alpha file of frames past a set", "checkBox = c\n afile_checked = a, 5000\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TCheckBox>(t, "c")->checkedImage.afile.Length(), 0); },
         "test.txt:2: afile_checked = a, 5000: 5000 is outside 1 to 4096"},
        {"a texture switch of 2", "image = i\n force_8888_texture = 2\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TImage>(t, "i")->image.textureFormat, 0); },
         "test.txt:2: force_8888_texture = 2: 2 is outside 0 to 1"},
        {"textAlign as a word it does not take", "checkBox = c\n textAlign = left\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TCheckBox>(t, "c")->textAlign, 1); },
         "test.txt:2: textAlign = left: \"left\" is none of side, Side, nor a whole number from 0 to 1"},
        {"textOffset as a word other than none", "checkBox = c\n textOffset = wide\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TCheckBox>(t, "c")->textOffset, kNoTextOffset); },
         "test.txt:2: textOffset = wide: \"wide\" is neither none nor a whole number from -800 to 800"},
        {"textOffset past a screen", "checkBox = c\n textOffset = -801\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TCheckBox>(t, "c")->textOffset, kNoTextOffset); },
         "test.txt:2: textOffset = -801: -801 is outside -800 to 800"},
        {"mt_align past right", "text_multi = m\n mt_align = 200\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TTextMulti>(t, "m")->mt_align, 1); },
         "test.txt:2: mt_align = 200: 200 is outside 0 to 2"},
        {"rows farther apart than a glyph cell", "text_multi = m\n row_add_dy = 33\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TTextMulti>(t, "m")->row_add_dy, 0); },
         "test.txt:2: row_add_dy = 33: 33 is outside -32 to 32"},
        {"own tiles below 0", "tiledBG = a\n own_tiles = -3, 2\nend",
         [](TTemplate& t) { EXPECT_FALSE(Record<TTiledBG>(t, "a")->own_tiles); },
         "test.txt:2: own_tiles = -3, 2: -3 is outside 0 to 48"},
        {"own tiles of one number", "tiledBG = a\n own_tiles = 5\nend",
         [](TTemplate& t) { EXPECT_FALSE(Record<TTiledBG>(t, "a")->own_tiles); },
         "test.txt:2: own_tiles = 5: 1 numbers where 2 are expected"},
        {"a tuner step of 0", "tuner = t\n step = 0\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TTuner>(t, "t")->step, 5); },
         "test.txt:2: step = 0: 0 is outside 1 to 1000"},
        {"a tuner max of 0", "tuner = t\n max = 0\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TTuner>(t, "t")->max, 100); },
         "test.txt:2: max = 0: 0 is outside 1 to 1000"},
        {"a tuner step past a 16-bit field", "tuner = t\n step = 65541\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TTuner>(t, "t")->step, 5); },
         "test.txt:2: step = 65541: 65541 is outside 1 to 1000"},
        {"a negative tuner offset", "tuner = t\n offsetLeft = -4\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TTuner>(t, "t")->offsetLeft, 0); },
         "test.txt:2: offsetLeft = -4: -4 is outside 0 to 800"},
        {"a tuner frame past a byte", "tuner = t\n tunerFrame = 300\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TTuner>(t, "t")->tunerFrame, 0); },
         "test.txt:2: tunerFrame = 300: 300 is outside 0 to 255"},
        {"centre tiles at 255", "dialog = d\n bgCenterTilesX = 255\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TDialog>(t, "d")->bgCenterTilesX, 1); },
         "test.txt:2: bgCenterTilesX = 255: 255 is outside 0 to 48"},
        {"centre tiles at -1", "dialog = d\n bgCenterTilesY = -1\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TDialog>(t, "d")->bgCenterTilesY, 1); },
         "test.txt:2: bgCenterTilesY = -1: -1 is outside 0 to 48"},
        {"centre tiles at 70000", "root = r\n bgCenterTilesX = 70000\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TRoot>(t, "r")->bgCenterTilesX, 1); },
         "test.txt:2: bgCenterTilesX = 70000: 70000 is outside 0 to 48"},
        {"a size method of 2", "dialog = d\n size_method = 2\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TDialog>(t, "d")->size_method, 1); },
         "test.txt:2: size_method = 2: 2 is outside 0 to 1"},
        {"alignBgV past bottom", "root = r\n alignBgV = 7\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TRoot>(t, "r")->alignBgV, 0); },
         "test.txt:2: alignBgV = 7: 7 is outside 0 to 2"},
        {"alignBg as a word of the other axis", "root = r\n alignBg = bottom\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TRoot>(t, "r")->alignBg, 0); },
         "test.txt:2: alignBg = bottom: \"bottom\" is none of left, center, right, nor a whole number from 0 to 2"},
        // A caption is bounded as a text of the text table: 8480 characters, what a whole screen
        // shows in the smallest font (160 a line in 53 lines).
        {"a caption one past the longest text", "button = b\n caption = " + std::string(8481, 'i') + "\nend",
         [](TTemplate& t) { EXPECT_EQ(S(Record<TButton>(t, "b")->text.caption), ""); },
         "test.txt:2: caption = " + std::string(40, 'i') +
             "...: a text of 8481 characters, more than the 8480 a screen can show"},
        {"a quoted caption of 1 MiB", "text = x\n caption = \"" + std::string(1 << 20, 'i') + "\"\nend",
         [](TTemplate& t) { EXPECT_EQ(S(Record<TWText>(t, "x")->text.caption), ""); },
         "test.txt:2: caption = \"" + std::string(39, 'i') +
             "...: a text of 1048576 characters, more than the 8480 a screen can show"},
        {"only the first refusal is kept", "image = i\n frame = x\n size = 1\nend",
         [](TTemplate& t) { EXPECT_EQ(Record<TImage>(t, "i")->image.frame, 0); },
         "test.txt:2: frame = x: \"x\" is not a whole number"},
    });
}

// SetProperty answers whether the key belongs to the record's class or a base, whatever the value
// (the values "", "1" and "1 2" of the keys that take numbers are refused, and still taken).
TEST(TemplateRecordsTest, SetPropertyTellsWhichKeysARecordTakes) {
    // taken is the expected return value of SetProperty: 1 when the record takes the key, 0 when
    // it does not.
    struct TTaken {
        int kind;
        const char* key;
        const char* value;
        int taken;
    };
    // A key is matched in full, so "fil" and "filex" are not taken as file. A check box takes the
    // button's shoulder, but a button does not take the check box's textAlign; a bare word arrives
    // as an empty key with the word as its value.
    const TTaken cases[] = {
        {kWidgetImage, "size", "", 1},
        {kWidgetImage, "caption", "x", 0},
        {kWidgetText, "file", "x", 0},
        {kWidgetText, "color", "1", 1},
        {kWidgetButton, "caption", "x", 1},
        {kWidgetButton, "textAlign", "1", 0},
        {kWidgetCheckBox, "shoulder", "left", 1},
        {kWidgetCheckBox, "set_checked", "s", 1},
        {kWidgetTextMulti, "infoType", "1", 0},
        {kWidgetTextInfo, "mt_align", "1", 0},
        {kWidgetProgress, "file", "x", 0},
        {kWidgetProgress, "frame_full", "x", 1},
        {kWidgetTiledBG, "left", "x", 1},
        {kWidgetTuner, "", "vertical", 1},
        {kWidgetTuner, "verticals", "", 0},
        {kWidgetDialog, "modal", "x", 1},
        {kWidgetRoot, "modal", "children", 0},
        {kWidgetRoot, "color", "1 2", 1},
        {kWidgetImage, "", "force_8888_texture", 1},
        {kWidgetImage, "filex", "a", 0},
        {kWidgetImage, "fil", "a", 0},
    };
    for (const TTaken& c : cases) {
        // Each case makes a new record of its kind and sets one key on it with nothing else around
        // it.
        TWidget* record = TTemplate::CreateWidget(c.kind);
        ASSERT_NE(record, nullptr);
        CommonStringRS<50> key(c.key);
        CommonStringRS<50> value(c.value);
        // The reader receives any refusal of the value; only the return value is checked here, not
        // the message.
        CDataFileReader values("test.txt");
        // On failure, the kind name and the key are printed so the row that failed can be found.
        EXPECT_EQ(record->SetProperty(key, value, values), c.taken) << WidgetTypeName(c.kind) << " " << c.key;
        // The record was made by CreateWidget and is deleted here once its one key has been
        // checked.
        delete record;
    }
}

}  // namespace
