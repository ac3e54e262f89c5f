// The credits screen built from the real pak: its clip area framed by the template's lines, the
// opening roll, the drag with its springy ends, and the close button.
#include <gtest/gtest.h>

#include "FrontEndTestGame.h"
#include "game/screens/AboutScreen.h"
#include "testsupport/ProjectRelease.h"
#include "text/BitmapFont.h"
#include "ui/Widget.h"

namespace {

// Open starts the credits screen through the game and returns the screen the game keeps. Centre
// gives a widget's vertical middle in integer pixels, for example y 100 with height 3 gives 101.
class AboutScreenTest : public FrontEndTest {
protected:
    CXAboutScreen* Open() {
        EXPECT_TRUE(game.RunAboutScreen());
        return game.m_pAboutScreen;
    }
    static int Centre(XWidget* widget) {
        const TCoordRect2D r = widget->GetDrawingRect();
        return r.y + r.height / 2;
    }
};

// Scroll positions are in 1/256 pixel. The text starts one area-height below its rest point, moves
// one pixel a frame, and stops at m_nMaximum.
TEST_F(AboutScreenTest, TheTextRollsUpOnceAndStopsTwoLinesAboveTheBottom) {
    CXAboutScreen* about = Open();
    ASSERT_NE(about, nullptr);
    // The area runs from the middle of the upper line to the middle of the lower one.
    const int top = Centre(about->FindChildWithWidgetId("img_hzline1"));
    const int bottom = Centre(about->FindChildWithWidgetId("img_hzline2"));
    EXPECT_EQ(about->m_Clip.y, top);
    EXPECT_EQ(about->m_Clip.height, bottom - top);
    EXPECT_EQ(about->m_Clip.x, 10);
    EXPECT_EQ(about->m_Clip.width, 300);

    // A line is the small font's character height plus the spacing of 1 that the screen sets, as
    // the next test shows.
    const int line = game.m_Fonts[kGameFontSmall]->GetCharHeight() + 1;
    EXPECT_GT(about->m_nTextHeight, about->m_Clip.height) << "about sixty lines fill more than the area";
    EXPECT_EQ(about->m_nPosition, -about->m_Clip.height * 256) << "starts just below the area";
    // The roll runs from -clip height to text height - clip height + 2 lines, one frame per pixel.
    // For example, with a clip of 200, text of 900 and lines of 12, that is 924 frames.
    const int travel = about->m_nTextHeight - about->m_Clip.height + 2 * line + about->m_Clip.height;
    for (int i = 0; i < 10; ++i) about->RunProcess();
    EXPECT_EQ(about->m_nPosition, (-about->m_Clip.height + 10) * 256) << "one pixel a frame";
    // One frame short of the end the roll is still on; the last frame reaches the maximum and
    // clears m_bRolling.
    for (int i = 10; i < travel - 1; ++i) about->RunProcess();
    EXPECT_TRUE(about->m_bRolling);
    about->RunProcess();
    EXPECT_FALSE(about->m_bRolling);
    EXPECT_EQ(about->m_nPosition, (about->m_nTextHeight - about->m_Clip.height + 2 * line) * 256);
    about->RunProcess();
    EXPECT_EQ(about->m_nPosition, about->m_nMaximum) << "and stays there";
}

TEST_F(AboutScreenTest, TheGameFontsLineSpacingIsOneWhileTheScreenLivesAndRestoredAfter) {
    CBitmapFontText* font = game.m_Fonts[kGameFontSmall];
    ASSERT_NE(font, nullptr);
    // Any spacing other than 1 shows that the screen sets its own spacing and puts back the value
    // it found.
    font->m_nLineSpacing = 7;  // what another screen left
    CXAboutScreen* about = Open();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(font->m_nLineSpacing, 1);
    const int line = font->GetCharHeight() + 1;
    EXPECT_EQ(about->LineHeight(), line);
    // The drag's spring bounds, in the same units as m_nPosition: two lines before the text's top,
    // and two lines past the point where the text's end meets the area's bottom.
    EXPECT_EQ(about->m_nMinimum, -2 * line * 256);
    EXPECT_EQ(about->m_nMaximum, (about->m_nTextHeight - about->m_Clip.height + 2 * line) * 256);
    game.SafeDeleteChildren();  // as the next screen's opening deletes it
    EXPECT_EQ(game.m_pAboutScreen, nullptr);
    EXPECT_EQ(font->m_nLineSpacing, 7);
}

// After five frames the text is still far below m_nMinimum, so the spring acts on the first frame
// after the drag.
TEST_F(AboutScreenTest, ATouchStopsTheRollAndADragPastTheTopSpringsBack) {
    CXAboutScreen* about = Open();
    ASSERT_NE(about, nullptr);
    for (int i = 0; i < 5; ++i) about->RunProcess();
    const int x = 160;
    EXPECT_EQ(about->NotifyPointerEvent(x, 200, XPOINTER_PRESS), 1);
    EXPECT_FALSE(about->m_bRolling);
    EXPECT_TRUE(about->m_bDragging);
    about->NotifyPointerEvent(x, 230, XPOINTER_MOVE);  // the finger moves 30 px down
    EXPECT_EQ(about->m_nSpeed, -30 * 256);
    const FIXED_FLOAT before = about->m_nPosition;
    ASSERT_LT(before, about->m_nMinimum) << "still below the area's start";
    about->RunProcess();
    // Below the minimum: a spring of 0.4 of the overshoot, and the downward speed damped by 179/256.
    const FIXED_FLOAT spring = (about->m_nMinimum - before) * 102 / 256;
    EXPECT_EQ(about->m_nPosition, before + (-30 * 256) * 179 / 256 + spring);

    about->NotifyPointerEvent(x, 230, XPOINTER_RELEASE);
    EXPECT_FALSE(about->m_bDragging);
    // Once the finger is released, 200 frames are enough for the spring to settle within one pixel
    // (256) of the minimum.
    for (int i = 0; i < 200; ++i) about->RunProcess();
    EXPECT_NEAR(about->m_nPosition, about->m_nMinimum, 256) << "sprung back to the start";
}

TEST_F(AboutScreenTest, CloseReturnsToTheStartMenu) {
    CXAboutScreen* about = Open();
    ASSERT_NE(about, nullptr);
    // The close click is handled (returns 1) and posts exactly one message, for the start menu,
    // with both parameters 0.
    EXPECT_EQ(about->OnMessage(about, XMSG_CLICK, XIdParam("btn_CreditsClose"), 0), 1);
    EXPECT_EQ(game.posts, (std::vector<CRealPakGame::TPost>{{MSG_RUN_START_MENU, 0, 0}}));
}

// The checks are a count of newline characters, no '%' anywhere, only newlines and printable
// ASCII, and each library's name searched for from "BUILT WITH" on.
TEST(Credits, AboutSixtyPlainLinesEndingWithTheLibrariesWeBuildWith) {
    const std::string text = g_strCreditsText;
    int lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    EXPECT_GE(lines, 50);
    EXPECT_LE(lines, 70);
    EXPECT_EQ(text.find('%'), std::string::npos);
    for (unsigned char c : text) EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << int(c);
    const std::size_t built = text.find("BUILT WITH");
    ASSERT_NE(built, std::string::npos);
    for (const char* name : {"DejaVu", "Bitstream", "FreeType", "libpng", "zlib", "Ogg Vorbis", "Tremor"})
        EXPECT_GT(text.find(name, built), built) << name;
}

// The heading names the version and the year of its release as the top CMakeLists.txt writes them.
TEST(Credits, HeadingTellsTheVersionAndTheYearOfItsRelease) {
    // The release has a version and a ten-character date, from which Year() gives the year. The
    // credits text must begin with the name line, the version line, the edition-and-year line and
    // one blank line.
    const TProjectRelease release = ReadProjectRelease();
    ASSERT_FALSE(release.version.empty());
    ASSERT_EQ(release.date.size(), 10u);
    const std::string heading = "Cobblebrooks\nVersion " + release.version + "\nLinux edition, " + release.Year() + "\n\n";
    EXPECT_EQ(std::string(g_strCreditsText).substr(0, heading.size()), heading);
}

}  // namespace
