// Where the game's relative paths lie on this machine. The game names its files as on the phone,
// relative to the application: the resource pak "app/native/assets/_game_bb.pak" and the save
// folder "data/". On the phone both lie in the application's sandbox; here the pak lies beside
// the built program (the build tree) or in the data folder of an installed tree, and the saves in
// the user's data folder, so that they survive rebuilds, `make clean` and a reinstall. The save folder comes from the settings (COBBLE_SAVE_DIR,
// see Settings.h), which tests and scripted runs point at a folder of their own.
//
// Threads: any (the program's folder is worked out once, on first use).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder of the running program, ending in '/'; empty when the system cannot tell (paths
// then stay relative to the working directory).
const std::string& ProgramDirectory();

// The folder the game's "data/" stands for: the settings' save folder, ending in '/'.
std::string SaveDirectory();

// The save folder when COBBLE_SAVE_DIR is not set, from these two environment values (either may
// be null or empty): $XDG_DATA_HOME/cobblebrooks/data/ when that is an absolute path, else
// $HOME/.local/share/cobblebrooks/data/, else "data/" in the working directory.
std::string DefaultSaveDirectory(const char* xdgDataHome, const char* home);

// One running game per save folder, as a desktop program keeps its profile folder. The claim is an
// advisory lock (flock) on the folder itself, held through a descriptor this process keeps open:
// it ends with the process however it ends, so a killed game never blocks the next start, and no
// file is made for it. Tools that write a save folder the game is not running on take none.
enum class ESaveFolderClaim {
    kHeld,      // this process holds the folder (also when it already did)
    kInUse,     // another running process holds it
    kUnlocked,  // it could not be locked (reason given); the run goes on unguarded
};
struct TSaveFolderClaim {
    ESaveFolderClaim state = ESaveFolderClaim::kUnlocked;
    std::string folder;  // SaveDirectory()
    std::string reason;  // kUnlocked: the system's reason
};

// How long a start waits for a folder another copy holds before it is refused: long enough for
// a copy that is ending (killed, its lock not yet let go, or saving at its exit) to be gone.
inline constexpr int kSaveFolderWaitMs = 5000;

// Claims SaveDirectory(), making the folder first when it is missing (a first start); nothing in
// it is opened, made or changed. While another process holds it, asks again until waitMs have
// passed (saying once on stderr that it waits) and is kInUse only then; the caller's thread
// sleeps meanwhile.
[[nodiscard]] TSaveFolderClaim ClaimSaveFolder(int waitMs = 0);
// Gives the claim up; nothing when none is held.
void ReleaseSaveFolder();

// The program's claim at start: false, told through ReportStartFailure (StartFailure.h) with the
// folder's name, when another running copy still holds it after kSaveFolderWaitMs; a folder that
// cannot be locked is told on stderr and the run goes on (true).
[[nodiscard]] bool ClaimSaveFolderAtStart();

// Whether a program in this folder runs from a CMake build tree (the folder, or one above it,
// holds the CMakeCache.txt of a configured build) rather than from an installed tree: a failure
// told to the developer of a build tree may say what to build, one told to the player of an
// installed game may not.
[[nodiscard]] bool RunsFromBuildTree(std::string_view programDirectory);

// The data folder of an installed tree, relative to the program's folder: the program lies in
// <prefix>/bin/ and its resources in <prefix>/share/cobblebrooks/.
inline constexpr std::string_view kInstalledDataFolder = "../share/cobblebrooks/";

// Where a relative resource path is looked for, in this order: beside the program (the build
// tree), then in the installed data folder (programDirectory + kInstalledDataFolder, written
// without its "..", so that a tree moved whole, or installed under a DESTDIR, still finds its
// data). An absolute path is its own one place.
std::vector<std::string> ResourcePlaces(std::string_view programDirectory, std::string_view path);

// The first of ResourcePlaces(ProgramDirectory(), path) that holds something (or that cannot be
// looked at: its open then says why); false when none does, `found` empty.
[[nodiscard]] bool FindResource(std::string_view path, std::string& found);

// A resource path as the file system finds it: the place FindResource finds, else the first
// place looked in (its open then says the file is missing).
std::string ResolveResourcePath(std::string_view path);

// The game's save folder "data/" and the paths below it moved into SaveDirectory(); any other
// path is returned unchanged.
std::string ResolveSavePath(std::string_view path);

}  // namespace platform
