#include "platform/GamePaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "platform/Settings.h"

namespace platform {
namespace {

constexpr std::string_view kGameSaveFolder = "data/";

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder;
}

std::string FindProgramDirectory() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    const std::string_view exe(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(exe.substr(0, slash + 1));
}

}  // namespace

const std::string& ProgramDirectory() {
    static const std::string folder = FindProgramDirectory();
    return folder;
}

std::string SaveDirectory() { return WithSlash(CurrentSettings().saveDir); }

std::string DefaultSaveDirectory(const char* xdgDataHome, const char* home) {
    // The XDG rule: a relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return WithSlash(xdgDataHome) + "cobblebrooks/data/";
    if (home != nullptr && home[0] != '\0') return WithSlash(home) + ".local/share/cobblebrooks/data/";
    return std::string(kGameSaveFolder);
}

std::vector<std::string> ResourcePlaces(std::string_view programDirectory, std::string_view path) {
    if (path.starts_with('/')) return {std::string(path)};
    const std::string beside = WithSlash(std::string(programDirectory));
    // A program whose folder is unknown reads from the working directory, as before any install.
    if (beside.empty()) return {std::string(path)};
    const std::filesystem::path installed =
        (std::filesystem::path(beside) / std::string(kInstalledDataFolder)).lexically_normal();
    return {beside + std::string(path), WithSlash(installed.string()) + std::string(path)};
}

bool FindResource(std::string_view path, std::string& found) {
    for (const std::string& place : ResourcePlaces(ProgramDirectory(), path)) {
        struct stat info {};
        // Only a place that plainly holds nothing is passed over: one that cannot be looked at
        // (no permission, say) is taken, so that its open tells the player why.
        if (::stat(place.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR)) {
            found = place;
            return true;
        }
    }
    found.clear();
    return false;
}

bool RunsFromBuildTree(std::string_view programDirectory) {
    std::error_code ignored;
    // The game's program lies at the top of its build tree, the test programs in folders below.
    std::filesystem::path folder = std::filesystem::path(programDirectory).lexically_normal();
    while (!folder.empty()) {
        if (std::filesystem::is_regular_file(folder / "CMakeCache.txt", ignored)) return true;
        std::filesystem::path parent = folder.parent_path();
        if (parent == folder) break;
        folder = std::move(parent);
    }
    return false;
}

std::string ResolveResourcePath(std::string_view path) {
    std::string found;
    if (FindResource(path, found)) return found;
    return ResourcePlaces(ProgramDirectory(), path).front();
}

std::string ResolveSavePath(std::string_view path) {
    if (!path.starts_with(kGameSaveFolder)) return std::string(path);
    return SaveDirectory() + std::string(path.substr(kGameSaveFolder.size()));
}

}  // namespace platform
