#pragma once
// Which cases of the program suite the release tree runs when every road is to run once in a run
// of both trees (COBBLE_ROADS_ONCE=1, as CI sets it): the program's roads take most of a CI run,
// and each runs again under the sanitizers, which judge it more strictly. The release tree keeps
// what the sanitizer trees skip or judge less of; a release run of any other case alone is
// skipped, saying so. Tests the sanitizer trees do not register at all (the window tests marked
// RELEASE_TREE in CMakeLists.txt) run with COBBLE_RELEASE_ONLY_TEST=1 and are never skipped.

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace programrun {

// gtest names or patterns of them (`*` for any run of characters).
inline constexpr const char* kReleaseTreeCases[] = {
    // Left to the release tree: their lines run in the suite's other cases.
    "RoundRoad.HeadlessFromAnEmptySaveFolderThroughARoundAndBack",
    "GameProgram.AnExitWhoseSaveFailsSaysSoBeforeItClosesAndTriesOnceMore",
    // A sanitizer's allocator does not take the allocation shim, and the pouch's sweep is left here.
    "SaveFaultSweep.APouchPaidWithMoneyIsKeptOnceWhateverTheDisk",
    "SaveFaultSweep.NoMemoryForTheExitsRecordAndTwoSignalsAtTheExit",
    "SaveFaultSweep.EveryOperationOfEachSave",
    "SaveFaultSweep.AStartWithNoMemoryForItsReadingOfTheSaves",
    // The sanitizer trees run it without its row of no memory.
    "DamagedSaves.PlayerDataThatCannotBeReadIsLeftByteForByte",
    // The memory a hostile run peaks at is measured here alone (a sanitizer's shadow and
    // quarantine hide it), so the sanitizer trees leave the hostile paks' cases here; the damage
    // table's rows that play are played here alone, and its rows the start-up refuses run under
    // the sanitizers alone, which judge the readers' refusals more strictly
    // (COBBLE_LEFT_TO_THE_SANITIZER_TREES).
    "HostilePak.*",
    "Rows/HostilePakTable.*",
};

// Whether each road is to run once in the run of both trees (COBBLE_ROADS_ONCE=1).
inline bool RoadsRunOnce() {
    const char* value = std::getenv("COBBLE_ROADS_ONCE");
    return value != nullptr && std::string(value) == "1";
}

inline bool RunsInTheReleaseTree(const std::string& fullName) {
    for (const char* pattern : kReleaseTreeCases)
        if (fnmatch(pattern, fullName.c_str(), 0) == 0) return true;
    return false;
}

// Whether a gtest filter (positive patterns, then after a '-' the negative ones, each list split
// by ':') takes the case fullName.
inline bool FilterTakes(const std::string& filter, const std::string& fullName) {
    const auto anyMatches = [&fullName](const std::string& patterns) {
        std::size_t from = 0;
        while (from <= patterns.size()) {
            std::size_t end = patterns.find(':', from);
            if (end == std::string::npos) end = patterns.size();
            const std::string pattern = patterns.substr(from, end - from);
            if (!pattern.empty() && fnmatch(pattern.c_str(), fullName.c_str(), 0) == 0) return true;
            from = end + 1;
        }
        return false;
    };
    const std::size_t dash = filter.find('-');
    const std::string positive = filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    return anyMatches(positive.empty() ? std::string("*") : positive) && !anyMatches(negative);
}

// Whether the release tree skips a run of the program with this filter, given the environment's
// COBBLE_ROADS_ONCE and COBBLE_RELEASE_ONLY_TEST (null when unset): when each road runs once
// ("1"), a run is skipped that takes cases of the suite and none the release tree keeps, unless
// it is a test registered in the release tree alone ("1").
inline bool SkippedWhenRoadsRunOnce(const std::string& filter, const std::vector<std::string>& cases,
                                    const char* roadsOnce, const char* releaseOnlyTest) {
    const auto set = [](const char* value) { return value != nullptr && std::string(value) == "1"; };
    if (!set(roadsOnce) || set(releaseOnlyTest)) return false;
    bool takesAny = false;
    for (const std::string& name : cases) {
        if (!FilterTakes(filter, name)) continue;
        if (RunsInTheReleaseTree(name)) return false;
        takesAny = true;
    }
    return takesAny;
}

// The running case, as "Suite.Name".
inline std::string CurrentCaseName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info == nullptr ? std::string() : std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace programrun

// Skips a case under the sanitizers, which leave it to the release tree; a case not in
// kReleaseTreeCases would then run in neither tree when each road runs once, so it fails instead.
#ifdef COBBLE_SANITIZED_BUILD
#define COBBLE_LEFT_TO_THE_RELEASE_TREE(message)                                                               \
    do {                                                                                                       \
        if (!::programrun::RunsInTheReleaseTree(::programrun::CurrentCaseName()))                              \
            ADD_FAILURE() << ::programrun::CurrentCaseName()                                                   \
                          << " is left to the release tree but not in kReleaseTreeCases (ReleaseTreeCases.h)"; \
        GTEST_SKIP() << message;                                                                               \
    } while (false)
#else
#define COBBLE_LEFT_TO_THE_RELEASE_TREE(message) static_cast<void>(0)
#endif

// Skips a case of a program the release tree runs (kReleaseTreeCases) when each road runs once:
// the sanitizer trees run it, and find what the release tree would.
#ifdef COBBLE_SANITIZED_BUILD
#define COBBLE_LEFT_TO_THE_SANITIZER_TREES(message) static_cast<void>(0)
#else
#define COBBLE_LEFT_TO_THE_SANITIZER_TREES(message)                                         \
    do {                                                                                    \
        if (::programrun::RoadsRunOnce())                                                   \
            GTEST_SKIP() << message << " (the sanitizer trees run it; COBBLE_ROADS_ONCE=1)"; \
    } while (false)
#endif
