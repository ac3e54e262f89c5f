// Widget images: path normalising, named and file images, references given back, and frame
// numbers from templates that lie outside their set (nothing drawn, nothing hit). Also the
// template files read through the game.
#include "ui/ContainedSpriteSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WidgetFixtures.h"
#include "sprites/SpriteSet.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Progress.h"
#include "ui/TiledBG.h"
#include "ui/Tuner.h"
#include "ui/WidgetFactory.h"

namespace {

using namespace widgettest;

// A null buffer comes back as an empty string, so the tables below can compare unset paths with
// "".
std::string S(const CommonString& s) { return s.GetData() ? s.GetData() : ""; }

// PrepareFileAFilePaths edits both paths in place and returns 1 when at least one was given. Only
// a lower-case ".png" or ".jpg" is cut off, and an empty path takes the other's result. For
// example, "ui\\a.png" with "" gives "ui\\a" for both.
TEST(PrepareFileAFilePathsTest, EndingsAndFallbacks) {
    struct TCase {
        const char* file;
        const char* afile;
        int result;
        const char* wantFile;
        const char* wantAFile;
        const char* why;
    };
    const TCase cases[] = {
        {"ui\\a.png", "", 1, "ui\\a", "ui\\a", "no alpha path: the image path for both"},
        {"", "b_a.jpg", 1, "b_a", "b_a", "no image path: the alpha path for both"},
        {"x.png", "y_a.jpg", 1, "x", "y_a", "each loses its ending"},
        {"a.PNG", "", 1, "a.PNG", "a.PNG", "endings are case-sensitive"},
        {".png", "", 1, "", "", "a path of only an ending"},
        {"png", "", 1, "png", "png", "three characters keep everything"},
        {"a.gif", "", 1, "a.gif", "a.gif", "other endings stay"},
        {"", "", 0, "", "", "nothing to load"},
    };
    // Fresh strings are built for each case because the call rewrites its arguments. The why text
    // names the failing row.
    for (const TCase& c : cases) {
        CommonString file(c.file);
        CommonString afile(c.afile);
        EXPECT_EQ(PrepareFileAFilePaths(file, afile), c.result) << c.why;
        EXPECT_EQ(S(file), c.wantFile) << c.why;
        EXPECT_EQ(S(afile), c.wantAFile) << c.why;
    }
}

// Each test gets a pak of 2x strips plus a screens template, two registered sets and a parsed
// template. Several of its records name frames that the tests expect to lie outside their set.
class ContainedSpriteSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        const TRgba red{255, 0, 0, 255};
        const TRgba green{0, 255, 0, 255};
        // The screens entry drops the terminating null of kScreens, so only the text is stored.
        host.SetPak({Strip2x("btn3", 20, 10, {red, green, red}),
                     Strip2x("pic", 8, 6, {green}),
                     Strip2x("strip", 5, 5, {red, green, red, green}),
                     Strip2x("tiles4", 4, 4, {red, red, red, red}),
                     {"ui\\ui_iphone\\screens.txt", Bytes(kScreens, kScreens + sizeof kScreens - 1)}});
        // Only btn3 and tiles4 are registered. "missing" names a set that was never added, and the
        // file images load their own sprites.
        ASSERT_EQ(host.m_Sets.AddSpriteSetSingle("btn3", "btn3", "", 3, 3, false, false), 1);
        ASSERT_EQ(host.m_Sets.AddSpriteSetSingle("tiles4", "tiles4", "", 4, 4, false, false), 1);
        // The records are fetched by name through Make. "nofile" points at a file absent from the
        // pak, so it can never load.
        templ = Parse(
            "image = far\n set = btn3\n frame = 7\nend\n"
            "image = negative\n set = btn3\nend\n"
            "image = missing\n set = nothing\nend\n"
            "image = file\n file = pic.png\nend\n"
            "image = frames\n file = strip.png 4 4\n frame = 2\nend\n"
            "image = nofile\n file = absent.png\nend\n"
            "progress = bar\n set_empty = btn3\n set_full = btn3\n frame_full = 5\nend\n"
            "tuner = tun\n tunerId = btn3\n tunerFrame = 9\nend\n"
            "tiledBG = tiles\n single_set = 1\n center = tiles4\nend\n");
        // The reader refuses a negative frame; a record made in code can still hold one.
        static_cast<TImage*>(templ->GetWidget("negative"))->image.frame = -1;
        // The recorder's record needs a name. The 64x64 screen matches the area that ScreenIsBlank
        // scans.
        parentRecord.name = "dlg";
        parent = std::make_unique<CRecorder>(&host, &parentRecord);
        host.MakeSoftScreen(64, 64);
    }
    // Children are deleted here, while the template records and the host they use are still alive.
    void TearDown() override { parent->DeleteAllChildWidgets(); }

    template <class T>
    T* Make(const char* name) {
        // The result is null both when creation fails and when the widget is of another kind, so
        // each null check covers both cases.
        return dynamic_cast<T*>(
            CreateAndInitLeafWidget(parent.get(), templ.get(), templ->GetWidget(name), nullptr, 1, 1));
    }
    // No pixel of the back buffer was drawn.
    bool ScreenIsBlank() {
        // A zero pixel counts as undrawn, so this relies on the back buffer starting cleared.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (host.Pixel(x, y) != 0) return false;
        return true;
    }

    // TemplateFilesThroughTheGame expects two widget records (root and button) and one action from
    // this text.
    static constexpr char kScreens[] =
        "root = scr\n child = btn\n end\nend\n"
        "button = btn\n set = btn3\nend\n"
        "action = acn_go\n destroy = btn, 0, 0\nend\n";

    // The host holds the pak, the sprite-set manager and the back buffer that the widgets draw
    // into.
    CUiHost host;
    std::unique_ptr<TTemplate> templ;
    TWidget parentRecord;
    std::unique_ptr<CRecorder> parent;
};

// Frame 7 lies past the end of btn3 and frame -1 lies before its start. Both end with no bitmap
// and a 0x0 size.
TEST_F(ContainedSpriteSetTest, FramesOutsideTheSetShowAndMeasureNothing) {
    for (const char* name : {"far", "negative"}) {
        XImage* image = Make<XImage>(name);
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->Image().Size(image->Image().frame).width, 0) << name;
        EXPECT_EQ(image->Image().CurrentBitmap(), nullptr) << name;
        EXPECT_EQ(image->GetSize().width, 0) << name;
        EXPECT_EQ(image->GetSize().height, 0) << name;
    }
    XProgress* bar = Make<XProgress>("bar");
    ASSERT_NE(bar, nullptr);
    // With no full bitmap, half of zero width leaves the progress at 0.
    bar->SetPercent(50);
    EXPECT_EQ(bar->GetProgress(), 0) << "no full bitmap at frame 5: the bar stays empty";
    XTuner* tuner = Make<XTuner>("tun");
    ASSERT_NE(tuner, nullptr);
    EXPECT_EQ(tuner->GetSize().width, 0);
    // The bar's empty image uses frame 0, which exists, so something must appear.
    parent->Draw();
    EXPECT_FALSE(ScreenIsBlank()) << "the progress bar's empty image (frame 0) is drawn";
    // Only the widgets whose frames lie outside their sets: nothing at all.
    parent->DeleteAllChildWidgets();
    // The buffer is cleared so the second draw is judged on its own.
    host.m_Screen.m_pBackBuffer->ClearBitmap(0, 0, 0);
    Make<XImage>("far");
    Make<XImage>("negative");
    Make<XTuner>("tun");
    parent->Draw();
    EXPECT_TRUE(ScreenIsBlank());
}

TEST_F(ContainedSpriteSetTest, SingleSetWithTooFewFramesLeavesTilesOut) {
    XTiledBG* tiles = Make<XTiledBG>("tiles");
    ASSERT_NE(tiles, nullptr);
    // Frames 0..3 exist: left_top, top, right_top and left; the rest of the grid is empty.
    EXPECT_EQ(tiles->GetSize().width, 4 + 0 + 0) << "the middle row has only its left tile";
    EXPECT_EQ(tiles->GetSize().height, 4 + 0 + 0);
    parent->Draw();
    // Pixel (1,1) falls inside the red left_top tile at the origin.
    EXPECT_EQ(host.Pixel(1, 1), PackRGB565(255, 0, 0));
    EXPECT_EQ(host.Pixel(9, 1), PackRGB565(255, 0, 0)) << "right_top after one centre column";
}

TEST_F(ContainedSpriteSetTest, NamedAndFileImages) {
    // The pointer is taken before any widget uses the set, so the count seen at 171 comes from the
    // "far" widget alone.
    CSpriteSet* shared = host.m_Sets.GetSpriteSetNamed("btn3");
    XImage* missing = Make<XImage>("missing");
    ASSERT_NE(missing, nullptr) << "a set that is not declared is no failure";
    EXPECT_EQ(missing->Image().set, nullptr);

    XImage* file = Make<XImage>("file");
    ASSERT_NE(file, nullptr);
    // A file image loads its own set and frees it with the widget.
    EXPECT_TRUE(file->Image().owned);
    EXPECT_EQ(file->GetSize().width, 8) << "the 2x image drawn at half size";
    EXPECT_EQ(file->GetSize().height, 6);
    XImage* frames = Make<XImage>("frames");
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->Image().LoadedFrameCount(), 4);
    // The parent is placed at the origin so that child pixels land at the coordinates checked
    // below.
    parent->SetPosition(0, 0, 64, 64);
    parent->Draw();
    EXPECT_EQ(host.Pixel(1, 1), PackRGB565(255, 0, 0)) << "the strip's frame 2, drawn last over the picture";
    EXPECT_EQ(host.Pixel(6, 1), PackRGB565(0, 255, 0)) << "the picture beyond the 5-pixel frame";

    EXPECT_EQ(Make<XImage>("nofile"), nullptr) << "an image file that cannot be loaded fails the widget";

    XImage* named = Make<XImage>("far");
    ASSERT_NE(named, nullptr);
    // "missing" and the file images take no reference to btn3, so the count is exactly 1.
    EXPECT_EQ(shared->GetRefCount(), 1);
    parent->DeleteAllChildWidgets();
    EXPECT_EQ(shared->GetRefCount(), 0) << "the reference is given back with the widget";
    // Giving back the last reference also unloads the set.
    EXPECT_FALSE(shared->IsLoaded());

    // This runs last because every later set image would fail.
    host.m_pSpriteSetManager = nullptr;
    EXPECT_EQ(Make<XImage>("far"), nullptr) << "a set image without a sprite-set manager fails";
}

TEST_F(ContainedSpriteSetTest, TemplateFilesThroughTheGame) {
    CTemplateReader reader;
    std::unique_ptr<TTemplate> read(reader.ReadTemplate(&host, CommonString("screens.txt")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->widgets.count, 2);
    EXPECT_EQ(read->actions.count, 1);
    // A file absent from the pak yields null rather than an empty template.
    EXPECT_EQ(reader.ReadTemplate(&host, CommonString("absent.txt")), nullptr);
    std::unique_ptr<TWidget> one(reader.ReadWidget(&host, "screens.txt", "btn"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->kind, kWidgetButton);
    std::unique_ptr<TAction> action(reader.ReadAction(&host, CommonString("screens.txt"), "acn_go"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->steps.count, 1);
    EXPECT_EQ(reader.ReadAction(&host, CommonString("absent.txt"), "acn_go"), nullptr);
    // Without a host no file can be read, so the call returns null.
    EXPECT_EQ(reader.ReadWidget(nullptr, "screens.txt", "btn"), nullptr);
}

}  // namespace
