// A test program for the checks of the test programs' main (TestMainStatus.cmake): one case of
// each outcome. Registered with no CTest test of its own; the check runs it with a filter a case.
#include <gtest/gtest.h>

namespace {

TEST(Probe, Passes) { EXPECT_EQ(2 + 2, 4); }

TEST(Probe, Skips) { GTEST_SKIP() << "a stated reason"; }

TEST(Probe, Fails) { ADD_FAILURE() << "the probe's failing case"; }

// A failure and then a skip: GoogleTest counts the case failed.
TEST(Probe, FailsThenSkips) {
    ADD_FAILURE() << "the probe's failing case";
    GTEST_SKIP() << "skipped after a failure";
}

TEST(Probe, DISABLED_NeverSelected) { ADD_FAILURE() << "a disabled case ran"; }

}  // namespace
