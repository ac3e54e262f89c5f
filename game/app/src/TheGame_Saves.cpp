// What the saves kept, told as the player sees it. Every save of the player data ("global.opt")
// and of the records of "saveresume.dat" gives a typed outcome; a failure is told once per
// subject (the progress, a yard, a round) and outcome, what is not on the disk stays in memory and
// is tried again at every screen change and at the exit, and "Everything is on the Disk!" is said
// only when nothing waits any more. A save that fails before it reaches the disk (no memory for
// the record, a record too large for its room) is a failed save like one the disk refused.
#include <cstdio>
#include <string>

#include "app/BasicApplicationData.h"
#include "core/QuorvanStorage.h"
#include "game/app/TheGame.h"
#include "game/news/NewsManager.h"
#include "game/progress/AchievementsManager.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/AwardManager.h"
#include "game/progress/ResumeRecord.h"

namespace {

using ESubject = CTheGame::ESaveSubject;

// What the game tells of each subject, in the order the notices name them: stderr's words, the
// exit notice's name, and the notice of a failed save.
struct TSubjectWords {
    ESubject subject;
    const char* log;
    const char* name;
    const char* notSaved;
};
constexpr TSubjectWords kSubjects[] = {
    {ESubject::kProgress, "the player data", "Progress", "Progress Not Saved!"},
    {ESubject::kYard, "the yard", "Yard", "Yard Not Saved!"},
    {ESubject::kRound, "the round", "Round", "Round Not Saved!"},
};
static_assert(std::size(kSubjects) == CTheGame::kSaveSubjects);

const TSubjectWords& WordsOf(ESubject subject) {
    for (const TSubjectWords& words : kSubjects)
        if (words.subject == subject) return words;
    return kSubjects[0];
}

int Index(ESubject subject) { return static_cast<int>(subject); }

}  // namespace

const char* CTheGame::SaveOutcomeText(ESaveOutcome outcome, ESaveSubject subject) {
    switch (outcome) {
        case ESaveOutcome::kDiskFull:
            return "The Disk is Full!";
        case ESaveOutcome::kDenied:
            return "Save Folder Not Writable!";
        case ESaveOutcome::kUnreadable:
            return subject == ESaveSubject::kProgress ? "Saved Progress Unreadable!" : "Yards & Rounds Unreadable!";
        case ESaveOutcome::kNoMemory:
            return "Out of Memory!";
        case ESaveOutcome::kTooLarge:
            return "Too Large to Save!";
        case ESaveOutcome::kSaved:
        case ESaveOutcome::kFailed:
            break;
    }
    return "The Disk Failed!";
}

const char* CTheGame::NotSavedTitle(ESaveSubject subject) { return WordsOf(subject).notSaved; }

void CTheGame::NoteSaveOutcome(ESaveSubject subject, ESaveOutcome outcome) {
    // The exit tells everything in one notice of its own, which must be the one seen.
    if (m_bExitSaving) return;
    ESaveOutcome& told = m_ToldSaveOutcome[Index(subject)];
    if (outcome == ESaveOutcome::kSaved) {
        told = ESaveOutcome::kSaved;
    } else if (told != outcome && m_pAchievementsManager != nullptr) {
        // The reason in full is on stderr already; the banner says it in a line, once per cause.
        told = outcome;
        m_pAchievementsManager->PlaceAwardedMessageToQueue(kAwardSaveFailed, CommonString(NotSavedTitle(subject)),
                                                           CommonString(SaveOutcomeText(outcome, subject)));
        m_bSavedNoticeOwed = true;
        if (subject == ESaveSubject::kProgress) m_bSaveFailureToldNow = true;
    }
    if (!m_bSavedNoticeOwed || !IsEverythingSaved() || m_pAchievementsManager == nullptr) return;
    TellEverythingSaved();
}

void CTheGame::TellEverythingSaved() {
    m_bSavedNoticeOwed = false;
    std::fprintf(stderr, "game: the player data and every yard and round are on the disk again\n");
    m_pAchievementsManager->PlaceAwardedMessageToQueue(kAwardSaved, CommonString("Progress Saved"),
                                                       CommonString("Everything is on the Disk!"));
}

TSaveError CTheGame::SubjectFailure(ESaveSubject subject) const {
    if (subject == ESaveSubject::kProgress) {
        if (!m_bAppDataPending) return {};
        const TSaveError& error = LastAppDataSaveError();
        return error.IsSaved() ? SaveFailure(ESaveOutcome::kFailed, std::string()) : error;
    }
    // A record that could not even be made is that subject's last word; else the storage's.
    const bool yard = subject == ESaveSubject::kYard;
    for (const auto& [id, error] : m_RecordsNotMade)
        if (IsYardResumeRecordId(id) == yard) return error;
    if (m_pSaveResumeStorage == nullptr) return {};
    for (const int id : m_pSaveResumeStorage->PendingRecordIds()) {
        if (IsYardResumeRecordId(id) != yard) continue;
        // Records wait only after a failure: a pending record never counts as saved.
        const TSaveError& error = m_pSaveResumeStorage->LastSaveError();
        return error.IsSaved() ? SaveFailure(ESaveOutcome::kFailed, std::string()) : error;
    }
    return {};
}

bool CTheGame::IsEverythingSaved() const {
    for (const TSubjectWords& words : kSubjects)
        if (!SubjectFailure(words.subject).IsSaved()) return false;
    return true;
}

void CTheGame::NoteRecordSaves() {
    NoteSaveOutcome(ESaveSubject::kYard, SubjectFailure(ESaveSubject::kYard).outcome);
    NoteSaveOutcome(ESaveSubject::kRound, SubjectFailure(ESaveSubject::kRound).outcome);
}

std::string CTheGame::WhatIsNotSaved() const {
    std::string what;
    for (const TSubjectWords& words : kSubjects) {
        const TSaveError failure = SubjectFailure(words.subject);
        if (failure.IsSaved()) continue;
        what += (what.empty() ? "" : "; ") + std::string(words.log) + (failure.why.empty() ? "" : ": " + failure.why);
    }
    return what;
}

void CTheGame::TellPlayerDataNotSaved(const char* title) {
    if (m_pAchievementsManager != nullptr)
        m_pAchievementsManager->PlaceAwardedMessageToQueue(
            kAwardSaveFailed, CommonString(title),
            CommonString(SaveOutcomeText(LastAppDataSaveError().outcome, ESaveSubject::kProgress)));
}

void CTheGame::TellNotSavedAtExit() {
    if (m_pAchievementsManager == nullptr) return;
    // One banner, which the exit has the time to show: what is not on the disk in its title, the
    // cause in its line (the first subject's in the notices' order).
    std::string names;
    int count = 0;
    ESaveOutcome cause = ESaveOutcome::kSaved;
    ESaveSubject causeOf = ESaveSubject::kProgress;
    for (const TSubjectWords& words : kSubjects) {
        const TSaveError failure = SubjectFailure(words.subject);
        if (failure.IsSaved()) continue;
        names += (count == 0 ? "" : " & ") + std::string(words.name);
        ++count;
        if (cause != ESaveOutcome::kSaved) continue;
        cause = failure.outcome;
        causeOf = words.subject;
    }
    if (count == 0) return;
    // One subject: "Yard Not Saved at Exit!"; two: "Progress & Yard Not Saved!"; all three:
    // nothing the game keeps was saved.
    const std::string title = count == kSaveSubjects ? std::string("Nothing Saved at Exit!")
                              : count == 2           ? names + " Not Saved!"
                                                     : names + " Not Saved at Exit!";
    // "Everything is on the Disk!" still waiting to be shown is not true any more.
    m_pAchievementsManager->DropQueuedOfType(kAwardSaved);
    m_pAchievementsManager->PlaceAwardedMessageFirst(kAwardSaveFailed, CommonString(title.c_str()),
                                                     CommonString(SaveOutcomeText(cause, causeOf)));
}

void CTheGame::SaveResumeThenAppData() {
    m_bRecordSaveTried = false;
    (void)SaveResume();
    // Records that waited from earlier saves went with it; when no screen kept one, they go now.
    if (!m_bRecordSaveTried && m_pSaveResumeStorage != nullptr &&
        !m_pSaveResumeStorage->PendingRecordIds().empty() && !SavesClosed()) {
        (void)m_pSaveResumeStorage->SavePending();
        NoteRecordSaves();
    }
    // The player's progress is saved whatever happened to the record: what both must hold (a
    // yard's trade) was kept in both when it was made, or undone.
    (void)SaveAppData();
}

void CTheGame::RetryPendingSaves() {
    if (SavesClosed()) return;
    // A record that could not be made is made again while its screen is open; once the screen is
    // gone, the disk keeps the one from before, and the subject stays unsaved until it is saved.
    int kind = 0;
    CommonString name;
    const int open = OpenRecordId(kind, name);
    if (open >= 0 && m_RecordsNotMade.count(open) != 0) (void)SR_SaveResume();
    if (m_pSaveResumeStorage != nullptr && !m_pSaveResumeStorage->PendingRecordIds().empty()) {
        (void)m_pSaveResumeStorage->SavePending();
        NoteRecordSaves();
    }
    if (m_bAppDataPending) (void)SaveAppData();
    TellRecordsDamage();
}

int CTheGame::SaveAppData() {
    m_bSaveFailureToldNow = false;
    // The exit's saves are made and the folder may be another copy's now: nothing is written.
    if (SavesClosed()) return 0;
    const int saved = MarkPaidPurchases() ? CGameBase::SaveAppData() : 0;
    if (saved == 1) FinishPaidPurchases();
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
    TellPlayerDataDamage();
    return saved;
}

bool CTheGame::SaveBeforeExit() {
    if (!m_bInitCompleted) return true;
    m_bExitSaving = true;
    SaveResumeThenAppData();
    // The news cache too: nothing of the folder is written after the exit's saves.
    if (m_pNewsManager != nullptr) m_pNewsManager->SaveAtExit();
    m_bExitSavesMade = true;
    // What the saves found of the files since the last screen change (the exit's own among them) is
    // queued now, while the exit still waits for the saves' notices: nothing is shown after them.
    TellRecordsDamage();
    if (IsEverythingSaved()) {
        // A failure was told in this run: the player's last word on the saves is that they are kept.
        if (m_bSavedNoticeOwed && m_pAchievementsManager != nullptr) TellEverythingSaved();
        return true;
    }
    std::fprintf(stderr, "game: the exit could not save %s; what it could not save is tried once more as the game ends\n",
                 WhatIsNotSaved().c_str());
    TellNotSavedAtExit();
    return false;
}

void CTheGame::RetrySavesAtEnd() {
    if (!m_bInitCompleted || !m_bExitSavesMade || IsEverythingSaved()) return;
    m_bRetryingAtEnd = true;
    RetryPendingSaves();
    m_bRetryingAtEnd = false;
    if (IsEverythingSaved()) {
        std::fprintf(stderr, "game: what the exit could not save is on the disk now\n");
        // The exit told the player it was not saved: their last word on the saves is that it is.
        if (m_pAchievementsManager != nullptr) TellEverythingSaved();
    } else {
        std::fprintf(stderr, "game: the game ends with %s not saved\n", WhatIsNotSaved().c_str());
    }
}

bool CTheGame::HasNoticesToShowAtExit() {
    // Notices are shown only while someone plays.
    if (m_pAchievementsManager == nullptr || GetCurrentProfile() == nullptr) return false;
    // The one in sight stands to its end.
    const CAwardManager* banner = GetAwardManager();
    if (banner != nullptr && banner->IsActive()) {
        m_nExitNoticeWait = 0;
        return banner->GetType() == kAwardSaveFailed || banner->GetType() == kAwardSaved ||
               m_pAchievementsManager->IsQueuedOfType(kAwardSaveFailed) ||
               m_pAchievementsManager->IsQueuedOfType(kAwardSaved);
    }
    if (!m_pAchievementsManager->IsQueuedOfType(kAwardSaveFailed) && !m_pAchievementsManager->IsQueuedOfType(kAwardSaved))
        return false;
    // A queue that shows nothing for longer than a banner's delay (a screen that never settles)
    // is not waited for.
    return ++m_nExitNoticeWait <= kExitNoticeStall;
}

void CTheGame::TellPlayerDataDamage() {
    const bool damaged = m_eAppDataFoundAtStart == kAppDataDamaged;
    const bool held = m_eAppDataFoundAtStart == kAppDataHeldValues;
    const CApplicationData* data = GetAppData();
    if (m_pAchievementsManager == nullptr || data == nullptr || (!damaged && !held)) return;
    // What could not be read (the players the damage took, or what follows them: the high scores
    // and the language), and that what was read is kept; stderr names the byte.
    if (!m_bToldAppDataDamage) {
        m_bToldAppDataDamage = true;
        std::string title = "Values Out of Range!", text = "Read as the Nearest Kept";
        const int found = data->ProfilesInLastReadFile();
        const int kept = data->m_Profiles.count;
        if (damaged && found < 0) {
            title = "Saved Progress Unreadable!";
            text = "Started Afresh";
        } else if (damaged && found > kept) {
            title = found - kept == 1 ? std::string("1 Player Was Unreadable!")
                                      : std::to_string(found - kept) + " Players Were Unreadable!";
            text = kept == 0 ? std::string("Started Afresh")
                             : std::to_string(kept) + (kept == 1 ? " Player Read Is Kept" : " Players Read Are Kept");
        } else if (damaged) {
            title = "High Scores Unreadable!";
            text = "The Players Read Are Kept";
        }
        m_pAchievementsManager->PlaceAwardedMessageToQueue(kAwardSaveFailed, CommonString(title.c_str()),
                                                           CommonString(text.c_str()));
    }
    // Where the file as it was went, once the first save has put it aside.
    const std::string& keptAs = m_pAppData != nullptr ? m_pAppData->KeptAsidePath() : std::string();
    if (!m_bToldAppDataKeptAside && !keptAs.empty()) {
        m_bToldAppDataKeptAside = true;
        m_pAchievementsManager->PlaceAwardedMessageToQueue(
            kAwardSaveFailed, CommonString(held ? "Progress As Found Kept" : "Damaged Progress Kept"),
            CommonString(KeptInWords(keptAs).c_str()));
    }
}

void CTheGame::TellRecordsDamage() {
    TellPlayerDataDamage();
    if (m_pAchievementsManager == nullptr || m_pSaveResumeStorage == nullptr) return;
    if (!m_bToldRecordsUnreadable && m_pSaveResumeStorage->IsUnreadableThisRun()) {
        m_bToldRecordsUnreadable = true;
        // No memory to read them is no fault of the file: told as what it is.
        const bool noMemory = m_pSaveResumeStorage->UnreadableThisRun() == ESaveRead::kNoMemory;
        m_pAchievementsManager->PlaceAwardedMessageToQueue(
            kAwardSaveFailed, CommonString(noMemory ? "Yards & Rounds Not Read!" : "Yards & Rounds Unreadable!"),
            CommonString(noMemory ? SaveOutcomeText(ESaveOutcome::kNoMemory, ESaveSubject::kYard)
                                  : "Left on the Disk as They Are"));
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
        m_pAchievementsManager->PlaceAwardedMessageToQueue(kAwardSaveFailed, CommonString(title.c_str()),
                                                           CommonString(KeptInWords(found.keptAs).c_str()));
    }
}

std::string CTheGame::KeptInWords(const std::string& keptAs) {
    // Where the damaged file was kept, by its name in the save folder: "Kept as " before it would
    // run past the banner's edge.
    const std::size_t slash = keptAs.rfind('/');
    return keptAs.empty() ? std::string("Left on the Disk as It Is")
                          : "In " + keptAs.substr(slash == std::string::npos ? 0 : slash + 1);
}
