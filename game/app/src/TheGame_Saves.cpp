// What the saves kept, told as the player sees it. Every save of the player data ("global.opt")
// and of the records of "saveresume.dat" gives a typed outcome; a failure is told once per
// subject (the progress, a yard, a round) and outcome, what is not on the disk stays in memory and
// is tried again at every screen change and at the exit, and "Everything is on the Disk!" is said
// only when nothing waits any more.
#include <cstdio>
#include <string>

#include "app/BasicApplicationData.h"
#include "core/QuorvanStorage.h"
#include "game/app/TheGame.h"
#include "game/progress/AchievementsManager.h"
#include "game/progress/ResumeRecord.h"

namespace {

int Index(CTheGame::ESaveSubject subject) { return static_cast<int>(subject); }

// The subjects in the order the notices name them.
constexpr CTheGame::ESaveSubject kSubjects[] = {CTheGame::ESaveSubject::kProgress, CTheGame::ESaveSubject::kYard,
                                                CTheGame::ESaveSubject::kRound};

// What stderr calls each subject.
const char* SubjectForLog(CTheGame::ESaveSubject subject) {
    switch (subject) {
        case CTheGame::ESaveSubject::kYard:
            return "the yard";
        case CTheGame::ESaveSubject::kRound:
            return "the round";
        case CTheGame::ESaveSubject::kProgress:
            break;
    }
    return "the player data";
}

}  // namespace

const char* CTheGame::SaveOutcomeText(ESaveOutcome outcome, ESaveSubject subject) {
    switch (outcome) {
        case ESaveOutcome::kDiskFull:
            return "The Disk is Full!";
        case ESaveOutcome::kDenied:
            return "Save Folder Not Writable!";
        case ESaveOutcome::kUnreadable:
            return subject == ESaveSubject::kProgress ? "Saved Progress Unreadable!" : "Yards & Rounds Unreadable!";
        case ESaveOutcome::kSaved:
        case ESaveOutcome::kFailed:
            break;
    }
    return "The Disk Failed!";
}

const char* CTheGame::NotSavedTitle(ESaveSubject subject) {
    switch (subject) {
        case ESaveSubject::kYard:
            return "Yard Not Saved!";
        case ESaveSubject::kRound:
            return "Round Not Saved!";
        case ESaveSubject::kProgress:
            break;
    }
    return "Progress Not Saved!";
}

void CTheGame::NoteSaveOutcome(ESaveSubject subject, ESaveOutcome outcome) {
    // The exit tells everything in one notice of its own, which must be the one seen.
    if (m_bExitSaving) return;
    ESaveOutcome& told = m_ToldSaveOutcome[Index(subject)];
    if (outcome == ESaveOutcome::kSaved) {
        told = ESaveOutcome::kSaved;
    } else if (told != outcome && m_pAchievementsManager != nullptr) {
        // The reason in full is on stderr already; the banner says it in a line, once per cause.
        told = outcome;
        m_pAchievementsManager->PlaceAwardedMessageToQueue(kAwardPurchaseFailed, CommonString(NotSavedTitle(subject)),
                                                           CommonString(SaveOutcomeText(outcome, subject)));
        m_bSavedNoticeOwed = true;
        if (subject == ESaveSubject::kProgress) m_bSaveFailureToldNow = true;
    }
    if (!m_bSavedNoticeOwed || !IsEverythingSaved() || m_pAchievementsManager == nullptr) return;
    m_bSavedNoticeOwed = false;
    std::fprintf(stderr, "game: the player data and every yard and round are on the disk again\n");
    m_pAchievementsManager->PlaceAwardedMessageToQueue(kAwardInfo, CommonString("Progress Saved"),
                                                       CommonString("Everything is on the Disk!"));
}

bool CTheGame::IsRecordPending(bool yard) const {
    if (m_pSaveResumeStorage == nullptr) return false;
    for (const int id : m_pSaveResumeStorage->PendingRecordIds())
        if (IsYardResumeRecordId(id) == yard) return true;
    return false;
}

bool CTheGame::IsEverythingSaved() const {
    return !m_bAppDataPending && (m_pSaveResumeStorage == nullptr || m_pSaveResumeStorage->PendingRecordIds().empty());
}

void CTheGame::NoteRecordSaves() {
    if (m_pSaveResumeStorage == nullptr) return;
    ESaveOutcome failure = m_pSaveResumeStorage->LastSaveError().outcome;
    // Records wait only after a failure: a pending record never counts as saved.
    if (failure == ESaveOutcome::kSaved) failure = ESaveOutcome::kFailed;
    NoteSaveOutcome(ESaveSubject::kYard, IsRecordPending(true) ? failure : ESaveOutcome::kSaved);
    NoteSaveOutcome(ESaveSubject::kRound, IsRecordPending(false) ? failure : ESaveOutcome::kSaved);
}

std::string CTheGame::WhatIsNotSaved() const {
    std::string what;
    for (const ESaveSubject subject : kSubjects) {
        const bool pending = subject == ESaveSubject::kProgress ? m_bAppDataPending
                                                                : IsRecordPending(subject == ESaveSubject::kYard);
        if (!pending) continue;
        const std::string why = subject == ESaveSubject::kProgress ? LastAppDataSaveError().why
                                : m_pSaveResumeStorage != nullptr ? m_pSaveResumeStorage->LastSaveError().why
                                                                  : std::string();
        what += (what.empty() ? "" : "; ") + std::string(SubjectForLog(subject)) + (why.empty() ? "" : ": " + why);
    }
    return what;
}

void CTheGame::TellPlayerDataNotSaved(const char* title) {
    if (m_pAchievementsManager != nullptr)
        m_pAchievementsManager->PlaceAwardedMessageToQueue(
            kAwardPurchaseFailed, CommonString(title),
            CommonString(SaveOutcomeText(LastAppDataSaveError().outcome, ESaveSubject::kProgress)));
}

void CTheGame::TellNotSavedAtExit() {
    if (m_pAchievementsManager == nullptr) return;
    // One banner, which the exit has the time to show: what is not on the disk in its title, the
    // cause in its line (the player data's first, the records' else).
    std::string names;
    int count = 0;
    ESaveOutcome cause = ESaveOutcome::kSaved;
    ESaveSubject causeOf = ESaveSubject::kProgress;
    for (const ESaveSubject subject : kSubjects) {
        const bool progress = subject == ESaveSubject::kProgress;
        if (progress ? !m_bAppDataPending : !IsRecordPending(subject == ESaveSubject::kYard)) continue;
        static const char* const kNames[] = {"Progress", "Yard", "Round"};
        names += (count == 0 ? "" : " & ") + std::string(kNames[Index(subject)]);
        ++count;
        if (cause != ESaveOutcome::kSaved) continue;
        cause = progress ? LastAppDataSaveError().outcome
                         : (m_pSaveResumeStorage != nullptr ? m_pSaveResumeStorage->LastSaveError().outcome
                                                            : ESaveOutcome::kFailed);
        if (cause == ESaveOutcome::kSaved) cause = ESaveOutcome::kFailed;
        causeOf = subject;
    }
    if (count == 0) return;
    // One subject: "Yard Not Saved at Exit!"; two: "Progress & Yard Not Saved!"; all three:
    // nothing the game keeps was saved.
    const std::string title = count == 3   ? std::string("Nothing Saved at Exit!")
                              : count == 2 ? names + " Not Saved!"
                                           : names + " Not Saved at Exit!";
    m_pAchievementsManager->PlaceAwardedMessageFirst(kAwardPurchaseFailed, CommonString(title.c_str()),
                                                     CommonString(SaveOutcomeText(cause, causeOf)));
}

void CTheGame::SaveResumeThenAppData() {
    m_bRecordSaveTried = false;
    (void)SaveResume();
    // Records that waited from earlier saves went with it; when no screen kept one, they go now.
    if (!m_bRecordSaveTried && m_pSaveResumeStorage != nullptr &&
        !m_pSaveResumeStorage->PendingRecordIds().empty()) {
        (void)m_pSaveResumeStorage->SavePending();
        NoteRecordSaves();
    }
    // The player's progress is saved whatever happened to the record: what both must hold (a
    // yard's trade) was kept in both when it was made, or undone.
    (void)SaveAppData();
}

void CTheGame::RetryPendingSaves() {
    if (m_pSaveResumeStorage != nullptr && !m_pSaveResumeStorage->PendingRecordIds().empty()) {
        (void)m_pSaveResumeStorage->SavePending();
        NoteRecordSaves();
    }
    if (m_bAppDataPending) (void)SaveAppData();
    TellRecordsDamage();
}

int CTheGame::SaveAppData() {
    m_bSaveFailureToldNow = false;
    const int saved = CGameBase::SaveAppData();
    if (saved == 1 && m_bAppDataPending)
        std::fprintf(stderr, "appdata: %s: saved again\n", CBasicApplicationData::FilePath(this).GetData());
    m_bAppDataPending = saved != 1;
    if (saved == 1 && !m_RecordsToDeleteAfterSave.empty() && m_pSaveResumeStorage != nullptr) {
        // The coins of the rounds that ended are on the disk now: their records may go.
        for (const int id : m_RecordsToDeleteAfterSave) m_pSaveResumeStorage->DeleteRecord(id);
        m_RecordsToDeleteAfterSave.clear();
        NoteRecordSaves();
    }
    NoteSaveOutcome(ESaveSubject::kProgress, LastAppDataSaveError().outcome);
    return saved;
}

bool CTheGame::SaveBeforeExit() {
    if (!m_bInitCompleted) return true;
    m_bExitSaving = true;
    SaveResumeThenAppData();
    m_bExitSavesMade = true;
    if (IsEverythingSaved()) return true;
    std::fprintf(stderr, "game: the exit could not save %s; what it could not save is tried once more as the game ends\n",
                 WhatIsNotSaved().c_str());
    TellNotSavedAtExit();
    return false;
}

void CTheGame::TellRecordsDamage() {
    if (m_pAchievementsManager == nullptr || m_pSaveResumeStorage == nullptr) return;
    if (!m_bToldRecordsUnreadable && m_pSaveResumeStorage->IsUnreadableThisRun()) {
        m_bToldRecordsUnreadable = true;
        m_pAchievementsManager->PlaceAwardedMessageToQueue(kAwardPurchaseFailed,
                                                           CommonString("Yards & Rounds Unreadable!"),
                                                           CommonString("Left on the Disk as They Are"));
    }
    const std::vector<TRecordDamage>& damage = m_pSaveResumeStorage->DamageFound();
    for (; m_nRecordDamageTold < damage.size(); ++m_nRecordDamageTold) {
        const TRecordDamage& found = damage[m_nRecordDamageTold];
        // What could not be read: one record by its kind, or the file's records by their number.
        std::string title;
        if (!found.record.empty())
            title = found.record.rfind("yard_", 0) == 0 ? "A Yard Was Unreadable!" : "A Round Was Unreadable!";
        else if (found.unreadable == 1)
            title = "1 Yard or Round Unreadable!";
        else if (found.unreadable > 1)
            title = std::to_string(found.unreadable) + " Yards & Rounds Unreadable!";
        else
            title = "Yards & Rounds Damaged!";
        // Where the damaged file was kept, by its name in the save folder: "Kept as " before it
        // would run past the banner's edge.
        const std::size_t slash = found.keptAs.rfind('/');
        const std::string text = found.keptAs.empty()
                                     ? std::string("Left on the Disk as It Is")
                                     : "In " + found.keptAs.substr(slash == std::string::npos ? 0 : slash + 1);
        m_pAchievementsManager->PlaceAwardedMessageToQueue(kAwardPurchaseFailed, CommonString(title.c_str()),
                                                           CommonString(text.c_str()));
    }
}
