#include "ReleaseTreeCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// GoogleTest's filter: positive patterns split by ':', then after '-' the negative ones; '*' and
// '?' as in file names; no positive pattern takes every case.
TEST(ReleaseTreeCases, AFilterTakesWhatGoogleTestWouldRun) {
    struct TCase {
        const char* filter;
        const char* name;
        bool takes;
    };
    const TCase cases[] = {
        {"ShopRoad.BoostsAndACoinPackBoughtInTheRealProgram", "ShopRoad.BoostsAndACoinPackBoughtInTheRealProgram",
         true},
        {"ShopRoad.BoostsAndACoinPackBoughtInTheRealProgram", "ShopRoad.BoostsAndACoinPack", false},
        {"ShopRoad.*", "ShopRoad.BoostsAndACoinPackBoughtInTheRealProgram", true},
        {"ShopRoad.*", "FarmRoad.HeadlessFromThePlayScreenThroughShopYardAndQuests", false},
        {"FarmRoad.*:ShopRoad.*", "ShopRoad.X", true},
        {"FarmRoad.*:ShopRoad.*", "RoundRoad.X", false},
        {"*", "Rows/HostilePakTable.EachSideDoesWhatTheTableSays/aMarbleSheetOf8X8", true},
        {"", "RoundRoad.X", true},
        {"-RoundRoad.*", "RoundRoad.X", false},
        {"-RoundRoad.*", "ShopRoad.X", true},
        {"*Road.*-ShopRoad.*:FarmRoad.*", "FarmRoad.X", false},
        {"*Road.*-ShopRoad.*:FarmRoad.*", "RoundRoad.X", true},
        {"Shop?oad.X", "ShopRoad.X", true},
        {"Shop?oad.X", "ShopRooad.X", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(programrun::FilterTakes(c.filter, c.name), c.takes) << c.filter << " / " << c.name;
}

// A run is skipped only when each road runs once and what it would run is all run under the
// sanitizers: one road alone, or a window's whole suite; a run that takes a case the release tree
// keeps, or takes nothing, or a test registered in the release tree alone, is not.
TEST(ReleaseTreeCases, OnlyARunOfCasesTheSanitizersRunIsSkipped) {
    const std::vector<std::string> suite = {
        "ShopRoad.BoostsAndACoinPackBoughtInTheRealProgram",
        "RoundRoad.HeadlessFromAnEmptySaveFolderThroughARoundAndBack",
        "RoundRoad.ARoundInEachArenaAfterTheyWereUnlocked",
        "HostilePak.EachEndsWithStatusOneAndNamesTheMemberOrThePakAndWhy",
        "Rows/HostilePakTable.EachSideDoesWhatTheTableSays/aMarbleSheetOf8X8",
        "GameWindowX11.FitsA1080pScreenScalesWhenResizedAndMapsClicksBack",
        "GameWindowSizesX11.TheWholePictureShowsAtEveryTurnAndSizeAndClicksLand",
    };
    struct TCase {
        const char* filter;
        const char* roadsOnce;
        const char* releaseOnlyTest;
        bool skipped;
    };
    const TCase cases[] = {
        {"ShopRoad.BoostsAndACoinPackBoughtInTheRealProgram", "1", nullptr, true},
        {"RoundRoad.ARoundInEachArenaAfterTheyWereUnlocked", "1", nullptr, true},
        {"RoundRoad.HeadlessFromAnEmptySaveFolderThroughARoundAndBack", "1", nullptr, false},
        {"RoundRoad.*", "1", nullptr, false},
        {"HostilePak.EachEndsWithStatusOneAndNamesTheMemberOrThePakAndWhy", "1", nullptr, false},
        {"Rows/HostilePakTable.EachSideDoesWhatTheTableSays/aMarbleSheetOf8X8", "1", nullptr, false},
        {"GameWindowX11.*", "1", nullptr, true},
        {"GameWindowSizesX11.*", "1", nullptr, true},
        {"NoSuchSuite.*", "1", nullptr, false},
        {"*", "1", nullptr, false},
        // A test only the release tree registers runs whatever it takes.
        {"GameWindowSizesX11.*", "1", "1", false},
        {"ShopRoad.BoostsAndACoinPackBoughtInTheRealProgram", "1", "1", false},
        {"GameWindowSizesX11.*", "1", "0", true},
        // Without COBBLE_ROADS_ONCE=1 every run runs.
        {"ShopRoad.BoostsAndACoinPackBoughtInTheRealProgram", nullptr, nullptr, false},
        {"ShopRoad.BoostsAndACoinPackBoughtInTheRealProgram", "0", nullptr, false},
        {"ShopRoad.BoostsAndACoinPackBoughtInTheRealProgram", "", nullptr, false},
        {"GameWindowX11.*", "yes", nullptr, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(programrun::SkippedWhenRoadsRunOnce(c.filter, suite, c.roadsOnce, c.releaseOnlyTest), c.skipped)
            << c.filter << " / COBBLE_ROADS_ONCE=" << (c.roadsOnce ? c.roadsOnce : "(unset)")
            << " / COBBLE_RELEASE_ONLY_TEST=" << (c.releaseOnlyTest ? c.releaseOnlyTest : "(unset)");
}

}  // namespace
