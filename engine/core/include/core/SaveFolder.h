// Saves write beside their target and rename into place; both need the target's folder, and the
// rename only protects the player when the bytes under it are on the disk. A save file found
// unreadable or damaged is the player's only copy: these helpers tell the two apart and keep a
// damaged one under a name of its own, so that no save ever takes its place unseen.
#pragma once

#include <cerrno>
#include <new>
#include <span>
#include <string>

#include "core/SaveOutcome.h"

class IFile;
class IFileHost;

// Creates the folder of the file at `path` with its parents when they are missing, so that the
// first save into a fresh save directory is not lost. Saved when the folder is there; else the
// failure, naming the folder with the system's reason for it (a parent that may not be written,
// or a file where the folder must be, is kDenied), so that a save never blames the open that
// follows.
[[nodiscard]] TSaveError CreateFolderFor(const char* path);

// Flushes the closed file at `path` to the disk. False with the outcome and the system's reason
// in `error`.
[[nodiscard]] bool FlushFileToDisk(const char* path, TSaveError& error);

// Puts the finished, closed temporary file `temp` in the place of `path`: its bytes are flushed
// to the disk first, then it is renamed over `path`, then the folder is flushed so that the
// rename itself survives a power cut. At every moment the disk holds the old file or the new
// one, never an empty or half-written one. False (`path` untouched, and `temp` removed unless
// `keepTemp`) when the flush or the rename fails, with the outcome, the step and the system's
// reason in `error`; a folder that cannot be flushed after the rename is only told. `keepTemp` is
// for a new file that is the only whole copy left, after the old one has gone aside.
[[nodiscard]] bool ReplaceFileDurably(const char* temp, const char* path, TSaveError& error, bool keepTemp = false);

// The check of a temporary file just written and closed: saved when the disk file object `file`
// (taken and deleted here) opens `temp` and finds exactly `size` bytes in it; else the failure
// (the system's reason when it does not open; a disk that kept less than it took is kFailed).
[[nodiscard]] TSaveError CheckWritten(IFile* file, IFileHost* game, const std::string& temp, long long size);

// What a reading of a save file found: the one answer every reader of a save file (the player
// data, the record file and its temporary twin, the news cache) gives. Only bytes read whole that
// do not decode are damage, kept aside before a save takes their place; a file there but not
// readable, or one there was no memory to read or decode, is the player's and is never saved over
// in that run, and no memory is told as such.
enum class ESaveRead { kRead, kMissing, kCannotRead, kNoMemory, kDamaged };

// Asked after a save file did not open or did not read whole: kMissing when nothing is at `path`
// (a missing file, or a link to nothing); kNoMemory when the call that failed had no memory
// (`error` ENOMEM), or the look at the file finds none; else kCannotRead. `reason` then holds the
// system's reason, asked again of the path, or, when the path now reads whole (a failure that
// passed), the reason of the call that failed (`error`, its errno).
[[nodiscard]] ESaveRead WhyNotRead(const char* path, std::string& reason, int error = 0);

// Runs `decode` over bytes read whole (it answers true when they decoded): kRead, kDamaged, or
// kNoMemory when an allocation was refused during it (errno ENOMEM, as the C allocators leave it,
// or a std::bad_alloc, which stops here), whatever the decoder made of the refusal: a block
// passed over may have left a value read as empty. Part of what was read may stay behind.
template <class TDecode>
[[nodiscard]] ESaveRead DecodeSaved(TDecode&& decode);
// What a decode that answered `decoded` found, errno as it left it.
[[nodiscard]] ESaveRead DecodedOutcome(bool decoded);

// What a save refused for a file not read gives: kNoMemory for kNoMemory, else kUnreadable.
[[nodiscard]] ESaveOutcome NotReadOutcome(ESaveRead found);

// Why a read of the save file at `path` failed, in the system's words: a folder in the file's
// place says so; else the reason of the call that failed (`error`, its errno; 0 counts as EIO).
[[nodiscard]] std::string ReadFailure(const char* path, int error);

// Renames the file at `path` to `path` + ".damaged.N", N the first number from 1 up that no
// file, folder or link holds, so a kept copy is never replaced. True with the new name in
// `kept`; false (the file left where it is) with the reason in `reason` when no free name is
// found or the rename fails, and then, when `outcome` is given, what that failure means for a
// save that waits on the move.
[[nodiscard]] bool KeepDamagedFileAside(const char* path, std::string& kept, std::string& reason,
                                        ESaveOutcome* outcome = nullptr);

// The end of a message about a copy that could not be kept aside: " as <name>" when a name had
// been chosen, then the reason in brackets.
[[nodiscard]] std::string AsideFailure(const std::string& kept, const std::string& reason);

// Writes `bytes` as a new file under the first free name "<path>.damaged.N" (as above, never
// replacing anything) and flushes it to the disk: the copy of a save file as it was found, kept
// after the file itself has moved on. True with the new name in `kept`; false with the reason in
// `reason`, and nothing left behind.
[[nodiscard]] bool KeepCopyAside(const char* path, std::span<const unsigned char> bytes, std::string& kept,
                                 std::string& reason);

// Asks for nothing itself: the decode's own blocks are the only ones it may be refused.
template <class TDecode>
ESaveRead DecodeSaved(TDecode&& decode) {
    errno = 0;
    try {
        const bool decoded = decode();
        return DecodedOutcome(decoded);
    } catch (const std::bad_alloc&) {
        return ESaveRead::kNoMemory;
    }
}
