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
        {"ShopRoad.BoostsAndACoinPackBoughtInTheRealProgram", "ShopRoad.BoostsAndACoinPackBoughtInTheRealProgram", true},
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

// A run is skipped only when what it would run is all run under the sanitizers: one road alone, or
// a window's whole suite; a run that takes a case the release tree keeps, or takes nothing, is not.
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
        bool skipped;
    };
    const TCase cases[] = {
        {"ShopRoad.BoostsAndACoinPackBoughtInTheRealProgram", true},
        {"RoundRoad.ARoundInEachArenaAfterTheyWereUnlocked", true},
        {"RoundRoad.HeadlessFromAnEmptySaveFolderThroughARoundAndBack", false},
        {"RoundRoad.*", false},
        {"HostilePak.EachEndsWithStatusOneAndNamesTheMemberOrThePakAndWhy", false},
        {"Rows/HostilePakTable.EachSideDoesWhatTheTableSays/aMarbleSheetOf8X8", false},
        {"GameWindowX11.*", true},
        {"GameWindowSizesX11.*", false},
        {"NoSuchSuite.*", false},
        {"*", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(programrun::SkippedWhenRoadsRunOnce(c.filter, suite), c.skipped) << c.filter;
}

}  // namespace
