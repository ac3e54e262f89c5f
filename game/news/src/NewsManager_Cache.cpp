// news.fed: the kept items and the date of the last merge, in the save folder.
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "app/GameBase.h"
#include "core/MemFile.h"
#include "core/SaveFolder.h"
#include "core/Serializer.h"
#include "core/TwinCheck.h"
#include "game/news/NewsManager.h"

namespace {

constexpr int kCacheVersion = 1;
constexpr unsigned kCacheBufferSize = 65536;

// The whole cache as one walk over the serializer, in the file's field order.
void Walk(SerializeHelper2& s, int* lastUpdate, int& count, NewsRecord* items, bool& sane) {
    int version = kCacheVersion;
    s.Serialize(version);
    // Another version lays its fields out otherwise: read as this one's, they would be garbage.
    if (version != kCacheVersion) {
        sane = false;
        return;
    }
    for (int i = 0; i < 3; ++i) s.Serialize(lastUpdate[i]);
    s.Serialize(count);
    // A count past the table would write past it: the file is refused before anything is read.
    if (count < 0 || count > kMaxNewsItems) {
        sane = false;
        return;
    }
    CTwinCheck ids;
    for (int n = 0; n < count; ++n) {
        NewsRecord& item = items[n];
        s.Serialize(item.id);
        // The merge keeps one item of an id; a cache holding two would show one item's pictures
        // under the other (the pictures loaded are told by id).
        if (ids.Add(std::to_string(item.id), n) == CTwinCheck::EAdd::Twin) {
            sane = false;
            return;
        }
        s.Serialize(item.pictureCount);
        if (item.pictureCount < 1 || item.pictureCount > kMaxNewsPictures) {
            sane = false;
            return;
        }
        s.Serialize(item.url);
        if (!IsNewsTextWithinBound(item.url)) {
            sane = false;
            return;
        }
        s.Serialize(item.showCount);
        s.Serialize(item.shown);
        for (int p = 0; p < item.pictureCount; ++p) {
            s.Serialize(item.pictureURL[p]);
            if (!IsNewsTextWithinBound(item.pictureURL[p])) {
                sane = false;
                return;
            }
            s.Serialize(item.localName[p]);
            s.Serialize(item.time[p]);
            s.Serialize(item.fade[p]);
            // Local names are deleted under the save folder later: only the engine's own form.
            const CommonString& name = item.localName[p];
            if (name.Length() > 0 && !IsNewsPictureName(name.GetData())) {
                sane = false;
                return;
            }
        }
    }
}

}  // namespace

bool CHollowfenNewsManager::Serialize(IFile* file, bool save) {
    if (file == nullptr) return false;
    SerializeHelper2 s{file, true, save, 0};
    bool sane = true;
    if (save) {
        std::lock_guard<std::mutex> lock(m_Lock);
        Walk(s, m_LastUpdate, m_nLocalCount, m_LocalItems, sane);
        return sane && s.Succeeded();
    }
    // Read into a scratch table and take it only when all of it is whole and within the limits.
    auto* items = new (std::nothrow) NewsRecord[kMaxNewsItems];
    if (items == nullptr) return false;
    int lastUpdate[3] = {0, 0, 0};
    int count = 0;
    Walk(s, lastUpdate, count, items, sane);
    // Bytes past the last item are none the game wrote: the file is not the cache it claims to be.
    const bool ok = sane && s.Succeeded() && file->GetCurPos() == file->GetSize();
    std::lock_guard<std::mutex> lock(m_Lock);
    if (ok) {
        for (int i = 0; i < 3; ++i) m_LastUpdate[i] = lastUpdate[i];
        for (int i = 0; i < kMaxNewsItems; ++i) {
            m_LocalItems[i] = i < count ? items[i] : NewsRecord();
            m_SeenThisRun[i] = 0;
        }
        m_nLocalCount = count;
    } else {
        m_LastUpdate[0] = m_LastUpdate[1] = m_LastUpdate[2] = 0;
        m_nLocalCount = 0;
    }
    delete[] items;
    return ok;
}

void CHollowfenNewsManager::SetAsideUnreadableCache(const CommonString& path, int error, int readTo, int size) {
    std::string reason;
    if (readTo < 0) {
        // Nothing there is the first start, before any news arrived.
        if (WhyNotRead(path.GetData(), reason, error) == ESaveRead::kMissing) return;
        m_bCacheKept = true;
        std::fprintf(stderr, "news: %s cannot be read (%s); the news start empty and nothing is saved over it\n",
                     path.GetData(), reason.c_str());
        return;
    }
    std::string kept;
    if (KeepDamagedFileAside(path.GetData(), kept, reason)) {
        std::fprintf(stderr, "news: %s was damaged near byte %d of %d; it is kept as %s and the news start empty\n",
                     path.GetData(), readTo, size, kept.c_str());
        return;
    }
    // The damaged file stays where it is, so no save may take its place.
    m_bCacheKept = true;
    std::fprintf(stderr,
                 "news: %s was damaged near byte %d of %d, and it could not be kept aside%s; the news start empty and "
                 "nothing is saved over it\n",
                 path.GetData(), readTo, size, AsideFailure(kept, reason).c_str());
}

bool CHollowfenNewsManager::SerializeData(bool save) {
    if (m_pGame == nullptr) return false;
    const CommonString path = m_pGame->GetSaveDirectory() + CommonString("news.fed");
    // A cache that could not be read nor kept aside is the one copy of it there is.
    if (save && m_bCacheKept) return false;
    CMemoryFile* file = m_pGame->CreateMemoryFileObject();
    if (file == nullptr) return false;
    bool ok;
    if (save) {
        ok = file->Create(kCacheBufferSize) && Serialize(file, true) && file->FlushDataToFile(m_pGame, path.GetData());
        if (!ok)
            std::fprintf(stderr, "news: %s: could not be saved: %s\n", path.GetData(),
                         file->FlushError().why.empty() ? "the news did not fit its buffer" : file->FlushError().why.c_str());
    } else {
        // No cache before the first news arrived: its absence is the normal first start.
        errno = 0;
        const bool opened = file->OpenOnDisk(m_pGame, path.GetData(), FileMode::Read) != 0;
        int error = errno;
        const ESaveRead found = opened ? DecodeSaved([&] { return Serialize(file, false); }) : ESaveRead::kCannotRead;
        ok = found == ESaveRead::kRead;
        // A decode that had no memory read nothing of the file: it is told as one not read.
        const bool read = opened && found != ESaveRead::kNoMemory;
        if (found == ESaveRead::kNoMemory) error = ENOMEM;
        if (!ok) {
            SetAsideUnreadableCache(path, error, read ? file->GetCurPos() : -1, read ? file->GetSize() : 0);
            std::lock_guard<std::mutex> lock(m_Lock);
            m_LastUpdate[0] = m_LastUpdate[1] = m_LastUpdate[2] = 0;
            m_nLocalCount = 0;
        }
    }
    file->Close();
    delete file;
    return ok;
}
