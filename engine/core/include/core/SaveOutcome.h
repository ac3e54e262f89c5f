// What a save of a file gave, as a type the game reads: the notice a player sees is picked from
// the outcome, never from the words of the message (which are for stderr and change with the
// system's language). Every writer of a save file (the player data, the record file, the news
// cache) fills one where the failure happens, from the errno of the call that failed.
#pragma once

#include <string>

enum class ESaveOutcome : int {
    kSaved = 0,   // the file is on the disk
    kDiskFull,    // no room left: ENOSPC, EDQUOT
    kDenied,      // the folder or the file may not be written: EACCES, EPERM, EROFS; a file where the folder must be
    kFailed,      // any other failure: an I/O error, no memory, a disk that kept less than it took...
    kUnreadable,  // the file found at start could not be read, so nothing is written over it
    // The save never reached the storage: what it is to hold could not be made.
    kNoMemory,  // no memory for its bytes
    kTooLarge,  // its bytes do not fit the room the file gives them
};

// A save's outcome and, when it failed, why: the step and the system's reason, as told on stderr.
struct TSaveError {
    ESaveOutcome outcome = ESaveOutcome::kSaved;
    std::string why;

    bool IsSaved() const { return outcome == ESaveOutcome::kSaved; }
};

// The outcome the errno of a failed call stands for; 0 (a call that gave no reason) is kFailed.
[[nodiscard]] ESaveOutcome SaveOutcomeOfErrno(int error);
// A failure of that outcome, or of the outcome of errno `error`, with why. An outcome of kSaved
// is taken as kFailed: a failure always says it failed.
[[nodiscard]] TSaveError SaveFailure(ESaveOutcome outcome, std::string why);
[[nodiscard]] TSaveError SaveFailureOfErrno(int error, std::string why);
