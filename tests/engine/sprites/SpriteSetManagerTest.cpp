// The sprite-set registry and the description-file reader.
#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <cstring>
#include <string>

#include "render/DibBitmap.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"
#include "testsupport/MediaTestGame.h"

using namespace mediatest;

namespace {

class SpriteSetManagerTest : public ::testing::Test {
protected:
    // Feeds text to the byte reader under the name "test.txt", which is the name messages cite, as
    // in test.txt:2.
    int Read(const std::string& text) {
        return AddSpriteSetsFromBytes(&manager, &game, std::span<const char>(text.data(), text.size()), "test.txt");
    }
    // Set names in manager order, each followed by a space, so an empty manager gives "".
    std::string Names() const {
        std::string out;
        for (int i = 0; i < manager.GetNumSpriteSets(); ++i) {
            out += manager.GetSpriteSetAt(i)->m_Name.GetDataConst();
            out += ' ';
        }
        return out;
    }
    CMediaTestGame game;
    // Bound once to the game's manager at construction. It still refers to that manager while a
    // test swaps game.m_Manager.
    CSpriteSetManager& manager = *game.m_Manager;
};

}  // namespace

TEST_F(SpriteSetManagerTest, DuplicateNamesAreKeptAndLookupsFindTheFirst) {
    // The same name is added twice, and both entries are kept in order.
    ASSERT_EQ(manager.AddSpriteSetMulti("dup", "first", "", 1, 1, false, false), 1);
    ASSERT_EQ(manager.AddSpriteSetMulti("dup", "second", "", 1, 1, false, false), 1);
    ASSERT_EQ(manager.AddSpriteSetMulti("other", "x", "", 1, 1, true, true), 1);
    EXPECT_EQ(manager.GetNumSpriteSets(), 3);
    EXPECT_EQ(manager.GetSpriteSetNamed("dup")->m_File, "first");
    // Ids are list positions, so the first "dup" is 0 and "other" is 2.
    EXPECT_EQ(manager.GetIdOfSpriteSetNamed("dup"), 0);
    EXPECT_EQ(manager.GetIdOfSpriteSetNamed("other"), 2);
    EXPECT_EQ(manager.GetIdOfSpriteSetNamed("Other"), -1) << "names are case-sensitive";
    EXPECT_EQ(manager.GetSpriteSetNamed(nullptr), nullptr);
    EXPECT_EQ(manager.GetSpriteSetAt(3), nullptr);
    EXPECT_EQ(manager.GetSpriteSetAt(-1), nullptr);
    // The true flags passed for "other" are stored as 1.
    EXPECT_EQ(manager.GetLastSpriteSet()->m_remove_rgba_in3d, 1);
    EXPECT_EQ(manager.GetLastSpriteSet()->m_force_8888_texture, 1);
    EXPECT_EQ(manager.AddSpriteSet(nullptr), 0);

    // Deleting by name removes only the first "dup", so "second" becomes the one lookups find.
    manager.DeleteSpriteSet("dup");
    EXPECT_EQ(Names(), "dup other ");
    EXPECT_EQ(manager.GetSpriteSetNamed("dup")->m_File, "second");
    // An index past the end and a null set are ignored; the count stays 2.
    manager.DeleteSpriteSet(7);
    manager.DeleteSpriteSet(static_cast<CSpriteSet*>(nullptr));
    EXPECT_EQ(manager.GetNumSpriteSets(), 2);
    manager.DeleteSpriteSet(manager.GetSpriteSetNamed("other"));
    EXPECT_EQ(Names(), "dup ");
    manager.DestroySpriteSets();
    EXPECT_EQ(manager.GetNumSpriteSets(), 0);
    EXPECT_EQ(manager.GetLastSpriteSet(), nullptr);
}

TEST_F(SpriteSetManagerTest, DescriptionBlocksDefineSetsOfEachKind) {
    // Blocks run from "set = name[, kind]" to "end". Inside a block, lines are "key = value" or
    // bare flags, and // starts a comment.
    const std::string text =
        "// sprite sets of the test\n"
        "set = strip\n"
        "file = \"ui\\strip.png\", 8\n"
        "group = gameplay\n"
        "remove_rgba_in3d\n"
        "force_atlas = 1\n"
        "end\n"
        "set = numbers, multi\n"
        "file = num%d.png, 10, 0\n"
        "afile = num%d_a.png\n"
        "force_8888_texture = 0\n"
        "will_use_fill_alpha\n"
        "end\n"
        "set = \"logo\"\n"
        "file = logo.png\n"
        "skip_auto = yes\n"
        "end\n"
        "set = opt, multi_optional\n"
        "file = o%d, 3, 5\n"
        "end\n"
        "set = masks, common_alpha\n"
        "file = masks.png, 6, 3\n"
        "afile = mask.png\n"
        "set = ignored inside a block\n"
        "end\n";
    ASSERT_EQ(Read(text), 1);
    ASSERT_EQ(Names(), "strip numbers logo opt masks ");

    struct TExpect {
        const char* name;
        int kind, a, b;
        const char* file;
        const char* afile;
        const char* why;
    } const expected[] = {
        {"strip", kSpriteSetSingle, 8, 8, "ui\\strip.png", nullptr, "one number gives a frames in one row"},
        {"numbers", kSpriteSetMulti, 10, 0, "num%d.png", "num%d_a.png", "the third part is the first index"},
        {"logo", kSpriteSetMulti, 1, 1, "logo.png", nullptr, "a lone name becomes a Multi set of one"},
        {"opt", kSpriteSetMultiOptional, 3, 5, "o%d", nullptr, "optional images"},
        {"masks", kSpriteSetSingleCommonAlpha, 6, 3, "masks.png", "mask.png", "the third part is frames per row"},
    };
    for (const TExpect& e : expected) {
        const CSpriteSet* s = manager.GetSpriteSetNamed(e.name);
        ASSERT_NE(s, nullptr) << e.name;
        EXPECT_EQ(s->m_nKind, e.kind) << e.why;
        EXPECT_EQ(s->m_a, e.a) << e.why;
        EXPECT_EQ(s->m_b, e.b) << e.why;
        EXPECT_STREQ(s->m_File.GetDataConst(), e.file) << e.why;
        EXPECT_STREQ(s->m_AFile.GetDataConst(), e.afile) << e.why;
    }
    const CSpriteSet* strip = manager.GetSpriteSetNamed("strip");
    EXPECT_EQ(strip->m_GroupName, "gameplay");
    EXPECT_EQ(strip->m_remove_rgba_in3d, 1);
    EXPECT_EQ(strip->m_force_atlas, 1);
    const CSpriteSet* numbers = manager.GetSpriteSetNamed("numbers");
    EXPECT_EQ(numbers->m_force_8888_texture, 0);
    EXPECT_EQ(numbers->m_will_use_fill_alpha, 1);
    EXPECT_EQ(manager.GetSpriteSetNamed("logo")->m_skip_auto, 1);
}

TEST_F(SpriteSetManagerTest, FlagsOnlyInTheirOwnForm) {
    // skip_auto is given bare and will_use_fill_alpha is given with a value; each is the other's
    // accepted form, so both stay 0.
    ASSERT_EQ(Read("set = a\nfile = a.png\nskip_auto\nwill_use_fill_alpha = 1\nend\n"), 1);
    const CSpriteSet* a = manager.GetSpriteSetNamed("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_skip_auto, 0) << "skip_auto counts only as a property";
    EXPECT_EQ(a->m_will_use_fill_alpha, 0) << "will_use_fill_alpha counts only as a bare line";
}

TEST_F(SpriteSetManagerTest, BlockWithoutEndAddsNothingAndLinesOutsideBlocksAreIgnored) {
    // The stray file and end lines come before any set. The last block, "open", never reaches
    // "end". The byte reader still returns 1 and keeps only "first".
    ASSERT_EQ(Read("file = stray.png\nend\nset = first\nfile = a.png\nend\nset = open\nfile = b.png\n"), 1);
    EXPECT_EQ(Names(), "first ");
}

TEST_F(SpriteSetManagerTest, AtlasLinesDefineDataAndSubSetsAndAMalformedIndexFailsTheRead) {
    // atlas_data marks a set as holding atlas data. atlas_texture with atlas_indexes makes a
    // sub-set from a pattern, a first item and a count, here items 3..6 of "icon%02d".
    ASSERT_EQ(Read("set = atlas\nfile = atlas.png\natlas_data = \"atlas.txt\"\nend\n"
                   "set = icons\natlas_texture = atlas\natlas_indexes = \"icon%02d\", 3, 4\nend\n"),
              1);
    const CSpriteSet* atlas = manager.GetSpriteSetNamed("atlas");
    EXPECT_EQ(atlas->m_bHasAtlasData, 1);
    EXPECT_EQ(atlas->m_AtlasDataFile, "atlas.txt");
    const CSpriteSet* icons = manager.GetSpriteSetNamed("icons");
    EXPECT_EQ(icons->m_bIsAtlasSubSet, 1);
    EXPECT_EQ(icons->m_AtlasTextureSet, "atlas");
    EXPECT_EQ(icons->m_AtlasItemPattern, "icon%02d");
    EXPECT_EQ(icons->m_nFirstItem, 3);
    EXPECT_EQ(icons->m_nItemCount, 4);

    // atlas_indexes with only two parts fails the whole read at that block. "before" stays, and
    // "after" is never reached.
    EXPECT_EQ(Read("set = before\nfile = x.png\nend\nset = bad\natlas_indexes = icon%d, 3\nend\nset = after\nend\n"),
              0);
    EXPECT_EQ(Names(), "atlas icons before ") << "sets added before the failure stay";
}

TEST_F(SpriteSetManagerTest, FilesAreReadThroughTheGamesPaks) {
    // Files come from the game's pak by their full path.
    game.SetPak({{"Data\\sprites.txt", ToBytes("set = one\nfile = one.png\nend\nset = two\nfile = two.png\nend\n")},
                 {"Data\\more.txt", ToBytes("set = two\nset = three\n")}});
    EXPECT_EQ(AddSpriteSetsFromFile(&game, "Data\\sprites.txt"), 1);
    EXPECT_EQ(Names(), "one two ");
    EXPECT_EQ(AddSpriteSetsFromFile(&game, "Data\\missing.txt"), 0);
    EXPECT_EQ(AddSpriteSetsFromFile(nullptr, "Data\\sprites.txt"), 0);

    // Every set line of more.txt names a set to delete. "two" goes, the unknown "three" does not
    // fail the call, and "one" stays.
    EXPECT_EQ(DestroySpriteSetsFromFile(&game, "Data\\more.txt"), 1);
    EXPECT_EQ(Names(), "one ") << "every set line names a set to delete, in or out of a block";
    EXPECT_EQ(DestroySpriteSetsFromFile(&game, "Data\\missing.txt"), 0);

    CSpriteSetManager* saved = game.m_Manager;
    // With no manager the file reader returns 0. The manager is put back so the fixture's
    // reference and later calls still find it.
    game.m_Manager = nullptr;
    EXPECT_EQ(AddSpriteSetsFromFile(&game, "Data\\sprites.txt"), 0) << "no manager";
    game.m_Manager = saved;
}

// A file read whole is taken; an empty one, one with lines but no set, or one that ends inside a
// block, is refused (the sets before the cut stay, as after any failure), each told once naming
// the file and what is wrong.
TEST_F(SpriteSetManagerTest, AFileOfGarbageOrCutShortIsRefused) {
    const std::string whole = "set = one\nfile = one.png\nend\nset = two\nfile = two.png\nend\n";
    // Message for a file whose last block has no "end"; a set with an empty name is shown as "?".
    const auto openAtEnd = [](const std::string& set) {
        return "sprites: ui\\sets.txt is damaged: the file ends inside the block of set " + set +
               " (no \"end\"): it is cut short\n";
    };
    const auto cutLine = [](int line) {
        return "sprites: ui\\sets.txt is damaged: its last line (line " + std::to_string(line) +
               ") opens no set and ends without a line break: it is cut short\n";
    };
    struct TCase {
        std::string text;
        int result;
        const char* names;
        std::string told;
        const char* why;
    } const cases[] = {
        {whole, 1, "one two ", "", "a whole file"},
        {whole + "// nothing more\n\n", 1, "one two ", "", "comments after the last block"},
        {"", 0, "", "sprites: ui\\sets.txt is damaged: it is empty (0 bytes, no line), so it declares no sprite set\n",
         "a file of 0 bytes"},
        {"// sets to come\n\n  \n", 0, "",
         "sprites: ui\\sets.txt is damaged: it is empty (20 bytes, no line), so it declares no sprite set\n",
         "only comments and blank lines"},
        {"\x89PNG\r\n\x1a\n this is no picture \x89PNG\r\n", 0, "",
         "sprites: ui\\sets.txt is damaged: not a sprite-set description: none of its 3 lines opens a set\n",
         "bytes of another kind of file"},
        {"x", 0, "",
         "sprites: ui\\sets.txt is damaged: not a sprite-set description: none of its 1 lines opens a set\n",
         "a file of one byte"},
        {"file = stray.png\nend\n", 0, "",
         "sprites: ui\\sets.txt is damaged: not a sprite-set description: none of its 2 lines opens a set\n",
         "lines outside any set"},
        {whole + "set = tutoria", 0, "one two ", openAtEnd("tutoria"), "cut inside a set's name"},
        {whole + "set = three\n    file = \"three.png\"\n ", 0, "one two ", openAtEnd("three"),
         "cut before a set's end"},
        {whole + "set", 0, "one two ", cutLine(7), "cut inside the word that opens the next set"},
        {whole + "\n  se", 0, "one two ", cutLine(8), "cut two letters into a line after a blank one"},
        {whole + "set =\n", 1, "one two ", "", "a set line without a name, its line ended: skipped"},
        {whole + "file = stray.png\r", 1, "one two ", "", "a stray line ended by CR alone: skipped"},
        {"set = one\nfile = one.png\nend", 1, "one ", "", "the last \"end\" without its line break"},
        {whole + "stray // a comment", 0, "one two ", cutLine(7),
         "a stray word before a comment, the file ending on that line"},
        {whole + "stray\n// a comment", 1, "one two ", "", "only a comment after the last line break"},
        {whole + "stray\nend", 1, "one two ", "",
         "a whole \"end\" closing nothing after a stray line, ending the file"},
        {whole + "set =\nset = three\nfile = three.png\nend\n", 1, "one two three ", "",
         "a set line without a name between sets: skipped, the sets after it read"},
        {whole + "set = \"\"\nfile = x.png\n", 0, "one two ", openAtEnd("?"),
         "cut inside the block of a set whose name is empty"},
        {whole + "set = b\nfile = b.png\n", 0, "one two ", openAtEnd("b"),
         "cut inside the block of a set of a one-letter name"},
        {whole + "set = s\natlas_indexes = i%d, 0\nend\n", 0, "one two ",
         "sprites: ui\\sets.txt:8: atlas_indexes = i%d, 0: atlas_indexes needs a pattern, a first index and a count\n",
         "a malformed line inside a block fails the read"},
    };
    // Each case starts with no sets and a pak holding only its text. It checks the result, the
    // exact stderr text (empty when nothing is told) and which sets remain.
    for (const TCase& c : cases) {
        game.m_Manager->DestroySpriteSets();
        game.SetPak({{"ui\\sets.txt", ToBytes(c.text)}});
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(AddSpriteSetsFromFile(&game, "ui\\sets.txt"), c.result) << c.why;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.told) << c.why;
        EXPECT_EQ(Names(), c.names) << c.why;
    }
    // The byte reader itself keeps the rule of the format: the open block is dropped, the read
    // succeeds, and the report tells what it saw.
    const std::string stray = whole + "stray\n";
    // Report of the byte reader: set blocks opened, lines read, the name of the block still open
    // at the end, and the number of a last line cut without a break (0 when there is none).
    struct TReportCase {
        std::string text;
        std::size_t size;  // the bytes read: the first `size` of the text
        int setBlocks;
        int dataLines;
        const char* openAtEnd;
        int cutLastLine;
        const char* why;
    } const reports[] = {
        {whole + "set = three\nfile = three.png\n", std::string::npos, 3, 8, "three", 0, "cut inside a block"},
        {whole + "set = tutoria", std::string::npos, 3, 7, "tutoria", 0,
         "a set line ending the file opens a block: it is no stray line"},
        {"stray", std::string::npos, 0, 1, "", 1, "one stray word, the file's only line"},
        {stray, stray.size() - 1, 2, 7, "", 7, "the bytes end before the line break that follows them in memory"},
        {stray, stray.size(), 2, 7, "", 0, "the same line with its line break"},
    };
    for (const TReportCase& r : reports) {
        SCOPED_TRACE(r.why);
        TSpriteFileReport report;
        game.m_Manager->DestroySpriteSets();
        // Where size is npos the whole text is read. The fourth case stops one byte early, so the
        // '\n' that is still in memory must not be seen.
        const std::size_t size = std::min(r.size, r.text.size());
        // The byte reader returns 1 even for texts the file reader refuses; the refusal is made
        // from what it reports.
        EXPECT_EQ(AddSpriteSetsFromBytes(&manager, &game, std::span<const char>(r.text.data(), size), "t", &report), 1);
        EXPECT_EQ(report.setBlocks, r.setBlocks);
        EXPECT_EQ(report.dataLines, r.dataLines);
        EXPECT_EQ(std::string(report.openAtEnd.Length() > 0 ? report.openAtEnd.GetDataConst() : ""), r.openAtEnd);
        EXPECT_EQ(report.cutLastLine, r.cutLastLine);
    }
}

// Each set keeps the member and line that declared it, and a set that fails to load says why:
// the message names the table to mend and the image, or the number, that is wrong.
TEST_F(SpriteSetManagerTest, AFailedSetIsDescribedWithItsTableLineAndWhatIsWrong) {
    const std::string table =
        "// the round's pictures\n"
        "set = whole\nfile = whole.png\nend\n"
        "\n"
        "set = missing, multi\n    file = \"gone%d\", 2, 1\nend\n"
        "set = garbage\nfile = junk.png\nend\n"
        "set = strip\nfile = small.png, 64, 8\nend\n"
        "set = huge\nfile = whole.png, 5000, 50\nend\n"
        "set = sub\natlas_texture = nowhere\natlas_indexes = i%d, 0, 2\nend\n"
        "set = bare\nfile = small, 64, 8\nend\n"
        "set = odd\nfile = whole.png, 3, 3\nend\n"
        "set = sheet\nfile = sheet.png\natlas_data = sheet.txt\nend\n"
        "set = short\natlas_texture = sheet\natlas_indexes = i%d, 0, 2\nend\n"
        "set = plain\natlas_texture = whole\natlas_indexes = i%d, 0, 1\nend\n";
    // Test pictures are 4 x 4 PNGs. junk.png holds plain text, so it does not decode.
    game.SetPak({{"ui\\round_sprites.txt", ToBytes(table)},
                 {"Images\\sheet.png", EncodePng(MakeImage(4, 4, {1, 2, 3, 255}))},
                 {"Images\\sheet.txt", ToBytes("1\ni0\n0\n0\n2\n2\n")},
                 {"Images\\whole.png", EncodePng(MakeImage(4, 4, {1, 2, 3, 255}))},
                 {"Images\\gone1.png", EncodePng(MakeImage(4, 4, {1, 2, 3, 255}))},
                 {"Images\\junk.png", ToBytes("this is no picture")},
                 {"Images\\small.png", EncodePng(MakeImage(4, 4, {1, 2, 3, 255}))}});
    // Reading the table loads no images, so it succeeds; each failure appears only when its set is
    // referenced.
    ASSERT_EQ(AddSpriteSetsFromFile(&game, "ui\\round_sprites.txt"), 1);
    struct TCase {
        const char* set;
        const char* told;
    } const cases[] = {
        {"missing",
         "the sprite set missing (ui\\round_sprites.txt:6): its image Images\\gone2 is missing from the paks (no .png "
         "or .jpg of it, 1x or 2x)"},
        {"garbage", "the sprite set garbage (ui\\round_sprites.txt:9): its image Images\\junk.png does not load"},
        {"strip",
         "the sprite set strip (ui\\round_sprites.txt:12): its image Images\\small.png is 4 x 4 pixels, which do not "
         "cut "
         "into 64 frames of 8 a row (8 rows) of whole cells"},
        {"huge",
         "the sprite set huge (ui\\round_sprites.txt:15): its 5000 frames are more than the 4096 a set may have"},
        {"sub", "the sprite set sub (ui\\round_sprites.txt:18): its atlas texture set nowhere is not declared"},
        // The table names the picture without its ending; the message names the member.
        {"bare",
         "the sprite set bare (ui\\round_sprites.txt:22): its image Images\\small.png is 4 x 4 pixels, which do not "
         "cut "
         "into 64 frames of 8 a row (8 rows) of whole cells"},
        // Cut into thirds, each frame would take a shard of its neighbour.
        {"odd",
         "the sprite set odd (ui\\round_sprites.txt:25): its image Images\\whole.png is 4 x 4 pixels, which do not cut "
         "into 3 frames of 3 a row (1 row) of whole cells"},
        // The atlas file lacks the item: it is the member to mend, named with the set it serves.
        {"short",
         "the sprite set short (ui\\round_sprites.txt:32): its atlas item i1 is not in Images\\sheet.txt, the atlas "
         "data of its atlas texture set sheet"},
        {"plain",
         "the sprite set plain (ui\\round_sprites.txt:36): its atlas item i0 is not in the atlas data of its atlas "
         "texture set whole, which names none (atlas_data)"},
    };
    // m_Source records the table and the line of the set's declaration.
    EXPECT_STREQ(manager.GetSpriteSetNamed("whole")->m_Source.GetDataConst(), "ui\\round_sprites.txt:2");
    ASSERT_EQ(manager.AddSpriteSetRef("whole"), 1);
    // A set that loaded keeps an empty failure text.
    EXPECT_EQ(manager.GetSpriteSetNamed("whole")->m_LoadFailure.Length(), 0);
    for (const TCase& c : cases) {
        CSpriteSet* set = manager.GetSpriteSetNamed(c.set);
        ASSERT_NE(set, nullptr) << c.set;
        ::testing::internal::CaptureStderr();
        // AddReference returns 0 when loading fails. Its stderr output is captured and discarded;
        // the test checks the stored description instead.
        EXPECT_EQ(set->AddReference(), 0) << c.set;
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_STREQ(DescribeSpriteSetFailure(set).GetDataConst(), c.told);
        EXPECT_FALSE(set->IsLoaded()) << c.set;
    }
    EXPECT_STREQ(DescribeSpriteSetFailure(nullptr).GetDataConst(), "a sprite set that is not declared");
    // A set the code makes has no table to name.
    CSpriteSet own;
    own.SetName("own");
    own.DefineSpriteSetMulti(&game, "absent", "", 1, 1);
    EXPECT_EQ(own.AddReference(), 0);
    EXPECT_STREQ(DescribeSpriteSetFailure(&own).GetDataConst(),
                 "the sprite set own: its image Images\\absent is missing from the paks (no .png or .jpg of it, 1x or 2x)");
}

TEST_F(SpriteSetManagerTest, ManagerGoesWithLoadedSubSetsBeforeTheirTextureSets) {
    game.SetPak({{"Images\\atlas.png", EncodePng(MakeImage(8, 4, {1, 2, 3, 255}))},
                 {"Images\\atlas.txt", ToBytes("1\ni0\n0\n0\n4\n4\n")}});
    // The sub-set comes first in the list: deleting last to first alone would free the texture
    // set while the sub-set still has to give its reference back.
    ASSERT_EQ(Read("set = icons\natlas_texture = atlas\natlas_indexes = i%d, 0, 1\nend\n"
                   "set = atlas\nfile = atlas.png\natlas_data = atlas.txt\nend\n"),
              1);
    // Loading the sub-set "icons" takes a reference on its texture set "atlas", raising the count
    // to 1. DestroySpriteSets has to release that reference before it frees "atlas".
    ASSERT_EQ(manager.AddSpriteSetRef("icons"), 1);
    EXPECT_EQ(manager.GetSpriteSetNamed("atlas")->GetRefCount(), 1);
    manager.DestroySpriteSets();  // the sanitizer builds catch a use after free here
    EXPECT_EQ(manager.GetNumSpriteSets(), 0);
}

TEST_F(SpriteSetManagerTest, SetsDeclaredInAPakFileLoadOnReferenceAndGoWithTheirGroup) {
    // The whole way a screen takes its images: a description file in the pak defines the sets,
    // a reference loads them from the images directory, the group unload frees them.
    auto png = [](std::array<std::uint8_t, 4> c) { return EncodePng(MakeImage(2, 2, c)); };
    const std::string text =
        "set = digits, multi\nfile = \"d%02d.png\", 3, 8\ngroup = gameplay\nend\n"
        "set = medals, multi_optional\nfile = m%d, 3, 1\ngroup = gameplay\nend\n"
        "set = logo\nfile = logo.png\nend\n";
    game.SetPak({{"Data\\sprites.txt", ToBytes(text)},
                 {"Images\\d08.png", png({255, 0, 0, 255})},
                 {"Images\\d09.png", png({0, 255, 0, 255})},
                 {"Images\\d10.png", png({0, 0, 255, 255})},
                 {"Images\\m1.png", png({9, 9, 9, 255})},
                 {"Images\\m3.png", png({9, 9, 9, 255})},
                 {"Images\\logo.png", png({255, 255, 255, 255})}});
    ASSERT_EQ(AddSpriteSetsFromFile(&game, "Data\\sprites.txt"), 1);
    ASSERT_EQ(Names(), "digits medals logo ");
    for (const char* name : {"digits", "medals", "logo"})
        EXPECT_FALSE(manager.GetSpriteSetNamed(name)->IsLoaded()) << name << ": reading loads nothing";

    auto red = [](IDibBitmap* b) {
        const unsigned char* p = b->GetBits();
        // Reads the first pixel's high byte at index 1, so red 255 gives 31 and pure green gives
        // 0.
        return p == nullptr ? -1 : (p[1] >> 3);  // top five bits of the first RGB565 pixel
    };
    CSpriteSet* digits = manager.GetSpriteSetNamed("digits");
    // Two references on "digits"; the group unload below has to drop both.
    ASSERT_EQ(manager.AddSpriteSetRef("digits"), 1);
    ASSERT_EQ(manager.AddSpriteSetRef("digits"), 1);
    // "d%02d.png", 3, 8 names d08, d09 and d10.
    ASSERT_EQ(digits->GetNumFrames(), 3);
    EXPECT_EQ(red(digits->GetFrame(0)), 31) << "d08: the first index comes from the file line";
    EXPECT_EQ(red(digits->GetFrame(1)), 0) << "d09";
    ASSERT_NE(digits->GetFrame(2), nullptr) << "d10";

    CSpriteSet* medals = manager.GetSpriteSetNamed("medals");
    // multi_optional "m%d", 3, 1 asks for m1, m2 and m3. m2 is not in the pak, yet the load
    // succeeds.
    ASSERT_EQ(manager.AddSpriteSetRef("medals"), 1);
    ASSERT_EQ(medals->GetNumFrames(), 3);
    EXPECT_NE(medals->GetFrame(0), nullptr);
    EXPECT_EQ(medals->GetFrame(1), nullptr) << "m2 is missing: a hole, not a failure";
    EXPECT_NE(medals->GetFrame(2), nullptr);

    CSpriteSet* logo = manager.GetSpriteSetNamed("logo");
    ASSERT_EQ(manager.AddSpriteSetRef("logo"), 1);
    ASSERT_EQ(logo->GetNumFrames(), 1) << "one image by its name";

    // Unloads every set in the group "gameplay" and clears its references; "logo" has no group and
    // is not touched.
    UnloadSritesSetsWithGroupName(&game, "gameplay");
    EXPECT_FALSE(digits->IsLoaded()) << "both references went at once";
    EXPECT_EQ(digits->GetRefCount(), 0);
    EXPECT_FALSE(medals->IsLoaded());
    EXPECT_TRUE(logo->IsLoaded()) << "a set of no group stays";

    ASSERT_EQ(manager.AddSpriteSetRef("digits"), 1) << "loads again on the next reference";
    EXPECT_EQ(red(digits->GetFrame(0)), 31);
    // The description file names all three sets, so each is deleted and the manager is left empty.
    EXPECT_EQ(DestroySpriteSetsFromFile(&game, "Data\\sprites.txt"), 1);
    EXPECT_EQ(manager.GetNumSpriteSets(), 0);
}

// Every number of a sprite table at the ends of what the reader takes: a frame count, frames per
// row and an atlas item count of at least 1, a first file or atlas index of at least 0, each at
// most what an int holds (the set's own frame bound is its loader's), and the flags 0 or 1. The
// lowest and highest value are taken and stored; the value just past each end is refused.
TEST_F(SpriteSetManagerTest, EveryNumberTakesBothEndsOfItsRangeAndRefusesTheValuesJustPast) {
    const struct {
        const char* why;
        const char* before;  // the block's text up to the value
        const char* after;   // and after it
        const char* low;
        const char* high;
        const char* belowLow;
        const char* aboveHigh;
        const char* range;
        int (*stored)(const CSpriteSet&);
    } rows[] = {
        {"the frame count", "set = a\nfile = a.png, ", ", 2\nend\n", "1", "2147483647", "0", "2147483648",
         "1 to 2147483647", [](const CSpriteSet& s) { return s.m_a; }},
        {"the frames per row", "set = a\nfile = a.png, 4, ", "\nend\n", "1", "2147483647", "0", "2147483648",
         "1 to 2147483647", [](const CSpriteSet& s) { return s.m_b; }},
        {"the first file of a multi set", "set = a, multi\nfile = a%d.png, 4, ", "\nend\n", "0", "2147483647", "-1",
         "2147483648", "0 to 2147483647", [](const CSpriteSet& s) { return s.m_b; }},
        {"the first atlas item", "set = a\natlas_texture = t\natlas_indexes = i%d, ", ", 4\nend\n", "0", "2147483647",
         "-1", "2147483648", "0 to 2147483647", [](const CSpriteSet& s) { return s.m_nFirstItem; }},
        {"the atlas item count", "set = a\natlas_texture = t\natlas_indexes = i%d, 3, ", "\nend\n", "1", "2147483647",
         "0", "2147483648", "1 to 2147483647", [](const CSpriteSet& s) { return s.m_nItemCount; }},
        {"force_atlas", "set = a\nfile = a.png\nforce_atlas = ", "\nend\n", "0", "1", "-1", "2", "0 to 1",
         [](const CSpriteSet& s) { return static_cast<int>(s.m_force_atlas); }},
        {"remove_rgba_in3d", "set = a\nfile = a.png\nremove_rgba_in3d = ", "\nend\n", "0", "1", "-1", "2", "0 to 1",
         [](const CSpriteSet& s) { return static_cast<int>(s.m_remove_rgba_in3d); }},
        {"force_8888_texture", "set = a\nfile = a.png\nforce_8888_texture = ", "\nend\n", "0", "1", "-1", "2", "0 to 1",
         [](const CSpriteSet& s) { return static_cast<int>(s.m_force_8888_texture); }},
    };
    // Each row puts a value between before and after. The low and high values must read back
    // unchanged through the row's stored field.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        for (const char* value : {row.low, row.high}) {
            manager.DestroySpriteSets();
            ASSERT_EQ(Read(std::string(row.before) + value + row.after), 1) << value;
            const CSpriteSet* set = manager.GetSpriteSetNamed("a");
            ASSERT_NE(set, nullptr) << value;
            EXPECT_EQ(std::to_string(row.stored(*set)), value);
        }
        for (const char* value : {row.belowLow, row.aboveHigh}) {
            manager.DestroySpriteSets();
            const std::string text = std::string(row.before) + value + row.after;
            // Cuts out the table line that holds the value: from after the last '\n' of before up
            // to the next '\n'. For the frame count with 0 this gives "file = a.png, 0, 2", and
            // the message must contain "file = a.png, 0, 2: 0 is outside 1 to 2147483647".
            const std::size_t start = std::string(row.before).rfind('\n') + 1;
            const std::string line = text.substr(start, text.find('\n', start) - start);
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(Read(text), 0) << value;
            const std::string told = ::testing::internal::GetCapturedStderr();
            EXPECT_NE(told.find(line + ": " + value + " is outside " + row.range + "\n"), std::string::npos) << told;
            // A refused value leaves no set "a" behind.
            EXPECT_EQ(manager.GetSpriteSetNamed("a"), nullptr) << value;
        }
    }
}

// The numbers of a set are whole numbers in their range, as every table's are, and a name has one
// set: each fault fails the read, told on one line with the table's line.
TEST_F(SpriteSetManagerTest, NumbersThatAreNoneAndTwinSetsFailTheReadNamingTheLine) {
    const struct {
        const char* text;
        const char* told;
    } cases[] = {
        {"set = a\nfile = a.png, x4, 2\nend\n",
         "sprites: test.txt:2: file = a.png, x4, 2: \"x4\" is not a whole number\n"},
        {"set = a\nfile = a.png, 1-2\nend\n",
         "sprites: test.txt:2: file = a.png, 1-2: \"1-2\" is not a whole number\n"},
        {"set = a\nfile = a.png, 99999999999\nend\n",
         "sprites: test.txt:2: file = a.png, 99999999999: 99999999999 is outside 1 to 2147483647\n"},
        {"set = a\nfile = a.png, 4, 0\nend\n",
         "sprites: test.txt:2: file = a.png, 4, 0: 0 is outside 1 to 2147483647\n"},
        {"set = a, multi\nfile = a%d.png, 4, -1\nend\n",
         "sprites: test.txt:2: file = a%d.png, 4, -1: -1 is outside 0 to 2147483647\n"},
        {"set = a\nfile = a.png\nforce_atlas = 2\nend\n",
         "sprites: test.txt:3: force_atlas = 2: 2 is outside 0 to 1\n"},
        {"set = a\natlas_indexes = p%d, 0, 4x\nend\n",
         "sprites: test.txt:2: atlas_indexes = p%d, 0, 4x: \"4x\" is not a whole number\n"},
        {"set = a\nfile = a.png\nend\n\nset = b\nfile = b.png\nend\nset = a\nfile = c.png\nend\n",
         "sprites: test.txt:8: the set a is given twice, at test.txt:1 and at test.txt:8\n"},
        // A key given twice in one set: one of its two values would be lost without a word.
        {"set = a\nfile = a.png, 4, 2\ngroup = ui\nfile = b.png\nend\n",
         "sprites: test.txt:4: file = b.png: the key file is given twice, on lines 2 and 4\n"},
        {"set = a\nfile = a.png\nend\nset = b\nfile = b.png\ngroup = ui\ngroup = farm\nend\n",
         "sprites: test.txt:7: group = farm: the key group is given twice, on lines 6 and 7\n"},
    };
    // Each text must fail the read and print exactly its one-line message.
    for (const auto& c : cases) {
        manager.DestroySpriteSets();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Read(c.text), 0) << c.text;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.told) << c.text;
    }
    // Each set has keys of its own.
    manager.DestroySpriteSets();
    // The same key in two different sets is no repeat.
    EXPECT_EQ(Read("set = a\nfile = a.png\ngroup = ui\nend\nset = b\nfile = b.png\ngroup = ui\nend\n"), 1);
    // A twin across tables is one too: the first table's set is the first.
    manager.DestroySpriteSets();
    ASSERT_EQ(Read("set = a\nfile = a.png, 4, 2\nend\n"), 1);
    EXPECT_EQ(manager.GetSpriteSetNamed("a")->m_a, 4);
    EXPECT_EQ(manager.GetSpriteSetNamed("a")->m_b, 2);
    ::testing::internal::CaptureStderr();
    // The 12 bytes are the whole of "set = a\nend\n". Set "a" from test.txt already exists, so
    // this read fails, naming both tables; the first set stays with its 4 and 2.
    EXPECT_EQ(AddSpriteSetsFromBytes(&manager, &game, std::span<const char>("set = a\nend\n", 12), "other.txt"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "sprites: other.txt:1: the set a is given twice, at test.txt:1 and at other.txt:1\n");
}
