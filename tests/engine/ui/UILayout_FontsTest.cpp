// The style table's fonts loaded from a pak: a font that does not load is told with the line of
// its record and the member at fault, the one the pak lacks or the one that does not load.
#include "ui/UILayout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testsupport/BakedFonts.h"
#include "testsupport/MediaTestGame.h"
#include "text/BitmapFont.h"

namespace {

using TMembers = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// The members of a baked font under Images\ (NAME.fdb and, in the form given, its glyph image),
// less the one named.
TMembers BakedFontWithout(const std::string& name, const std::string& left,
                          fontbaker::EForm form = fontbaker::EForm::RgbaPng) {
    TMembers kept;
    for (auto& member : fonttest::FontMembers(fonttest::Bake(12), "Images\\" + name, form))
        if (member.first != left) kept.push_back(std::move(member));
    return kept;
}

// The font's metrics cut to half their bytes.
TMembers WithMetricsCut(TMembers members) {
    for (auto& [name, bytes] : members)
        if (name.size() > 4 && name.substr(name.size() - 4) == ".fdb") bytes.resize(bytes.size() / 2);
    return members;
}

TEST(UILayoutFontsTest, AFontThatDoesNotLoadIsToldWithItsRecordAndTheMemberAtFault) {
    const TMembers cut = WithMetricsCut(BakedFontWithout("sans", ""));
    ASSERT_EQ(cut.size(), 2u);
    const TMembers alphaCut = WithMetricsCut(BakedFontWithout("sans", "", fontbaker::EForm::AlphaJpeg));
    const struct {
        TMembers pak;
        const char* file;
        const char* told;  // empty: it loads
        const char* why;
    } cases[] = {
        {BakedFontWithout("sans", ""), "sans.fdb", "", "both of its members"},
        {BakedFontWithout("sans", ""), "sans.jpg", "", "named by its glyph picture's name"},
        {BakedFontWithout("sans", ""), "sans15.fdb",
         "styles.txt:5: the font Coins (sans15.fdb): the paks hold no font file Images\\sans15.fdb",
         "a font file the pak lacks"},
        {BakedFontWithout("sans", "Images\\sans.fdb"), "sans.jpg",
         "styles.txt:5: the font Coins (sans.jpg): the paks hold no font file Images\\sans.fdb",
         "the metrics missing, the font named by its picture"},
        {BakedFontWithout("sans", "Images\\sans_rgba.png"), "sans.fdb",
         "styles.txt:5: the font Coins (sans.fdb): the paks hold no glyph image Images\\sans_rgba (no .png or .jpg "
         "of it)",
         "its glyph image missing"},
        {cut, "sans.fdb",
         "styles.txt:5: the font Coins (sans.fdb): the font file Images\\sans.fdb with its glyph image "
         "Images\\sans_rgba.png does not load",
         "both there, its metrics cut short"},
        {alphaCut, "sans.jpg",
         "styles.txt:5: the font Coins (sans.jpg): the font file Images\\sans.fdb with its glyph image "
         "Images\\sans.jpg does not load",
         "glyphs as an alpha JPEG at the font's own name, its metrics cut short"},
        {BakedFontWithout("sans", ""), "a.f", "styles.txt:5: the font Coins (a.f): the paks hold no font file .fdb",
         "a name too short to have an ending to cut"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        mediatest::CMediaTestGame game;
        game.SetPak(c.pak);
        CUILayout layout(&game);
        const std::string table =
            "// fonts\n\nfont = Small\nend\nfont = Coins\n    file = \"" + std::string(c.file) + "\"\nend\n";
        ASSERT_EQ(layout.LoadFromUILayoutBytes({table.data(), table.size()}, "styles.txt"), 1);
        ::testing::internal::CaptureStderr();
        const std::string file = c.file;
        const int loaded =
            layout.LoadRecordFont(1, CommonString(file.size() < 4 ? file.c_str() : ("Images\\" + file).c_str()));
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, c.told[0] == '\0' ? 1 : 0);
        EXPECT_EQ(layout.GetFontAt(1)->font != nullptr, loaded == 1);
        if (loaded == 0) {
            EXPECT_STREQ(layout.DescribeFontFailure(1).GetDataConst(), c.told);
        }
    }
}

// A font that loads after one that did not tells no failure of the one before.
TEST(UILayoutFontsTest, ALoadThatSucceedsForgetsTheFailureBefore) {
    mediatest::CMediaTestGame game;
    game.SetPak(BakedFontWithout("sans", ""));
    CUILayout layout(&game);
    const std::string table = "font = F\n file = sans.fdb\nend\n";
    ASSERT_EQ(layout.LoadFromUILayoutBytes({table.data(), table.size()}, "st.txt"), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(layout.LoadRecordFont(0, CommonString("Images\\gone.fdb")), 0);
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_STREQ(layout.DescribeFontFailure(0).GetDataConst(),
                 "st.txt:1: the font F (sans.fdb): the paks hold no font file Images\\gone.fdb");
    EXPECT_EQ(layout.LoadRecordFont(0, CommonString("Images\\sans.fdb")), 1);
    EXPECT_EQ(layout.GetFontAt(0)->loadFailure.Length(), 0);
}

// A record that has not failed a load, or none at all, is still told by what the table holds.
TEST(UILayoutFontsTest, ARecordWithoutAFailedLoadIsToldByItsRecordAlone) {
    CUILayout layout(nullptr);
    const std::string table = "font = F\n file = sans.fdb\nend\n";
    ASSERT_EQ(layout.LoadFromUILayoutBytes({table.data(), table.size()}, "st.txt"), 1);
    EXPECT_STREQ(layout.DescribeFontFailure(0).GetDataConst(), "st.txt:1: the font F (sans.fdb): it does not load");
    EXPECT_STREQ(layout.DescribeFontFailure(1).GetDataConst(), "the font  ()") << "no record 1";
}

}  // namespace
