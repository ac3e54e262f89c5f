/*
 * CMemoryFile holds a whole file as one malloc'd block, with a cursor and a size, and reads and
 * writes it in memory. Open fills the block from a pak member or from a disk file read to its end,
 * then drops the disk handle. Create makes an empty block of fixed capacity, and Attach or Detach
 * hand a block in or out. FlushDataToFile writes the bytes before the cursor to a temporary file,
 * checks it, then renames it over the target. Open, Create or Attach must run before any read or
 * write, and Close frees whatever is held.
 */
#include "core/MemFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "PakSearch.h"
#include "core/FileHost.h"
#include "core/SaveFolder.h"
#include "core/ZipFile.h"

// Base defaults: no block to hand out, and never out of room.
void* IMemFile::Detach() { return nullptr; }
void* IMemFile::GetBuffer() { return nullptr; }
bool IMemFile::WriteRanOutOfRoom() const { return false; }
int IMemFile::IsMemoryFile() { return 1; }

CMemoryFile::~CMemoryFile() { Close(); }

IFile* CMemoryFile::CreateDiskFile(IFileHost* game) { return game ? game->CreateFileObject() : nullptr; }

// Runs from Close, and from OpenOnDisk once the bytes are copied, so the buffer can outlive the
// disk handle.
void CMemoryFile::ReleaseDiskFile() {
    if (diskFile != nullptr) {
        diskFile->Close();
        delete diskFile;
        diskFile = nullptr;
    }
}

// Calling it again on a closed file does nothing more, since freeing a null pointer does nothing.
int CMemoryFile::Close() {
    ReleaseDiskFile();
    std::free(buffer);
    buffer = nullptr;
    cursor = nullptr;
    size = 0;
    return 1;
}

int CMemoryFile::IsOpened() { return buffer != nullptr; }
int CMemoryFile::GetSize() { return size; }
int CMemoryFile::GetCurPos() { return buffer ? static_cast<int>(cursor - buffer) : 0; }
void* CMemoryFile::GetBuffer() { return buffer; }
// Reports a match for any value, without checking the bytes.
int CMemoryFile::CheckCRC(unsigned short) { return 1; }

int CMemoryFile::Open(IFileHost* game, const char* name, unsigned mode) {
    if (game == nullptr || name == nullptr) return 0;
    // The Exist bit is cleared here, so an existence check outside pak mode still loads the whole
    // file.
    if (!game->Paks().m_bPakMode) return OpenOnDisk(game, name, mode & ~FileMode::Exist);
    return OpenFromPaks(game, name, mode);
}

int CMemoryFile::OpenFromPaks(IFileHost* game, const char* name, unsigned mode) {
    Close();
    int entry = -1;
    CBBZipFileReader* found = FindInPaks(game, name, &entry);
    if (found == nullptr) return 0;
    // An existence check returns with no buffer, so IsOpened still reports 0 afterwards.
    if (mode & FileMode::Exist) return 1;

    // Sizes, method and where the data lies are checked before the member's claimed length is
    // allocated: a damaged directory must not cost a huge block.
    long length = 0;
    if (found->ValidateEntry(entry) != ZipResult::Ok || found->get_FileLength(entry, &length) != ZipResult::Ok)
        return 0;
    // size is an int, so a member longer than INT_MAX is refused.
    if (length < 0 || length > INT_MAX) return 0;
    // One byte at least, so an empty member still counts as an open file.
    buffer = static_cast<unsigned char*>(std::malloc(length > 0 ? static_cast<std::size_t>(length) : 1));
    if (buffer == nullptr) return 0;
    if (found->ReadFile(entry, buffer) != ZipResult::Ok) {
        Close();
        return 0;
    }
    cursor = buffer;
    size = static_cast<int>(length);
    return 1;
}

int CMemoryFile::OpenOnDisk(IFileHost* game, const char* path, unsigned mode) {
    Close();
    IFile* file = CreateDiskFile(game);
    if (file == nullptr) return 0;
    if (!file->Open(game, path, mode & ~FileMode::Exist)) {
        delete file;
        return 0;
    }
    diskFile = file;
    // Existence mode keeps the disk file open and no buffer; the next Close releases it.
    if (mode & FileMode::Exist) return 1;

    const int length = diskFile->GetSize();
    if (length < 0) {
        Close();
        return 0;
    }
    buffer = static_cast<unsigned char*>(std::malloc(length > 0 ? static_cast<std::size_t>(length) : 1));
    // A short read fails the whole open. A zero-length file skips the read and gets a one-byte
    // block with size 0.
    if (buffer == nullptr || (length > 0 && diskFile->ReadData(buffer, length) != length)) {
        Close();
        return 0;
    }
    ReleaseDiskFile();
    cursor = buffer;
    size = length;
    return 1;
}

int CMemoryFile::Create(unsigned newSize) {
    Close();
    if (newSize > static_cast<unsigned>(INT_MAX)) return 0;
    // The block is not zeroed, and size is the writing capacity: after Create(16), four WriteInt
    // calls fill it and a fifth returns -1 and sets outOfRoom.
    buffer = static_cast<unsigned char*>(std::malloc(newSize > 0 ? newSize : 1));
    outOfRoom = false;
    if (buffer == nullptr) return 0;
    cursor = buffer;
    size = static_cast<int>(newSize);
    return 1;
}

int CMemoryFile::Attach(void* data, int newSize) {
    ReleaseDiskFile();
    // The block is taken over and later released with std::free, so it must come from malloc.
    // Attaching the block already held does not free it, and a negative size counts as 0.
    if (data != buffer) std::free(buffer);
    buffer = static_cast<unsigned char*>(data);
    cursor = buffer;
    size = buffer != nullptr && newSize > 0 ? newSize : 0;
    return 1;
}

void* CMemoryFile::Detach() {
    void* block = buffer;
    // buffer is cleared before Close so the block survives; the caller now owns it and frees it
    // with std::free.
    buffer = nullptr;
    cursor = nullptr;
    size = 0;
    Close();
    return block;
}

int CMemoryFile::Seek(long offset, int mode) {
    if (buffer == nullptr) return 1;
    long long target;
    // Start is tested first, then Current, then End. End counts offset back from the end: size 100
    // with offset 10 lands on 90.
    if (mode & FileSeek::Start)
        target = offset;
    else if (mode & FileSeek::Current)
        target = static_cast<long long>(cursor - buffer) + offset;
    else if (mode & FileSeek::End)
        target = static_cast<long long>(size) - offset;
    else
        target = offset;
    // Outside the buffer the cursor stops at its nearest end: reads there move nothing.
    if (target < 0) target = 0;
    // At 50, Current with -80 gives -30, which stops at 0.
    if (target > size) target = size;
    cursor = buffer + target;
    return 1;
}

int CMemoryFile::ReadRaw(void* out, int count) {
    if (buffer == nullptr || count <= 0 || out == nullptr) return 0;
    const int left = size - static_cast<int>(cursor - buffer);
    // Copies only what is left: with 3 bytes left, a request for 8 returns 3.
    const int n = count < left ? count : left;
    if (n <= 0) return 0;
    std::memcpy(out, cursor, static_cast<std::size_t>(n));
    cursor += n;
    return n;
}

int CMemoryFile::ReadData(void* out, int count) { return ReadRaw(out, count); }

int CMemoryFile::WriteData(const void* data, int count) {
    // Failure returns -1, not 0. A count of 0 with null data succeeds and returns 0.
    if (buffer == nullptr || count < 0 || (count > 0 && data == nullptr)) return -1;
    const int left = size - static_cast<int>(cursor - buffer);
    // A write that does not fit writes nothing at all, never part of the data.
    if (count > left) {
        outOfRoom = true;
        return -1;
    }
    if (count > 0) std::memcpy(cursor, data, static_cast<std::size_t>(count));
    cursor += count;
    return count;
}

// Scalars go as their little-endian bytes, which is their memory order on every target we build.
int CMemoryFile::WriteInt(int value) { return WriteData(&value, 4); }
int CMemoryFile::WriteUInt(unsigned int value) { return WriteData(&value, 4); }
int CMemoryFile::WriteByte(unsigned char value) { return WriteData(&value, 1); }
int CMemoryFile::WriteWord(unsigned short value) { return WriteData(&value, 2); }
// A short read fills only part of the value and leaves the rest as it was; the return value is the
// byte count.
int CMemoryFile::ReadInt(int* value) { return ReadRaw(value, 4); }
int CMemoryFile::ReadUInt(unsigned int* value) { return ReadRaw(value, 4); }
int CMemoryFile::ReadByte(unsigned char* value) { return ReadRaw(value, 1); }
int CMemoryFile::ReadWord(unsigned short* value) { return ReadRaw(value, 2); }

int CMemoryFile::Delete(const char* name) {
    // Only an existence-mode open leaves a disk file to ask. Its result is ignored, and 0 is
    // always returned.
    if (diskFile != nullptr) (void)diskFile->Delete(name);
    Close();
    return 0;
}

int CMemoryFile::FlushDataToFile(IFileHost* game, const char* path) {
    // flushError keeps the reason for the latest failure and is cleared on each call.
    flushError = {};
    auto failed = [this](TSaveError error) {
        flushError = std::move(error);
        return 0;
    };
    if (buffer == nullptr || path == nullptr || path[0] == '\0')
        return failed(SaveFailure(ESaveOutcome::kFailed, "nothing to write"));
    // The cursor, not size, marks the end: after Create(100) and 10 written bytes, 10 bytes go to
    // disk.
    const int used = static_cast<int>(cursor - buffer);
    // Nothing to write is a failure; the file already on the disk stays as it was.
    if (used <= 0) return failed(SaveFailure(ESaveOutcome::kFailed, "nothing to write"));

    if (TSaveError folder = CreateFolderFor(path); !folder.IsSaved()) return failed(std::move(folder));

    // Written beside the target and renamed over it only when complete: a failure half-way
    // leaves the previous file whole.
    const std::string temp = std::string(path) + ".tmp";
    IFile* out = CreateDiskFile(game);
    if (out == nullptr) return failed(SaveFailure(ESaveOutcome::kFailed, "no disk file could be made"));
    // errno is cleared before each call so a stale value is never reported; EIO stands in when a
    // call sets none.
    errno = 0;
    if (!out->Open(game, temp.c_str(), FileMode::Write | FileMode::Append)) {
        const int error = errno != 0 ? errno : EIO;
        delete out;
        return failed(SaveFailureOfErrno(error, temp + " could not be made (" + std::strerror(error) + ")"));
    }
    errno = 0;
    const int written = out->WriteData(buffer, used);
    // Taken before Close, which may change errno.
    const int writeError = written == used ? 0 : errno;
    // The stream's last block only reaches the disk at close, so a close that fails loses it.
    errno = 0;
    const bool closed = out->Close() == 1;
    const int closeError = closed ? 0 : errno;
    delete out;
    TSaveError why;
    if (written != used || !closed) {
        // The write's reason comes first, then the close's, then EIO.
        const int error = writeError != 0 ? writeError : closeError != 0 ? closeError : EIO;
        why = SaveFailureOfErrno(error, "writing " + temp + " failed (" + std::strerror(error) + ")");
    } else {
        // A disk that took less than it said: check what actually arrived.
        why = CheckWritten(CreateDiskFile(game), game, temp, used);
    }
    if (!why.IsSaved()) {
        // Only the temporary file is removed; the target has not been touched yet.
        std::remove(temp.c_str());
        return failed(std::move(why));
    }
    // When the rename fails, why holds the reason and it becomes flushError.
    return ReplaceFileDurably(temp.c_str(), path, why) ? 1 : failed(std::move(why));
}
