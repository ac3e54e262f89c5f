// The main of the test programs: GoogleTest's, with the exit status of testsupport/TestRunStatus.h.
#include <gtest/gtest.h>

#include "testsupport/TestRunStatus.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return testsupport::RunTestsWithStatus();
}
