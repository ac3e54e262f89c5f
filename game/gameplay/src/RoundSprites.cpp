/*
 * Checks, before a round starts, that its sprite sets are usable. Each set in kRoundSpriteSets
 * needs a first frame. Each marble set also needs 1 to kMaxMarbleFrames frames, with a first frame
 * at least kMinMarbleFramePx on each side. The first set that fails ends the check and puts its
 * reason in failure.
 */
#include "game/gameplay/RoundSprites.h"

#include "core/SafeFormat.h"
#include "render/DibBitmap.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"

bool CheckRoundSpriteSets(const CSpriteSetManager* sets, CommonString& failure) {
    if (sets == nullptr) {
        failure = CommonString("no sprite sets");
        return false;
    }
    for (const char* name : kRoundSpriteSets) {
        const CSpriteSet* set = sets->GetSpriteSetNamed(name);
        // The frame count is tested before GetFrame(0), so an empty set is never asked for a
        // frame.
        if (set != nullptr && set->GetNumFrames() > 0 && set->GetFrame(0) != nullptr) continue;
        failure = CommonString("the sprite set ") + CommonString(name) +
                  CommonString(" (ui\\game_sprites.txt) is missing or has no frame");
        return false;
    }
    // The marbles roll through their sheets' frames: a sheet of a few pixels cut into dozens of
    // frames is no marble, however many frames it claims.
    for (const char* name : kMarbleSpriteSets) {
        const CSpriteSet* set = sets->GetSpriteSetNamed(name);
        const IDibBitmap* frame = set != nullptr && set->GetNumFrames() > 0 ? set->GetFrame(0) : nullptr;
        // A missing set reports 0 frames, and no frame reports 0 x 0, so the message can still be
        // formatted.
        const int frames = set != nullptr ? set->GetNumFrames() : 0;
        // Only the first frame's size is tested; the other frames are taken to match it.
        if (frame != nullptr && frames >= 1 && frames <= kMaxMarbleFrames && frame->m_Width >= kMinMarbleFramePx &&
            frame->m_Height >= kMinMarbleFramePx)
            continue;
        failure = SafeFormat(
            "the marble sprite set %s (%s): %d frames of %d x %d pixels, where 1 to %d frames of at least %d x %d "
            "are needed",
            {name, set != nullptr ? set->m_File : CommonString("missing"), frames,
             frame != nullptr ? frame->m_Width : 0, frame != nullptr ? frame->m_Height : 0, kMaxMarbleFrames,
             kMinMarbleFramePx, kMinMarbleFramePx});
        return false;
    }
    return true;
}
