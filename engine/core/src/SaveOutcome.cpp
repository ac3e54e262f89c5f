/*
 * Turns an errno code into a save outcome and builds the error value a failed save returns;
 * SaveFailureOfErrno joins the two steps.
 */
#include "core/SaveOutcome.h"

#include <cerrno>
#include <utility>

ESaveOutcome SaveOutcomeOfErrno(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return ESaveOutcome::kDiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return ESaveOutcome::kDenied;
        case ENOMEM:  // a call that found no memory for its work: the disk is not at fault
            return ESaveOutcome::kNoMemory;
        default:
            return ESaveOutcome::kFailed;
    }
}

TSaveError SaveFailure(ESaveOutcome outcome, std::string why) {
    TSaveError error;
    // A failure built with kSaved would read as a success, so it is stored as kFailed instead.
    error.outcome = outcome == ESaveOutcome::kSaved ? ESaveOutcome::kFailed : outcome;
    error.why = std::move(why);
    return error;
}

TSaveError SaveFailureOfErrno(int error, std::string why) { return SaveFailure(SaveOutcomeOfErrno(error), std::move(why)); }
