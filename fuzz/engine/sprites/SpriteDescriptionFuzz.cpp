// Fuzz target of the sprite-set description reader and the atlas data reader: the same bytes go
// through both, every defined set's patterns are expanded, and every small set is referenced and
// released (no images exist, so each load fails on the way, through sub-set and texture-set
// lookups by name); each set's frames are cut from a sheet of a size the input gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/BitmapUtils.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"
#include "testsupport/FakeSpriteHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CFakeSpriteHost game;
    const std::span<const char> bytes(reinterpret_cast<const char*>(data), size);
    CSpriteSetManager manager(&game, 40);
    game.m_pSpriteSetManager = &manager;
    TSpriteFileReport report;  // the damage checks of a whole file: an open block, a cut last line
    (void)AddSpriteSetsFromBytes(&manager, &game, bytes, "fuzz.txt", &report);
    for (int i = 0; i < manager.GetNumSpriteSets(); ++i) {
        CSpriteSet* set = manager.GetSpriteSetAt(i);
        (void)FormatSpritePattern(set->m_File.GetDataConst(), set->m_b);
        (void)FormatSpritePattern(set->m_AtlasItemPattern.GetDataConst(), set->m_nFirstItem);
        // A name has one set (a second fails the read before it is added), and the numbers of a
        // set are those the reader's ranges allow.
        if (set->m_Name.Length() > 0 && manager.GetSpriteSetNamed(set->m_Name.GetDataConst()) != set) __builtin_trap();
        if (set->m_a < 1) __builtin_trap();
        // The cut of a sheet of a size the input gives into the set's frames: whole cells tile the
        // sheet exactly and hold every frame.
        const int width = size > 0 ? data[i % size] * 16 + data[(i + 1) % size] % 16 : 0;
        const int height = size > 0 ? data[(i + 2) % size] * 16 + data[(i + 3) % size] % 16 : 0;
        const TSheetCells cells = SheetCellsOf(width, height, set->m_a, set->m_b);
        if (cells.whole && (cells.cellW * set->m_b != width || cells.cellH * cells.rows != height ||
                            static_cast<long long>(cells.rows) * set->m_b < set->m_a || cells.cellW < 1 ||
                            cells.cellH < 1))
            __builtin_trap();
        if (cells.whole != DescribeSheetCut(cells, set->m_a, set->m_b).empty()) __builtin_trap();
        // Frame counts are bounded before any set is referenced (a sub-set references its
        // texture set too), so that one input cannot ask for millions of bitmaps.
        set->m_a = std::clamp(set->m_a, -64, 64);
        set->m_nItemCount = std::clamp(set->m_nItemCount, -64, 64);
    }
    for (int i = 0; i < manager.GetNumSpriteSets(); ++i) {
        CSpriteSet* set = manager.GetSpriteSetAt(i);
        if (set->AddReference() == 1) set->ReleaseReference();
    }
    CSpriteSet atlas;
    if (atlas.ReadTextureAtlasItemsFromBytes(bytes, "fuzz_atlas.txt", size % 2 == 1) == 1 &&
        atlas.m_AtlasItems.count > 0)
        (void)atlas.FindAtlasItem(atlas.m_AtlasItems.data[0]->m_Name.GetDataConst());
    manager.DestroySpriteSets();
    game.m_pSpriteSetManager = nullptr;
    return 0;
}
