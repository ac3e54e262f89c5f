// "Data\miniquests.txt" from outside bytes, through the reader the game uses; every quest it
// keeps must be found again by the look-ups. A table the game's check passes gives bonuses the
// game can use, for the yards, arenas and objects there are; one it refuses is named.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Parser.h"
#include "game/progress/MiniQuestManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    CMiniQuestManager manager(nullptr);
    TParseInput input = ParseInputOf({reinterpret_cast<const char*>(data), size}, "miniquests.txt");
    if (!manager.ReadQuestDefsFromInput(input)) __builtin_trap();  // only memory can fail it
    // The read stops making sets and quests at their bounds, whatever the input holds.
    if (manager.GetNumSets() > 64) __builtin_trap();
    for (int s = 0; s < manager.GetNumSets(); ++s)
        if (manager.GetSet(s)->quests.count > 64) __builtin_trap();
    for (int s = 0; s < manager.GetNumSets(); ++s) {
        const MiniQuestsSet* set = manager.GetSet(s);
        for (int q = 0; q < set->quests.count; ++q) {
            const MiniQuest* quest = set->quests.data[q];
            if (manager.GetMiniQuest(set->yardId, quest->id) == nullptr) __builtin_trap();
            if (quest->buy1.Length() > 0 && manager.FindMiniQuestContainingObject(set->yardId, quest->buy1) == nullptr)
                __builtin_trap();
        }
    }

    const char* const yards[] = {"yard1"};
    const char* const arenas[] = {"arena1", "arena2"};
    // The yard sells objects whose names start with "obj".
    const CMiniQuestManager::TSellsObject sells = [](const char*, const char* object) {
        return std::strncmp(object, "obj", 3) == 0;
    };
    CommonString failure;
    if (!manager.CheckTable(failure, yards, arenas, sells)) {
        if (std::strncmp(failure.GetDataConst(), "Data\\miniquests.txt", 19) != 0) __builtin_trap();
        return 0;
    }
    for (int s = 0; s < manager.GetNumSets(); ++s) {
        const MiniQuestsSet* set = manager.GetSet(s);
        if (!set->yardId.IsEqual("yard1")) __builtin_trap();
        for (int q = 0; q < set->quests.count; ++q) {
            const MiniQuest* quest = set->quests.data[q];
            if (!sells("yard1", quest->buy1.GetDataConst()) || !sells("yard1", quest->buy2.GetDataConst()))
                __builtin_trap();
            if (quest->decreaseScorePerCoin < 0 || quest->decreaseScorePerCoin > 10000) __builtin_trap();
            for (const int extra : quest->extraScore)
                if (extra < 0 || extra > 10000) __builtin_trap();
        }
    }
    return 0;
}
