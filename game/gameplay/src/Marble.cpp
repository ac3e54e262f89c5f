/*
 * Moves a marble and prepares it for drawing. While its path has no segments, it rolls in 16.16
 * fixed point along its direction. Once it has first come inside the play rectangle, it bounces
 * off walls set inside that rectangle. RunProcess runs each frame: it counts down a delayed
 * activation and fades an entry indicator up outside the area and down inside. The sprite frame
 * comes from the accumulated roll through RollFrame, and the draw angle comes from the direction
 * of travel.
 */
#include "game/gameplay/Marble.h"

#include <algorithm>
#include <cmath>

#include "app/GameBase.h"
#include "audio/SoundManager.h"
#include "core/QuorvanUtils.h"
#include "core/Serializer.h"
#include "game/gameplay/PlayField.h"
#include "game/widgets/GameplayMath.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"

using gameplay::Abs32;
using gameplay::Mul16;
using gameplay::WrapAdd;

namespace {

// The rolling sets of the four colours, by colour type; "Ball1" also shadows every marble.
constexpr const char* kBallSets[4] = {"Ball1", "Ball2", "Ball3", "Ball4"};
// The one shadow set shared by every colour.
constexpr const char* kShadowSet = "Ball1";
constexpr const char* kColorNames[4] = {"Red", "Green", "Blue", "Yellow"};

// Walls stand this many pixels inside the play rectangle.
constexpr int kWallInsetPx = 14;
// Entry indicator: FIXED_FLOAT intensity gained per frame outside, lost per frame inside.
constexpr FIXED_FLOAT kEntryRise = 20 * 256;
constexpr FIXED_FLOAT kEntryFall = 3 * 256;

}  // namespace

CMarble::CMarble(CGameBase* game, IPlayField* field) : m_pGame(game), m_pField(field) { m_Path.SetGamePtr(game); }

// Any type outside red to yellow is still stored but keeps the current sprite and angle offset.
// The shadow is looked up only when a sprite is present, so a marble without one keeps whatever
// shadow it had.
void CMarble::SetColorType(int type) {
    m_nColorType = type;
    CSpriteSetManager* sets = m_pGame != nullptr ? m_pGame->GetSpriteSetManager() : nullptr;
    if (type >= kMarbleRed && type <= kMarbleYellow) {
        m_pSprite = sets != nullptr ? sets->GetSpriteSetNamed(kBallSets[type]) : nullptr;
        m_nAngleOffset = 0;
    }
    if (m_pSprite != nullptr) m_pShadowSprite = sets != nullptr ? sets->GetSpriteSetNamed(kShadowSet) : nullptr;
}

// The delay is held below kNoCountdown so it can never read as "no countdown". A delay of 0 or
// less ends on the next RunProcess, because WrapSub(0, 1) gives -1.
void CMarble::ActivateWithDelay(int frames) { m_nActivationCountdown = std::min(frames, kNoCountdown - 1); }

void CMarble::Activate() { m_bRemoved = true; }

void CMarble::RunMovement() {
    // A marble with path segments is not moved here.
    if (m_Path.GetNumSegments() > 0) return;
    m_Position.x = WrapAdd(m_Position.x, Mul16(m_Direction.x, m_nSpeed));
    m_Position.y = WrapAdd(m_Position.y, Mul16(m_Direction.y, m_nSpeed));
    // The roll is kept in whole pixels: a speed of 2 * 65536 adds 2.0 each frame.
    m_fRollDistance += static_cast<float>(m_nSpeed) / 65536.0f;
    if (m_pField == nullptr) return;
    if (!m_bEntered) {
        // Outside the area a marble only rolls: it may be on its way in, or on its way out.
        if (!m_pField->IsMarbleInPlayRect(this)) return;
        m_bEntered = true;
    }
    // The walls in whole pixels, compared in 16.16; the position itself is not corrected.
    const TRect2D area = m_pField->GetPlayRect();
    // Turns a 24.8 edge into whole pixels, adds the inset and scales to 16.16. For example, area.x
    // = 100 * 256 gives 114 * 65536, and a width of 320 * 256 puts the right wall at 406 px.
    const auto wall = [](std::int64_t edge, int inset) { return ((edge >> 8) + inset) * 65536; };
    const std::int64_t left = wall(area.x, kWallInsetPx);
    const std::int64_t right = wall(static_cast<std::int64_t>(area.x) + area.width, -kWallInsetPx);
    const std::int64_t top = wall(area.y, kWallInsetPx);
    const std::int64_t bottom = wall(static_cast<std::int64_t>(area.y) + area.height, -kWallInsetPx);
    // The sign is set rather than negated, so a marble that is still past a wall on the next frame
    // keeps heading inward instead of turning back out.
    if (m_Position.x < left) m_Direction.x = Abs32(m_Direction.x);
    if (m_Position.x > right) m_Direction.x = -Abs32(m_Direction.x);
    if (m_Position.y < top) m_Direction.y = Abs32(m_Direction.y);
    if (m_Position.y > bottom) m_Direction.y = -Abs32(m_Direction.y);
}

void CMarble::RunProcess() {
    if (m_nActivationCountdown != kNoCountdown) {
        m_nActivationCountdown = gameplay::WrapSub(m_nActivationCountdown, 1);
        // An effective marble is activated first; any marble is flagged removed once the count
        // drops below 1.
        if (m_nActivationCountdown < 1) {
            if (m_bEffective) Activate();
            m_bRemoved = true;
        }
    }
    // The sum is widened to 64 bits so adding kEntryRise cannot overflow before the clamp. Inside
    // the area, a value of 60 * 256 reaches 0 after 20 frames.
    const std::int64_t entry = m_nEntryIndicator;
    m_nEntryIndicator = m_bEntered ? static_cast<FIXED_FLOAT>(std::max<std::int64_t>(entry - kEntryFall, 0))
                                   : static_cast<FIXED_FLOAT>(std::min<std::int64_t>(entry + kEntryRise, kEntryFull));
}

// The current and previous positions shift together, which keeps the last frame's movement
// unchanged. The path takes the shift in 256ths, hence >> 8.
void CMarble::Offset(FIXED_FLOAT_16 dx, FIXED_FLOAT_16 dy) {
    m_Position.x = WrapAdd(m_Position.x, dx);
    m_Position.y = WrapAdd(m_Position.y, dy);
    m_PrevPosition.x = WrapAdd(m_PrevPosition.x, dx);
    m_PrevPosition.y = WrapAdd(m_PrevPosition.y, dy);
    m_Path.Offset(dx >> 8, dy >> 8);
}

// The helper is made for writing, so this only ever writes the type. SerializeList reads it back
// before choosing a class with CreateForType.
int CMarble::SerializeType(IFile* file) {
    SerializeHelper2 h{file, true, true, 0};
    h.Serialize(m_nColorType);
    return h.Succeeded();
}

IDibBitmap* CMarble::BackBuffer() const { return m_pGame != nullptr ? m_pGame->m_Screen.m_pBackBuffer : nullptr; }

CQuorvanImageRotatorScaler* CMarble::Rotator() const {
    return m_pGame != nullptr ? m_pGame->GetRotatorScaler() : nullptr;
}

// Does nothing when there is no game or no sound manager.
void CMarble::PlaySound(const char* name) const {
    CSoundManager* sounds = m_pGame != nullptr ? m_pGame->GetSoundManager() : nullptr;
    if (sounds != nullptr) sounds->PlaySoundFX(name);
}

int CMarble::GetAnimationFrameCount() const {
    if (m_pSprite == nullptr) return 0;
    const int count = m_pSprite->GetNumFrames();
    // The strips of blue, green and yellow were made with a fixed number of frames; a set with
    // fewer is never asked for a frame it lacks.
    if (m_nColorType == kMarbleBlue) return std::min(64, count);
    if (m_nColorType == kMarbleGreen || m_nColorType == kMarbleYellow) return std::min(32, count);
    return count;
}

int CMarble::GetAnimationFrame() const {
    // For example, a roll of 10.5 at rate 4 gives 42, which on a 32-frame strip is frame 10.
    return RollFrame(static_cast<double>(m_fRollDistance * m_fRollRate), GetAnimationFrameCount());
}

FIXED_FLOAT CMarble::GetDrawAngle() const {
    // The heading is treated as whole degrees: it is turned by 180, scaled to 24.8 and added to
    // the angle offset, and WrapDegrees brings the sum back into range.
    const std::int64_t heading = fast_atan2(m_Direction.x, m_Direction.y);
    return gameplay::WrapDegrees(static_cast<std::int64_t>(m_nAngleOffset) + (180 + heading) * 256);
}

void GetColorNameBasedOnType(int type, CGameBase*, CommonString& out) {
    // Leaves out unchanged for any other type.
    if (type >= kMarbleRed && type <= kMarbleYellow) out = kColorNames[type];
}

// Returns -1 when there are no frames and 0 for a non-finite product. The product is truncated,
// then taken modulo the count, and a negative result is wrapped up: -3 with 32 frames gives 29.
// The final min keeps the result at most count - 1.
int RollFrame(double product, int count) {
    if (count < 1) return -1;
    if (!std::isfinite(product)) return 0;
    double frame = std::fmod(std::trunc(product), static_cast<double>(count));
    if (frame < 0) frame += count;
    return std::min(static_cast<int>(frame), count - 1);
}
