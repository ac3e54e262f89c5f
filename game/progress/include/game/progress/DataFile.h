// Reading the game's text data files (arenas, yards and their objects, quests, the coin shop,
// bird sounds): the file is opened from the paks as a memory file for the table's own reader, and
// a table the game cannot use is refused by name. Main thread, like the readers.
#pragma once

#include <functional>

#include "core/CommonString.h"
#include "core/Parser.h"

class CGameBase;
class IFile;

// Whether a name is one the game has (a sprite set, a text id, a pak member): what a table's
// check is given to test its references to other tables with.
using TDataNameTest = std::function<bool(const char* name)>;

// Opens `path` in the paks (read mode) and hands the open file to `read`; false without a game,
// when the file cannot be made or opened, or when `read` says so.
[[nodiscard]] bool ReadPakDataFile(CGameBase* game, const CommonString& path, const std::function<bool(IFile*)>& read);

// Puts "member: " and the formatted text (what is wrong with the member) into `failure`; false,
// for the checks that refuse a table at start-up.
__attribute__((format(printf, 3, 4))) bool RefuseDataFile(CommonString& failure, const char* member, const char* format,
                                                          ...);
