// The outcome a failed save is told by: which errno stands for a full disk, which for a folder or
// file that may not be written, and that everything else is a plain failure; and the folder a
// save makes for its file, whose own reason is the save's.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "PakFixtures.h"
#include "core/SaveFolder.h"
#include "core/SaveOutcome.h"

using namespace paktest;

namespace {

TEST(SaveOutcome, EachErrnoStandsForTheCauseThePlayerIsToldOf) {
    const struct {
        int error;
        ESaveOutcome outcome;
    } cases[] = {
        {ENOSPC, ESaveOutcome::kDiskFull}, {EDQUOT, ESaveOutcome::kDiskFull}, {EACCES, ESaveOutcome::kDenied},
        {EPERM, ESaveOutcome::kDenied},    {EROFS, ESaveOutcome::kDenied},    {EIO, ESaveOutcome::kFailed},
        {ENOTDIR, ESaveOutcome::kFailed},  {EEXIST, ESaveOutcome::kFailed},   {ENOENT, ESaveOutcome::kFailed},
        {ENOMEM, ESaveOutcome::kNoMemory}, {0, ESaveOutcome::kFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(SaveOutcomeOfErrno(c.error), c.outcome);
        const TSaveError failure = SaveFailureOfErrno(c.error, "why");
        EXPECT_EQ(failure.outcome, c.outcome);
        EXPECT_EQ(failure.why, "why");
        EXPECT_FALSE(failure.IsSaved());
    }
    // A failure never says it saved, whatever it is given.
    EXPECT_EQ(SaveFailure(ESaveOutcome::kSaved, "x").outcome, ESaveOutcome::kFailed);
    EXPECT_EQ(SaveFailure(ESaveOutcome::kUnreadable, "x").outcome, ESaveOutcome::kUnreadable);
    EXPECT_TRUE(TSaveError().IsSaved());
}

// The folder of a save is made with its parents; one that cannot be made gives the folder's own
// reason, not the "missing file" the open after it would meet.
TEST(SaveOutcome, AFolderThatCannotBeMadeIsToldWithItsOwnCause) {
    CScratchDir dir;
    EXPECT_TRUE(CreateFolderFor(dir.Path("a/b/global.opt").c_str()).IsSaved());
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("a/b")));
    EXPECT_TRUE(CreateFolderFor(dir.Path("a/b/global.opt").c_str()).IsSaved()) << "a folder that is there";
    EXPECT_TRUE(CreateFolderFor("global.opt").IsSaved()) << "no folder in the name";
    EXPECT_TRUE(CreateFolderFor(nullptr).IsSaved());

    // A file where the folder, or one above it, must be: the folder cannot be written until the
    // player clears the way.
    ASSERT_TRUE(WriteFile(dir.Path("blocked"), Bytes{1}));
    const TSaveError inPlace = CreateFolderFor(dir.Path("blocked/global.opt").c_str());
    EXPECT_EQ(inPlace.outcome, ESaveOutcome::kDenied);
    EXPECT_EQ(inPlace.why.rfind("the folder " + dir.Path("blocked") + " could not be made (", 0), 0u) << inPlace.why;
    const TSaveError below = CreateFolderFor(dir.Path("blocked/data/global.opt").c_str());
    EXPECT_EQ(below.outcome, ESaveOutcome::kDenied);
    EXPECT_NE(below.why.find("(Not a directory)"), std::string::npos) << below.why;

    // A parent that may not be written: the kernel's own folders take no folder of a user's, as
    // root or not (EPERM, or EROFS where they are mounted read-only).
    ASSERT_TRUE(std::filesystem::is_directory("/sys/kernel"));
    const TSaveError denied = CreateFolderFor("/sys/kernel/cobblebrooks-save-test/global.opt");
    EXPECT_EQ(denied.outcome, ESaveOutcome::kDenied) << denied.why;
    EXPECT_EQ(denied.why.rfind("the folder /sys/kernel/cobblebrooks-save-test could not be made (", 0), 0u)
        << denied.why;
}

}  // namespace
