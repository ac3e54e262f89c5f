// The install rules of the build tree (packaging/CMakeLists.txt) run into temporary prefixes, as
// `make install` runs them (packaging/Install.cmake): the tree they leave, file by file, against
// the list a desktop expects; the desktop's files read by the desktop's own checkers; the manual
// page's sections; the installed program played headless from another folder, in place, under a
// DESTDIR and moved whole; `make uninstall`'s script leaving the prefix as it found it, the
// folders that were there before (a Debian /usr/local's, empty ones included) kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/FileBytes.h"
#include "testsupport/PngRead.h"
#include "testsupport/ProjectRelease.h"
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

// One of make's install scripts (packaging/<script>.cmake) for the prefix, below destdir when one
// is given, run from the folder `from` (make's working folder), the build tree's when none.
std::string RunInstallScript(const char* script, const fs::path& prefix, const fs::path& destdir, int& status,
                             const fs::path& from = COBBLE_BINARY_DIR) {
    return RunCommand("cd " + Quoted(from) + " && " +
                          (destdir.empty() ? std::string("env -u DESTDIR ") : "env DESTDIR=" + Quoted(destdir) + " ") +
                          "cmake -DBUILD_DIR='" COBBLE_BINARY_DIR "' -DPREFIX=" + Quoted(prefix) + " -P '" COBBLE_SOURCE_DIR
                          "/packaging/" + script + ".cmake' 2>&1",
                      &status);
}

// make install's script.
std::string Install(const fs::path& prefix, const fs::path& destdir, int& status,
                    const fs::path& from = COBBLE_BINARY_DIR) {
    return RunInstallScript("Install", prefix, destdir, status, from);
}

// make uninstall's script.
std::string Uninstall(const fs::path& prefix, const fs::path& destdir, int& status,
                      const fs::path& from = COBBLE_BINARY_DIR) {
    return RunInstallScript("Uninstall", prefix, destdir, status, from);
}

// Everything below a folder as `find` would list it, links not followed: each entry's kind, its
// permissions and a link's target, so that a folder taken away or changed shows.
std::map<std::string, std::string> TreeBelow(const fs::path& root) {
    std::map<std::string, std::string> tree;
    if (!fs::exists(fs::symlink_status(root))) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::file_status status = fs::symlink_status(entry.path());
        std::string what = fs::is_symlink(status)     ? "link -> " + fs::read_symlink(entry.path()).string()
                           : fs::is_directory(status) ? "folder"
                                                      : "file";
        char mode[8];
        std::snprintf(mode, sizeof mode, " %04o", static_cast<unsigned>(status.permissions()) & 07777u);
        // Lexically: fs::relative would name a link by the folder it points to.
        tree[entry.path().lexically_relative(root).string()] = what + (fs::is_symlink(status) ? "" : mode);
    }
    return tree;
}

// A prefix as it was before an install: its folders (made in this order), its links (name,
// target) and files of others.
struct TPrefixBefore {
    const char* name;
    std::vector<std::string> folders;
    std::vector<std::pair<std::string, std::string>> links;
    std::vector<std::string> files;
};

void MakePrefix(const fs::path& root, const TPrefixBefore& before) {
    for (const std::string& folder : before.folders) fs::create_directories(root / folder);
    for (const auto& [name, target] : before.links) fs::create_directory_symlink(target, root / name);
    for (const std::string& file : before.files) std::ofstream(root / file) << "someone else's\n";
}

// The sections of a manual page in order, each with its roff text.
std::vector<std::pair<std::string, std::string>> ManSections(const std::string& page) {
    std::vector<std::pair<std::string, std::string>> sections;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(".SH ")) {
            std::string name = line.substr(4);
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
            sections.emplace_back(name, "");
        } else if (!sections.empty()) {
            sections.back().second += line + "\n";
        }
    }
    return sections;
}

// The program headless from another working folder, as a player starts it: a few frames on the
// virtual clock, one of them dumped. Its output; its status in `status`.
std::string PlayHeadless(const fs::path& program, const fs::path& scratch, int& status) {
    const fs::path elsewhere = scratch / "elsewhere";
    fs::create_directories(elsewhere / "shots");
    std::ofstream(elsewhere / "run.script") << "100 dump intro.png\n";
    return RunToItsEnd("the installed program " + program.string() + " (120 frames)",
                       "cd " + Quoted(elsewhere) +
                           " && env -u DISPLAY COBBLE_DISPLAY=headless COBBLE_CLOCK=virtual "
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

    // The release the top CMakeLists.txt names, in the metadata and the changelog.
    const TProjectRelease release = ReadProjectRelease();
    ASSERT_EQ(release.date.size(), 10u);
    const int month = std::stoi(release.date.substr(5, 2));
    ASSERT_TRUE(month >= 1 && month <= 12) << release.date;
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const std::string monthName = kMonths[month - 1];
    std::ifstream metainfoIn(metainfo);
    const std::string metainfoText{std::istreambuf_iterator<char>(metainfoIn), std::istreambuf_iterator<char>()};
    EXPECT_NE(metainfoText.find("<release version=\"" + release.version + "\" date=\"" + release.date + "\"/>"),
              std::string::npos)
        << metainfoText;
    const std::string changelog = RunCommand("gzip -dc " + Quoted(prefix / "share/doc/cobblebrooks/changelog.gz"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(changelog.find("cobblebrooks (" + release.version + ")"), std::string::npos) << changelog;
    EXPECT_NE(changelog.find(", " + release.date.substr(8, 2) + " " + monthName.substr(0, 3) + " " + release.Year() + " "),
              std::string::npos)
        << changelog;

    // The manual page, made from the program's --help, in the section of games and dated by the
    // release: each heading of the help a section of its own, the program's exit statuses under
    // EXIT STATUS, and SEE ALSO naming only what the install holds.
    const std::string page = RunCommand("gzip -dc " + Quoted(prefix / "share/man/man6/cobblebrooks.6.gz"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(page.find(".TH COBBLEBROOKS \"6\" \"" + monthName + " " + release.Year() + "\""), std::string::npos)
        << page.substr(0, 400);
    const auto sections = ManSections(page);
    std::vector<std::string> names;
    for (const auto& section : sections) names.push_back(section.first);
    EXPECT_EQ(names, (std::vector<std::string>{"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS IN THE WINDOW",
                                               "EXIT STATUS", "ENVIRONMENT", "FILES", "SEE ALSO"}));
    std::map<std::string, std::string> body(sections.begin(), sections.end());
    EXPECT_EQ(body["OPTIONS"].find(".SS"), std::string::npos) << body["OPTIONS"];
    EXPECT_NE(body["OPTIONS"].find("\\-\\-version"), std::string::npos) << body["OPTIONS"];
    for (const char* key : {"Esc", "F11", "right button"})
        EXPECT_NE(body["KEYS IN THE WINDOW"].find(key), std::string::npos) << key;
    EXPECT_NE(body["ENVIRONMENT"].find("COBBLE_SAVE_DIR"), std::string::npos);
    // The statuses the README gives: the game's end, a failed start or display, a refused command
    // line, and a second signal's.
    std::set<std::string> statuses;
    std::istringstream exitLines(body["EXIT STATUS"]);
    for (std::string line, item; std::getline(exitLines, line);)
        if (line == ".TP" && std::getline(exitLines, item)) statuses.insert(item);
    EXPECT_EQ(statuses, (std::set<std::string>{"0", "1", "2", "128+N"})) << body["EXIT STATUS"];
    // Every path SEE ALSO names (in italics) is installed: taken from the program's folder, as
    // the Debian package's /usr, or as a file of the documentation folder.
    const std::string seeAlso = body["SEE ALSO"];
    EXPECT_EQ(seeAlso.find("README"), std::string::npos) << seeAlso;
    const std::regex italic(R"(\\fI([^\\]+)\\fR)");
    int named = 0;
    for (auto it = std::sregex_iterator(seeAlso.begin(), seeAlso.end(), italic); it != std::sregex_iterator(); ++it) {
        const std::string path = (*it)[1];
        const fs::path installed = path.starts_with("../")    ? prefix / "bin" / path
                                   : path.starts_with("/usr/") ? prefix / path.substr(5)
                                                               : prefix / "share/doc/cobblebrooks" / path;
        EXPECT_TRUE(fs::exists(installed)) << path << " as " << installed;
        ++named;
    }
    EXPECT_GE(named, 2) << seeAlso;

    // The installed program, whose folder holds no pak, finds the one in its data folder.
    ExpectItPlays(prefix / "bin/cobblebrooks", scratch.root);
    const std::string version = RunCommand(Quoted(prefix / "bin/cobblebrooks") + " --version", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(version, "cobblebrooks " COBBLE_VERSION "\n");

    // The install made the prefix itself: the uninstall takes it too.
    const std::string removed = Uninstall(prefix, {}, status);
    EXPECT_EQ(status, 0) << removed;
    EXPECT_FALSE(fs::exists(fs::symlink_status(prefix))) << removed;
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

// Debian 12's /usr/local as base-files leaves it: its empty folders and the man link.
const std::vector<std::string> kDebianUsrLocal = {"bin",  "etc", "games", "include",   "lib", "libexec",
                                                  "sbin", "share", "share/man", "src"};

std::vector<std::string> With(std::vector<std::string> folders, const std::vector<std::string>& more) {
    folders.insert(folders.end(), more.begin(), more.end());
    return folders;
}

// A staging folder for installs below DESTDIR into /usr/local, holding a prefix as it was before
// them; the tree below it is noted, to hold the uninstall's leavings to.
struct TStagedUsrLocal {
    explicit TStagedUsrLocal(const TPrefixBefore& before) {
        if (!before.folders.empty()) MakePrefix(stage / "usr/local", before);
        found = TreeBelow(scratch.root);
    }
    std::string InstallThere(int& status) const { return Install("/usr/local", stage, status); }
    std::string UninstallThere(int& status) const { return Uninstall("/usr/local", stage, status); }
    // The uninstall goes through and leaves the tree entry for entry as it was found.
    void ExpectTheUninstallLeavesItAsFound() const {
        int status = -1;
        const std::string out = UninstallThere(status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(TreeBelow(scratch.root), found) << out;
    }

    CScratchDir scratch;
    fs::path stage = scratch.root / "stage";
    std::map<std::string, std::string> found;
};

const TPrefixBefore kDebianUsrLocalBefore = {"Debian's /usr/local", kDebianUsrLocal, {{"man", "share/man"}}, {}};

// The prefix an uninstall leaves is the one the install found, entry for entry: every folder that
// was there before stays, empty or not, every one the install made goes. Each case installs into
// DESTDIR/usr/local, as a packager stages it.
TEST(Install, UninstallLeavesThePrefixAsTheInstallFoundIt) {
    const TPrefixBefore cases[] = {
        kDebianUsrLocalBefore,
        {"Debian's /usr/local with deeper empty folders",
         With(kDebianUsrLocal, {"share/applications", "share/icons/hicolor/48x48/apps", "share/icons/hicolor/256x256",
                                "share/man/man1", "share/man/man6", "share/doc", "share/metainfo",
                                "share/cobblebrooks/app"}),
         {{"man", "share/man"}},
         {}},
        {"others' files beside the game's",
         With(kDebianUsrLocal, {"share/applications", "share/doc/other", "share/icons/hicolor/16x16/apps"}),
         {{"man", "share/man"}},
         {"bin/other", "share/applications/other.desktop", "share/doc/other/copyright",
          "share/icons/hicolor/16x16/apps/other.png"}},
        {"nothing, not even the staging folder", {}, {}, {}},
    };
    for (const TPrefixBefore& before : cases) {
        SCOPED_TRACE(before.name);
        const TStagedUsrLocal staged(before);
        int status = -1;
        const std::string out = staged.InstallThere(status);
        ASSERT_EQ(status, 0) << out;
        const std::set<std::string> files = FilesBelow(staged.stage / "usr/local");
        for (const std::string& file : ExpectedFiles()) EXPECT_TRUE(files.count(file)) << file;
        staged.ExpectTheUninstallLeavesItAsFound();
    }
}

// Installed twice over itself, the tree still uninstalls to what was there before the first: the
// second install adds to the record of folders made, it does not start it again.
TEST(Install, TwoInstallsOverEachOtherUninstallToWhatWasThereBefore) {
    const TStagedUsrLocal staged(kDebianUsrLocalBefore);
    for (int round = 0; round < 2; ++round) {
        int status = -1;
        const std::string out = staged.InstallThere(status);
        ASSERT_EQ(status, 0) << out;
    }
    staged.ExpectTheUninstallLeavesItAsFound();
}

// A folder the install made that another program has put a file in since stays, with that file;
// it is still the install's own, so the uninstall after that file's going takes it.
TEST(Install, AFolderTheInstallMadeStaysWhileAnotherFileIsInItAndGoesAfter) {
    const TStagedUsrLocal staged(kDebianUsrLocalBefore);
    int status = -1;
    std::string out = staged.InstallThere(status);
    ASSERT_EQ(status, 0) << out;
    const fs::path other = staged.stage / "usr/local/share/applications/other.desktop";
    std::ofstream(other) << "[Desktop Entry]\n";

    out = staged.UninstallThere(status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(EntriesBelow(staged.stage / "usr/local/share/applications"), std::set<std::string>{"other.desktop"}) << out;
    EXPECT_FALSE(fs::exists(staged.stage / "usr/local/share/cobblebrooks")) << out;

    fs::remove(other);
    staged.ExpectTheUninstallLeavesItAsFound();
}

// A tree installed by another means than make install (here cmake --install by hand) left no
// record of the folders it made: the uninstall takes its files, keeps every folder and says why.
TEST(Install, WithoutARecordOfFoldersMadeTheUninstallTakesTheFilesAndKeepsTheFolders) {
    CScratchDir scratch;
    const fs::path prefix = scratch.root / "prefix";
    int status = -1;
    std::string out = RunCommand("env -u DESTDIR cmake --install '" COBBLE_BINARY_DIR "' --prefix " + Quoted(prefix) + " 2>&1",
                                 &status);
    ASSERT_EQ(status, 0) << out;
    std::set<std::string> folders;
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
        if (entry.is_directory()) folders.insert(fs::relative(entry.path(), prefix).string());

    out = Uninstall(prefix, {}, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(EntriesBelow(prefix), folders) << out;
    EXPECT_NE(out.find("no record of folders made by an install into " + prefix.string()), std::string::npos) << out;
}

// make install and make uninstall take a relative PREFIX and DESTDIR alike, from the folder make
// runs in; an empty PREFIX they refuse, naming it.
TEST(Install, ARelativePrefixIsTakenFromTheWorkingFolderByInstallAndUninstallAlike) {
    CScratchDir scratch;
    const fs::path caller = scratch.root / "caller";
    fs::create_directories(caller);
    struct TCase {
        const char* prefix;
        const char* destdir;
        fs::path root;  // where the files land
    } cases[] = {
        {"games/here", "", caller / "games/here"},
        {"./games/../here/", "", caller / "here"},
        {"/usr/local", "stage", caller / "stage/usr/local"},
        {"opt", "stage", caller / "stage" / caller.relative_path() / "opt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " below '" + c.destdir + "'");
        int status = -1;
        std::string out = Install(c.prefix, c.destdir, status, caller);
        ASSERT_EQ(status, 0) << out;
        EXPECT_EQ(FilesBelow(c.root), ExpectedFiles()) << out;
        out = Uninstall(c.prefix, c.destdir, status, caller);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(EntriesBelow(caller), std::set<std::string>{}) << out;
    }

    for (const char* script : {"Install", "Uninstall"}) {
        int status = -1;
        const std::string out = RunInstallScript(script, "", {}, status, caller);
        EXPECT_NE(status, 0) << script;
        EXPECT_NE(out.find("the prefix is empty"), std::string::npos) << out;
    }
}

// The members of an ar archive (a Debian package's outer layer) with the date each header holds:
// 60-byte headers of name (16), date (12), owner (6), group (6), mode (8) and size (10), each
// member padded to an even length. Empty when the bytes are no ar archive.
std::vector<std::pair<std::string, long long>> ArMemberDates(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::pair<std::string, long long>> members;
    const std::string text(bytes.begin(), bytes.end());
    if (!text.starts_with("!<arch>\n")) return members;
    for (std::size_t at = 8; at + 60 <= text.size();) {
        const std::string name = text.substr(at, 16), date = text.substr(at + 16, 12), size = text.substr(at + 48, 10);
        members.emplace_back(name.substr(0, name.find_last_not_of(' ') + 1), std::stoll(date));
        at += 60 + std::stoull(size);
        at += at % 2;
    }
    return members;
}

// The Debian package as make deb makes it, with a date given as SOURCE_DATE_EPOCH: every date in
// it (of its archive's members, and of the entries of its control and data parts) is that one, so
// nothing of the build's own time gets in, and two builds, seconds apart, are the same bytes.
TEST(DebianPackage, EveryDateInItIsSourceDateEpochsAndTwoBuildsAreTheSameBytes) {
    if (!Have("dpkg-deb") || !Have("cpack")) {
        ADD_FAILURE() << "dpkg-deb or cpack is missing: make deps installs them";
        return;
    }
    CScratchDir scratch;
    // 1700000000 seconds after 1970-01-01 00:00 UTC is 2023-11-14 22:13:20 UTC.
    const std::string epoch = "1700000000", stamp = "2023-11-14 22:13:20";
    std::vector<std::uint8_t> packages[2];
    for (int build = 0; build < 2; ++build) {
        const fs::path out = scratch.root / ("package" + std::to_string(build));
        int status = -1;
        const std::string said = RunCommand("cd '" COBBLE_BINARY_DIR "' && SOURCE_DATE_EPOCH=" + epoch +
                                                " cpack -G DEB --config CPackConfig.cmake -B " + Quoted(out) + " 2>&1",
                                            &status);
        ASSERT_EQ(status, 0) << said;
        fs::path deb;
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.path().extension() == ".deb") deb = entry.path();
        EXPECT_TRUE(deb.filename().string().starts_with("cobblebrooks_" COBBLE_VERSION "_")) << deb;
        packages[build] = ReadFileBytes(deb);
        ASSERT_FALSE(packages[build].empty()) << deb << "\n" << said;
        if (build > 0) continue;

        const auto members = ArMemberDates(packages[build]);
        std::vector<std::string> names;
        for (const auto& [name, date] : members) {
            names.push_back(name);
            EXPECT_EQ(date, std::stoll(epoch)) << name;
        }
        EXPECT_EQ(names, (std::vector<std::string>{"debian-binary", "control.tar.gz", "data.tar.gz"}));
        for (const char* part : {"--ctrl-tarfile", "--fsys-tarfile"}) {
            SCOPED_TRACE(part);
            const std::string listing = RunCommand(std::string("dpkg-deb ") + part + " " + Quoted(deb) +
                                                       " | TZ=UTC0 tar -tv --full-time",
                                                   &status);
            EXPECT_EQ(status, 0);
            std::istringstream lines(listing);
            int entries = 0;
            for (std::string line; std::getline(lines, line); ++entries)
                EXPECT_NE(line.find(" " + stamp + " "), std::string::npos) << line;
            EXPECT_GT(entries, 1) << listing;
        }
    }
    EXPECT_TRUE(packages[0] == packages[1]) << "two builds of one tree differ";
}


// The program names no folder of the clone it was built in: not in its bytes, not in the debug
// information the linker hashes into its build id (compressed: readelf opens it). A clone in
// another folder then builds the same program, and so the same package.
TEST(DebianPackage, TheProgramNamesNoFolderOfTheCloneItWasBuiltIn) {
    if (!Have("readelf")) {
        ADD_FAILURE() << "readelf is missing: make deps installs it (binutils)";
        return;
    }
    const std::string folder = COBBLE_SOURCE_DIR;
    const fs::path program = fs::path(COBBLE_BINARY_DIR) / "cobblebrooks";
    const std::vector<std::uint8_t> bytes = ReadFileBytes(program);
    ASSERT_FALSE(bytes.empty()) << program;
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), folder.begin(), folder.end()), bytes.end())
        << program << " holds " << folder;
    int status = -1;
    const std::string strings =
        RunCommand("readelf -z -p .debug_line_str -p .debug_str " + Quoted(program) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << strings;
    // Source files are named from the top of the clone.
    EXPECT_NE(strings.find("./game/program/Main.cpp"), std::string::npos) << "no source file named in " << program;
    std::istringstream lines(strings);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.find(folder), std::string::npos) << line;
}

}  // namespace
