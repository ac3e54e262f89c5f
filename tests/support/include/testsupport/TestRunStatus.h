#pragma once
// What a test program's exit status tells CTest: a run that selected no case fails (a filter that
// names a case nobody has, say, would otherwise pass having tested nothing), a run whose every
// case skipped, saying why, ends with the skip status that each registration gives CTest
// (SKIP_RETURN_CODE), and a failure stays a failure whatever else the run did.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace testsupport {

// The status of a run all of whose selected cases skipped; each registration names it to CTest
// (cmake/CobbleTargets.cmake sets the number for both).
inline constexpr int kTestRunSkipped = COBBLE_TEST_SKIPPED_STATUS;

// The status of a run: gtestStatus is RUN_ALL_TESTS()'s, selected the cases the filter took,
// skipped those of them that skipped (a failed case never counts as skipped).
inline int TestRunStatus(int gtestStatus, int selected, int skipped) {
    if (gtestStatus != 0) return 1;
    if (selected == 0) return 1;
    if (skipped == selected) return kTestRunSkipped;
    return 0;
}

// RUN_ALL_TESTS() with the status above; a run that only lists the cases keeps GoogleTest's.
inline int RunTestsWithStatus() {
    const int status = RUN_ALL_TESTS();
    if (GTEST_FLAG_GET(list_tests)) return status;
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    const int selected = run.test_to_run_count();
    if (status == 0 && selected == 0)
        std::printf("[  FAILED  ] no case of this program matches the filter '%s': the run tested nothing\n",
                    GTEST_FLAG_GET(filter).c_str());
    return TestRunStatus(status, selected, run.skipped_test_count());
}

}  // namespace testsupport
