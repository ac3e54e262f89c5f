#include "core/SaveFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "core/File.h"

namespace {

// fsync through a descriptor of its own: the writer's stream is closed by now, and the kernel
// flushes the file's pages whichever descriptor asks. O_DIRECTORY for the folder.
bool SyncPath(const char* path, bool folder) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) return false;
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    errno = error;
    return rc == 0;
}

// More kept copies than this and the folder is left alone: nothing more is moved.
constexpr int kMaxDamagedCopies = 999;

// The first name "<path>.damaged.N", N from `from` up, that no file, folder or link holds (even a
// dangling link: no kept copy is ever replaced). False with the reason when there is none or the
// folder cannot be looked into; `name` is then empty.
bool FreeAsideName(const char* path, int& from, std::string& name, std::string& reason) {
    for (; from <= kMaxDamagedCopies; ++from) {
        name = std::string(path) + ".damaged." + std::to_string(from);
        std::error_code error;
        const std::filesystem::file_status taken = std::filesystem::symlink_status(name, error);
        if (taken.type() == std::filesystem::file_type::not_found) return true;
        if (error) {
            reason = "the folder cannot be looked into (" + error.message() + ")";
            name.clear();
            return false;
        }
    }
    name.clear();
    reason = "no free name was found";
    return false;
}

}  // namespace

TSaveError CreateFolderFor(const char* path) {
    if (path == nullptr) return {};
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return {};
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (!error) return {};
    // The folder's own reason: the open that would follow only says that the file is missing.
    const int code = error.category() == std::generic_category() || error.category() == std::system_category()
                         ? error.value()
                         : 0;
    const std::string why = "the folder " + parent.string() + " could not be made (" + error.message() + ")";
    // A file standing where the folder (or one above it) must be keeps the save folder from being
    // written, as a folder that may not be written does: the player has to clear the way.
    if (code == EEXIST || code == ENOTDIR) return SaveFailure(ESaveOutcome::kDenied, why);
    return SaveFailureOfErrno(code, why);
}

bool FlushFileToDisk(const char* path, TSaveError& error) {
    if (path == nullptr) {
        error = SaveFailure(ESaveOutcome::kFailed, "no file name");
        return false;
    }
    if (SyncPath(path, false)) return true;
    const int code = errno;
    error = SaveFailureOfErrno(code, std::string(path) + " could not be flushed to the disk (" + std::strerror(code) + ")");
    return false;
}

bool ReplaceFileDurably(const char* temp, const char* path, TSaveError& error, bool keepTemp) {
    if (temp == nullptr || path == nullptr) {
        error = SaveFailure(ESaveOutcome::kFailed, "no file name");
        return false;
    }
    if (!FlushFileToDisk(temp, error)) {
        if (!keepTemp) std::remove(temp);
        return false;
    }
    if (std::rename(temp, path) != 0) {
        const int code = errno;
        error = SaveFailureOfErrno(code, std::string(temp) + " could not be renamed into place (" +
                                             std::strerror(code) + ")");
        if (!keepTemp) std::remove(temp);
        return false;
    }
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (!SyncPath(folder.c_str(), true))
        std::fprintf(stderr, "save: %s: the folder could not be flushed after the rename (%s)\n", folder.c_str(),
                     std::strerror(errno));
    return true;
}

ESaveRead WhyNotRead(const char* path, std::string& reason, int failed) {
    if (path == nullptr) return ESaveRead::kMissing;
    // No memory is no fault of the file: another look would only ask for more.
    if (failed == ENOMEM) {
        reason = std::strerror(ENOMEM);
        return ESaveRead::kNoMemory;
    }
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return ESaveRead::kMissing;
    errno = 0;
    std::FILE* probe = std::fopen(path, "rb");
    if (probe == nullptr) {
        const int code = errno != 0 ? errno : EIO;
        reason = std::strerror(code);
        return code == ENOMEM ? ESaveRead::kNoMemory : ESaveRead::kCannotRead;
    }
    char block[4096];
    errno = 0;
    while (std::fread(block, 1, sizeof block, probe) == sizeof block) {}
    // A read that stopped short of the end failed, whether or not the stream kept the error.
    const int readError = std::ferror(probe) || !std::feof(probe) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(probe);
    reason = readError != 0 ? std::strerror(readError)
             : failed != 0  ? std::strerror(failed)
             : error        ? error.message()
                            : "a read error";
    return readError == ENOMEM ? ESaveRead::kNoMemory : ESaveRead::kCannotRead;
}

ESaveRead DecodedOutcome(bool decoded) {
    // A block refused on the way may have been passed over (a name read as empty): what was read
    // is not what the file holds, even when the decoder answered that it decoded.
    if (errno == ENOMEM) return ESaveRead::kNoMemory;
    return decoded ? ESaveRead::kRead : ESaveRead::kDamaged;
}

ESaveOutcome NotReadOutcome(ESaveRead found) {
    return found == ESaveRead::kNoMemory ? ESaveOutcome::kNoMemory : ESaveOutcome::kUnreadable;
}

TSaveError CheckWritten(IFile* file, IFileHost* game, const std::string& temp, long long size) {
    const std::unique_ptr<IFile> check(file);
    errno = 0;
    if (!check || !check->Open(game, temp.c_str(), FileMode::Read)) {
        const int code = errno != 0 ? errno : EIO;
        return SaveFailureOfErrno(code, temp + " could not be read back (" + std::strerror(code) + ")");
    }
    const long long found = check->GetSize();
    if (found == size) return {};
    return SaveFailure(ESaveOutcome::kFailed, temp + " holds " + std::to_string(found) + " bytes of the " +
                                                  std::to_string(size) + " written");
}

std::string ReadFailure(const char* path, int error) {
    std::error_code ignored;
    if (path != nullptr && std::filesystem::is_directory(path, ignored)) return std::strerror(EISDIR);
    return std::strerror(error != 0 ? error : EIO);
}

bool KeepDamagedFileAside(const char* path, std::string& kept, std::string& reason, ESaveOutcome* outcome) {
    if (outcome != nullptr) *outcome = ESaveOutcome::kFailed;
    if (path == nullptr) return false;
    int n = 1;
    if (!FreeAsideName(path, n, kept, reason)) return false;
    if (std::rename(path, kept.c_str()) != 0) {
        const int code = errno;
        reason = std::strerror(code);
        if (outcome != nullptr) *outcome = SaveOutcomeOfErrno(code);
        return false;
    }
    if (outcome != nullptr) *outcome = ESaveOutcome::kSaved;
    return true;
}

std::string AsideFailure(const std::string& kept, const std::string& reason) {
    return (kept.empty() ? "" : " as " + kept) + " (" + reason + ")";
}

bool KeepCopyAside(const char* path, std::span<const unsigned char> bytes, std::string& kept, std::string& reason) {
    if (path == nullptr) return false;
    for (int n = 1;; ++n) {
        if (!FreeAsideName(path, n, kept, reason)) return false;
        // O_EXCL: a name taken since it was looked at (even by a dangling link) is never written.
        const int fd = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            reason = std::strerror(errno);
            return false;
        }
        bool ok = true;
        for (std::size_t at = 0; ok && at < bytes.size();) {
            errno = 0;  // a write that moves nothing may give no reason of its own
            const ssize_t wrote = ::write(fd, bytes.data() + at, bytes.size() - at);
            if (wrote < 0 && errno == EINTR) continue;
            ok = wrote > 0;
            if (ok) at += static_cast<std::size_t>(wrote);
        }
        int error = ok ? 0 : (errno != 0 ? errno : EIO);
        if (ok && ::fsync(fd) != 0) {
            ok = false;
            error = errno;
        }
        if (::close(fd) != 0 && ok) {
            ok = false;
            error = errno;
        }
        if (!ok) {
            reason = std::strerror(error);
            ::unlink(kept.c_str());
            return false;
        }
        return true;
    }
}
