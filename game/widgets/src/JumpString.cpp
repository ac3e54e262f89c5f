// One floating text: its appear, hold, settle and vanish steps, its drawing and its record.
#include "game/widgets/JumpString.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/GameBase.h"
#include "core/Serializer.h"
#include "game/widgets/GameplayMath.h"
#include "game/widgets/RecordReading.h"
#include "render/DibBitmap.h"
#include "render/DrawingHelpers.h"
#include "sprites/SpriteSet.h"
#include "text/BitmapFont.h"

using gameplay::Clamp32;
using gameplay::Mul16;
using gameplay::SerializeWithin;
using gameplay::WrapAdd;
using gameplay::WrapSub;

namespace {

constexpr FIXED_FLOAT_16 kZoomStartScale = 16 * 65536;  // a zooming text starts 16 times its size
constexpr FIXED_FLOAT_16 kZoomStep = 91750;             // 1.4 a frame
constexpr int kGrowStepDivisor = 3379;                  // a growing text reaches its size in about 14 frames
constexpr int kAlphaStep = 32;
constexpr FIXED_FLOAT_16 kSettleNarrowing = 58982;  // a settling text narrows to 0.9 of its scale
constexpr FIXED_FLOAT_16 kVanishStep = 9830;        // 0.15
constexpr FIXED_FLOAT_16 kDecorationScale = 39322;  // 0.6 of the text's scales
constexpr FIXED_FLOAT_16 kDecorationGap = 3 * 65536;
constexpr int kLastDecoration = 3;

// Ceilings of a stored text, a few times what the styles make: a text zooms in from 16.0 and
// widens to a few times its scale as it vanishes (its scales and animation values stay within
// 32.0 either way), moves a pixel a frame at most, and is gone within a delay of 99 frames and
// about a hundred more; 3000 frames are 100 seconds. Within them every step of the animation
// keeps inside 32 bits, and a text cannot hang on the screen.
constexpr FIXED_FLOAT_16 kMaxStoredScale = 32 * 65536;
constexpr FIXED_FLOAT_16 kMaxStoredVelocity = 4 * 65536;
constexpr int kMaxStoredFrames = 3000;

void SerializeVelocity(SerializeHelper2& h, TVector2D_16& v) {
    gameplay::SerializeWithin(h, v.x, -kMaxStoredVelocity, kMaxStoredVelocity, "a floating text's velocity");
    gameplay::SerializeWithin(h, v.y, -kMaxStoredVelocity, kMaxStoredVelocity, "a floating text's velocity");
}

// num / den in 16.16 the way the texts always divided, ((num x 16) / (den >> 8)) x 16; false,
// with out untouched, when den has nothing above its low byte to divide by.
bool Div16(std::int64_t num, FIXED_FLOAT_16 den, FIXED_FLOAT_16& out) {
    const std::int64_t divisor = den >> 8;
    if (divisor == 0) return false;
    out = Clamp32(((num * 16) / divisor) * 16);
    return true;
}

// The eased scale between start and start + range at the fraction value - start of range; a
// range too small to divide by counts as done.
FIXED_FLOAT_16 EasedScale(FIXED_FLOAT_16 start, FIXED_FLOAT_16 range, FIXED_FLOAT_16 value) {
    FIXED_FLOAT_16 t = 65536;
    (void)Div16(static_cast<std::int64_t>(value) - start, range, t);
    return WrapAdd(start, Mul16(SCurve16(t, nullptr), range));
}

}  // namespace

CJumpString::CJumpString(CGameBase* game, const CommonString& text, TJumpStringParams* params, int delay)
    : m_pGame(game), m_Text(text), m_pParams(params), m_nDelay(delay) {}

CJumpString::~CJumpString() { delete m_pParams; }

int CJumpString::PostConstruct() {
    if (m_pParams == nullptr) return 0;
    const TJumpStringParams& p = *m_pParams;
    m_bAlive = true;
    m_nState = kJumpAppear;
    m_Position = p.position;
    m_Velocity = p.velocity;
    m_nHoldCounter = p.hold;
    switch (p.appearMode) {
        case 1:
            m_nScaleX = m_nScaleY = kZoomStartScale;
            m_nAppearStart = m_nAppearValue = kZoomStartScale;
            m_nAppearRange = WrapSub(p.scale, kZoomStartScale);
            m_nAppearStep = kZoomStep;
            m_nAlpha = 0;
            break;
        case 2:
            m_nScaleX = m_nScaleY = 0;
            m_nAppearStart = m_nAppearValue = 0;
            m_nAppearRange = p.scale;
            m_nAppearStep = std::max(Clamp32(16 * ((16LL * p.scale) / kGrowStepDivisor)), 1);
            m_nAlpha = 255;
            break;
        default:
            m_nScaleX = m_nScaleY = p.scale;
            break;
    }
    return 1;
}

void CJumpString::RunProcess() {
    if (!m_bAlive || m_pParams == nullptr) return;
    if (m_nDelay > 0) {
        --m_nDelay;
        return;
    }
    // One pass over the states in this order, so that a step which changes the state lets the
    // step of the new state run in the same frame.
    if (m_nState == kJumpAppear) RunAppear();
    if (m_nState == kJumpHold) {
        m_nHoldCounter = WrapSub(m_nHoldCounter, 1);
        if (m_nHoldCounter <= 0) StartVanish();
    }
    if (m_nState == kJumpSettle) RunSettle();
    if (m_nState == kJumpVanish) RunVanish();
    m_Position.x = WrapAdd(m_Position.x, m_Velocity.x);
    m_Position.y = WrapAdd(m_Position.y, m_Velocity.y);
}

void CJumpString::RunAppear() {
    const TJumpStringParams& p = *m_pParams;
    switch (p.appearMode) {
        case 0:
            m_nState = kJumpHold;
            m_nAlpha = 255;
            m_nScaleX = m_nScaleY = p.scale;
            break;
        case 1:
            m_nAlpha =
                static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(m_nAlpha) + kAlphaStep, p.peakAlpha));
            m_nAppearValue = WrapSub(m_nAppearValue, m_nAppearStep);
            if (m_nAppearValue > p.scale) {
                m_nScaleX = m_nScaleY = EasedScale(m_nAppearStart, m_nAppearRange, m_nAppearValue);
                break;
            }
            m_nScaleX = m_nScaleY = p.scale;
            m_nAlpha = p.peakAlpha;
            m_nState = kJumpSettle;
            m_nHoldCounter = std::max(m_nHoldCounter, 1);
            m_nSettleTarget = Mul16(p.scale, kSettleNarrowing);
            m_nSettleRange = WrapSub(p.scale, m_nSettleTarget);
            m_nSettleStep = m_nSettleRange / m_nHoldCounter;
            m_nSettleValue = p.scale;
            break;
        case 2:
            m_nAppearValue = WrapAdd(m_nAppearValue, m_nAppearStep);
            if (m_nAppearValue < p.scale) {
                m_nScaleX = m_nScaleY = EasedScale(m_nAppearStart, m_nAppearRange, m_nAppearValue);
                break;
            }
            m_nScaleX = m_nScaleY = p.scale;
            m_nState = kJumpHold;
            m_nAlpha = 255;
            break;
        default:
            break;
    }
}

void CJumpString::RunSettle() {
    const FIXED_FLOAT_16 scale = m_pParams->scale;
    m_nSettleValue = WrapAdd(m_nSettleValue, m_nSettleStep);
    // The eased deviation goes from 0 to the full range: the text narrows and stretches.
    FIXED_FLOAT_16 t = 65536;
    (void)Div16(static_cast<std::int64_t>(scale) - m_nSettleValue, m_nSettleRange, t);
    const FIXED_FLOAT_16 d = Mul16(SCurve16(t, nullptr), m_nSettleRange);
    m_nScaleX = WrapSub(scale, d);
    m_nScaleY = WrapAdd(scale, d);
    m_nHoldCounter = WrapSub(m_nHoldCounter, 1);
    if (m_nHoldCounter <= 0) StartVanish();
}

void CJumpString::StartVanish() {
    m_nState = kJumpVanish;
    m_nVanishStep = kVanishStep;
}

void CJumpString::RunVanish() {
    switch (m_pParams->vanishMode) {
        case 1:
            m_nScaleX = WrapAdd(m_nScaleX, m_nVanishStep);
            // A width too small to divide by leaves the height as it was.
            (void)Div16(m_pParams->scale, m_nScaleX, m_nScaleY);
            m_nVanishStep = WrapAdd(m_nVanishStep, kVanishStep);
            [[fallthrough]];
        case 2:
            m_nAlpha = Clamp32(static_cast<std::int64_t>(m_nAlpha) - kAlphaStep);
            if (m_nAlpha <= 0) m_bAlive = false;
            break;
        default:
            m_bAlive = false;
            break;
    }
}

bool CJumpString::IsShown() const {
    return m_bAlive && m_pParams != nullptr && m_pParams->font != nullptr && m_Text.Length() > 0 && m_nScaleX > 0 &&
           m_nScaleY > 0 && m_nAlpha > 0;
}

void CJumpString::Draw(IDibBitmap* dst, IJumpStringArea* field) {
    if (!IsShown() || dst == nullptr) return;
    const TJumpStringParams& p = *m_pParams;
    CBitmapFontText* font = p.font;
    const std::int64_t width = static_cast<std::int64_t>(font->Length2(m_Text.GetDataConst())) * m_nScaleX;
    const std::int64_t halfHeight = static_cast<std::int64_t>(font->GetCharHeight()) * m_nScaleY / 2;
    const FIXED_FLOAT_16 left = Clamp32(m_Position.x - width / 2);
    const FIXED_FLOAT_16 top = Clamp32(m_Position.y - halfHeight);
    const auto byte = [](int v) { return static_cast<unsigned char>(std::clamp(v, 0, 255)); };
    font->TextOutF(dst, m_Text.GetDataConst(), left, top, m_nScaleX, m_nScaleY, 0, byte(p.red), byte(p.green),
                   byte(p.blue), p.effect, byte(m_nAlpha), nullptr);
    if (field == nullptr) return;
    DrawDecoration(dst, field, m_nLeftDecoration, left, true);
    DrawDecoration(dst, field, m_nRightDecoration, Clamp32(static_cast<std::int64_t>(left) + width), false);
}

void CJumpString::DrawDecoration(IDibBitmap* dst, IJumpStringArea* field, int which, FIXED_FLOAT_16 edgeX, bool left) {
    IDibBitmap* image = nullptr;
    if (which == 1) image = field->GetCoinIconImage();
    if (which == 2 || which == 3) {
        CSpriteSet* coins = field->GetArenaCoinSet();
        image = coins != nullptr ? coins->GetFrame(0) : nullptr;
    }
    if (image == nullptr) return;
    const FIXED_FLOAT_16 kx = Mul16(m_nScaleX, kDecorationScale), ky = Mul16(m_nScaleY, kDecorationScale);
    const FIXED_FLOAT_16 gap = Mul16(kDecorationGap, kx);
    // Anchored at the middle of the side that faces the text.
    const FIXED_FLOAT_16 anchorX = left ? image->m_Width * 65536 : 0;
    const FIXED_FLOAT_16 x = left ? WrapSub(edgeX, gap) : WrapAdd(edgeX, gap);
    DrawStretched(m_pGame, dst, image, x, m_Position.y, anchorX, image->m_Height * 32768, kx, ky, 0,
                  std::clamp(m_nAlpha, 0, 255), 0, 0, 0, 0, 255, 255, 255);
}

int CJumpString::Serialize(SerializeHelper2& h) {
    if (m_pParams == nullptr) {
        h.ok = false;
        return 0;
    }
    TJumpStringParams& p = *m_pParams;
    const auto scale = [&h](FIXED_FLOAT_16& v) { SerializeWithin(h, v, 0, kMaxStoredScale, "a floating text's scale"); };
    const auto animated = [&h](FIXED_FLOAT_16& v) {
        SerializeWithin(h, v, -kMaxStoredScale, kMaxStoredScale, "a floating text's animation value");
    };
    const auto byte = [&h](int& v) { SerializeWithin(h, v, 0, 255, "a floating text's alpha or colour"); };
    gameplay::SerializeCheckedString(h, m_Text);
    gameplay::SerializeCheckedString(h, p.style);
    gameplay::SerializePoint(h, p.position, "a floating text's start");
    SerializeVelocity(h, p.velocity);
    scale(p.scale);
    byte(p.peakAlpha);
    SerializeWithin(h, p.hold, 0, kMaxStoredFrames, "a floating text's hold");
    SerializeWithin(h, p.appearMode, 0, 2, "a floating text's appear mode");
    SerializeWithin(h, p.vanishMode, 0, 2, "a floating text's vanish mode");
    for (int* channel : {&p.red, &p.green, &p.blue}) byte(*channel);
    h.Serialize(p.effect);
    h.Serialize(p.flag);
    h.Serialize(m_bAlive);
    // A state no text is in would never end.
    SerializeWithin(h, m_nState, kJumpAppear, kJumpSettle, "a floating text's state");
    gameplay::SerializePoint(h, m_Position, "a floating text's position");
    SerializeVelocity(h, m_Velocity);
    animated(m_nScaleX);
    animated(m_nScaleY);
    byte(m_nAlpha);
    SerializeWithin(h, m_nHoldCounter, -kMaxStoredFrames, kMaxStoredFrames, "a floating text's hold counter");
    SerializeWithin(h, m_nDelay, 0, kMaxStoredFrames, "a floating text's delay");
    for (FIXED_FLOAT_16* v : {&m_nAppearStart, &m_nAppearRange, &m_nAppearValue, &m_nAppearStep, &m_nVanishStep,
                              &m_nSettleTarget, &m_nSettleStep, &m_nSettleValue, &m_nSettleRange})
        animated(*v);
    SerializeWithin(h, m_nLeftDecoration, 0, kLastDecoration, "a floating text's decoration");
    SerializeWithin(h, m_nRightDecoration, 0, kLastDecoration, "a floating text's decoration");
    // A text zooming or growing in must reach its scale within the frames a text may take: with a
    // step of the right sign, or at its very next step.
    if (!h.writing && m_nState == kJumpAppear && p.appearMode != 0) {
        const std::int64_t left = p.appearMode == 1 ? static_cast<std::int64_t>(m_nAppearValue) - p.scale
                                                    : static_cast<std::int64_t>(p.scale) - m_nAppearValue;
        const std::int64_t step = m_nAppearStep;
        if (h.Succeeded() && left > (step > 0 ? step * kMaxStoredFrames : step)) {
            h.ok = false;
            gameplay::NoteValueRefusal("the scale a floating text has still to reach", static_cast<double>(left),
                                       -HUGE_VAL, static_cast<double>(step > 0 ? step * kMaxStoredFrames : step));
        }
    }
    return h.Succeeded();
}
