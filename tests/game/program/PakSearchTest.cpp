// Where the real program looks for its resource pak: beside itself first (the build tree), then in
// the data folder of an installed tree, ../share/cobblebrooks/ from its folder. A tree laid out
// here by hand holds the pak in one place, the other or both, or in neither, when the program
// names every place it looked in, in order. The paks laid out are cut short, so that the program's
// refusal names the one it read (and a start costs no more than its first steps); that an
// installed tree plays is packaging_tests' to show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "testsupport/RunCommand.h"
#include "testsupport/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// The first half of the built pak: no zip end record, refused naming the file.
void PutCutPak(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ifstream in(programrun::BuiltPak(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    bytes.resize(bytes.size() / 2);
    std::ofstream(path, std::ios::binary) << bytes;
}

// The program copied into <scratch>/tree/bin/, started headless; its output and status.
struct TTree {
    CScratchDir scratch;
    fs::path program = scratch.root / "tree" / "bin" / "cobblebrooks";
    fs::path beside = scratch.root / "tree/bin/app/native/assets/_game_bb.pak";
    fs::path installed = scratch.root / "tree/share/cobblebrooks/app/native/assets/_game_bb.pak";

    TTree() {
        fs::create_directories(program.parent_path());
        fs::copy_file(COBBLE_GAME_PATH, program);
    }
    std::string Run(int& status) const {
        return programrun::RunHeadless(program, scratch.root / "dumps", scratch.root / "saves", "COBBLE_FRAMES=30",
                                       &status);
    }
};

std::string Refusal(const fs::path& pak) { return "the resource pak " + pak.string() + " is truncated or no pak"; }

TEST(PakSearch, BesideTheProgramFirstThenTheInstalledDataFolder) {
    struct TCase {
        bool beside, installed;
        bool readBeside;  // which of the two the program opened
        const char* why;
        bool fileForFolder = false;  // a file named app/ beside the program, where the folder would be
    };
    const TCase cases[] = {
        {true, false, true, "beside the program only: the build tree"},
        {false, true, false, "in the data folder only: an installed tree"},
        {true, true, true, "both: the one beside the program"},
        {false, true, false, "a file where the folder beside the program would be holds no pak", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TTree tree;
        if (c.beside) PutCutPak(tree.beside);
        if (c.installed) PutCutPak(tree.installed);
        if (c.fileForFolder) std::ofstream(tree.program.parent_path() / "app") << "not a folder\n";
        int status = -1;
        const std::string out = tree.Run(status);
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find(Refusal(c.readBeside ? tree.beside : tree.installed)), std::string::npos) << out;
        EXPECT_EQ(out.find(Refusal(c.readBeside ? tree.installed : tree.beside)), std::string::npos) << out;
    }
}

// What the player is told to do fits where the program lies: a build tree (a CMakeCache.txt at its
// top) tells its developer what to make; an installed tree, as a package installs it, has nothing
// to build, and is told that its installation is incomplete.
TEST(PakSearch, APakFoundNowhereIsToldWithEveryPlaceInOrder) {
    struct TCase {
        bool buildTree;
        const char* remedy;
    };
    const TCase cases[] = {
        {true, "`make build` makes it and `make install` installs it"},
        {false, "the game's installation is incomplete: installing it again puts the pak back"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.buildTree ? "a build tree" : "an installed tree");
        const TTree tree;
        if (c.buildTree) std::ofstream(tree.scratch.root / "tree" / "CMakeCache.txt") << "# a configured build\n";
        int status = -1;
        const std::string out = tree.Run(status);
        EXPECT_EQ(status, 1) << out;
        // The program knows its folder with every link resolved.
        const std::string root = fs::canonical(tree.scratch.root / "tree").string();
        const std::string told =
            "game: start-up failed: the resource pak app/native/assets/_game_bb.pak is in none of "
            "the places searched, in order: " +
            root + "/bin/app/native/assets/_game_bb.pak, " + root +
            "/share/cobblebrooks/app/native/assets/_game_bb.pak; " + c.remedy + "\n";
        EXPECT_NE(out.find(told), std::string::npos) << out;
        EXPECT_EQ(out.find(told), out.rfind(told)) << "told once: " << out;
        if (!c.buildTree) {
            EXPECT_EQ(out.find("`make "), std::string::npos) << "nothing to build: " << out;
        }
    }
}

}  // namespace
