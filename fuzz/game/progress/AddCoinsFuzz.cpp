// "Data\addcoins.txt" from outside bytes, through the reader the game uses; every entry it keeps
// must be found again by its name and by its SKU, where it has them. A catalogue the game's check
// passes sells only what the game can: bounded coins, SKUs, the boosts' entry, known pictures
// and texts; one it refuses is named.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Parser.h"
#include "game/progress/InAppPurchaseManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    CInAppPurchaseManager manager(nullptr);
    TParseInput input = ParseInputOf({reinterpret_cast<const char*>(data), size}, "addcoins.txt");
    if (!manager.ReadInAppPurchaseDefsFromInput(input)) __builtin_trap();  // only memory can fail it
    // The read stops making records at the bound, whatever the input holds.
    if (manager.GetNumDefs() > 64) __builtin_trap();
    for (int i = 0; i < manager.GetNumDefs(); ++i) {
        const InAppPurchaseDef* def = manager.GetDef(i);
        const char* name = def->entryName.GetDataConst();
        if (name != nullptr && manager.GetInAppPurchaseDef(name) == nullptr) __builtin_trap();
        const char* sku = def->blackberry_id.GetDataConst();
        if (sku != nullptr && manager.FindAppDefBasedOnId(sku) == nullptr) __builtin_trap();
    }

    // Pictures whose names start with "iap" and texts whose keys start with "ID_" exist.
    const TDataNameTest sets = [](const char* name) { return std::strncmp(name, "iap", 3) == 0; };
    const TDataNameTest texts = [](const char* key) { return std::strncmp(key, "ID_", 3) == 0; };
    CommonString failure;
    if (!manager.CheckTable(failure, sets, texts)) {
        if (std::strncmp(failure.GetDataConst(), "Data\\addcoins.txt", 17) != 0) __builtin_trap();
        return 0;
    }
    if (manager.GetUpgradePointsDef() == nullptr || manager.GetNumDefs() < 1) __builtin_trap();
    for (int i = 0; i < manager.GetNumDefs(); ++i) {
        const InAppPurchaseDef* def = manager.GetDef(i);
        if (def->coins < 0 || def->coins > 1000000 || def->blackberry_id.Length() < 1) __builtin_trap();
        if (def->sprite_id.Length() > 0 && !sets(def->sprite_id.GetDataConst())) __builtin_trap();
        if (def->name.Length() > 0 && !texts(def->name.GetDataConst())) __builtin_trap();
    }
    return 0;
}
