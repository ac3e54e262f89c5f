// An item's pictures: downloaded into the save folder on one worker, decoded on another.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/GameBase.h"
#include "core/MemFile.h"
#include "game/news/NewsManager.h"
#include "platform/WebDownload.h"
#include "render/ImageLoaders.h"

namespace {

// One or more decimal digits at `text`, optionally after a '-'; the position after them, or null.
const char* SkipInt(const char* text) {
    // A lone '-' with no digit after it gives null, as does no digit at all.
    if (*text == '-') ++text;
    const char* digits = text;
    while (std::isdigit(static_cast<unsigned char>(*text))) ++text;
    return text == digits ? nullptr : text;
}

}  // namespace

// Accepts only names of the form news_<int>_<int>.jpg, which is how DownladNewsItemPics builds
// them. "news_12_0.jpg" and "news_-3_1.jpg" pass, while "news__0.jpg" and "news_12_0.jpg.bak" are
// refused.
bool IsNewsPictureName(const char* name) {
    if (name == nullptr || std::strncmp(name, "news_", 5) != 0) return false;
    const char* p = SkipInt(name + 5);
    if (p == nullptr || *p != '_') return false;
    p = SkipInt(p + 1);
    return p != nullptr && std::strcmp(p, ".jpg") == 0;
}

// True when some picture with an address has no local name yet. The scan stops at the first empty
// address, and m_Lock must be held.
bool CHollowfenNewsManager::NeedToDownloadPicsForLocked(int item) {
    if (item < 0 || item >= m_nLocalCount) return false;
    const NewsRecord& record = m_LocalItems[item];
    const int count = record.pictureCount < kMaxNewsPictures ? record.pictureCount : kMaxNewsPictures;
    for (int i = 0; i < count && record.pictureURL[i].Length() > 0; ++i)
        if (record.localName[i].Length() == 0) return true;
    return false;
}

bool CHollowfenNewsManager::NeedToDownloadPicsFor(int item) {
    std::lock_guard<std::mutex> lock(m_Lock);
    return NeedToDownloadPicsForLocked(item);
}

// The address is relative to m_BaseAddress. A failed download or an empty reply frees the buffer
// and gives false.
bool CHollowfenNewsManager::DownloadFile(const CommonString& address, const CommonString& path) {
    auto* buffer = static_cast<unsigned char*>(std::malloc(kNewsDownloadCapacity));
    if (buffer == nullptr) return false;
    int size = 0;
    const CommonString full = m_BaseAddress + address;
    if (!DownloadDataFromURL(full.GetData(), buffer, kNewsDownloadCapacity, &size) || size == 0) {
        std::free(buffer);
        return false;
    }
    // Written through a temporary file and renamed, so a picture is either whole or absent.
    CMemoryFile file;
    (void)file.Attach(buffer, size);
    (void)file.Seek(0, FileSeek::End);
    const bool ok = file.FlushDataToFile(m_pGame, path.GetData()) != 0;
    if (!ok) std::fprintf(stderr, "news: %s: could not be saved: %s\n", path.GetData(), file.FlushError().why.c_str());
    file.Close();
    return ok;
}

// Downloads an item's pictures one at a time, taking m_Lock only to read the record and to store a
// name, so each download runs unlocked. Because the table can change between pictures, the item is
// checked again on every pass.
void CHollowfenNewsManager::DownladNewsItemPics(int item) {
    for (int i = 0; i < kMaxNewsPictures; ++i) {
        CommonString address, name;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (item < 0 || item >= m_nLocalCount) return;
            const NewsRecord& record = m_LocalItems[item];
            if (i >= record.pictureCount || record.pictureURL[i].Length() == 0) return;
            // A picture already saved is skipped, so a later call resumes after the last one that
            // was stored.
            if (record.localName[i].Length() > 0) continue;
            address = record.pictureURL[i];
            CommonString idPart, indexPart;
            idPart.Format("news_%d", record.id);
            indexPart.Format("_%d.jpg", i);
            // For id 12 and picture 0 this builds "news_12_0.jpg", a name that IsNewsPictureName
            // accepts.
            name = idPart + indexPart;
        }
        if (m_pGame == nullptr || !DownloadFile(address, m_pGame->GetSaveDirectory() + name)) {
            // Any failure sets m_bConnectionError and stops the remaining pictures.
            m_bConnectionError = true;
            return;
        }
        std::lock_guard<std::mutex> lock(m_Lock);
        // The name is stored only after the file has been written, so a stored name stands for a
        // saved file.
        if (item < m_nLocalCount) m_LocalItems[item].localName[i] = name;
    }
}

void CHollowfenNewsItemDownloader::Run() {
    int item;
    {
        std::lock_guard<std::mutex> lock(m_pOwner->m_Lock);
        // The current item is read once under the lock. The download then works on that index even
        // if the current item changes.
        item = m_pOwner->m_nCurrentItem;
    }
    m_pOwner->DownladNewsItemPics(item);
    if (m_pOwner->m_bFreezeRequest) m_pOwner->FreeAllMemFromWorker();
    m_pOwner->m_bItemDownloadRunning = false;
}

// Returns at once when m_nLoadedPicturesId already equals the current record's id. The count is
// capped by both the record and m_Pictures.count. Names and bitmap pointers are copied under
// m_Lock and the decoding runs without it.
void CHollowfenNewsManager::LoadLoacalPicturesForCurrentItem() {
    int id = 0;
    int count = 0;
    CommonString names[kMaxNewsPictures];
    IDibBitmap* bitmaps[kMaxNewsPictures] = {};
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_nCurrentItem < 0 || m_nCurrentItem >= m_nLocalCount) return;
        const NewsRecord& record = m_LocalItems[m_nCurrentItem];
        if (m_nLoadedPicturesId == record.id) return;
        id = record.id;
        count = record.pictureCount < kMaxNewsPictures ? record.pictureCount : kMaxNewsPictures;
        if (count > m_Pictures.count) count = m_Pictures.count;
        for (int i = 0; i < count; ++i) {
            names[i] = record.localName[i];
            bitmaps[i] = m_Pictures[i];
        }
    }
    // The bitmaps were made by the main thread for this run and nobody else touches them until
    // the loaded id says they are done. The decode creates no texture and reads no game switch.
    for (int i = 0; i < count; ++i) {
        // A missing name stops the loading, and the loaded id stays unchanged.
        if (names[i].Length() == 0 || m_pGame == nullptr) return;
        CMemoryFile file;
        const CommonString path = m_pGame->GetSaveDirectory() + names[i];
        // A picture gone from the cache is told below, once, with what follows from it; any
        // other failure with its reason.
        errno = 0;
        // errno is cleared first so that a failure which does not set it reads as zero.
        if (!file.OpenOnDisk(m_pGame, path.GetData(), FileMode::Read)) {
            // errno is saved right after the open, before later calls can change it. Zero and
            // ENOENT get the plain wording.
            const int error = errno;
            const std::string why = error == 0 || error == ENOENT
                                        ? std::string("cannot be read")
                                        : std::string("cannot be read (") + std::strerror(error) + ")";
            NotePictureUnreadable(id, i, path, why.c_str());
            return;
        }
        const bool decoded = ImageLoad_JPG_FromStream(m_pGame, &file, bitmaps[i], path.GetDataConst()) != nullptr;
        file.Close();
        if (!decoded) {
            NotePictureUnreadable(id, i, path, "is not a whole picture");
            return;
        }
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    // The loaded id is set only when every slot of m_Pictures was decoded.
    if (count == m_Pictures.count) m_nLoadedPicturesId = id;
}

// Clears the picture's local name on every kept record with this id and marks it unreadable. With
// the name cleared, NeedToDownloadPicsFor reports true for that item again.
void CHollowfenNewsManager::NotePictureUnreadable(int id, int picture, const CommonString& path, const char* why) {
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (int k = 0; k < m_nLocalCount; ++k) {
            NewsRecord& record = m_LocalItems[k];
            if (record.id != id) continue;
            record.localName[picture] = CommonString();
            record.picturesUnreadable = true;
        }
    }
    std::fprintf(stderr, "news: item %d: the picture %s %s; the item is shown without its pictures\n", id,
                 path.GetDataConst(), why);
}

void CHollowfenNewsItemLoader::Run() {
    m_pOwner->LoadLoacalPicturesForCurrentItem();
    // A freeze requested while decoding frees the memory from this worker before the running flag
    // is cleared.
    if (m_pOwner->m_bFreezeRequest) m_pOwner->FreeAllMemFromWorker();
    m_pOwner->m_bItemLoadRunning = false;
}
