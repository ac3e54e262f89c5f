// The bird-sound table (Data\bird_sounds.txt) from outside bytes, through the reader the bird
// sounds manager uses. Whatever it accepts, each bird is found by its name and the distinct
// sound ids are distinct; a table the game's check passes has one record for each bird the
// yards sell and no other, and one it refuses is named.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Parser.h"
#include "game/farm/BirdSoundsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    CBirdSoundsManager sounds(nullptr);
    TParseInput input = ParseInputOf({reinterpret_cast<const char*>(data), size}, "bird_sounds.txt");
    if (!sounds.ReadDataFromInput(input)) return 0;
    // The read stops making records and calls at their bounds, whatever the input holds.
    if (sounds.GetNumBirds() > 256) __builtin_trap();
    for (int i = 0; i < sounds.GetNumBirds(); ++i) {
        TBirdSounds* bird = sounds.m_Birds[i];
        if (bird == nullptr || sounds.GetSoundsForBird(bird->name) == nullptr) __builtin_trap();
    }
    const int ids = sounds.GetNumSoundIds();
    if (ids <= 4096) {  // the pairwise check stays quick
        for (int i = 0; i < ids; ++i)
            for (int j = i + 1; j < ids; ++j)
                if (sounds.GetSoundId(i).IsEqual(sounds.GetSoundId(j).GetDataConst())) __builtin_trap();
    }
    (void)sounds.AddBirdSoundsToSoundManager();

    const char* const birds[] = {"bird1", "bird2"};
    CommonString failure;
    if (!sounds.CheckTable(failure, birds)) {
        if (std::strncmp(failure.GetDataConst(), "Data\\bird_sounds.txt", 20) != 0) __builtin_trap();
        return 0;
    }
    if (sounds.GetNumBirds() != 2 || sounds.m_Birds[0]->name == sounds.m_Birds[1]->name) __builtin_trap();
    for (const char* bird : birds)
        if (sounds.GetSoundsForBird(CommonString(bird)) == nullptr) __builtin_trap();
    return 0;
}
