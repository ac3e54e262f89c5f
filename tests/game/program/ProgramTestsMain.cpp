// The program suite's own main: as GoogleTest's, but when each road is to run once in a run of the
// release and sanitizer trees (COBBLE_ROADS_ONCE=1, as CI sets it), a release run of cases the
// sanitizer trees run too is skipped (ReleaseTreeCases.h), but never a test registered in the
// release tree alone (COBBLE_RELEASE_ONLY_TEST=1). A skipped run ends with the skip status, and
// the run's status is otherwise the other test programs' (testsupport/TestRunStatus.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ReleaseTreeCases.h"
#include "testsupport/TestRunStatus.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifndef COBBLE_SANITIZED_BUILD
    std::vector<std::string> cases;
    const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < all.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *all.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            cases.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(j)->name());
    }
    const std::string filter = GTEST_FLAG_GET(filter);
    if (programrun::SkippedWhenRoadsRunOnce(filter, cases, std::getenv("COBBLE_ROADS_ONCE"),
                                            std::getenv("COBBLE_RELEASE_ONLY_TEST"))) {
        std::printf(
            "[  SKIPPED ] %s: not among the cases the release tree runs when each road runs once "
            "(COBBLE_ROADS_ONCE=1)\n",
            filter.c_str());
        return testsupport::kTestRunSkipped;
    }
#endif
    return testsupport::RunTestsWithStatus();
}
