/*
 * Tests how the platform settings are read from environment variables. The cases cover the
 * defaults when nothing is set, forcing the display mode over DISPLAY, and the parsing of sizes,
 * payment outcomes and lists. They also cover the save and payment-book paths derived from HOME
 * and XDG_DATA_HOME, and how unreadable values are reported on stderr. The fixture clears the
 * variables in kVariables before each test and restores them afterwards, so each test starts from
 * a known environment. Tests that call UseSettings finish by passing default settings, so later
 * tests do not inherit their choices.
 */
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// The variables the fixture clears and restores. COBBLE_SEED is not among them, so the seed test
// unsets it itself when it ends.
const char* const kVariables[] = {
    "DISPLAY",          "COBBLE_DISPLAY",    "COBBLE_DISPLAY_SIZE", "COBBLE_SCRIPT", "COBBLE_FRAMES",
    "COBBLE_DUMP_DIR",  "COBBLE_DUMP_EVERY", "COBBLE_CLOCK",        "COBBLE_PAY",    "COBBLE_PAY_DELAY",
    "COBBLE_PAY_OWNED", "ORIENTATION",       "COBBLE_SAVE_DIR",     "XDG_DATA_HOME", "HOME",
    "COBBLE_VERBOSE",   "COBBLE_PAY_STORE"};

// Clears every variable the settings read, and puts the old values back afterwards.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* v = ::getenv(name);
            // The "\x01" marker records that a variable was unset, which keeps that case apart
            // from a variable set to an empty string.
            saved_.emplace_back(name, v ? std::string(v) : std::string("\x01"));
            ::unsetenv(name);
        }
    }
    // A variable saved as unset is removed again. Any other is written back with overwrite on,
    // which undoes whatever the test set.
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value == "\x01")
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    std::vector<std::pair<std::string, std::string>> saved_;
};

// With nothing set, the run is headless at 768 by 1280 pixels, with no frame limit, on the real
// clock, and purchases accept after 2 frames.
TEST_F(SettingsTest, DefaultsWithAnEmptyEnvironment) {
    const TPlatformSettings s = ReadPlatformSettings();
    EXPECT_EQ(s.mode, DisplayMode::Headless);
    EXPECT_EQ(s.displayWidthPx, 768);
    EXPECT_EQ(s.displayHeightPx, 1280);
    EXPECT_TRUE(s.scriptPath.empty());
    EXPECT_EQ(s.frameLimit, 0);
    EXPECT_EQ(s.clock, ClockKind::Real);
    EXPECT_EQ(s.pay.outcome, PayOutcome::Accept);
    EXPECT_EQ(s.payDelayFrames, 2);
    EXPECT_TRUE(s.ownedSkus.empty());
    // Neither HOME nor XDG_DATA_HOME is set here, so the path stays relative.
    EXPECT_EQ(s.saveDir, "data/") << "without a home the saves stay in the working directory";
    EXPECT_FALSE(s.displaySizeGiven) << "the window may then fit the screen";
    EXPECT_FALSE(s.verbose);
}

// DISPLAY alone selects X11. COBBLE_DISPLAY=headless overrides a set DISPLAY, and
// COBBLE_DISPLAY=x11 forces a window even with DISPLAY unset.
TEST_F(SettingsTest, ModeFollowsDisplayUnlessForced) {
    ::setenv("DISPLAY", ":99", 1);
    EXPECT_EQ(ReadPlatformSettings().mode, DisplayMode::X11);
    ::setenv("COBBLE_DISPLAY", "headless", 1);
    EXPECT_EQ(ReadPlatformSettings().mode, DisplayMode::Headless);
    ::unsetenv("DISPLAY");
    ::setenv("COBBLE_DISPLAY", "x11", 1);
    EXPECT_EQ(ReadPlatformSettings().mode, DisplayMode::X11);
}

// COBBLE_PAY splits only at its first two colons: "fail:3:Server down: try later" gives Fail, id
// 3, and text that keeps its own colon. In COBBLE_PAY_OWNED the empty entries are dropped, so
// "coins_1,,boost_40," yields two SKUs.
TEST_F(SettingsTest, ReadsEveryValue) {
    ::setenv("COBBLE_DISPLAY_SIZE", "1280x768", 1);
    ::setenv("COBBLE_SCRIPT", "/tmp/in.script", 1);
    ::setenv("COBBLE_FRAMES", "300", 1);
    ::setenv("COBBLE_DUMP_DIR", "/tmp/shots", 1);
    ::setenv("COBBLE_DUMP_EVERY", "30", 1);
    ::setenv("COBBLE_CLOCK", "virtual", 1);
    ::setenv("COBBLE_PAY", "fail:3:Server down: try later", 1);
    ::setenv("COBBLE_PAY_DELAY", "0", 1);
    ::setenv("COBBLE_PAY_OWNED", "coins_1,,boost_40,", 1);
    ::setenv("COBBLE_SAVE_DIR", "/tmp/saves", 1);
    ::setenv("COBBLE_VERBOSE", "1", 1);
    const TPlatformSettings s = ReadPlatformSettings();
    // A readable COBBLE_DISPLAY_SIZE marks the size as given, which the default run leaves false.
    EXPECT_TRUE(s.displaySizeGiven);
    EXPECT_TRUE(s.verbose);
    // "1280x768" is read as width, then height.
    EXPECT_EQ(s.displayWidthPx, 1280);
    EXPECT_EQ(s.displayHeightPx, 768);
    EXPECT_EQ(s.scriptPath, "/tmp/in.script");
    EXPECT_EQ(s.frameLimit, 300);
    EXPECT_EQ(s.dumpDir, "/tmp/shots");
    EXPECT_EQ(s.dumpEveryFrames, 30);
    EXPECT_EQ(s.clock, ClockKind::Virtual);
    EXPECT_EQ(s.pay.outcome, PayOutcome::Fail);
    EXPECT_EQ(s.pay.errorId, 3);
    EXPECT_EQ(s.pay.errorText, "Server down: try later");
    EXPECT_EQ(s.payDelayFrames, 0);
    EXPECT_EQ(s.ownedSkus, (std::vector<std::string>{"coins_1", "boost_40"}));
    EXPECT_EQ(s.saveDir, "/tmp/saves");
}

// XDG_DATA_HOME wins over HOME. HOME alone gives HOME + "/.local/share/cobblebrooks/data/", while
// XDG_DATA_HOME gives its value + "/cobblebrooks/data/".
TEST_F(SettingsTest, SaveFolderDefaultsToTheUsersDataFolder) {
    ::setenv("HOME", "/home/ann", 1);
    EXPECT_EQ(ReadPlatformSettings().saveDir, "/home/ann/.local/share/cobblebrooks/data/");
    ::setenv("XDG_DATA_HOME", "/srv/share", 1);
    EXPECT_EQ(ReadPlatformSettings().saveDir, "/srv/share/cobblebrooks/data/");
    ::setenv("COBBLE_SAVE_DIR", "", 1);
    EXPECT_EQ(ReadPlatformSettings().saveDir, "/srv/share/cobblebrooks/data/") << "an empty setting is no setting";
}

// The payment stand-in's book: the file given, else (as the program reads its settings) the save
// folder's name with ".payments" added, beside it; else memory only, as settings made in code have.
TEST_F(SettingsTest, ThePaymentBookIsTheFileGivenElseBesideTheSaveFolder) {
    struct TCase {
        const char* given;
        bool besideSaves;
        const char* saveDir;
        const char* book;
    };
    // A given path wins whatever besideSaves says. Otherwise trailing slashes are stripped before
    // ".payments" is added, so "/srv/saves//" gives "/srv/saves.payments", while "/" keeps its
    // slash and gives "/.payments".
    const TCase cases[] = {
        {"", false, "/srv/saves/", ""},
        {"/tmp/book", false, "/srv/saves/", "/tmp/book"},
        {"/tmp/book", true, "/srv/saves/", "/tmp/book"},
        {"", true, "/srv/saves/", "/srv/saves.payments"},
        {"", true, "/srv/saves//", "/srv/saves.payments"},
        {"", true, "/srv/saves", "/srv/saves.payments"},
        {"", true, "data/", "data.payments"},
        {"", true, "d/", "d.payments"},
        {"", true, "/", "/.payments"},
    };
    for (const TCase& c : cases) {
        TPlatformSettings s;
        s.payStorePath = c.given;
        s.payStoreBesideSaves = c.besideSaves;
        s.saveDir = c.saveDir;
        EXPECT_EQ(PayStorePath(s), c.book) << "given '" << c.given << "', beside " << c.besideSaves << ", saves "
                                           << c.saveDir;
    }
    // Default-constructed settings have an empty path and besideSaves false, so the book has no
    // file.
    EXPECT_EQ(PayStorePath(TPlatformSettings{}), "") << "settings made in code keep the book in memory";

    ::setenv("COBBLE_SAVE_DIR", "/tmp/saves/", 1);
    // ReadPlatformSettings turns on the beside-saves rule, so the book follows COBBLE_SAVE_DIR.
    EXPECT_EQ(PayStorePath(ReadPlatformSettings()), "/tmp/saves.payments");
    ::setenv("COBBLE_PAY_STORE", "", 1);
    EXPECT_EQ(PayStorePath(ReadPlatformSettings()), "/tmp/saves.payments") << "an empty setting is no setting";
    ::setenv("COBBLE_PAY_STORE", "/var/book", 1);
    EXPECT_EQ(PayStorePath(ReadPlatformSettings()), "/var/book");
    ::setenv("COBBLE_PAY_STORE", "b", 1);
    EXPECT_EQ(PayStorePath(ReadPlatformSettings()), "b");
}

struct TBadValue {
    const char* name;
    const char* value;
};

// Each bad value must be named in the stderr text and must leave every checked field at its
// default. For example, "0x480" is refused for its zero width, "640x" for its missing height, and
// "2" for COBBLE_VERBOSE.
TEST_F(SettingsTest, BadValuesAreReportedAndLeaveTheDefault) {
    const TBadValue cases[] = {
        {"COBBLE_DISPLAY_SIZE", "big"},  {"COBBLE_DISPLAY_SIZE", "0x480"},
        {"COBBLE_DISPLAY_SIZE", "640x"}, {"COBBLE_CLOCK", "fast"},
        {"COBBLE_PAY", "maybe"},         {"COBBLE_PAY", "fail:x"},
        {"COBBLE_DISPLAY", "wayland"},   {"COBBLE_PAY_DELAY", "99999999999999"},
        {"COBBLE_VERBOSE", "yes"},       {"COBBLE_VERBOSE", "2"},
    };
    // The defaults are read once from the cleared environment and serve as the reference for every
    // case.
    const TPlatformSettings defaults = ReadPlatformSettings();
    for (const TBadValue& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        ::setenv(c.name, c.value, 1);
        ::testing::internal::CaptureStderr();
        const TPlatformSettings s = ReadPlatformSettings();
        const std::string err = ::testing::internal::GetCapturedStderr();
        ::unsetenv(c.name);
        EXPECT_NE(err.find(c.name), std::string::npos) << err;
        EXPECT_EQ(s.displayWidthPx, defaults.displayWidthPx);
        EXPECT_EQ(s.displayHeightPx, defaults.displayHeightPx);
        EXPECT_EQ(s.frameLimit, defaults.frameLimit);
        EXPECT_EQ(s.clock, defaults.clock);
        EXPECT_EQ(s.pay.outcome, defaults.pay.outcome);
        EXPECT_EQ(s.mode, defaults.mode);
        EXPECT_EQ(s.payDelayFrames, defaults.payDelayFrames);
        EXPECT_EQ(s.displaySizeGiven, defaults.displaySizeGiven) << "a size that cannot be read was not given";
        EXPECT_EQ(s.verbose, defaults.verbose);
    }
}

// Notice prints "platform: ", the formatted text and a newline, but only when the settings last
// passed to UseSettings are verbose.
TEST_F(SettingsTest, ExpectedNoticesArePrintedOnlyInAVerboseRun) {
    for (const bool verbose : {false, true}) {
        TPlatformSettings s;
        s.verbose = verbose;
        UseSettings(s);
        ::testing::internal::CaptureStderr();
        Notice("no web access, %s", "downloads return nothing");
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, verbose ? "platform: no web access, downloads return nothing\n" : "") << verbose;
    }
    // Resetting the settings keeps later tests from running verbose.
    UseSettings(TPlatformSettings{});
}

// Unlike the other bad values, an unreadable COBBLE_FRAMES does not fall back to the default 0,
// which means no limit. It gives 90 frames instead, and the message quotes the value and names the
// 90 frames. An empty value counts as unreadable here.
TEST_F(SettingsTest, UnreadableFrameCountBoundsTheRunInsteadOfLiftingTheLimit) {
    for (const char* value : {"-1", "12abc", "", "99999999999999", "ninety"}) {
        SCOPED_TRACE(value);
        ::setenv("COBBLE_FRAMES", value, 1);
        ::testing::internal::CaptureStderr();
        const TPlatformSettings s = ReadPlatformSettings();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(s.frameLimit, 90);
        EXPECT_NE(err.find(std::string("COBBLE_FRAMES='") + value + "'"), std::string::npos) << err;
        EXPECT_NE(err.find("90 frames"), std::string::npos) << err;
    }
    ::setenv("COBBLE_FRAMES", "0", 1);  // 0 is a real value: no limit, without a word
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ReadPlatformSettings().frameLimit, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

struct TAngleCase {
    const char* value;  // null: unset
    int angle;
    const char* message;  // part of the stderr line; null: nothing printed
};

// An unset ORIENTATION gives 0 silently. Text that is not a whole number gives 0 with a message,
// and a whole number that is not a right angle is returned as it stands, also with a message: "45"
// gives 45.
TEST_F(SettingsTest, StartAngleIsAWholeNumberNamedInItsMessages) {
    const TAngleCase cases[] = {
        {nullptr, 0, nullptr},
        {"270", 270, nullptr},
        {"0", 0, nullptr},
        {"sideways", 0, "ORIENTATION='sideways' is not a whole number"},
        {"90abc", 0, "ORIENTATION='90abc' is not a whole number"},  // atoi would read 90
        {"", 0, "ORIENTATION='' is not a whole number"},
        {"45", 45, "ORIENTATION='45' is not 0, 90, 180 or 270"},
        {"360", 360, "ORIENTATION='360' is not 0, 90, 180 or 270"},
        {"-90", -90, "ORIENTATION='-90' is not 0, 90, 180 or 270"},
    };
    for (const TAngleCase& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            ::setenv("ORIENTATION", c.value, 1);
        else
            ::unsetenv("ORIENTATION");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ReadStartAngle(), c.angle);
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (c.message) {
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
    ::unsetenv("ORIENTATION");
}

// GetEnvironmentText returns null for an unset variable, which keeps it apart from one set to an
// empty string.
TEST_F(SettingsTest, EnvironmentTextIsNullWhenUnset) {
    ::unsetenv("ORIENTATION");
    EXPECT_EQ(GetEnvironmentText("ORIENTATION"), nullptr);
    ::setenv("ORIENTATION", "90", 1);
    EXPECT_STREQ(GetEnvironmentText("ORIENTATION"), "90");
    ::unsetenv("ORIENTATION");
}

// Several cases show FixedRandomSeed's rules. A valid COBBLE_SEED from 0 to 2147483647 fixes the
// seed. Without one, the virtual clock fixes it at 1, and the real clock leaves it unfixed. A seed
// that cannot be read is reported on stderr and then ignored, so "lucky" on the virtual clock
// still gives 1.
TEST_F(SettingsTest, ARandomSeedIsFixedWhenGivenOrUnderTheVirtualClock) {
    const struct {
        const char* why;
        const char* seed;  // null: unset
        ClockKind clock;
        bool fixed;
        unsigned int expected;
        bool complaint;
    } cases[] = {
        {"a real-clock run draws from the time", nullptr, ClockKind::Real, false, 0, false},
        {"a virtual-clock run starts from 1", nullptr, ClockKind::Virtual, true, 1, false},
        {"a given seed on the real clock", "4242", ClockKind::Real, true, 4242, false},
        {"a given seed wins over the virtual clock's", "0", ClockKind::Virtual, true, 0, false},
        {"the largest seed", "2147483647", ClockKind::Real, true, 2147483647u, false},
        {"a negative seed is no seed", "-5", ClockKind::Real, false, 0, true},
        {"words are no seed", "lucky", ClockKind::Virtual, true, 1, true},
        {"too large is no seed", "2147483648", ClockKind::Real, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.seed != nullptr)
            ::setenv("COBBLE_SEED", c.seed, 1);
        else
            ::unsetenv("COBBLE_SEED");
        ::testing::internal::CaptureStderr();
        TPlatformSettings s = ReadPlatformSettings();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("COBBLE_SEED") != std::string::npos, c.complaint) << err;
        // The clock is set after reading, so the seed comes from the environment while each case
        // chooses its own clock.
        s.clock = c.clock;
        UseSettings(s);
        unsigned int seed = 12345;
        // The seed is checked only when fixed, since an unfixed result says nothing about the
        // value left in it.
        EXPECT_EQ(FixedRandomSeed(seed), c.fixed);
        if (c.fixed) {
            EXPECT_EQ(seed, c.expected);
        }
    }
    ::unsetenv("COBBLE_SEED");
    // Default settings are restored, so later tests see the real clock and no fixed seed.
    UseSettings(TPlatformSettings());
}

}  // namespace
}  // namespace platform
