#pragma once
// What a round takes of the "gameplay" sprite sets once the group loader has loaded them: the
// sets it draws its marks, blasts and warnings from, and the four marble sheets. The round checks
// them as it opens; the content checker checks them the same way, after loading the group as the
// group loader does, so that what a round refuses the checker refuses in the same words.
//
// Depends on: the sprite sets. Main thread only.

#include "core/CommonString.h"

class CSpriteSetManager;

// Generous bounds from the content's own sheets: 32 or 64 frames of 36 pixels.
inline constexpr int kMaxMarbleFrames = 256;
inline constexpr int kMinMarbleFramePx = 8;

// The sets the round draws from by name, each with a first frame (its slot order).
inline constexpr const char* kRoundSpriteSets[] = {"Dot",        "Explosion",       "Flare",    "DangerCircle",
                                                    "DragCircle", "DangerOffScreen", "BombRange"};
// The marble of each colour, 1 to 4.
inline constexpr const char* kMarbleSpriteSets[] = {"Ball1", "Ball2", "Ball3", "Ball4"};

// Whether the loaded sets hold what a round draws: each of kRoundSpriteSets with a frame, and each
// marble set of 1 to kMaxMarbleFrames frames of at least kMinMarbleFramePx a side. False, with the
// first that does not in `failure`, otherwise true.
[[nodiscard]] bool CheckRoundSpriteSets(const CSpriteSetManager* sets, CommonString& failure);
