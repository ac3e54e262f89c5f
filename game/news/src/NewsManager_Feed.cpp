// The feed: its download, its text and the merge into the kept items.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "app/GameBase.h"
#include "core/MemFile.h"
#include "core/Parser.h"
#include "game/news/NewsManager.h"
#include "platform/WebDownload.h"

namespace {

using Text = CommonStringRS<50>;

// Whether a non-empty entry of a list value equals the application id; `listed` tells whether
// the list had any entry at all.
bool ListNames(const Text& value, const CommonString& applicationId, bool& listed) {
    // The parts array holds kMaxNewsItems entries, the same bound that is passed to the splitter.
    Text parts[kMaxNewsItems];
    int count = 0;
    Parser::GetSubStringsArrayVar(value, kMaxNewsItems, parts, count);
    // listed is set before the match loop, so a list whose entries all fail to match still counts
    // as listed.
    listed = count > 0;
    // At most ten names are read, an eleventh and more are read past.
    for (const Text& part : std::span<const Text>(parts, static_cast<std::size_t>(count)))
        if (part.Length() > 0 && applicationId == CommonString(Parser::ExtractName(part).GetData())) return true;
    return false;
}

// Fills out[0] to out[count - 1]. Later entries keep their earlier values, so a shorter list
// leaves older times or fades in place.
void ReadIntList(const Text& value, int* out) {
    Text parts[kMaxNewsPictures];
    int count = 0;
    Parser::GetSubStringsArrayVar(value, kMaxNewsPictures, parts, count);
    for (int i = 0; i < count; ++i) out[i] = Parser::AToI(parts[i].GetData());
}

// Tells on stderr that the feed's item is left out for a text past kMaxNewsTextLength.
void TellLongText(const char* key, const CommonString& text) {
    std::fprintf(stderr,
                 "news: news.txt: an item's %s holds %d characters, more than the %d an address may have: the item is "
                 "left out\n",
                 key, text.Length(), kMaxNewsTextLength);
}

}  // namespace

// Reads a feed made of blocks that open with a "news_item" line and close with "end", each line
// between them holding a key and a value. The result counts only items that reached their "end"
// without being skipped. Returns false only for a null file, so a truncated feed still gives true
// with the items completed before the cut.
bool CHollowfenNewsManager::ParseNewsFromFile(IFile* file) {
    if (file == nullptr) return false;
    std::lock_guard<std::mutex> lock(m_Lock);
    // The count restarts at zero, so the downloaded table is rewritten from slot 0. A slot keeps
    // any field from an earlier parse that the new item does not set.
    m_nDownloadedCount = 0;
    // skip, set by a too-long text or by the only_for and not_for lists, drops the current item
    // when its "end" is read.
    NewsRecord* item = nullptr;  // the item being filled; null outside an item or past the tenth
    bool inItem = false;
    bool skip = false;
    Text line;
    while (Parser::GetNextLine(file, line)) {
        if (line.IsEqual("news_item")) {
            inItem = true;
            skip = false;
            // A feed may list more items than the table holds: those are read past and dropped.
            item = m_nDownloadedCount < kMaxNewsItems ? &m_DownloadedItems[m_nDownloadedCount] : nullptr;
            continue;
        }
        if (line.IsEqual("end")) {
            // A skipped item does not advance the count, so the next item reuses its slot. For
            // example, A (skipped) and B both fill slot 0, and only B is counted.
            if (inItem && !skip && item != nullptr) ++m_nDownloadedCount;
            inItem = false;
            skip = false;
            item = nullptr;
            continue;
        }
        // Lines outside any item, and lines of items past the table's end, are ignored.
        if (item == nullptr) continue;
        Text key, value;
        Parser::ReadPropertyFromString(line, key, value);
        // A line with no key, such as a blank one, is passed over.
        if (key.Length() == 0) continue;
        if (key.IsEqual("url")) {
            // A text past the bound never enters the slot: a later item there keeps what it had.
            const CommonString url(Parser::ExtractName(value).GetData());
            if (IsNewsTextWithinBound(url)) {
                item->url = url;
            } else {
                TellLongText("url", url);
                skip = true;
            }
        } else if (key.IsEqual("news_id")) {
            // This id is what UpdateLocalRecords matches downloaded items against kept ones by.
            item->id = Parser::AToI(value.GetData());
        } else if (key.IsEqual("pictures")) {
            Text parts[kMaxNewsPictures];
            int count = 0;
            Parser::GetSubStringsArrayVar(value, kMaxNewsPictures, parts, count);
            CommonString addresses[kMaxNewsPictures];
            bool within = true;
            // Every address is checked before any is stored, and the check stops at the first one
            // that is too long.
            for (int i = 0; i < count && within; ++i) {
                addresses[i] = Parser::ExtractName(parts[i]).GetData();
                if (!IsNewsTextWithinBound(addresses[i])) {
                    TellLongText("pictures", addresses[i]);
                    within = false;
                }
            }
            skip = skip || !within;
            // A list with a too-long address changes neither pictureCount nor any pictureURL. An
            // empty list leaves pictureCount as it was.
            if (within && count > 0) item->pictureCount = count;
            for (int i = 0; i < count && within; ++i) item->pictureURL[i] = addresses[i];
        } else if (key.IsEqual("picture_times")) {
            // The times and fades are written straight into the item, entry by entry, with no
            // length check of their own.
            ReadIntList(value, item->time);
        } else if (key.IsEqual("picture_fades")) {
            ReadIntList(value, item->fade);
        } else if (key.IsEqual("only_for")) {
            bool listed = false;
            // only_for drops the item when the list has entries and none of them is this
            // application's id. An empty list keeps it.
            if (!ListNames(value, m_ApplicationId, listed) && listed) skip = true;
        } else if (key.IsEqual("not_for")) {
            bool listed = false;
            // not_for drops the item when any entry names this application's id.
            if (ListNames(value, m_ApplicationId, listed)) skip = true;
        }
    }
    return true;
}

// The pointer and size are copied under m_Lock, and the lock is released before parsing because
// ParseNewsFromFile takes the same std::mutex itself.
bool CHollowfenNewsManager::ParseNewsFromBuffer() {
    unsigned char* buffer = nullptr;
    int size = 0;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        buffer = m_pDownloadBuffer;
        size = m_nDownloadSize;
    }
    // A size outside 0 to kNewsDownloadCapacity, or a missing buffer, is refused before anything
    // is attached.
    if (buffer == nullptr || size > kNewsDownloadCapacity || size < 0) return false;
    CMemoryFile file;
    (void)file.Attach(buffer, size);
    const bool ok = ParseNewsFromFile(&file);
    // The buffer stays the engine's.
    (void)file.Detach();
    return ok;
}

// Deletes an item's picture files, shifts the later items down one place and clears the freed last
// slot. m_Lock must already be held, as UpdateLocalRecords does.
void CHollowfenNewsManager::DeleteLocalNewsRecordLocked(int item) {
    if (item < 0 || item >= m_nLocalCount) return;
    const NewsRecord& gone = m_LocalItems[item];
    // pictureCount read from disk is clamped to the array bound before indexing localName.
    const int pictures = gone.pictureCount < kMaxNewsPictures ? gone.pictureCount : kMaxNewsPictures;
    for (int i = 0; i < pictures; ++i) {
        const CommonString& name = gone.localName[i];
        // Only files this engine made are removed: the names come from a file on the disk.
        if (name.Length() == 0 || !IsNewsPictureName(name.GetData())) continue;
        IFile* file = m_pGame ? m_pGame->CreateFileObject() : nullptr;
        if (file == nullptr) continue;
        (void)file->Delete((m_pGame->GetSaveDirectory() + name).GetData());
        delete file;
    }
    for (int i = item; i + 1 < m_nLocalCount; ++i) {
        // The seen flags move with their records so the two arrays stay aligned. For example, with
        // 4 items and item 1 removed, entries 2 and 3 move to 1 and 2, the count becomes 3 and
        // slot 3 is reset.
        CopyNews(m_LocalItems[i], m_LocalItems[i + 1]);
        m_SeenThisRun[i] = m_SeenThisRun[i + 1];
    }
    --m_nLocalCount;
    m_LocalItems[m_nLocalCount] = NewsRecord();
    m_SeenThisRun[m_nLocalCount] = 0;
}

// Merges in two passes: first it drops kept items whose id is missing from the downloaded feed,
// then it appends feed items whose id is not kept yet.
void CHollowfenNewsManager::UpdateLocalRecords() {
    std::lock_guard<std::mutex> lock(m_Lock);
    // i advances only when the item stays, because a deletion shifts the next item into slot i.
    for (int i = 0; i < m_nLocalCount;) {
        bool inFeed = false;
        for (int d = 0; d < m_nDownloadedCount && !inFeed; ++d) inFeed = m_DownloadedItems[d].id == m_LocalItems[i].id;
        if (inFeed) {
            ++i;
        } else {
            DeleteLocalNewsRecordLocked(i);
        }
    }
    for (int d = 0; d < m_nDownloadedCount; ++d) {
        const NewsRecord& fresh = m_DownloadedItems[d];
        bool kept = false;
        for (int i = 0; i < m_nLocalCount && !kept; ++i) kept = m_LocalItems[i].id == fresh.id;
        // A new item is left out when the kept table is full or when its pictureCount is above
        // kMaxNewsPictures.
        if (kept || m_nLocalCount >= kMaxNewsItems || fresh.pictureCount > kMaxNewsPictures) continue;
        NewsRecord& added = m_LocalItems[m_nLocalCount];
        CopyNews(added, fresh);
        // A newly added item starts unshown and with no local picture names, so
        // NeedToDownloadPicsFor reports that it needs its pictures.
        added.shown = 0;
        for (CommonString& name : added.localName) name = CommonString();
        m_SeenThisRun[m_nLocalCount] = 0;
        ++m_nLocalCount;
    }
    GetDateData(m_LastUpdate);
}

// The old buffer is freed and cleared before the download, so after a failure m_pDownloadBuffer is
// null and ParseNewsFromBuffer returns false. The download runs without m_Lock, and an empty reply
// counts as a failure.
bool CHollowfenNewsManager::DownladCurrentNews() {
    const CommonString address = m_BaseAddress + CommonString("news.txt");
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::free(m_pDownloadBuffer);
        m_pDownloadBuffer = nullptr;
        m_nDownloadSize = 0;
    }
    auto* buffer = static_cast<unsigned char*>(std::malloc(kNewsDownloadCapacity));
    if (buffer == nullptr) return false;
    int size = 0;
    if (!DownloadDataFromURL(address.GetData(), buffer, kNewsDownloadCapacity, &size) || size == 0) {
        std::free(buffer);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    m_pDownloadBuffer = buffer;
    m_nDownloadSize = size;
    return true;
}

// Runs the stages in order: download, parse, merge, then choose the item to show. m_bFreezeRequest
// is checked between stages, and when it is set FreeAllMemFromWorker runs and the remaining stages
// are skipped. A failed download or parse sets m_bFeedFailed.
void CHollowfenNewsManager::FeedWorkerBody() {
    if (!DownladCurrentNews()) {
        m_bFeedFailed = true;
        return;
    }
    if (m_bFreezeRequest) {
        FreeAllMemFromWorker();
        return;
    }
    if (!ParseNewsFromBuffer()) {
        m_bFeedFailed = true;
        return;
    }
    if (m_bFreezeRequest) {
        FreeAllMemFromWorker();
        return;
    }
    // m_bRecordsUpdating is true only while UpdateLocalRecords runs.
    m_bRecordsUpdating = true;
    UpdateLocalRecords();
    m_bRecordsUpdating = false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        SelectBestNewsItemToShowLocked();
    }
    if (m_bFreezeRequest) FreeAllMemFromWorker();
}

void CHollowfenNewsFeedDownloader::Run() {
    m_pOwner->FeedWorkerBody();
    // The running flag is cleared after every path through FeedWorkerBody has returned.
    m_pOwner->m_bFeedThreadRunning = false;
}
