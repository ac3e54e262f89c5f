// The start menu's farm scene, drawn back to front under the menu's widgets.
#include <algorithm>

#include "app/GameBase.h"
#include "game/gameplay/GameplayHost.h"
#include "game/screens/ScreensHost.h"
#include "game/screens/StartMenu.h"
#include "particles/ParticleSystemManager.h"
#include "render/DibBitmap.h"
#include "render/DrawingHelpers.h"
#include "render/GlesGlobals.h"
#include "render/ImageRotatorScaler.h"
#include "render/RenderHost.h"

namespace {

// Values of this type carry 16 fraction bits, so 65536 is 1.0.
constexpr FIXED_FLOAT_16 kOne16 = 65536;
constexpr FIXED_FLOAT_16 kSceneScale = 0xF000;  // 0.9375: the birds, eggs and chicken
constexpr FIXED_FLOAT_16 kSunScale = 0x19999;   // 1.6

FIXED_FLOAT_16 To16(double v) { return static_cast<FIXED_FLOAT_16>(v * 65536.0); }
// Px gives pixels with 8 fraction bits (1 px = 256), which the rotator takes for positions. Px16
// gives 16 fraction bits (1 px = 65536), which DrawShifted and DrawStretched take.
FIXED_FLOAT Px(int v) { return v << 8; }
FIXED_FLOAT_16 Px16(int v) { return v << 16; }

}  // namespace

// With no game, back buffer, background image or rotator, only the widgets are drawn. Otherwise
// the order is sky, clouds, sun, meadow, shadow, bushes, title, chicken, eggs, birds, particles
// and finally the widgets.
void CXStartMenu2::Draw() {
    CGameBase* game = ScreensGameOf(this);
    IDibBitmap* back = GetBackBuffer();
    if (game == nullptr || back == nullptr || m_Images[kBackground] == nullptr || game->GetRotatorScaler() == nullptr) {
        XGameRoot::Draw();
        return;
    }
    CQuorvanImageRotatorScaler* rotator = game->GetRotatorScaler();
    const int w = back->m_Width;
    const int h = back->m_Height;
    IDibBitmap* const* img = m_Images;
    const int bgHeight = img[kBackground]->m_Height;
    // Reads a bouncer's current sine-waved value as a double, for the offsets and scales below.
    auto e = [this](EBouncer which) { return static_cast<double>(m_Bouncers[which].GetCurValueSineWaved()); };

    {
        // The meadow, an image without an alpha plane as wide as the screen, is drawn whole over
        // the foot of the sky: on GL the sky, the clouds and the sun are spared the pixels under it.
        const CGlesDrawingLimit limit(
            IsGlesRenderer(game) && IsDrawnWhole(img[kBackground]) && img[kBackground]->m_Width >= w, 0, 0, w,
            h - bgHeight);
        // The gradient runs 2 px past the meadow's top edge, so the sky and the meadow overlap
        // there.
        FillRectangleGradientV(game, back, 0, 0, w, h + 2 - bgHeight, 0, 100, 200, 255, 255, 255);
        DrawClouds();
        rotator->DrawRotatedBitmapAdditive(img[kSun], back, Px(w / 2), Px(h - 290), m_nSunAngle, kSunScale, 255, 255, 0,
                                           -200, 0);
    }
    // The meadow is centred across the screen with its bottom on the screen's bottom.
    img[kBackground]->Draw(back, (w - img[kBackground]->m_Width) / 2, h - bgHeight, 0, 0, 0, 0);
    rotator->DrawRotatedBitmapTransparent(img[kBirdShadow], back, Px(w / 2 - 15), Px(h - 214), 0, kOne16, -128, 0);

    // The bushes sway at their tops: 3 px either way on the left, 4 px on the right.
    Renderer_SetBlendMode(0, back);
    const IDibBitmap* left = img[kLeftBushImage];
    DrawShifted(game, back, img[kLeftBushImage], Px16(-30), Px16(h - bgHeight + 15 - left->m_Height / 2), 0, 0,
                To16(e(kLeftBush) * 6.0 - 3.0), 0, 0, 255);
    Renderer_SetBlendMode(0, back);
    const IDibBitmap* right = img[kRightBushImage];
    DrawShifted(game, back, img[kRightBushImage], Px16(w + 20 - right->m_Width),
                Px16(h - bgHeight + 15 - right->m_Height / 2), 0, 0, To16(e(kRightBush) * 8.0 - 4.0), 0, 0, 255);

    rotator->DrawRotatedBitmap(img[kTitle], back, m_nTitleX, m_nTitleY, 0, To16(m_dTitleScale), 0);
    const double chicken = e(kChicken);
    // The chicken bobs 3*e pixels and adds 20*e while jumping: at e=1 while jumping it sits at
    // h-336 instead of h-359.
    const double chickenY = h - 359 + 3.0 * chicken + (m_bChickenJumping ? 20.0 * chicken : 0.0);
    // Multiplying by 256 puts the double y into the rotator's 8-fraction-bit position.
    rotator->DrawRotatedBitmap(img[kChickenImage], back, Px(w / 2), static_cast<FIXED_FLOAT>(chickenY * 256.0), 0,
                               kSceneScale, 0);
    rotator->DrawRotatedBitmap(img[kChickenEgg], back, Px(w / 2), Px(h - 334), 0, kSceneScale, 0);
    rotator->DrawRotatedBitmap(img[kEggs], back, Px(w / 2), Px(h - 280), 0, kSceneScale, 0);

    DrawBird(back, kLeftBirdImage, kLeftHat, m_Bouncers[kLeftBird], m_bLeftBirdTapped, w / 2 - 65,
             h - 267 + img[kLeftBirdImage]->m_Height / 2, 10, 90);
    DrawBird(back, kRightBirdImage, kRightHat, m_Bouncers[kRightBird], m_bRightBirdTapped, w / 2 + 60,
             h - 273 + img[kRightBirdImage]->m_Height / 2, -28, 94);

    if (GameplayHostOf(game)->GetParticleManager() != nullptr)
        GameplayHostOf(game)->GetParticleManager()->DrawTheRest(back);
    XGameRoot::Draw();
}

// A bird stands on its bottom centre (cx, bottom) and breathes; a tapped bird stretches up to 1.22
// times its height and throws its hat up to 80 px. The hat's point (w/2 + hatX, h + lift) sits on
// the bird's bottom centre.
void CXStartMenu2::DrawBird(IDibBitmap* back, int birdImage, int hatImage, const Bouncer& bouncer, bool tapped, int cx,
                            int bottom, int hatX, int hatLift) {
    CGameBase* game = ScreensGameOf(this);
    IDibBitmap* bird = m_Images[birdImage];
    IDibBitmap* hat = m_Images[hatImage];
    const double e = bouncer.GetCurValueSineWaved();
    const double stretch = tapped ? 0.24 : 0.04;
    const FIXED_FLOAT_16 kx = kSceneScale;
    // The bird's height scale is 0.9375*(0.98+stretch*e). At e=1 a tapped bird reaches 0.9375*1.22
    // and an untapped one 0.9375*1.02. The hat's scale always uses 0.04, so the hat never
    // stretches with a tapped bird.
    const FIXED_FLOAT_16 birdY = To16(0.9375 * (0.98 + stretch * e));
    const FIXED_FLOAT_16 hatY = To16(0.9375 * (0.98 + 0.04 * e));
    const double lift = hatLift + (tapped ? 80.0 * e : 0.0);
    Renderer_SetBlendMode(0, back);
    DrawStretched(game, back, bird, Px16(cx), Px16(bottom), Px16(bird->m_Width / 2), Px16(bird->m_Height), kx, birdY, 0,
                  255, 0, 0, 0, 0, 255, 255, 255);
    Renderer_SetBlendMode(0, back);
    // The anchor's y is the hat's height plus the lift, so a larger lift raises the hat further
    // above the bird's bottom point.
    DrawStretched(game, back, hat, Px16(cx), Px16(bottom), Px16(hat->m_Width / 2 + hatX), To16(hat->m_Height + lift),
                  kx, hatY, 0, 255, 0, 0, 0, 0, 255, 255, 255);
}

void CXStartMenu2::DrawClouds() {
    CGameBase* game = ScreensGameOf(this);
    IDibBitmap* back = GetBackBuffer();
    if (game == nullptr || back == nullptr) return;
    // Clouds are drawn from last to first, so lower indices end up on top.
    for (int i = m_Clouds.count - 1; i >= 0; --i) {
        IDibBitmap* cloud = m_Clouds[i];
        if (cloud == nullptr) continue;
        const double s = SCurve16(m_CloudPhase[i], game->GetRotatorScaler()) / 65536.0;
        // The cloud's pixel y, held at no less than 0, sets both fade and size. For y=51, f=0.8
        // and alpha is 204, and a cloud at y 255 or more gets alpha 0.
        const int y = std::max(m_CloudPos[i].y >> 8, 0);
        const double f = (255 - y) / 255.0;
        const int alpha = std::clamp(255 - y, 0, 255);
        // Shifting the 8-fraction-bit position left by 8 gives the 16-fraction-bit form
        // DrawStretched takes.
        const FIXED_FLOAT_16 x16 = m_CloudPos[i].x << 8;
        const FIXED_FLOAT_16 y16 = m_CloudPos[i].y << 8;
        const FIXED_FLOAT_16 ax = Px16(cloud->m_Width / 2);
        const FIXED_FLOAT_16 ay = Px16(cloud->m_Height / 2);
        // breath is 0.9 at s=0 and 1.1 at s=1, and it scales only the cloud's height.
        const double breath = 0.9 + 0.2 * s;
        // A copy 15% larger at alpha 32 is drawn first, then the cloud itself at its fade alpha.
        DrawStretched(game, back, cloud, x16, y16, ax, ay, To16(1.15 * f), To16(1.15 * f * breath), 0, 32, 0, 0, 0, 0,
                      255, 255, 255);
        DrawStretched(game, back, cloud, x16, y16, ax, ay, To16(f), To16(f * breath), 0, alpha, 0, 0, 0, 0, 255, 255,
                      255);
    }
}
