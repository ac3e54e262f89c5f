// A failed start told once on stderr and kept for the window a window run shows; the lines that
// window shows, cut from the reasons as a reader of a 60-column box reads them.
#include "platform/StartFailure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PlatformFixture.h"

namespace {

using Lines = std::vector<std::string>;

class StartFailureTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::ForgetStartFailures();
    }
    void TearDown() override {
        platform::ForgetStartFailures();
        PlatformTest::TearDown();
    }
};

TEST_F(StartFailureTest, EachReasonIsOneLineOnStderrAndKeptInOrderUntilShown) {
    ::testing::internal::CaptureStderr();
    platform::ReportStartFailure("game: start-up failed: the resource pak x is cut short");
    platform::ReportStartFailure("platform: ORIENTATION='45' is not 0, 90, 180 or 270");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "game: start-up failed: the resource pak x is cut short\n"
              "platform: ORIENTATION='45' is not 0, 90, 180 or 270\n");
    EXPECT_EQ(platform::ReportedStartFailures(), (Lines{"game: start-up failed: the resource pak x is cut short",
                                                        "platform: ORIENTATION='45' is not 0, 90, 180 or 270"}));

    // Headless there is no window: showing them says nothing more, returns at once and forgets
    // them, so that they are told once.
    ::testing::internal::CaptureStderr();
    platform::ShowStartFailures();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(platform::ReportedStartFailures().empty());
}

TEST_F(StartFailureTest, AWindowRunWithNoXServerShowsNothingAndForgetsTheReasons) {
    platform::TPlatformSettings s = Headless();
    s.mode = platform::DisplayMode::X11;
    platform::UseSettings(s);
    const char* display = std::getenv("DISPLAY");
    const std::string kept = display ? display : "";
    // A display that no server answers: the window cannot open, and nothing waits for a Close.
    ::setenv("DISPLAY", ":59999", 1);
    ::testing::internal::CaptureStderr();
    platform::ReportStartFailure("screen_request_events failed");
    platform::ShowStartFailures();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "screen_request_events failed\n");
    EXPECT_TRUE(platform::ReportedStartFailures().empty());
    if (display)
        ::setenv("DISPLAY", kept.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

// Each row's lines written out by hand, as a 10-column box holds them.
TEST(StartFailureLines, ReasonsAreCutAtBlanksWithABlankLineBetweenAndCappedAtTheLimit) {
    struct TCase {
        Lines reasons;
        std::size_t maxLines;
        Lines expected;
        const char* why;
    };
    const TCase cases[] = {
        {{"short"}, 40, {"short"}, "fits on one line"},
        {{"0123456789"}, 40, {"0123456789"}, "exactly the width stays whole"},
        {{"abc defgh ijk"}, 40, {"abc defgh", "ijk"}, "cut at the last blank that fits"},
        {{"abcd efghi jk"}, 40, {"abcd efghi", "jk"}, "a blank just past the width is dropped"},
        {{"0123456789abcdef"}, 40, {"0123456789", "abcdef"}, "a word longer than a line is cut at the width"},
        {{"a /very/long/path/x y"}, 40, {"a", "/very/long", "/path/x y"}, "a long word after a short one"},
        {{"one", "two words"}, 40, {"one", "", "two words"}, "a blank line between two reasons"},
        {{"aa bb cc dd ee ff gg hh"}, 3, {"aa bb cc", "dd ee ff", "gg hh"}, "exactly the limit stays whole"},
        {{"aa bb cc dd ee ff gg hh ii jj kk"},
         3,
         {"aa bb cc", "dd ee ff", "(the rest is on stderr)"},
         "past the limit the last line sends the reader to stderr"},
        {{"aa bb cc dd ee ff gg hh ii jj kk"}, 1, {"(the rest is on stderr)"}, "a limit of one line"},
        {{"aa bb cc dd ee ff gg hh ii jj kk"},
         0,
         {"aa bb cc", "dd ee ff", "gg hh ii", "jj kk"},
         "no limit: every line"},
        {{}, 40, {}, "no reason, no line"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(platform::StartFailureLines(c.reasons, 10, c.maxLines), c.expected);
    }
}

}  // namespace
