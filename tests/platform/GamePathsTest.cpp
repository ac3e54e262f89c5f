// Where the game's relative pak and save paths land on this machine.
#include "platform/GamePaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PlatformFixture.h"
#include "testsupport/ScratchDir.h"

// The program is linked with -Wl,--wrap=flock: every flock of the claim (and of the tests) passes
// through here, and fails with the errno a test sets, as a kernel out of lock memory would refuse
// a lock (ENOLCK), which no test can bring about for real.
namespace {
int g_flockFailsWith = 0;
}  // namespace
extern "C" int __real_flock(int fd, int operation);
extern "C" int __wrap_flock(int fd, int operation) {
    if (g_flockFailsWith != 0) {
        errno = g_flockFailsWith;
        return -1;
    }
    return __real_flock(fd, operation);
}

namespace {

struct TDefaultCase {
    const char* xdg;
    const char* home;
    const char* expected;
    const char* why;
};

TEST(GamePaths, DefaultSaveFolderFollowsTheXdgRule) {
    const TDefaultCase cases[] = {
        {"/srv/share", "/home/ann", "/srv/share/cobblebrooks/data/", "XDG_DATA_HOME wins"},
        {"/srv/share/", "/home/ann", "/srv/share/cobblebrooks/data/", "no doubled slash"},
        {"share", "/home/ann", "/home/ann/.local/share/cobblebrooks/data/", "a relative XDG value is ignored"},
        {"", "/home/ann", "/home/ann/.local/share/cobblebrooks/data/", "an empty XDG value is ignored"},
        {nullptr, "/home/ann/", "/home/ann/.local/share/cobblebrooks/data/", "HOME with its slash"},
        {nullptr, "", "data/", "no home: the working directory"},
        {nullptr, nullptr, "data/", "nothing set"},
    };
    for (const TDefaultCase& c : cases) EXPECT_EQ(platform::DefaultSaveDirectory(c.xdg, c.home), c.expected) << c.why;
}

class GamePathsTest : public PlatformTest {
protected:
    void UseSaveDir(const std::string& dir) {
        platform::TPlatformSettings s = Headless();
        s.saveDir = dir;
        platform::UseSettings(s);
    }
};

TEST_F(GamePathsTest, SaveFolderPathsMoveIntoTheSettingsFolder) {
    UseSaveDir("/tmp/cobble-saves");
    EXPECT_EQ(platform::SaveDirectory(), "/tmp/cobble-saves/");
    EXPECT_EQ(platform::ResolveSavePath("data/"), "/tmp/cobble-saves/");
    EXPECT_EQ(platform::ResolveSavePath("data/global.opt"), "/tmp/cobble-saves/global.opt");
    EXPECT_EQ(platform::ResolveSavePath("data/saveresume.dat"), "/tmp/cobble-saves/saveresume.dat");
    // Only the game's save folder moves: other paths, and "data" elsewhere in a path, stay.
    EXPECT_EQ(platform::ResolveSavePath("database/x"), "database/x");
    EXPECT_EQ(platform::ResolveSavePath("/var/data/x"), "/var/data/x");
    EXPECT_EQ(platform::ResolveSavePath("i_vga\\data/x"), "i_vga\\data/x");
}

TEST_F(GamePathsTest, ResourcePathsLieBesideTheProgram) {
    // The test program is built into tests/platform/ of the build tree.
    const std::filesystem::path expected =
        std::filesystem::canonical(std::filesystem::path(COBBLE_BINARY_DIR) / "tests" / "platform");
    const std::string& folder = platform::ProgramDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(std::filesystem::canonical(folder), expected);
    EXPECT_EQ(platform::ResolveResourcePath("app/native/assets/_game_bb.pak"),
              folder + "app/native/assets/_game_bb.pak");
    EXPECT_EQ(platform::ResolveResourcePath("/opt/game.pak"), "/opt/game.pak");
}

// A relative resource path is looked for beside the program, then in the data folder an install
// puts beside its bin/ (../share/cobblebrooks/ from it, written without the ".."); an absolute
// one is its own place; a program whose folder is unknown reads from the working directory.
TEST(GamePaths, ResourcePlacesAreBesideTheProgramThenTheInstalledDataFolder) {
    struct TCase {
        const char* programFolder;
        const char* path;
        std::vector<std::string> places;
    };
    const TCase cases[] = {
        {"/usr/local/bin/", "app/native/assets/_game_bb.pak",
         {"/usr/local/bin/app/native/assets/_game_bb.pak",
          "/usr/local/share/cobblebrooks/app/native/assets/_game_bb.pak"}},
        {"/tmp/stage/usr/bin", "app/native/icon.png",
         {"/tmp/stage/usr/bin/app/native/icon.png", "/tmp/stage/usr/share/cobblebrooks/app/native/icon.png"}},
        {"/home/ann/cobblebrooks/build/release/", "app/native/icon.png",
         {"/home/ann/cobblebrooks/build/release/app/native/icon.png",
          "/home/ann/cobblebrooks/build/share/cobblebrooks/app/native/icon.png"}},
        {"/", "x.pak", {"/x.pak", "/share/cobblebrooks/x.pak"}},
        {"/usr/bin/", "/opt/game.pak", {"/opt/game.pak"}},
        {"", "app/native/icon.png", {"app/native/icon.png"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(platform::ResourcePlaces(c.programFolder, c.path), c.places) << c.programFolder << " " << c.path;
}

// A resource is found in the first of its places that holds it; a place that plainly holds nothing
// (no such file, or a file where a folder is meant) is passed over, while one that cannot be looked
// at is taken, so that its open tells why. With none found, a resource path is its first place.
TEST_F(GamePathsTest, AResourceIsFoundInTheFirstPlaceThatHoldsIt) {
    const std::filesystem::path beside = platform::ProgramDirectory();
    // The installed data folder as seen from this program's folder: ../share/cobblebrooks/.
    const std::filesystem::path installed =
        (beside.parent_path().parent_path() / "share" / "cobblebrooks").lexically_normal();
    const std::string top = "cobble_find_" + std::to_string(::getpid());
    const std::string tooLong(300, 'n');  // longer than a file name may be: the place cannot be looked at
    const auto put = [](const std::filesystem::path& file) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    };
    struct TCase {
        const char* why;
        std::string path;
        std::vector<std::filesystem::path> made;  // files made for the case
        std::string found;                        // empty: none found
        std::string resolved;
    };
    const std::string b = beside.string(), i = installed.string() + "/";
    const TCase cases[] = {
        {"beside the program only", top + "/a.pak", {beside / top / "a.pak"}, b + top + "/a.pak", b + top + "/a.pak"},
        {"installed only", top + "/b.pak", {installed / top / "b.pak"}, i + top + "/b.pak", i + top + "/b.pak"},
        {"in both: beside wins", top + "/c.pak", {beside / top / "c.pak", installed / top / "c.pak"},
         b + top + "/c.pak", b + top + "/c.pak"},
        {"nowhere", top + "/d.pak", {}, "", b + top + "/d.pak"},
        {"a file where a folder is meant beside", top + "/e/x.pak", {beside / top / "e", installed / top / "e" / "x.pak"},
         i + top + "/e/x.pak", i + top + "/e/x.pak"},
        {"a place that cannot be looked at", top + "/" + tooLong + "/x.pak", {beside / top / "f.pak"},
         b + top + "/" + tooLong + "/x.pak", b + top + "/" + tooLong + "/x.pak"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(beside / top);
        std::filesystem::remove_all(installed / top);
        for (const std::filesystem::path& file : c.made) put(file);
        std::string found = "left from before";
        errno = ENOENT;  // a look that succeeds leaves errno as it was
        EXPECT_EQ(platform::FindResource(c.path, found), !c.found.empty());
        EXPECT_EQ(found, c.found);
        errno = ENOENT;
        EXPECT_EQ(platform::ResolveResourcePath(c.path), c.resolved);
    }
    std::filesystem::remove_all(beside / top);
    std::filesystem::remove_all(installed / top);
    std::error_code ignored;
    std::filesystem::remove(installed, ignored);  // only when nothing else is in it
    std::filesystem::remove(installed.parent_path(), ignored);
}

// A program runs from a build tree when its folder, or one above it, holds a CMakeCache.txt file:
// trees laid out by hand under the temporary folder, which lies in no build tree.
TEST(GamePaths, AProgramRunsFromABuildTreeWhenAFolderAboveItHoldsCMakesCache) {
    const CScratchDir scratch;
    const std::filesystem::path root = scratch.root;
    const auto put = [](const std::filesystem::path& file) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "CMAKE_PROJECT_NAME:STATIC=x\n";
    };
    put(root / "build/release/CMakeCache.txt");
    std::filesystem::create_directories(root / "build/release/tests/platform");
    std::filesystem::create_directories(root / "usr/games");
    std::filesystem::create_directories(root / "odd/CMakeCache.txt");  // a folder of that name
    std::filesystem::create_directories(root / "odd/bin");
    struct TCase {
        std::string folder;
        bool buildTree;
        const char* why;
    };
    const std::string r = root.string();
    const TCase cases[] = {
        {r + "/build/release/", true, "the game's program at the top of its build tree"},
        {r + "/build/release", true, "the same without the final slash"},
        {r + "/build/release/tests/platform/", true, "a test program in a folder below the top"},
        {r + "/build/release/tests/../tests/platform/", true, "a path with a dot-dot in it"},
        {r + "/build/", false, "above the build tree: the cache is not looked for below"},
        {r + "/usr/games/", false, "an installed program: no cache on its way up"},
        {r + "/odd/bin/", false, "a folder named CMakeCache.txt is no cache"},
        {r + "/missing/bin/", false, "a folder that is not there"},
        {"", false, "a program whose folder is unknown"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(platform::RunsFromBuildTree(c.folder), c.buildTree) << c.folder;
    }
}

// Whether another open file of `folder` can take the lock the claim uses: the test's own look,
// through a descriptor of its own, as a second copy of the game would take it.
bool LockableElsewhere(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return locked;
}

// One running game per save folder: the claim makes a missing folder and nothing in it, keeps a
// second holder off while it is held (and says the folder is in use when someone else holds it),
// and ends with its holder, even one killed.
TEST_F(GamePathsTest, TheSaveFolderIsHeldByOneProcessAndFreedWhenItEnds) {
    const CScratchDir scratch;  // under TMPDIR, as every test's files
    const std::string root = scratch.root.string();
    const std::string folder = root + "/deep/saves/";
    UseSaveDir(root + "/deep/saves");

    const platform::TSaveFolderClaim claim = platform::ClaimSaveFolder();
    EXPECT_EQ(claim.state, platform::ESaveFolderClaim::kHeld) << claim.reason;
    EXPECT_EQ(claim.folder, folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << "a first start makes the folder";
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "and no file in it";
    EXPECT_FALSE(LockableElsewhere(folder)) << "held: a second copy cannot take it";
    EXPECT_EQ(platform::ClaimSaveFolder().state, platform::ESaveFolderClaim::kHeld) << "a second claim of the holder";
    platform::ReleaseSaveFolder();
    EXPECT_TRUE(LockableElsewhere(folder)) << "given up";

    // Someone else holds it: in use, and it stays theirs.
    {
        const int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        const platform::TSaveFolderClaim refused = platform::ClaimSaveFolder();
        EXPECT_EQ(refused.state, platform::ESaveFolderClaim::kInUse);
        EXPECT_EQ(refused.folder, folder);
        ::close(other);
        EXPECT_EQ(platform::ClaimSaveFolder().state, platform::ESaveFolderClaim::kHeld) << "free once they are gone";
        platform::ReleaseSaveFolder();
    }

    // A holder killed outright leaves no claim behind.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool held = platform::ClaimSaveFolder().state == platform::ESaveFolderClaim::kHeld;
        const char answer = held ? 'y' : 'n';
        (void)::write(ready[1], &answer, 1);
        for (;;) ::pause();
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_EQ(platform::ClaimSaveFolder().state, platform::ESaveFolderClaim::kInUse) << "the child holds it";
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(platform::ClaimSaveFolder().state, platform::ESaveFolderClaim::kHeld) << "the killed holder's claim went";
    platform::ReleaseSaveFolder();

    // A folder that cannot be made or opened: the run goes on unguarded, with the reason.
    UseSaveDir(root + "/file/saves");
    { std::ofstream(root + "/file") << "x"; }
    const platform::TSaveFolderClaim unlocked = platform::ClaimSaveFolder();
    EXPECT_EQ(unlocked.state, platform::ESaveFolderClaim::kUnlocked);
    EXPECT_EQ(unlocked.reason, "Not a directory");
}

// A lock refused for a reason other than a holder leaves the run unguarded: the claim gives the
// system's reason, and the start tells it on stderr and goes on, at once.
TEST_F(GamePathsTest, ALockRefusedForAnotherReasonIsToldWithTheSystemsReason) {
    const CScratchDir scratch;
    const std::string folder = scratch.root.string() + "/saves/";
    UseSaveDir(scratch.root.string() + "/saves");
    g_flockFailsWith = ENOLCK;
    const platform::TSaveFolderClaim claim = platform::ClaimSaveFolder(1000);
    ::testing::internal::CaptureStderr();
    const bool starts = platform::ClaimSaveFolderAtStart();
    const std::string told = ::testing::internal::GetCapturedStderr();
    g_flockFailsWith = 0;
    EXPECT_EQ(claim.state, platform::ESaveFolderClaim::kUnlocked);
    EXPECT_EQ(claim.reason, "No locks available");
    EXPECT_TRUE(starts);
    EXPECT_EQ(told, "cobblebrooks: the save folder " + folder +
                        " could not be locked (No locks available); a second copy of the game on it would not be "
                        "stopped\n");
    EXPECT_TRUE(LockableElsewhere(folder)) << "nothing of the refused claim is left holding the folder";
    EXPECT_EQ(platform::ClaimSaveFolder().state, platform::ESaveFolderClaim::kHeld) << "claimed once locks work";
    platform::ReleaseSaveFolder();
}

// A game started with its standard input closed is given descriptor 0 for its claim: held, claimed
// again as held, and given up, as on any other descriptor. (In a child, whose input is closed.)
TEST_F(GamePathsTest, AClaimOnDescriptorZeroIsHeldAndGivenUpAsAnyOther) {
    const CScratchDir scratch;
    const std::string folder = scratch.root.string() + "/saves/";
    UseSaveDir(scratch.root.string() + "/saves");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(0);
        int faults = 0;
        if (platform::ClaimSaveFolder().state != platform::ESaveFolderClaim::kHeld) faults |= 1;
        struct stat held {};
        if (::fstat(0, &held) != 0 || !S_ISDIR(held.st_mode)) faults |= 2;
        if (LockableElsewhere(folder)) faults |= 4;
        if (platform::ClaimSaveFolder().state != platform::ESaveFolderClaim::kHeld) faults |= 8;
        platform::ReleaseSaveFolder();
        if (!LockableElsewhere(folder)) faults |= 16;
        ::_exit(faults);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int faults = WEXITSTATUS(status);
    EXPECT_EQ(faults & 1, 0) << "the first claim is held";
    EXPECT_EQ(faults & 2, 0) << "the claim's descriptor is 0, the folder";
    EXPECT_EQ(faults & 4, 0) << "while held, no one else can lock the folder";
    EXPECT_EQ(faults & 8, 0) << "a second claim of the holder is held";
    EXPECT_EQ(faults & 16, 0) << "given up, the folder is free";
}

// The times this thread has given its core away of its own accord (a sleep, a wait).
long ThreadVoluntarySwitches() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// A start waits for a holder that is ending: a folder let go within the wait is claimed once it is
// free (after asking again through the one descriptor), one kept past the wait is refused only when
// the wait is over, and the wait is said once on stderr. Without a wait the refusal is at once,
// saying nothing. How late an answer comes is the machine's; that it comes no earlier than due is
// the claim's.
TEST_F(GamePathsTest, AClaimWaitsForAHolderThatIsEndingAndRefusesOneThatStays) {
    using Clock = std::chrono::steady_clock;
    const auto msSince = [](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
    };
    char pattern[] = "/tmp/cobble_wait_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = std::string(pattern) + "/";
    UseSaveDir(pattern);
    struct TWaitCase {
        const char* why;
        int holdMs;  // the holder lets go after this long; -1: it stays
        int waitMs;
        platform::ESaveFolderClaim expected;
        long long dueMs;   // when the answer is due
        const char* told;  // the wait as stderr says it; null: nothing is said
    };
    const TWaitCase cases[] = {
        {"a holder that lets go within the wait", 300, 20000, platform::ESaveFolderClaim::kHeld, 300,
         "waiting up to 20 seconds for it to end\n"},
        {"a holder that stays past the wait", -1, 400, platform::ESaveFolderClaim::kInUse, 400,
         "waiting up to 0.4 seconds for it to end\n"},
        {"no wait", -1, 0, platform::ESaveFolderClaim::kInUse, 0, nullptr},
    };
    for (const TWaitCase& c : cases) {
        SCOPED_TRACE(c.why);
        const int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        std::thread holder([&] {
            if (c.holdMs < 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
            ::close(other);
        });
        const Clock::time_point start = Clock::now();
        const long switchesBefore = ThreadVoluntarySwitches();
        ::testing::internal::CaptureStderr();
        const platform::TSaveFolderClaim claim = platform::ClaimSaveFolder(c.waitMs);
        const std::string said = ::testing::internal::GetCapturedStderr();
        const long long tookMs = msSince(start);
        // The wait sleeps between its asks: a loop that spun through it would never give its core
        // away.
        if (c.dueMs > 0) {
            EXPECT_GE(ThreadVoluntarySwitches() - switchesBefore, 1) << "over " << tookMs << " ms";
        }
        holder.join();
        if (c.holdMs < 0) ::close(other);
        EXPECT_EQ(claim.state, c.expected);
        EXPECT_GE(tookMs, c.dueMs);
        if (c.told != nullptr) {
            EXPECT_EQ(said,
                      "cobblebrooks: the save folder " + folder + " is held by another copy of the game; " + c.told)
                << "said once";
        } else {
            EXPECT_EQ(said, "");
        }
        if (claim.state == platform::ESaveFolderClaim::kHeld) {
            EXPECT_FALSE(LockableElsewhere(folder)) << "the claim holds it now";
            platform::ReleaseSaveFolder();
        }
        EXPECT_TRUE(LockableElsewhere(folder)) << "nothing is left holding it";
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace
