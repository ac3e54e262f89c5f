// Keeping a damaged save file aside: the names it may take, and what happens when none is free
// or the folder cannot tell.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PakFixtures.h"
#include "core/SaveFolder.h"

using namespace paktest;

namespace {

// Takes the names "<path>.damaged.1" to "<path>.damaged.<last>" with links to nothing.
void TakeNames(const std::string& path, int last, const std::string& nowhere) {
    for (int n = 1; n <= last; ++n) std::filesystem::create_symlink(nowhere, path + ".damaged." + std::to_string(n));
}

TEST(SaveFolder, ADamagedFileTakesTheLastFreeNumberAndNoneWhenAllAreTaken) {
    CScratchDir dir;
    const std::string path = dir.Path("global.opt");
    const Bytes damaged = {1, 2, 3};
    ASSERT_TRUE(WriteFile(path, damaged));
    TakeNames(path, 998, dir.Path("nowhere"));
    std::string kept, reason;
    ASSERT_TRUE(KeepDamagedFileAside(path.c_str(), kept, reason)) << reason;
    EXPECT_EQ(kept, path + ".damaged.999");
    EXPECT_EQ(ReadFile(kept), damaged);
    EXPECT_FALSE(std::filesystem::exists(path));

    // Every number taken: the file stays where it is, and a copy finds no name either.
    ASSERT_TRUE(WriteFile(path, damaged));
    kept = "stale";
    EXPECT_FALSE(KeepDamagedFileAside(path.c_str(), kept, reason));
    EXPECT_EQ(kept, "");
    EXPECT_EQ(reason, "no free name was found");
    EXPECT_EQ(ReadFile(path), damaged);
    kept = "stale";
    reason.clear();
    EXPECT_FALSE(KeepCopyAside(path.c_str(), damaged, kept, reason));
    EXPECT_EQ(kept, "");
    EXPECT_EQ(reason, "no free name was found");
}

// A file name so long that "<name>.damaged.N" passes the system's limit for one name: the folder
// cannot answer for the kept name, and the file is left where it is.
TEST(SaveFolder, AKeptNameTheSystemCannotLookUpLeavesTheFileInPlace) {
    CScratchDir dir;
    const std::string path = dir.Path(std::string(250, 'g'));
    const Bytes damaged = {4, 5, 6};
    ASSERT_TRUE(WriteFile(path, damaged));
    const std::string told = "the folder cannot be looked into (File name too long)";
    std::string kept = "stale", reason;
    EXPECT_FALSE(KeepDamagedFileAside(path.c_str(), kept, reason));
    EXPECT_EQ(kept, "");
    EXPECT_EQ(reason, told);
    kept = "stale";
    reason.clear();
    EXPECT_FALSE(KeepCopyAside(path.c_str(), damaged, kept, reason));
    EXPECT_EQ(kept, "");
    EXPECT_EQ(reason, told);
    EXPECT_EQ(ReadFile(path), damaged);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), {}), 1);
}

}  // namespace
