/*
 * Helpers shared by the data-file readers. ReadPakDataFile opens the path as a memory file, hands
 * it to the callback, then closes and deletes it. RefuseDataFile writes a message prefixed with
 * the member name into failure and returns false, so callers can return its result directly.
 */
#include "game/progress/DataFile.h"

#include <cstdarg>
#include <cstdio>

#include "app/GameBase.h"
#include "core/MemFile.h"

bool ReadPakDataFile(CGameBase* game, const CommonString& path, const std::function<bool(IFile*)>& read) {
    if (game == nullptr) return false;
    CMemoryFile* file = game->CreateMemoryFileObject();
    if (file == nullptr) return false;
    if (!file->Open(game, path.GetData(), FileMode::Read)) {
        delete file;
        return false;
    }
    const bool ok = read(file);
    file->Close();
    delete file;
    return ok;
}

bool RefuseDataFile(CommonString& failure, const char* member, const char* format, ...) {
    char text[256];
    std::va_list args;
    va_start(args, format);
    // Messages longer than 255 characters are cut short.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    failure = CommonString(member) + CommonString(": ") + CommonString(text);
    return false;
}
