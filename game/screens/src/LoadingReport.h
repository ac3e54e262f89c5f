#pragma once
// The one report of a loading step that fails, shared by the two loader screens: a failing step is
// tried again every frame until the game ends, so it is told on stderr once, with what it missed,
// and the game is asked to finish as a failed run; the shell then ends it through its normal
// shut-down, with the failure status.

#include <cstdio>
#include <string>

#include "app/GameBase.h"
#include "core/CommonString.h"
#include "platform/StartFailure.h"

// reportedStep keeps the last step told, so that its retries stay quiet. A step of the start-up's
// loader fails the start: it is told as a failed start is (platform/StartFailure.h), which a player
// with no terminal sees too.
inline void ReportFailedLoadingStep(CGameBase* game, const char* loader, int step, int total, const CommonString& what,
                                    int& reportedStep, bool failsTheStart) {
    if (reportedStep != step) {
        reportedStep = step;
        const std::string line = "game: " + std::string(loader) + ": loading step " + std::to_string(step) + " of " +
                                 std::to_string(total) +
                                 " failed: " + (what.Length() > 0 ? what.GetDataConst() : "(no detail)");
        if (failsTheStart)
            platform::ReportStartFailure(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (game == nullptr) return;
    game->SetRunFailed();
    game->SetFinished(kFinishGameEnds);
}
