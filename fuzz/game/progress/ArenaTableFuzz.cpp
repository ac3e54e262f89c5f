// The arena table (Data\arenas.txt) from outside bytes, through the reader the arena manager uses.
// Whatever it accepts, every arena it keeps is found again by its id and index, and the unlock
// test runs over it; a table the game's check passes holds exactly the three numbered arenas with
// values the game can use, and one it refuses is named.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Parser.h"
#include "game/progress/ArenaManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    CArenaManager arenas(nullptr);
    TParseInput input = ParseInputOf({reinterpret_cast<const char*>(data), size}, "arenas.txt");
    if (!arenas.ReadFromInput(input)) return 0;
    // Past the three arenas the game numbers, the read makes no record.
    if (arenas.GetNumArenas() > 3) __builtin_trap();
    const char* const completed[] = {"yard1", "yard2"};
    for (int i = 0; i < arenas.GetNumArenas(); ++i) {
        Arena* arena = arenas.GetArenaAt(i);
        if (arena == nullptr) __builtin_trap();
        // The last arena with an id is the one its look-ups find.
        const int found = arenas.GetIndexOfArena(arena->id);
        if (arena->id.Length() > 0 && (found < i || arenas.GetArena(arena->id.GetDataConst()) == nullptr))
            __builtin_trap();
        (void)CArenaManager::IsArenaUnlockedFor(arena, completed);
    }
    if (arenas.GetArenaAt(arenas.GetNumArenas()) != nullptr || arenas.GetArenaAt(-1) != nullptr) __builtin_trap();

    // Sets whose names start with "Coin" exist.
    const TDataNameTest sets = [](const char* name) { return std::strncmp(name, "Coin", 4) == 0; };
    CommonString failure;
    if (!arenas.CheckTable(failure, completed, sets)) {
        if (std::strncmp(failure.GetDataConst(), "Data\\arenas.txt", 15) != 0) __builtin_trap();
        return 0;
    }
    static const char* const kIds[] = {"arena1", "arena2", "arena3"};
    if (arenas.GetNumArenas() != 3) __builtin_trap();
    for (int i = 0; i < 3; ++i) {
        const Arena* arena = arenas.GetArenaAt(i);
        if (!arena->id.IsEqual(kIds[i]) || arena->coinMoney < 1 || arena->coinMoney > 1000) __builtin_trap();
        if (arena->bg.Length() < 1 || !sets(arena->coinSprite.GetDataConst())) __builtin_trap();
        if (arena->unlockBy.Length() > 0 && !arena->unlockBy.IsEqual("yard1") && !arena->unlockBy.IsEqual("yard2"))
            __builtin_trap();
    }
    return 0;
}
