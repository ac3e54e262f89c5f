// The power-up's kinds, its life, its hop, its sparkles and its record.
#include "game/gameplay/MarblePowerup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "app/GameBase.h"
#include "core/Serializer.h"
#include "game/gameplay/PlayField.h"
#include "game/progress/UpgradeManager.h"
#include "game/widgets/GameplayMath.h"
#include "game/widgets/RecordReading.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemShape.h"
#include "sprites/SpriteSetManager.h"

using gameplay::SerializeWithin;
using gameplay::WrapAdd;

namespace {

constexpr const char* kBombSet = "BONUS_BOMB";
constexpr const char* kEightWaySet = "BONUS_8WAY";

// 24.8 fractions of a frame.
constexpr FIXED_FLOAT kBombFrameStep = 192;  // 0.75 frames a draw
constexpr FIXED_FLOAT kFrameStepOne = 256;
constexpr FIXED_FLOAT kBombBaseRadius = 128 * 256;  // pixels
// Ceilings of a stored power-up, a few times what the kinds are made with: the frames advanced a
// draw (0.75 or 1) and the bomb's base radius.
constexpr FIXED_FLOAT kMaxStoredFrameStep = 16 * 256;
// Stored values are checked against these ceilings when read back.
constexpr FIXED_FLOAT kMaxStoredBaseRadius = 4 * kBombBaseRadius;
constexpr FIXED_FLOAT_16 kScaleOne = 65536;
constexpr int kRayAngleRange = 45;  // whole degrees of the first ray's random start

// The blink: alpha offset change per frame, and its two ends.
constexpr int kBlinkStep = -16;
// The blink's alpha offset swings between 0 and this value.
constexpr int kBlinkDarkest = -255;

// All three turns are in 24.8 degrees per frame.
constexpr FIXED_FLOAT kRayTurnPerFrame = -256;      // the 8-way bomb's rays turn back a degree
constexpr FIXED_FLOAT kSpinTurnPerFrame = 5 * 256;  // a spinning power-up's glow
constexpr FIXED_FLOAT kColorBombTurnPerFrame = 10 * 256;

// A hop's step grows by this 16.16 factor each frame (about 1.02).
constexpr std::int64_t kHopStepGrowth = 66847;

// Sparkles: emission circles of 20 points; radius in pixels and particles per frame by kind.
constexpr int kSparkleCirclePoints = 20;
constexpr int kColorBombSparkleRadius = 3;
constexpr int kColorBombSparkles = 5;
constexpr int kEightWaySparkleRadius = 6;
constexpr int kEightWaySparkles = 3;

// Draws of the second colour before a colour bomb settles on the colour after the first.
constexpr int kSecondColorDraws = 10;
// Level 2 of 4 gives a chance of 500 per mille.
constexpr int kChanceScale = 1000;  // the two-colour chance is drawn per mille

// True only for the four marble colours.
bool IsColor(int c) { return c >= kMarbleRed && c <= kMarbleYellow; }

}  // namespace

CMarblePowerup::CMarblePowerup(CGameBase* game, IPlayField* field) : CMarble(game, field) {}

// The power-up owns its particle shape.
CMarblePowerup::~CMarblePowerup() { delete m_pParticleShape; }

// The kind is stored as an offset from kPowerUpTypeBase, so a power-up's type never equals a
// marble colour.
void CMarblePowerup::SetPowerUpType(int kind) {
    m_nColorType = kPowerUpTypeBase + kind;
    CSpriteSetManager* sets = m_pGame != nullptr ? m_pGame->GetSpriteSetManager() : nullptr;
    const auto named = [sets](const char* name) { return sets != nullptr ? sets->GetSpriteSetNamed(name) : nullptr; };
    // Any earlier shape is deleted first, so setting the type again does not keep two shapes. The
    // nothrow allocation may give null, in which case EmitSparkles emits nothing.
    const auto newShape = [this]() {
        delete m_pParticleShape;
        m_pParticleShape = new (std::nothrow) CQuorvanParticleSystemShape2(m_pGame, Rotator());
    };
    switch (kind) {
        // The bomb does not set scale or spin here; those keep their earlier values.
        case kPowerUpBomb:
            m_pSprite = named(kBombSet);
            m_nFrameStep = kBombFrameStep;
            m_nBaseRadius = kBombBaseRadius;
            m_bShadow = true;
            break;
        case kPowerUpColorBomb:
            // The colours come first because the sprite is chosen by their mask.
            ChooseColorBombColors();
            TakeColorBombSprite();
            m_nFrameStep = kFrameStepOne;
            m_nScale = kScaleOne;
            m_bSpins = false;
            m_bShadow = true;
            newShape();
            break;
        case kPowerUpCoin:
            m_pSprite = m_pField != nullptr ? m_pField->GetArenaCoinSet() : nullptr;
            m_bCollides = true;
            m_bShadow = true;
            m_nFrameStep = kFrameStepOne;
            m_nScale = kScaleOne;
            m_bSpins = false;
            break;
        case kPowerUpEightWay:
            m_pSprite = named(kEightWaySet);
            m_nFrameStep = kFrameStepOne;
            m_nScale = kScaleOne;
            m_bShadow = true;
            // The ray fan starts at a random whole-degree angle from RandomValue(45), scaled to
            // 24.8.
            m_nRayAngle = (m_pGame != nullptr ? m_pGame->RandomValue(kRayAngleRange) : 0) * 256;
            newShape();
            break;
        default:
            break;
    }
}

void CMarblePowerup::ChooseColorBombColors() {
    const auto random = [this](int n) { return m_pGame != nullptr ? m_pGame->RandomValue(n) : 0; };
    // The second colour is drawn only with the boost; otherwise it keeps its previous value.
    m_nFirstColor = random(4);
    const int level = m_pField != nullptr ? m_pField->GetBoostLevel(kUpgradeColorBomb) : 0;
    const int top = m_pField != nullptr ? m_pField->GetBoostTopLevel(kUpgradeColorBomb) : 0;
    // A boost table without levels for the colour bomb counts as no boost at all, rather than
    // dividing by its top level.
    if (level < 1 || top < 1)
        m_bTwoColors = false;
    else if (level == top)
        m_bTwoColors = true;
    else
        m_bTwoColors = random(kChanceScale) <= static_cast<long long>(kChanceScale) * level / top;
    if (!m_bTwoColors) return;
    int second = m_nFirstColor;
    // Up to ten redraws look for a colour different from the first. If all of them match, the next
    // colour is taken, and yellow wraps to red.
    for (int i = 0; i < kSecondColorDraws && second == m_nFirstColor; ++i) second = random(4);
    if (second == m_nFirstColor) second = m_nFirstColor + 1 > kMarbleYellow ? kMarbleRed : m_nFirstColor + 1;
    m_nSecondColor = second;
}

int CMarblePowerup::GetColorMask() const {
    // One bit per colour, 1 << colour; anything that is not a colour adds no bit.
    int mask = IsColor(m_nFirstColor) ? 1 << m_nFirstColor : 0;
    if (m_bTwoColors && IsColor(m_nSecondColor)) mask |= 1 << m_nSecondColor;
    return mask;
}

void CMarblePowerup::TakeColorBombSprite() {
    m_pSprite = m_pField != nullptr ? m_pField->GetColorBombSet(GetColorMask()) : nullptr;
}

// The base radius is in 24.8 and is returned in pixels. The boost factor is 1 + 0.5 * level / top:
// a base of 128 px at level 1 of 2 gives 1.25, so 160 px, and the top level gives 1.5.
float CMarblePowerup::GetRadius() const {
    const int level = m_pField != nullptr ? m_pField->GetBoostLevel(kUpgradeBomb) : 0;
    const int top = m_pField != nullptr ? m_pField->GetBoostTopLevel(kUpgradeBomb) : 0;
    float factor = 1.0f;
    // Without levels in the boost table there is nothing to divide by: no boost.
    if (level >= 1 && top >= 1) factor = level == top ? 1.5f : 1.0f + 0.5f * static_cast<float>(level) / top;
    return static_cast<float>(m_nBaseRadius) / 256.0f * factor;
}

// m_HopPoint is the ground point moving toward the target. The drawn position is that point raised
// by m_nHopLift.
void CMarblePowerup::StartHop(TVector2D_16 target, FIXED_FLOAT_16 height, FIXED_FLOAT_16 firstStep) {
    m_bHopping = true;
    m_HopStart = m_HopPoint = m_Position;
    m_HopTarget = target;
    m_nHopHeight = height;
    m_nHopStep = firstStep;
    m_nHopLift = 0;
}

// The base class runs first (countdown and entry indicator). The hop runs before the sparkles so
// they are emitted at the new position.
void CMarblePowerup::RunProcess() {
    CMarble::RunProcess();
    if (GetKind() == kPowerUpEightWay)
        m_nRayAngle = gameplay::WrapDegrees(static_cast<std::int64_t>(m_nRayAngle) + kRayTurnPerFrame);
    RunLife();
    if (m_bSpins)
        m_nGlowAngle = gameplay::WrapDegrees(static_cast<std::int64_t>(m_nGlowAngle) + kSpinTurnPerFrame);
    else if (GetKind() == kPowerUpColorBomb)
        m_nGlowAngle = gameplay::WrapDegrees(static_cast<std::int64_t>(m_nGlowAngle) + kColorBombTurnPerFrame);
    if (m_bHopping) RunHop();
    EmitSparkles();
}

// The blink starts on the frame the life equals kBlinkFrames. The alpha then falls in steps of 16
// from 0 to -240 and -256, is clamped to -255 and turns back; it climbs by 16 to -15, goes past 0,
// is reset to 0 and turns down again.
void CMarblePowerup::RunLife() {
    if (m_nLife < 1) {
        // Nobody set it off: it goes without effect.
        m_bRemoved = true;
        return;
    }
    --m_nLife;
    // Before the blink window, only the life counts down.
    if (m_nLife > kBlinkFrames) return;
    if (m_nLife == kBlinkFrames) {
        m_nBlinkAlpha = 0;
        m_nBlinkStep = kBlinkStep;
        return;
    }
    m_nBlinkAlpha = WrapAdd(m_nBlinkAlpha, m_nBlinkStep);
    if (m_nBlinkAlpha >= 0) {
        m_nBlinkAlpha = 0;
        m_nBlinkStep = -m_nBlinkStep;
    } else if (m_nBlinkAlpha < kBlinkDarkest + 1) {
        m_nBlinkAlpha = kBlinkDarkest;
        m_nBlinkStep = -m_nBlinkStep;
    }
}

// The ground point steps straight toward the target. The lift is height * sin(pi * done / whole):
// 0 at both ends and the full height halfway, so a 100 px hop that is 50 px done is raised by the
// whole height. The lift is subtracted from y to raise the marble.
void CMarblePowerup::RunHop() {
    const std::int64_t toX = static_cast<std::int64_t>(m_HopTarget.x) - m_HopPoint.x;
    const std::int64_t toY = static_cast<std::int64_t>(m_HopTarget.y) - m_HopPoint.y;
    const double left = gameplay::VectorLength16(toX, toY);
    // A step that reaches the target ends the hop on it; so does a step that could never get
    // there (none, or backwards).
    if (m_nHopStep <= 0 || m_nHopStep >= left) {
        m_bHopping = false;
        m_Position = m_HopTarget;
        return;
    }
    m_HopPoint.x = WrapAdd(m_HopPoint.x, gameplay::RoundToInt32(static_cast<double>(toX) * m_nHopStep / left));
    m_HopPoint.y = WrapAdd(m_HopPoint.y, gameplay::RoundToInt32(static_cast<double>(toY) * m_nHopStep / left));
    // The step grows by about 2% a frame (65536 becomes 66847), and Clamp32 keeps the product
    // within 32 bits.
    m_nHopStep = gameplay::Clamp32((static_cast<std::int64_t>(m_nHopStep) * kHopStepGrowth) >> 16);
    const double whole = gameplay::VectorLength16(static_cast<std::int64_t>(m_HopTarget.x) - m_HopStart.x,
                                                  static_cast<std::int64_t>(m_HopTarget.y) - m_HopStart.y);
    const double done = gameplay::VectorLength16(static_cast<std::int64_t>(m_HopPoint.x) - m_HopStart.x,
                                                 static_cast<std::int64_t>(m_HopPoint.y) - m_HopStart.y);
    const double arc = whole > 0 ? std::sin(M_PI * done / whole) : 0.0;
    m_nHopLift = gameplay::TruncToInt32(std::floor(static_cast<double>(m_nHopHeight) * arc + 0.5));
    m_Position.x = m_HopPoint.x;
    m_Position.y = gameplay::WrapSub(m_HopPoint.y, m_nHopLift);
}

// The shared particle system is borrowed for one burst. The shape is rebuilt as a single 20-point
// circle, attached, used to emit at the position, and detached again, so the system keeps no
// pointer to a shape that this power-up's destructor deletes.
void CMarblePowerup::EmitSparkles() {
    CQuorvanParticleSystem2* system = nullptr;
    int radius = 0, particles = 0;
    if (GetKind() == kPowerUpColorBomb) {
        system = m_pField != nullptr ? m_pField->GetColorBombSparkles() : nullptr;
        radius = kColorBombSparkleRadius;
        particles = kColorBombSparkles;
    } else if (GetKind() == kPowerUpEightWay) {
        system = m_pField != nullptr ? m_pField->GetEightWaySparkles() : nullptr;
        radius = kEightWaySparkleRadius;
        particles = kEightWaySparkles;
    }
    if (system == nullptr || m_pParticleShape == nullptr) return;
    // Segments are removed from the last one back.
    while (m_pParticleShape->GetNumSegments() > 0)
        m_pParticleShape->RemoveSegment(m_pParticleShape->GetNumSegments() - 1);
    m_pParticleShape->AddCircle(radius * 65536, kSparkleCirclePoints, 0, 0);
    if (GetKind() == kPowerUpEightWay) m_pParticleShape->SetEmitDelta(0);
    system->SetEmitShape(m_pParticleShape);
    system->StartAt(m_Position.x, m_Position.y);
    system->EmitNewParticles(particles);
    system->Stop(false);
    system->SetEmitShape(nullptr);
}

void CMarblePowerup::Offset(FIXED_FLOAT_16 dx, FIXED_FLOAT_16 dy) {
    CMarble::Offset(dx, dy);
    // The hop's points move too, so a hop in flight keeps its course after the field shifts.
    for (TVector2D_16* p : {&m_HopPoint, &m_HopStart, &m_HopTarget}) {
        p->x = WrapAdd(p->x, dx);
        p->y = WrapAdd(p->y, dy);
    }
}

// The base record comes first, then the fields in a fixed order that reading must match.
// SerializeWithin refuses stored values outside their ranges.
int CMarblePowerup::Serialize(IFile* file, bool writing) {
    if (!CMarble::Serialize(file, writing)) return 0;
    SerializeHelper2 h{file, true, writing, 0};
    SerializeWithin(h, m_nFrameStep, 0, kMaxStoredFrameStep, "the power-up's frame step");
    SerializeWithin(h, m_nFrame, 0, INT_MAX, "the power-up's frame");
    for (bool* flag : {&m_bFlagOne, &m_bCollides, &m_bSetOffByMarble, &m_bSetOffByFinger, &m_bShadow, &m_bSpins})
        h.Serialize(*flag);
    SerializeWithin(h, m_nBaseRadius, 0, kMaxStoredBaseRadius, "the power-up's radius");
    h.Serialize(m_nFirstColor);
    gameplay::SerializeAngle(h, m_nRayAngle, "the power-up's ray angle");
    h.Serialize(m_bTwoColors);
    h.Serialize(m_nSecondColor);
    h.Serialize(m_bHopping);
    gameplay::SerializePoint(h, m_HopPoint, "the power-up's hop point");
    gameplay::SerializePoint(h, m_HopStart, "the power-up's hop start");
    gameplay::SerializePoint(h, m_HopTarget, "the power-up's hop target");
    h.Serialize(m_nHopLift);
    SerializeWithin(h, m_nHopHeight, 0, gameplay::kMaxStoredCoord16, "the power-up's hop height");
    // The lift is the height times a sine: never above it either way.
    gameplay::RefuseOutside(h, m_nHopLift, -static_cast<long long>(m_nHopHeight), m_nHopHeight,
                           "the power-up's hop lift");
    SerializeWithin(h, m_nHopStep, 0, gameplay::kMaxStoredCoord16, "the power-up's hop step");
    // The steps below run only after a successful read.
    if (writing || !h.Succeeded()) return h.Succeeded();
    // The life is not saved: a resumed power-up lies its full time again.
    m_nLife = kLifeFrames;
    // The blink is reset because it only starts again when the life reaches kBlinkFrames.
    m_nBlinkAlpha = 0;
    m_nBlinkStep = 0;
    if (GetKind() == kPowerUpColorBomb) {
        // Both stored colours must be real colours before the sprite is looked up by mask; the
        // first wrong one is reported and the read fails.
        if (!IsColor(m_nFirstColor) || !IsColor(m_nSecondColor)) {
            const int wrong = IsColor(m_nFirstColor) ? m_nSecondColor : m_nFirstColor;
            gameplay::NoteValueRefusal("a colour of the colour bomb", wrong, kMarbleRed, kMarbleYellow);
            return 0;
        }
        // Sprite pointers are not stored, so the set is looked up again.
        TakeColorBombSprite();
    }
    return 1;
}
