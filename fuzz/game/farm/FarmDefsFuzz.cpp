// The yard table and a yard's object file from outside bytes, through the readers the farm
// manager uses: the bytes are read as a yard table, then as the object file of a yard. A table
// read without a refused value holds only values the game can use, and the game's check of the
// tables names what it refuses.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Parser.h"
#include "game/farm/FarmManager.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

bool Within(int value, int low, int high) { return value >= low && value <= high; }

// What a yard read without a refused value holds.
void CheckYard(const YardDef& yard) {
    for (const auto& star : yard.starThresholds)
        for (const int points : star) Check(Within(points, 1, 1000000));
    Check(Within(yard.showStars, 0, 3) && Within(yard.unlockStars, 0, 3));
}

// What a definition read without a refused value holds.
void CheckDefinition(const FarmObjectDef& def) {
    Check(Within(def.category, 0, 3));
    Check(Within(def.price, 0, 1000000));
    Check(Within(def.scale, 65536 / 16, 16 * 65536));
    Check(Within(def.faceOffset[0], -4096, 4096) && Within(def.faceOffset[1], -4096, 4096));
    Check(Within(def.dragBottomOffset, -1000, 4096));
    Check(Within(def.particlesPerFrame, 0, 64 * 256) && Within(def.shadowOffset, -512, 512));
    Check(Within(def.windSpeed, -65536, 65536) && Within(def.shadowAngle, -360, 360));
    Check(def.animSpeed >= 0.0f && def.animSpeed <= 100.0f);
    Check(def.effectShape.count <= 10 * 1024);
    for (int i = 0; i < def.effectShape.count; ++i)
        Check(Within(def.effectShape[i].x, -4096 * 65536, 4096 * 65536) &&
              Within(def.effectShape[i].y, -4096 * 65536, 4096 * 65536));
    Check(def.spot.Length() == 0 || SpotTypeFromName(def.spot) > 0);
    Check(def.movesOnWind == 0 || def.movesOnWind == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    CFarmManager farm(nullptr);
    TParseInput yards = ParseInputOf({reinterpret_cast<const char*>(data), size}, "yards.txt");
    if (!farm.ReadYardsDefFromInput(yards)) return 0;
    // The read stops making yards at the bound, whatever the input holds.
    Check(farm.GetNumYards() <= 64);
    const bool yardsSound = !farm.m_Reader.Failed();
    if (yardsSound)
        for (int y = 0; y < farm.GetNumYards(); ++y) CheckYard(*farm.GetYardDef(y));
    YardDef scratch;
    farm.m_pYardBeingRead = farm.GetNumYards() > 0 ? farm.GetYardDef(0) : &scratch;
    TParseInput objects = yards;
    objects.cursor = 0;
    objects.lineStart = -1;
    objects.name = "objects.txt";
    const bool read = farm.ReadObjectDefsFromInput(objects);
    farm.m_pYardBeingRead = nullptr;
    if (!read) return 0;
    const bool objectsSound = !farm.m_Reader.Failed();
    // Every definition read is found again by its id in its own yard, of which the read made at
    // most the bound.
    for (int y = 0; y < farm.GetNumYards(); ++y) {
        YardDef* yard = farm.GetYardDef(y);
        int objects = 0;
        for (const auto& list : yard->objects) objects += list.count;
        Check(objects <= 1000);
        for (auto& list : yard->objects)
            for (int i = 0; i < list.count; ++i) {
                if (list[i]->id.Length() > 0 && farm.GetFarmObjectDef(yard, list[i]->id) == nullptr) __builtin_trap();
                if (objectsSound) CheckDefinition(*list[i]);
            }
    }
    for (auto& list : scratch.objects)
        for (int i = 0; i < list.count; ++i) {
            if (list[i]->category < 0 || list[i]->category > 3) __builtin_trap();
            if (objectsSound) CheckDefinition(*list[i]);
        }

    // Sets whose names start with 's' and effects of one letter exist.
    const TDataNameTest sets = [](const char* name) { return name[0] == 's'; };
    const TDataNameTest members = [](const char* name) { return std::strlen(name) == std::strlen("Effects\\x.pfd"); };
    CommonString failure;
    const bool passed = farm.CheckTables(failure, 0, sets, members);
    Check(passed == (failure.Length() == 0));
    if (passed) {
        for (int y = 0; y < farm.GetNumYards(); ++y) {
            const YardDef* yard = farm.GetYardDef(y);
            Check(farm.GetFarmObjectDef(farm.GetYardDef(y), CommonString(kYardBackgroundObject)) != nullptr);
            for (const auto& list : yard->objects)
                for (int i = 0; i < list.count; ++i)
                    Check(list[i]->sprite.Length() == 0 || sets(list[i]->sprite.GetDataConst()));
        }
        (void)farm.GetBirdIds();
    }
    return 0;
}
