// The effect table file from outside bytes, through the same reader the game uses; a table the
// check passes has a name and a file for every effect and no name twice, and one it refuses is
// named.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "audio/SoundManager.h"
#include "core/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    CSoundManager manager(nullptr);
    TParseInput input = ParseInputOf({reinterpret_cast<const char*>(data), size}, "sfx.txt");
    manager.ReadSfxFromInput(input);
    // The read stops making effects at the sound system's slots, whatever the input holds.
    if (manager.GetNumSoundFX() > 100) __builtin_trap();
    for (int i = 0; i < manager.GetNumSoundFX(); ++i) {
        SoundFXData* entry = manager.GetSoundFX(i);
        if (manager.FindSoundFX(entry->name) == nullptr && entry->name.Length() > 0) __builtin_trap();
    }
    CommonString failure;
    if (!manager.CheckTable(failure)) {
        if (std::strncmp(failure.GetDataConst(), "Data\\sfx.txt", 12) != 0) __builtin_trap();
        return 0;
    }
    if (manager.GetNumSoundFX() < 1) __builtin_trap();
    for (int i = 0; i < manager.GetNumSoundFX(); ++i) {
        if (manager.GetSoundFX(i)->name.Length() < 1 || manager.GetSoundFX(i)->file.Length() < 1) __builtin_trap();
        // No name twice: the effect a name plays is the one its block gave.
        if (manager.FindSoundFX(manager.GetSoundFX(i)->name) != manager.GetSoundFX(i)) __builtin_trap();
    }
    return 0;
}
