// The install rules of the build tree (packaging/CMakeLists.txt) run into temporary prefixes, as
// `make install` runs them: the tree they leave, file by file, against the list a desktop expects;
// the desktop's files read by the desktop's own checkers; the installed program played headless
// from another folder, in place, under a DESTDIR and moved whole; `make uninstall`'s script
// leaving nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "testsupport/PngRead.h"
#include "testsupport/RunCommand.h"
#include "testsupport/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAppId = "example.cobblebrooks.Cobblebrooks";
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 96, 128, 256};

// Every file an install puts below its prefix.
std::set<std::string> ExpectedFiles() {
    const std::string id = kAppId;
    std::set<std::string> files = {
        "bin/cobblebrooks",
        "share/cobblebrooks/app/native/assets/_game_bb.pak",
        "share/cobblebrooks/app/native/icon.png",
        "share/applications/" + id + ".desktop",
        "share/metainfo/" + id + ".metainfo.xml",
        "share/man/man6/cobblebrooks.6.gz",
        "share/doc/cobblebrooks/copyright",
        "share/doc/cobblebrooks/changelog.gz",
    };
    for (const int size : kIconSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        files.insert("share/icons/hicolor/" + folder + "/apps/" + id + ".png");
    }
    return files;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The files below a folder, relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
    std::set<std::string> files;
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
    return files;
}

// Everything below a folder, folders too.
std::set<std::string> EntriesBelow(const fs::path& root) {
    std::set<std::string> entries;
    if (!fs::exists(root)) return entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        entries.insert(fs::relative(entry.path(), root).string());
    return entries;
}

// cmake --install of the build tree into the prefix, below destdir when one is given.
std::string Install(const fs::path& prefix, const fs::path& destdir, int& status) {
    return RunCommand((destdir.empty() ? std::string("env -u DESTDIR ") : "env DESTDIR=" + Quoted(destdir) + " ") +
                          "cmake --install '" COBBLE_BINARY_DIR "' --prefix " + Quoted(prefix) + " 2>&1",
                      &status);
}

// make uninstall's script for the prefix, below destdir when one is given.
std::string Uninstall(const fs::path& prefix, const fs::path& destdir, int& status) {
    return RunCommand((destdir.empty() ? std::string("env -u DESTDIR ") : "env DESTDIR=" + Quoted(destdir) + " ") +
                          "cmake -DBUILD_DIR='" COBBLE_BINARY_DIR "' -DPREFIX=" + Quoted(prefix) +
                          " -P '" COBBLE_SOURCE_DIR "/packaging/Uninstall.cmake' 2>&1",
                      &status);
}

// The program headless from another working folder, as a player starts it: a few frames on the
// virtual clock, one of them dumped. Its output; its status in `status`.
std::string PlayHeadless(const fs::path& program, const fs::path& scratch, int& status) {
    const fs::path elsewhere = scratch / "elsewhere";
    fs::create_directories(elsewhere / "shots");
    std::ofstream(elsewhere / "run.script") << "100 dump intro.png\n";
    return RunCommand("cd " + Quoted(elsewhere) +
                          " && timeout 120 env -u DISPLAY COBBLE_DISPLAY=headless COBBLE_CLOCK=virtual "
                          "COBBLE_SOUND=null COBBLE_FRAMES=120 COBBLE_SCRIPT=run.script COBBLE_DUMP_DIR=shots "
                          "COBBLE_SAVE_DIR=" +
                          Quoted(scratch / "saves") + " " + Quoted(program) + " 2>&1",
                      &status);
}

// The program played and its dump written: the intro, at the display's size, not blank.
void ExpectItPlays(const fs::path& program, const fs::path& scratch) {
    int status = -1;
    const fs::path shot = scratch / "elsewhere" / "shots" / "intro.png";
    fs::remove(shot);
    const std::string out = PlayHeadless(program, scratch, status);
    EXPECT_EQ(status, 0) << out;
    const TPngPixels intro = ReadPngFile(shot.string());
    ASSERT_TRUE(intro.ok) << shot << "\n" << out;
    EXPECT_EQ(intro.width, 768);
    EXPECT_EQ(intro.height, 1280);
    std::set<std::vector<int>> colours;
    for (int y = 0; y < intro.height; y += 16)
        for (int x = 0; x < intro.width; x += 16) colours.insert(intro.At(x, y));
    EXPECT_GT(colours.size(), 20u) << "the intro is a picture, not a blank";
}

// The value of a key of a desktop entry's main group; empty when missing.
std::string DesktopValue(const fs::path& entry, const std::string& key) {
    std::ifstream in(entry);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    return {};
}

bool Have(const char* tool) {
    int status = -1;
    RunCommand(std::string("command -v ") + tool + " >/dev/null 2>&1", &status);
    return status == 0;
}

TEST(Install, IntoATemporaryPrefixLeavesWhatADesktopExpectsAndPlaysFromThere) {
    CScratchDir scratch;
    const fs::path prefix = scratch.root / "prefix";
    int status = -1;
    const std::string out = Install(prefix, {}, status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(FilesBelow(prefix), ExpectedFiles());

    // As a package carries them: the program runs for everyone, the rest is read by everyone.
    for (const std::string& file : ExpectedFiles()) {
        struct stat info {};
        ASSERT_EQ(::stat((prefix / file).c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_mode & 07777, file == "bin/cobblebrooks" ? 0755u : 0644u) << file;
    }
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
        struct stat info {};
        if (entry.is_directory() && ::stat(entry.path().c_str(), &info) == 0) {
            EXPECT_EQ(info.st_mode & 07777, 0755u) << entry.path();
        }
    }

    // The icons: each the size its folder names, a tile with see-through corners and a solid
    // middle; the 96 pixel one is the window's own icon.
    for (const int size : kIconSizes) {
        SCOPED_TRACE(size);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const TPngPixels icon =
            ReadPngFile((prefix / "share/icons/hicolor" / folder / "apps" / (std::string(kAppId) + ".png")).string());
        ASSERT_TRUE(icon.ok);
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        EXPECT_LT(icon.At(0, 0)[3], 16) << "a see-through corner";
        EXPECT_LT(icon.At(size - 1, 0)[3], 16) << "a see-through corner";
        EXPECT_EQ(icon.At(size / 2, size / 2)[3], 255) << "a solid middle";
    }
    const TPngPixels window = ReadPngFile((prefix / "share/cobblebrooks/app/native/icon.png").string());
    const TPngPixels desktop = ReadPngFile((prefix / "share/icons/hicolor/96x96/apps" / (std::string(kAppId) + ".png")).string());
    EXPECT_TRUE(window.ok && desktop.ok && window.rgba == desktop.rgba) << "the window's icon is the desktop's at 96";

    // The menu entry starts the program on the PATH by its name, shows the installed icon and
    // names the window's class (GameWindowTest holds the window to it).
    const fs::path entry = prefix / "share/applications" / (std::string(kAppId) + ".desktop");
    EXPECT_EQ(DesktopValue(entry, "Exec"), "cobblebrooks");
    EXPECT_EQ(DesktopValue(entry, "Icon"), kAppId);
    EXPECT_EQ(DesktopValue(entry, "StartupWMClass"), "Cobblebrooks");
    EXPECT_NE(DesktopValue(entry, "Categories").find("Game;"), std::string::npos);

    // The desktop's own checkers: no error, no warning (the metadata's web addresses are not
    // fetched: this machine may have no network).
    const fs::path metainfo = prefix / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml");
    if (Have("desktop-file-validate")) {
        const std::string said = RunCommand("desktop-file-validate " + Quoted(entry) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << said;
        EXPECT_EQ(said, "");
    } else {
        ADD_FAILURE() << "desktop-file-validate is missing: make deps installs desktop-file-utils";
    }
    if (Have("appstreamcli")) {
        const std::string said = RunCommand("appstreamcli validate --no-net " + Quoted(metainfo) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << said;
        EXPECT_EQ(said.find("W: "), std::string::npos) << said;
        EXPECT_EQ(said.find("E: "), std::string::npos) << said;
    } else {
        ADD_FAILURE() << "appstreamcli is missing: make deps installs appstream";
    }

    // The manual page, made from the program's --help, in the section of games.
    const std::string page = RunCommand("gzip -dc " + Quoted(prefix / "share/man/man6/cobblebrooks.6.gz"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(page.find(".TH COBBLEBROOKS \"6\""), std::string::npos) << page.substr(0, 400);
    for (const char* words : {"\\-\\-version", "COBBLE_SAVE_DIR", "F11", "Exit status"})
        EXPECT_NE(page.find(words), std::string::npos) << words;

    // The installed program, whose folder holds no pak, finds the one in its data folder.
    ExpectItPlays(prefix / "bin/cobblebrooks", scratch.root);
    const std::string version = RunCommand(Quoted(prefix / "bin/cobblebrooks") + " --version", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(version, "cobblebrooks " COBBLE_VERSION "\n");

    const std::string removed = Uninstall(prefix, {}, status);
    EXPECT_EQ(status, 0) << removed;
    EXPECT_EQ(EntriesBelow(prefix), std::set<std::string>{}) << removed;
}

// Staged below a DESTDIR, as a packager stages it, the tree plays where it lies and again once
// moved whole elsewhere; the uninstall below the same DESTDIR takes all of it away and leaves
// what was there before.
TEST(Install, BelowADestdirPlaysWhereItLiesAndMovedWholeAndUninstallsToNothing) {
    CScratchDir scratch;
    const fs::path stage = scratch.root / "stage", prefix = "/usr";
    // Something of someone else's in the prefix: the uninstall leaves it, and its folder.
    fs::create_directories(stage / "usr/share/applications");
    std::ofstream(stage / "usr/share/applications/other.desktop") << "[Desktop Entry]\n";
    int status = -1;
    std::string out = Install(prefix, stage, status);
    ASSERT_EQ(status, 0) << out;
    std::set<std::string> expected = ExpectedFiles();
    expected.insert("share/applications/other.desktop");
    EXPECT_EQ(FilesBelow(stage / "usr"), expected);
    ExpectItPlays(stage / "usr/bin/cobblebrooks", scratch.root);

    const fs::path moved = scratch.root / "moved";
    fs::rename(stage / "usr", moved);
    ExpectItPlays(moved / "bin/cobblebrooks", scratch.root);
    fs::rename(moved, stage / "usr");

    out = Uninstall(prefix, stage, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(EntriesBelow(stage), (std::set<std::string>{"usr", "usr/share", "usr/share/applications",
                                                            "usr/share/applications/other.desktop"}))
        << out;
}

}  // namespace
