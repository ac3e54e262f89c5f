// The round's drawing, back to front: the arena's floor, the bombs' range rings, the shadows and
// entry arrows, the paths being drawn and run, the bursts, the danger halos, the marbles, the
// frame with its bar, the animations, the head-up display, the floating texts and the game-over
// texts; the screen's widgets over all of it. Also the head-up display's moving values: the
// rolling score with its text split for centring, and the progress bar's fill.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/GameBase.h"
#include "core/LocManager2.h"
#include "core/QuorvanUtils.h"
#include "core/SafeFormat.h"
#include "game/gameplay/GameplayHost.h"
#include "game/gameplay/GameplaySurvival.h"
#include "game/gameplay/MarblePowerup.h"
#include "game/progress/ArenaManager.h"
#include "game/widgets/GameplayMath.h"
#include "game/widgets/JumpString.h"
#include "particles/ParticleSystemManager.h"
#include "render/DibBitmap.h"
#include "render/DrawingHelpers.h"
#include "render/DrawingUtils.h"
#include "render/GlesGlobals.h"
#include "render/ImageRotatorScaler.h"
#include "render/RenderHost.h"
#include "sprites/SpriteSet.h"
#include "text/BitmapFont.h"
#include "ui/Dialog.h"

namespace {

// The game's particle effects drawn between the field's layers (indexes in its effect list): the
// score and intro sparkles under the marbles, the path trail and the bomb rings over them; the
// rest goes over the floating texts.
constexpr int kUnderMarbleEffects[] = {1, 8};
constexpr int kOverMarbleEffects[] = {0, 2};

// A burst grows to the middle of its clock and fades after it, turning as it goes.
constexpr FIXED_FLOAT kExplosionMiddle = 128 * 256;
// Ten units of turn a frame in the burst angle's 8-bit fixed point (10 * 256); DrawExplosions adds
// it after each draw.
constexpr FIXED_FLOAT kExplosionTurnPerFrame = 10 * 256;
constexpr FIXED_FLOAT_16 kExplosionScale = 65536;       // the burst at its largest
constexpr FIXED_FLOAT_16 kExplosionCoreScale = 163840;  // the dot under it, 2.5
constexpr FIXED_FLOAT_16 kDragCircleScale = 45875;      // 0.7
// Full alpha. The rotator calls here take alpha as an amount added to full: they are passed alpha
// - kOpaque, so a full-strength dot is passed 0 and an alpha of 64 is passed -191.
constexpr int kOpaque = 255;

// A bomb's range ring: its image is 128 pixels in radius at scale 1; a power-up's shows at 32.
constexpr double kBombRangeImageRadius = 128.0;
// Each bomb's own ring is drawn with this value; a blast ring's value starts here and falls to 0
// as its clock runs out.
constexpr int kBombCircleValue = 32;
// The blast ring's burst sprite: its scale per pixel of ring radius.
constexpr double kRingBurstScalePerPx = 3.0 / 64.0;

// The entry arrows of a marble coming in: 10 pixels apart, shrinking.
constexpr FIXED_FLOAT_16 kEntryArrowScales[] = {16384, 14418, 12452, 10486};
// Arrow k is drawn k * 10 pixels along the marble's direction at kEntryArrowScales[k]; the four
// scales fall from 0.25 by about 0.03 each.
constexpr int kEntryArrowSpacingPx = 10;

// Path dots: every 10 pixels at 0.9; a path being run is faint ahead of its marble.
constexpr FIXED_FLOAT kDotSpacing = 10 * 256;
constexpr FIXED_FLOAT_16 kDotScale = 58982;
// Passed as 64 - 255 = -191 to the rotator, where the dots of the path being drawn get 0.
constexpr int kPathAheadAlpha = 64;
// The line to the finger starts this far from the curve's end.
constexpr FIXED_FLOAT kFingerLineStart = 20 * 256;

// The frame: pieces overhang the screen by 10 pixels; the tutorial lifts them by 25.
constexpr int kFrameOverhangPx = 10;
constexpr int kTutorialLiftPx = 25;
// Nails sit 2 pixels in from each side edge: the top pair at y 50 (25 in the tutorial), the bottom
// pair with its lower edge 7 pixels below the screen.
constexpr int kNailInsetPx = 2;
constexpr int kNailTopY = 50;
constexpr int kNailBottomDropPx = 7;
// The head-up display's slots on the top board.
constexpr int kLivesIconRightPx = 8;
constexpr int kLivesIconY = 5;
constexpr int kCoinsIconX = 55;
constexpr int kCoinsIconY = 1;
constexpr int kBarX = 90;
constexpr int kBarY = 23;
// The bar's additive flash shows while this bit of the hold counter is clear: over a 24-frame hold
// it is off at 24, on for 23 to 16, off for 15 to 8 and on for 7 to 1.
constexpr int kHoldFlashBit = 8;
// The score is centred on x 189 as a whole, head and tail together; ProcessScore works out where
// the tail starts.
constexpr int kScoreCentreX = 189;
constexpr int kScoreY = -2;
constexpr int kCoinsCentreX = 78;
constexpr int kCoinsY = 42;
constexpr int kLevelCentreX = 189;
constexpr int kLevelY = 45;
constexpr unsigned char kLevelRgb[3] = {245, 223, 153};
constexpr int kLivesFromRightPx = 32;
constexpr int kLivesY = 42;

// The game-over texts: shown after clock 4.0, fully from 5.5, pulsing.
constexpr FIXED_FLOAT_16 kGameOverTextClock = 4 * 65536;
// Alpha rises by 170 per clock unit past 4.0, so 1.5 units later, at 5.5, it reaches 255.
constexpr double kGameOverFadePerUnit = 170.0;
constexpr int kGameOverY = 240;
constexpr int kGameOverLinePx = 40;
constexpr int kGameOverMarginPx = 6;
constexpr unsigned char kGameOverRgb[3] = {255, 50, 50};

// The score display rolls by an eighth of what is left, never by less than 2.
constexpr int kScoreRollShift = 3;
constexpr int kScoreRollMinimum = 2;
// The progress bar: +4 a frame up, -8 down; a level-up holds the full bar 24 frames.
constexpr int kFillUpStep = 4;
constexpr int kFillDownStep = 8;
constexpr int kLevelUpHoldFrames = 24;

// Straight-line blend from a at t 0 to b at t 1, rounded: Lerp16(0, 65536, 0.5) is 32768. Each
// caller here keeps t in 0..1; the blend itself does not clamp.
FIXED_FLOAT_16 Lerp16(FIXED_FLOAT_16 a, FIXED_FLOAT_16 b, double t) {
    return gameplay::RoundToInt32(static_cast<double>(a) + (static_cast<double>(b) - a) * t);
}

// Half of v, rounded toward minus infinity.
int FloorHalf(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Zero for a missing font or text, so a centred string then lands with its left edge on the
// centre.
int TextWidth(const CBitmapFontText* font, const char* text) {
    return font != nullptr && text != nullptr ? font->Length2(text) : 0;
}

// Missing or empty text draws nothing; text drawn here is always at full alpha.
void DrawText(CBitmapFontText* font, IDibBitmap* dst, int x, int y, const char* text, const unsigned char rgb[3]) {
    if (font != nullptr && text != nullptr && *text != '\0')
        font->TextOut(dst, x, y, text, rgb[0], rgb[1], rgb[2], 0, kOpaque, nullptr);
}

constexpr unsigned char kWhite[3] = {255, 255, 255};

// The range ring image, added in yellow, centred on a FIXED_FLOAT point.
void DrawBombRange(CQuorvanImageRotatorScaler* rotator, IDibBitmap* ring, IDibBitmap* dst, FIXED_FLOAT x, FIXED_FLOAT y,
                   int value, double radiusPx) {
    // A value under 1 draws nothing, which ends a blast ring just before its clock does: (1 - t) *
    // 32 truncates to 0 once t passes 31/32.
    if (ring == nullptr || value < 1) return;
    // Scale in 16.16 so the ring's 128-pixel image matches radiusPx: a 64-pixel radius gives 0.5,
    // that is 32768.
    const FIXED_FLOAT_16 scale = gameplay::TruncToInt32(radiusPx / kBombRangeImageRadius * 65536.0);
    // Added in yellow (255, 255, 0); a value of 32 is passed as -223 on the alpha-below-full
    // scale.
    rotator->DrawRotatedBitmapAdditive(ring, dst, x, y, 0, scale, 255, 255, 0, value - kOpaque, 0);
}

}  // namespace

// ---- The head-up display's values ------------------------------------------------------------

int CXGameplaySurvival::CalcNumberOfDigits(int value) {
    // The decimal text's length, so a minus sign counts as a digit: -5 gives 2. Sixteen bytes hold
    // any int, down to -2147483648.
    char text[16];
    return std::snprintf(text, sizeof text, "%d", value);
}

// Moves the displayed score one step toward the real one, then rebuilds the head and tail strings
// and the tail's x that DrawScore uses.
void CXGameplaySurvival::ProcessScore() {
    // In the tutorial the displayed score and its strings are left as they were.
    if (m_bTutorial) return;
    if (m_nDisplayedScore != m_nScore) {
        // -1 marks a score not yet shown: it appears at once without rolling.
        if (m_nDisplayedScore == -1) {
            m_nDisplayedScore = m_nScore;
        } else {
            // Taken in 64 bits so the gap between two extreme ints cannot overflow.
            const std::int64_t difference = static_cast<std::int64_t>(m_nScore) - m_nDisplayedScore;
            // A new step is chosen only when none is running or the gap has changed sign;
            // otherwise the step keeps its size, so a roll moves at the speed set by the gap it
            // started with. From 0 to 100 the step is 12: 12, 24, ..., 96, then the gap of 4 is no
            // larger than the step and the display lands on 100.
            if (m_nScoreRollStep == 0 || (m_nScoreRollStep > 0) != (difference > 0)) {
                // The shift rounds down, so a gap of -20 gives -3; the lines below then hold the
                // step to at least 2 in size.
                std::int64_t step = difference >> kScoreRollShift;
                // At least 2 either way: a falling score rolls down.
                if (difference > 0) step = std::max<std::int64_t>(step, kScoreRollMinimum);
                if (difference < 0) step = std::min<std::int64_t>(step, -kScoreRollMinimum);
                // Clamp32 brings the 64-bit step back into an int.
                m_nScoreRollStep = gameplay::Clamp32(step);
            }
            const std::int64_t magnitude = difference < 0 ? -difference : difference;
            const std::int64_t stepMagnitude =
                m_nScoreRollStep < 0 ? -static_cast<std::int64_t>(m_nScoreRollStep) : m_nScoreRollStep;
            // Once the gap is no larger than a step, the display lands exactly and the step is
            // cleared, so the next change picks a fresh one.
            if (magnitude > stepMagnitude) {
                m_nDisplayedScore = gameplay::WrapAdd(m_nDisplayedScore, m_nScoreRollStep);
            } else {
                m_nDisplayedScore = m_nScore;
                m_nScoreRollStep = 0;
            }
        }
    }
    char text[kCommasTextSize];
    const int length = FormatWithCommasInto(m_nDisplayedScore, text);
    // The tail is the last three characters; the head is the rest, keeping its trailing comma: a
    // text of 12,345,678 gives the head 12,345, and the tail 678, and -123 splits into - and 123.
    if (length > 3) {
        m_ScoreTail = CommonString(text + length - 3);
        text[length - 3] = '\0';
        m_ScoreHead = CommonString(text);
    } else {
        m_ScoreTail = CommonString(text);
        m_ScoreHead = CommonString();
    }
    // Every digit is measured as a 9 and every separator as a comma, so the x depends only on how
    // many digits and commas there are, not on which digits they are.
    const CBitmapFontText* font = GameFont(kGameFontScores);
    const int w9 = TextWidth(font, "9"), wc = TextWidth(font, ",");
    const int n = CalcNumberOfDigits(m_nDisplayedScore);
    // After the split, text holds only the head, so only its commas are counted.
    const int separators = static_cast<int>(std::count(text, text + std::strlen(text), ','));
    // The number is centred as a whole and the tail placed after the head: with a 9 at 20 pixels
    // and a comma at 8, 1,234 has a head of 28 and a total of 88, and its tail starts at 189 + 28
    // - 44 = 173.
    if (n > 3) {
        const int head = (n - 3) * w9 + separators * wc;
        m_nScoreTailX = kScoreCentreX + head - FloorHalf(head + 3 * w9);
    } else {
        // Three digits or fewer have no head: 123 at 20 pixels a digit starts at 189 - 30 = 159.
        m_nScoreTailX = kScoreCentreX - FloorHalf(n * w9);
    }
}

// Moves the bar's drawn fill toward its target once a frame. A level-up climbs by 4 a frame to its
// target, holds there 24 frames, then takes a new target from the cleared count; otherwise the
// fill rises by 4 or falls by 8 a frame, never passing the target.
void CXGameplaySurvival::ProcessVisibleLevelProgress() {
    if (m_bLevelUpFill) {
        if (m_bLevelUpHold) {
            // The hold counts down from kLevelUpHoldFrames; when it runs out the new level's share
            // becomes the target.
            if (--m_nHoldCounter <= 0) {
                m_bLevelUpHold = m_bLevelUpFill = false;
                // A full width of 200 with 3 of 10 cleared gives 60, and the ordinary branch then
                // brings the bar down to it by 8 a frame. A level target of 0 gives an empty bar.
                m_nTargetFill =
                    m_nLevelTarget > 0
                        ? static_cast<int>(static_cast<double>(m_nFullFillWidth) * m_nCleared / m_nLevelTarget)
                        : 0;
            }
        } else {
            // The inner max keeps a fill already at or past the target where it is instead of
            // pulling it down, and the hold then begins at once.
            m_nShownFill = std::min(m_nShownFill + kFillUpStep, std::max(m_nTargetFill, m_nShownFill));
            if (m_nShownFill >= m_nTargetFill) {
                m_bLevelUpHold = true;
                m_nHoldCounter = kLevelUpHoldFrames;
            }
        }
        return;
    }
    if (m_nShownFill < m_nTargetFill)
        m_nShownFill = std::min(m_nShownFill + kFillUpStep, m_nTargetFill);
    else if (m_nShownFill > m_nTargetFill)
        m_nShownFill = std::max(m_nShownFill - kFillDownStep, m_nTargetFill);
}

// ---- The field -----------------------------------------------------------------------------------

void CXGameplaySurvival::Draw() {
    CGameBase* game = GameBase();
    IDibBitmap* back = GetBackBuffer();
    if (game == nullptr || back == nullptr) return;
    // The statistics cover the screen once they are fully shown: only the widgets are drawn.
    if (m_pRoundStatsDialog != nullptr && FindModalChild() == m_pRoundStatsDialog &&
        m_pRoundStatsDialog->GetOpacity() >= kOpaque * 256) {
        XGameRoot::Draw();
        return;
    }

    IGameplayHost* host = Host();
    // Without a host there are no particles, and every particle layer below is skipped.
    CQuorvanParticleSystemManager2* particles = host != nullptr ? host->GetParticleManager() : nullptr;
    {
        // The frame's sides cover whatever the floor and the field put under them, so on GL the
        // driver is spared those pixels.
        const TCoordRect2D field = FieldInsideTheFrame(back->m_Width, back->m_Height);
        // Everything up to the closing brace draws under this limit on the field; the frame,
        // head-up display and texts below come after it and can use the whole screen.
        const CGlesDrawingLimit limit(IsGlesRenderer(game), field.x, field.y, field.x + field.width,
                                      field.y + field.height);
        DrawLevelBg();
        DrawPowerupsBottomLayer();
        // All shadows go down before any path or marble, so no shadow is drawn over a marble.
        for (int i = 0; i < m_Marbles.count; ++i) m_Marbles.data[i]->DrawMarbleShadow();
        DrawEntryArrows();
        DrawCurrentPath();
        for (int i = 0; i < m_Marbles.count; ++i) {
            CMarble* marble = m_Marbles.data[i];
            // The dragged marble's path is the one being drawn, which DrawCurrentPath handles; a
            // marble with no segments has nothing to run.
            if (marble != m_pDraggedMarble && marble->m_Path.GetNumSegments() > 0) DrawPath(&marble->m_Path, marble);
        }
        DrawExplosions();
        for (int i = 0; i < m_Marbles.count; ++i)
            if (!m_Marbles.data[i]->IsPowerUp()) m_Marbles.data[i]->DrawDanger();
        if (particles != nullptr)
            for (int effect : kUnderMarbleEffects) particles->DrawAndMark(back, host->GetParticleEffectIndex(effect));
        DrawMarbles();
        if (particles != nullptr)
            for (int effect : kOverMarbleEffects) particles->DrawAndMark(back, host->GetParticleEffectIndex(effect));
    }
    DrawLevelBgBorders();
    DrawAnimations();
    // The tutorial has no head-up display; DrawLevelBgBorders leaves out its icons and bar there
    // as well.
    if (!m_bTutorial) DrawHud(back);
    if (m_pJumpStrings != nullptr) m_pJumpStrings->Draw(back, 0, 0);
    if (particles != nullptr) particles->DrawTheRest(back);
    // The game-over texts go over everything but the widgets.
    DrawGameOverTexts(back);
    XGameRoot::Draw();
}

// Fills the screen with the level's background, centred across and covering the full height.
void CXGameplaySurvival::DrawLevelBg() {
    IDibBitmap* back = GetBackBuffer();
    if (m_pBackground == nullptr || back == nullptr) return;
    const int w = m_pBackground->m_Width, h = m_pBackground->m_Height;
    // An image already as high as the screen, or one of no height, is copied unscaled; one wider
    // than the screen loses equal strips on both sides.
    if (h == back->m_Height || h <= 0) {
        m_pBackground->BitBlt(back, (back->m_Width - w) / 2, 0, w, h, 0, 0, 0);
    } else {
        // Stretched to the screen's height, keeping its proportions, still centred. The GL
        // bitmap has no stretched blit of its own: it draws as a textured quad.
        const int dw = w * back->m_Height / h;
        const int x = (back->m_Width - dw) / 2;
        CGameBase* game = GameBase();
        if (game != nullptr && IsGlesRenderer(game))
            Bitmap_StretchDrawF16_Transparent(game, back, m_pBackground, x * 65536, 0, dw * 65536,
                                              back->m_Height * 65536, 0, 0, w * 65536, h * 65536, 0,
                                              Renderer_BlendMode_Opaque);
        else
            m_pBackground->StretchDraw(back, x, 0, dw, back->m_Height, 0, 0, w, h, 0, 0);
    }
}

// Draws under the shadows: each bomb's range ring, then every blast ring animation as a ring
// travelling from its start to its end point with a burst growing inside it.
void CXGameplaySurvival::DrawPowerupsBottomLayer() {
    CGameBase* game = GameBase();
    CQuorvanImageRotatorScaler* rotator = game != nullptr ? game->GetRotatorScaler() : nullptr;
    IDibBitmap* back = GetBackBuffer();
    if (rotator == nullptr || back == nullptr) return;
    for (int i = 0; i < m_Marbles.count; ++i) {
        CMarble* marble = m_Marbles.data[i];
        // The colour type is what marks a bomb power-up here, and what the cast to CMarblePowerup
        // rests on.
        if (marble->m_nColorType != kPowerUpTypeBase + kPowerUpBomb) continue;
        auto* bomb = static_cast<CMarblePowerup*>(marble);
        bomb->DrawBombCircle(kBombCircleValue, bomb->GetRadius());
    }
    for (int i = 0; i < m_Animations.count; ++i) {
        const CAnimation& a = m_Animations.data[i];
        // Drawn from clock 256 up to its duration; ring animations are drawn only by this layer,
        // and DrawAnimations skips them.
        if (a.kind != kAnimationRing || a.duration <= 0 || a.clock < 256 || a.clock > a.duration) continue;
        // At t 0.5 with a 100-pixel ring, the range image is at value 16 and the burst at scale
        // 0.78 (51200) with alpha 64; both fade out as t reaches 1.
        const double t = static_cast<double>(a.clock) / a.duration;
        const FIXED_FLOAT x = gameplay::RoundToInt32(a.start.x + (static_cast<double>(a.end.x) - a.start.x) * t);
        const FIXED_FLOAT y = gameplay::RoundToInt32(a.start.y + (static_cast<double>(a.end.y) - a.start.y) * t);
        DrawBombRange(rotator, m_pBombRangeSprite, back, x, y, static_cast<int>((1.0 - t) * kBombCircleValue),
                      a.ringRadius);
        if (m_pExplosionSprite != nullptr) {
            const FIXED_FLOAT_16 scale = gameplay::TruncToInt32(t * a.ringRadius * kRingBurstScalePerPx * 65536.0);
            const int alpha = static_cast<int>(128.0 - 128.0 * t);
            rotator->DrawRotatedBitmapAdditive(m_pExplosionSprite, back, x, y, 0, scale, 255, 255, 0, alpha - kOpaque,
                                               0);
        }
    }
}

// For every coloured marble not yet on a path that still has an entry indicator, draws four
// shrinking arrows along its direction, tinted by multiplying with the marble's colour.
void CXGameplaySurvival::DrawEntryArrows() {
    CGameBase* game = GameBase();
    CQuorvanImageRotatorScaler* rotator = game != nullptr ? game->GetRotatorScaler() : nullptr;
    IDibBitmap* back = GetBackBuffer();
    if (rotator == nullptr || back == nullptr || m_pDangerOffScreenSprite == nullptr) return;
    for (int i = 0; i < m_Marbles.count; ++i) {
        const CMarble* marble = m_Marbles.data[i];
        if (marble->IsPowerUp() || marble->m_bOnPath || marble->m_nEntryIndicator <= 0) continue;
        int r = 0, g = 0, b = 0;
        GetRGBColorBasedOnType(marble->m_nColorType, r, g, b);
        // fast_atan2 of the direction, scaled by 256 and wrapped by WrapDegrees into the rotator's
        // angle.
        const FIXED_FLOAT angle = gameplay::WrapDegrees(
            static_cast<std::int64_t>(fast_atan2(marble->m_Direction.x, marble->m_Direction.y)) * 256);
        // The indicator's upper bits give the alpha: 32768 gives 128, and anything from 65280 up
        // is full.
        const int alpha = std::min(marble->m_nEntryIndicator >> 8, kOpaque);
        for (int k = 0; k < static_cast<int>(std::size(kEntryArrowScales)); ++k) {
            // Arrow k is offset k * 10 along the direction before the shift into the rotator's
            // coordinates; Clamp32 keeps the 64-bit sum inside an int.
            const std::int64_t along = static_cast<std::int64_t>(k) * kEntryArrowSpacingPx;
            const FIXED_FLOAT x = gameplay::Clamp32((marble->m_Position.x + along * marble->m_Direction.x) >> 8);
            const FIXED_FLOAT y = gameplay::Clamp32((marble->m_Position.y + along * marble->m_Direction.y) >> 8);
            rotator->DrawRotatedBitmapMultiply(m_pDangerOffScreenSprite, back, x, y, angle, kEntryArrowScales[k], r, g,
                                               b, alpha - kOpaque, 0);
        }
    }
}

// While a marble is dragged, draws the path being drawn for it: dots every 10 pixels along the
// curve so far, then a straight dotted line from the curve's end toward the finger, all tinted
// with the marble's colour at full alpha.
void CXGameplaySurvival::DrawCurrentPath() {
    CGameBase* game = GameBase();
    CQuorvanImageRotatorScaler* rotator = game != nullptr ? game->GetRotatorScaler() : nullptr;
    IDibBitmap* back = GetBackBuffer();
    if (m_pDraggedMarble == nullptr || rotator == nullptr || back == nullptr || m_pDotSprite == nullptr) return;
    int r = 0, g = 0, b = 0;
    GetRGBColorBasedOnType(m_pDraggedMarble->m_nColorType, r, g, b);
    const FIXED_FLOAT length = m_DrawingCurve.Length();
    // Counted wide: a long path's length reaches the top of the int.
    for (std::int64_t d = 0; d <= length && m_DrawingCurve.GetNumSegments() > 0; d += kDotSpacing) {
        const TVector2D p = m_DrawingCurve.GetPos(static_cast<FIXED_FLOAT>(d), nullptr);
        rotator->DrawRotatedBitmapMultiply(m_pDotSprite, back, p.x, p.y, 0, kDotScale, r, g, b, 0, 0);
    }
    // The stretch the finger has drawn since the last segment, as a straight line of dots.
    TVector2D end = m_PathPoints.count > 0 ? m_PathPoints.data[0] : m_FingerPos;
    if (m_DrawingCurve.GetNumSegments() > 0)
        end = m_DrawingCurve.GetSegment(m_DrawingCurve.GetNumSegments() - 1)->m_Points[3];
    const std::int64_t dx = static_cast<std::int64_t>(m_FingerPos.x) - end.x;
    const std::int64_t dy = static_cast<std::int64_t>(m_FingerPos.y) - end.y;
    // The length is in the same 8-bit fixed point as the spacing.
    const double left = gameplay::PathLengthPx(dx, dy) * 256.0;
    // The dots start 20 pixels out and continue while more than 10 remain: a finger 60 pixels away
    // gets dots at 20, 30 and 40.
    for (double d = kFingerLineStart; left - d > kDotSpacing; d += kDotSpacing) {
        const FIXED_FLOAT x = gameplay::RoundToInt32(end.x + dx * d / left);
        const FIXED_FLOAT y = gameplay::RoundToInt32(end.y + dy * d / left);
        rotator->DrawRotatedBitmapMultiply(m_pDotSprite, back, x, y, 0, kDotScale, r, g, b, 0, 0);
    }
}

// Draws the dots of a path a marble is running, faint, from where the marble has got to up to the
// path's end.
void CXGameplaySurvival::DrawPath(BezierCurve* path, CMarble* marble) {
    CGameBase* game = GameBase();
    CQuorvanImageRotatorScaler* rotator = game != nullptr ? game->GetRotatorScaler() : nullptr;
    IDibBitmap* back = GetBackBuffer();
    if (path == nullptr || marble == nullptr || rotator == nullptr || back == nullptr || m_pDotSprite == nullptr)
        return;
    int r = 0, g = 0, b = 0;
    GetRGBColorBasedOnType(marble->m_nColorType, r, g, b);
    const FIXED_FLOAT length = path->Length();
    // The path distance runs in 16.16; the dots in FIXED_FLOAT.
    const std::int64_t travelled = marble->m_nPathDistance >> 8;
    for (std::int64_t d = 0; d <= length; d += kDotSpacing) {
        // Dots behind the marble are skipped rather than shifted, so the rest stay on the same
        // 10-pixel marks from the path's start as the marble moves.
        if (d < travelled) continue;
        const TVector2D p = path->GetPos(static_cast<FIXED_FLOAT>(d), nullptr);
        rotator->DrawRotatedBitmapMultiply(m_pDotSprite, back, p.x, p.y, 0, kDotScale, r, g, b,
                                           kPathAheadAlpha - kOpaque, 0);
    }
}

// Draws each marble in list order; the dragged one goes over a circle tinted in its colour at
// scale 0.7, with m_nDragHighlightAlpha as its alpha.
void CXGameplaySurvival::DrawMarbles() {
    CQuorvanImageRotatorScaler* rotator = GameBase()->GetRotatorScaler();
    IDibBitmap* back = GetBackBuffer();
    for (int i = 0; i < m_Marbles.count; ++i) {
        CMarble* marble = m_Marbles.data[i];
        if (marble == m_pDraggedMarble && rotator != nullptr && m_pDragCircleSprite != nullptr) {
            int r = 0, g = 0, b = 0;
            GetRGBColorBasedOnType(marble->m_nColorType, r, g, b);
            // The shift by 8 turns the position into the rotator's coordinates, as for the entry
            // arrows.
            rotator->DrawRotatedBitmapMultiply(m_pDragCircleSprite, back, marble->m_Position.x >> 8,
                                               marble->m_Position.y >> 8, 0, kDragCircleScale, r, g, b,
                                               m_nDragHighlightAlpha - kOpaque, 0);
        }
        marble->Draw();
    }
}

// Draws each burst as a coloured dot under a turning burst image, both added to the screen, and
// advances the burst's angle.
void CXGameplaySurvival::DrawExplosions() {
    CQuorvanImageRotatorScaler* rotator = GameBase()->GetRotatorScaler();
    IDibBitmap* back = GetBackBuffer();
    if (rotator == nullptr) return;
    for (int i = 0; i < m_Explosions.count; ++i) {
        CExplosion& e = m_Explosions.data[i];
        // A burst not yet started or past CExplosion::kEnd is neither drawn nor turned.
        if (e.clock < 0 || e.clock > CExplosion::kEnd) continue;
        // Growth reaches full size at clock 128 in 8-bit fixed point: at 64 the burst is at 0.5
        // (32768) and the dot at 1.25 (81920).
        const double grow = std::min(static_cast<double>(e.clock) / kExplosionMiddle, 1.0);
        // No fade until the middle, then a straight fall to -255 at kEnd; halfway between the two
        // it is about -127.
        const int fade = e.clock <= kExplosionMiddle
                             ? 0
                             : -static_cast<int>(static_cast<long long>(e.clock - kExplosionMiddle) * kOpaque /
                                                 (CExplosion::kEnd - kExplosionMiddle));
        if (m_pDotSprite != nullptr)
            rotator->DrawRotatedBitmapAdditive(m_pDotSprite, back, e.position.x, e.position.y, 0,
                                               Lerp16(0, kExplosionCoreScale, grow), e.red, e.green, e.blue, fade, 0);
        if (m_pExplosionSprite != nullptr)
            rotator->DrawRotatedBitmapAdditive(m_pExplosionSprite, back, e.position.x, e.position.y, e.angle,
                                               Lerp16(0, kExplosionScale, grow), e.red, e.green, e.blue, fade, 0);
        // Turned here as it is drawn, so the spin goes by the frames drawn.
        e.angle = gameplay::WrapDegrees(static_cast<std::int64_t>(e.angle) + kExplosionTurnPerFrame);
    }
}

// Draws every other animation that has started, is not holding and has a duration: an image or a
// sprite frame moved, scaled and faded in straight lines from its start values to its end values.
void CXGameplaySurvival::DrawAnimations() {
    CQuorvanImageRotatorScaler* rotator = GameBase()->GetRotatorScaler();
    IDibBitmap* back = GetBackBuffer();
    if (rotator == nullptr) return;
    for (int i = 0; i < m_Animations.count; ++i) {
        const CAnimation& a = m_Animations.data[i];
        if (a.kind == kAnimationRing || a.clock < 0 || a.hold > 0 || a.duration <= 0) continue;
        IDibBitmap* image = a.image;
        if (a.spriteSet != nullptr) {
            // The frame counter is in 8-bit fixed point; a frame outside the set draws nothing.
            const int frame = a.frame >> 8;
            image = frame >= 0 && frame < a.spriteSet->GetNumFrames() ? a.spriteSet->GetFrame(frame) : nullptr;
        }
        if (image == nullptr) continue;
        // t stops at 1, so an animation still listed past its duration stays at its end state.
        const double t = std::min(static_cast<double>(a.clock) / a.duration, 1.0);
        const FIXED_FLOAT x = gameplay::RoundToInt32(a.start.x + (static_cast<double>(a.end.x) - a.start.x) * t);
        const FIXED_FLOAT y = gameplay::RoundToInt32(a.start.y + (static_cast<double>(a.end.y) - a.start.y) * t);
        // The alpha blends in 16.16 and is shifted down to whole units, then clamped to 0..255
        // before it becomes an offset below full.
        const int alpha = Lerp16(a.startAlpha, a.endAlpha, t) >> 16;
        rotator->DrawRotatedBitmapTransparent(image, back, x, y, 0, Lerp16(a.startScale, a.endScale, t),
                                              std::clamp(alpha, 0, kOpaque) - kOpaque, 0);
    }
}

// The rectangles where the frame's pieces go on a w by h screen; a missing image gets a zero-size
// rectangle at its place. DrawLevelBgBorders draws at these and FieldInsideTheFrame derives the
// field from them, so the two agree.
CXGameplaySurvival::TFrameSides CXGameplaySurvival::FrameSides(int w, int h) const {
    const int lift = m_bTutorial ? kTutorialLiftPx : 0;
    const auto at = [](IDibBitmap* image, int x, int y) {
        return image != nullptr ? TCoordRect2D{x, y, image->m_Width, image->m_Height} : TCoordRect2D{x, y, 0, 0};
    };
    IDibBitmap* left = m_Images[kImageLeft];
    IDibBitmap* right = m_Images[kImageRight];
    IDibBitmap* top = m_Images[kImageTop];
    IDibBitmap* bottom = m_Images[kImageBottom];
    // The right side stands as high as the left one.
    IDibBitmap* tallest = left != nullptr ? left : right;
    // The posts end 10 pixels below the screen, or 25 higher in the tutorial: a 700-pixel post on
    // an 800-pixel screen starts at y 90.
    const int sideY = tallest != nullptr ? h - kFrameOverhangPx - tallest->m_Height - lift : 0;
    TFrameSides sides;
    sides.left = at(left, -kFrameOverhangPx, sideY);
    // The right post's outer edge is 10 pixels past the right side, as the left one's is past the
    // left.
    sides.right = at(right, w + kFrameOverhangPx - (right != nullptr ? right->m_Width : 0), sideY);
    sides.top = at(top, 0, -lift);
    // The beam ends 10 pixels below the screen and is not lifted in the tutorial.
    sides.bottom = at(bottom, 0, h + kFrameOverhangPx - (bottom != nullptr ? bottom->m_Height : 0));
    return sides;
}

// The screen area left open by the frame, used as the drawing limit for the floor and the field.
TCoordRect2D CXGameplaySurvival::FieldInsideTheFrame(int w, int h) const {
    const TFrameSides s = FrameSides(w, h);
    // The pieces start at or past the screen's edges: the board and the beam close their edges when
    // they are as wide as the screen, a post when it reaches from the board down to the beam.
    int top = 0, bottom = h, left = 0, right = w;
    if (IsDrawnWhole(m_Images[kImageTop]) && s.top.width >= w) top = s.top.y + s.top.height;
    if (IsDrawnWhole(m_Images[kImageBottom]) && s.bottom.width >= w) bottom = s.bottom.y;
    // A post closes its side only if it spans the whole field between the board and the beam, so
    // top and bottom must be settled first.
    const auto downTheField = [&](const TCoordRect2D& r) { return r.y <= top && r.y + r.height >= bottom; };
    if (IsDrawnWhole(m_Images[kImageLeft]) && downTheField(s.left)) left = s.left.x + s.left.width;
    if (IsDrawnWhole(m_Images[kImageRight]) && downTheField(s.right)) right = s.right.x;
    // A frame that leaves no field gives the whole screen.
    if (left >= right || top >= bottom) return TCoordRect2D{0, 0, w, h};
    return TCoordRect2D{left, top, right - left, bottom - top};
}

// Draws the frame over the field, then, outside the tutorial, the head-up display's icons and the
// progress bar.
void CXGameplaySurvival::DrawLevelBgBorders() {
    IDibBitmap* back = GetBackBuffer();
    if (back == nullptr) return;
    const int w = back->m_Width, h = back->m_Height;
    const int lift = m_bTutorial ? kTutorialLiftPx : 0;
    const auto blit = [back](IDibBitmap* image, int x, int y) {
        if (image != nullptr) image->BitBlt(back, x, y, image->m_Width, image->m_Height, 0, 0, 0);
    };
    IDibBitmap* left = m_Images[kImageLeft];
    IDibBitmap* right = m_Images[kImageRight];
    IDibBitmap* top = m_Images[kImageTop];
    IDibBitmap* bottom = m_Images[kImageBottom];
    IDibBitmap* shadows = m_Images[kImageSideShadows];
    IDibBitmap* nails = m_Images[kImageNails];
    const TFrameSides sides = FrameSides(w, h);
    blit(left, sides.left.x, sides.left.y);
    blit(right, sides.right.x, sides.right.y);
    blit(top, sides.top.x, sides.top.y);
    if (bottom != nullptr) {
        const int y = sides.bottom.y;
        blit(bottom, 0, y);
        // The tutorial stacks two more beams above the first, each one beam's height higher.
        if (m_bTutorial) {
            blit(bottom, 0, y - bottom->m_Height);
            blit(bottom, 0, y - 2 * bottom->m_Height);
        }
    }
    if (shadows != nullptr) {
        // The side shadows sit in two rows on both sides: one just under the board, and one
        // resting on the beam's top edge, or on the screen's bottom when there is no beam.
        const int belowTop = top != nullptr ? top->m_Height - lift : 0;
        const int aboveBottom = (bottom != nullptr ? h + kFrameOverhangPx - bottom->m_Height : h) - shadows->m_Height;
        for (int y : {belowTop, aboveBottom}) {
            blit(shadows, -kFrameOverhangPx, y);
            blit(shadows, w + kFrameOverhangPx - shadows->m_Width, y);
        }
    }
    if (nails != nullptr) {
        const int nailTop = m_bTutorial ? kNailTopY - kTutorialLiftPx : kNailTopY;
        const int nailBottom = h + kNailBottomDropPx - nails->m_Height;
        for (int y : {nailTop, nailBottom}) {
            blit(nails, kNailInsetPx, y);
            blit(nails, w - kNailInsetPx - nails->m_Width, y);
        }
    }
    if (m_bTutorial) return;
    if (IDibBitmap* lives = m_Images[kImageLives]) blit(lives, w - kLivesIconRightPx - lives->m_Width, kLivesIconY);
    blit(m_Images[kImageCoins], kCoinsIconX, kCoinsIconY);
    blit(m_Images[kImageProgressEmpty], kBarX, kBarY);
    IDibBitmap* full = m_Images[kImageProgressFull];
    // The full image shows up to the fill plus m_nFillLeftOffset, no wider than the image: a fill
    // of 60 with an offset of 6 shows 66 pixels. Nothing shows while the fill is 0.
    const int cut = std::min(m_nShownFill + m_nFillLeftOffset, full != nullptr ? full->m_Width : 0);
    if (full != nullptr && m_nShownFill > 0 && cut > 0) {
        full->BitBlt(back, kBarX, kBarY, cut, full->m_Height, 0, 0, 0);
        // During a level-up hold the shown part flashes by adding a second copy over it.
        if (m_bLevelUpHold && (m_nHoldCounter & kHoldFlashBit) == 0)
            full->BitBltAdditive(back, kBarX, kBarY, cut, full->m_Height, 0, 0, 0);
    }
}

// Draws the head right-aligned to end at m_nScoreTailX and the tail starting there, as
// ProcessScore split and placed them.
void CXGameplaySurvival::DrawScore(IDibBitmap* dst) {
    CBitmapFontText* font = GameFont(kGameFontScores);
    if (font == nullptr || dst == nullptr) return;
    const char* head = m_ScoreHead.GetDataConst();
    if (head != nullptr && *head != '\0')
        DrawText(font, dst, m_nScoreTailX - TextWidth(font, head), kScoreY, head, kWhite);
    DrawText(font, dst, m_nScoreTailX, kScoreY, m_ScoreTail.GetDataConst(), kWhite);
}

// Draws the score, then the coins and the level line centred, and the lives left-aligned 32 pixels
// in from the right edge.
void CXGameplaySurvival::DrawHud(IDibBitmap* dst) {
    IGameplayHost* host = Host();
    if (host == nullptr || dst == nullptr) return;
    DrawScore(dst);
    const auto centred = [dst](CBitmapFontText* font, int centreX, int y, const CommonString& text,
                               const unsigned char rgb[3]) {
        DrawText(font, dst, centreX - FloorHalf(TextWidth(font, text.GetDataConst())), y, text.GetDataConst(), rgb);
    };
    centred(GameFont(kGameFontCoins), kCoinsCentreX, kCoinsY, SafeFormat("%d", {m_nCoinsPickedUp}), kWhite);
    // The arena's number counts from 1: its place in the arena manager's list when there is both a
    // manager and an arena, else m_nArenaIndex.
    const int arenaNumber = (host->GetArenaManager() != nullptr && m_pArena != nullptr
                                 ? host->GetArenaManager()->GetIndexOfArena(m_pArena->id)
                                 : m_nArenaIndex) +
                            1;
    centred(GameFont(kGameFontSmall), kLevelCentreX, kLevelY,
            SafeFormat("Level %d - %d", {arenaNumber, ShownLevelNumber()}), kLevelRgb);
    const CommonString lives = SafeFormat("%d", {m_nLives});
    DrawText(GameFont(kGameFontLifes), dst, dst->m_Width - kLivesFromRightPx, kLivesY, lives.GetDataConst(), kWhite);
}

// Draws the game-over line and the touch prompt once the game-over clock passes 4.0, fading in and
// pulsing.
void CXGameplaySurvival::DrawGameOverTexts(IDibBitmap* dst) {
    CGameBase* game = GameBase();
    if (!m_bGameOver || m_nGameOverClock <= kGameOverTextClock || game == nullptr || dst == nullptr) return;
    CBitmapFontText* font = GameFont(kGameFontBig);
    CLocManager2* loc = game->GetLocManager();
    if (font == nullptr || loc == nullptr) return;
    const double clock = m_nGameOverClock / 65536.0;
    // At clock 4.75 the alpha is 0.75 * 170 = 127.
    const int alpha = std::clamp(static_cast<int>((clock - 4.0) * kGameOverFadePerUnit), 0, kOpaque);
    // The pulse is SCurve16 of half the clock, taken from 16.16 to a plain number; it widens the
    // text three times as much as it heightens it.
    const double pulse = SCurve16(m_nGameOverClock / 2, nullptr) / 65536.0;
    const double scaleX = 1.0 + 0.3 * pulse, scaleY = 1.0 + 0.1 * pulse;
    const CommonString lines[2] = {loc->LoadString("ID_GameOver"), loc->LoadString("ID_TouchToContinue")};
    // The second line sits 40 pixels under the first, and the gap grows with the pulse as the text
    // heightens.
    const double ys[2] = {static_cast<double>(kGameOverY), kGameOverY + kGameOverLinePx * (1.0 + 0.1 * pulse)};
    for (int i = 0; i < 2; ++i) {
        const char* text = lines[i].GetDataConst();
        // A missing string is skipped, and the other line still draws.
        if (text == nullptr || *text == '\0') continue;
        const int width = font->Length2(text);
        if (IsGlesRenderer(game)) {
            // A line that would outgrow the screen at the height of its pulse is held inside it.
            const double fit = width > 0 ? static_cast<double>(dst->m_Width - 2 * kGameOverMarginPx) / width : scaleX;
            const double sx = std::max(std::min(scaleX, fit), 0.0);
            // Centred at the scaled width, in 16.16.
            const FIXED_FLOAT_16 left = gameplay::RoundToInt32((dst->m_Width - width * sx) / 2.0 * 65536.0);
            font->TextOutF(dst, text, left, gameplay::RoundToInt32(ys[i] * 65536.0),
                           gameplay::RoundToInt32(sx * 65536.0), gameplay::RoundToInt32(scaleY * 65536.0), 0,
                           kGameOverRgb[0], kGameOverRgb[1], kGameOverRgb[2], 0, static_cast<unsigned char>(alpha),
                           nullptr);
        } else {
            // The software target draws text at its own size.
            font->TextOut(dst, FloorHalf(dst->m_Width - width), static_cast<int>(ys[i]), text, kGameOverRgb[0],
                          kGameOverRgb[1], kGameOverRgb[2], 0, static_cast<unsigned char>(alpha), nullptr);
        }
    }
}
