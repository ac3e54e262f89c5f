#include "game/progress/AwardManager.h"

#include <cmath>

#include "app/GameBase.h"
#include "app/GlobalConstants.h"
#include "game/progress/AchievementsManager.h"
#include "game/progress/ProgressHost.h"
#include "game/progress/RunningRound.h"
#include "render/DibBitmap.h"
#include "render/ImageRotatorScaler.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"
#include "text/BitmapFont.h"

namespace {

// Banner layout, in pixels of the banner image: the icon's centre and its largest height, the
// text scale of a line alone and of two lines, and where the first of two lines stands. The
// lines must keep inside the dark panel within the banner's frame, rows 9 to 36: the small font
// leaves two rows above its capitals, so a first line from row 7 starts on the panel's first
// row, and at 0.8 of its size the second line, a line below, ends with its descenders on the
// panel's last.
constexpr int kIconCentreX = 45;
constexpr int kIconCentreY = 19;
constexpr int kIconMaxHeight = 38;
constexpr float kTextScale = 0.9f;
constexpr float kTwoLineTextScale = 0.8f;
constexpr float kTwoLineTop = 7.0f;

CSpriteSet* FindSet(CGameBase* game, const char* name) {
    CSpriteSetManager* sets = game != nullptr ? game->GetSpriteSetManager() : nullptr;
    return sets != nullptr ? sets->GetSpriteSetNamed(name) : nullptr;
}

FIXED_FLOAT_16 ToFixed16(float value) { return static_cast<FIXED_FLOAT_16>(value * 65536.0f + 0.5f); }

}  // namespace

CAwardManager::CAwardManager(CGameBase* game) : m_pGame(game), m_pHost(ProgressHostOf(game)) {}

int CAwardManager::PostConstruct() {
    m_pBackground = FindSet(m_pGame, "AchAwardedBg");
    m_pIcons = FindSet(m_pGame, "AchAwarded");
    const char* missing = m_pBackground == nullptr ? "AchAwardedBg" : m_pIcons == nullptr ? "AchAwarded" : nullptr;
    m_Failure = missing != nullptr ? CommonString("the award banner's sprite set ") + CommonString(missing) +
                                         CommonString(", which no sprite table defines")
                                   : CommonString();
    return missing == nullptr ? 1 : 0;
}

void CAwardManager::ShowAwardMsg(int type, const CommonString& title, const CommonString& text) {
    m_pIcon = nullptr;
    const CAchievementsManager* achievements = m_pHost != nullptr ? m_pHost->GetAchievementsManager() : nullptr;
    if (type >= kAwardAchievement && achievements != nullptr) {
        if (const TAchievementInfo* info = achievements->GetInfo(type - kAwardAchievement)) {
            const CSpriteSet* set = FindSet(m_pGame, info->icon.GetDataConst());
            if (set != nullptr && set->GetNumFrames() > 0) m_pIcon = set->GetFrame(0);
        }
    }
    m_nType = type;
    m_Title = title;
    m_Text = text;
    m_bActive = true;
    m_nHold = kAwardBannerHoldFrames;
    m_nAlpha = 0;
}

void CAwardManager::RunProcess() {
    if (m_nHold >= 1) {
        --m_nHold;
        m_nAlpha += kAwardBannerFadeStep;
        if (m_nAlpha > 255) m_nAlpha = 255;
    } else if (m_nAlpha > 0) {
        m_nAlpha -= kAwardBannerFadeStep;
        if (m_nAlpha <= 0) {
            m_nAlpha = 0;
            m_bActive = false;
            m_pIcon = nullptr;
        }
    }
}

int CAwardManager::GetBannerHeight() const {
    const IDibBitmap* background = m_pBackground != nullptr ? m_pBackground->GetFrame(0) : nullptr;
    return background != nullptr ? background->m_Height : 0;
}

int CAwardManager::GetRestingTop() const {
    IRunningRound* round = m_pHost != nullptr ? m_pHost->GetRunningRound() : nullptr;
    if (round == nullptr) {
        // Elsewhere the screen says where the banner covers nothing the player reads.
        const IDibBitmap* background = m_pBackground != nullptr ? m_pBackground->GetFrame(0) : nullptr;
        return m_pHost != nullptr && background != nullptr
                   ? m_pHost->GetNoticeTop(background->m_Width, background->m_Height)
                   : 0;
    }
    if (!round->IsAdStripShown()) return 0;
    CXElement* screen = round->GetRoundScreen();
    return screen != nullptr && screen->FindModalChild() != nullptr ? 0 : GC.m_nAdBannerHeight;
}

IDibBitmap* CAwardManager::CurrentIcon() const {
    if (m_pIcon != nullptr) return m_pIcon;
    if (m_pIcons == nullptr || m_nType < 0 || m_nType >= m_pIcons->GetNumFrames()) return nullptr;
    return m_pIcons->GetFrame(m_nType);
}

void CAwardManager::Draw(IDibBitmap* target) {
    IDibBitmap* background = m_pBackground != nullptr ? m_pBackground->GetFrame(0) : nullptr;
    if (target == nullptr || m_nAlpha <= 0 || background == nullptr) return;
    const int width = background->m_Width;
    const int height = background->m_Height;
    const int top = GetRestingTop();
    const int x = (target->m_Width - width) >> 1;
    // Slides from just beyond the nearer edge of the screen (above it for a banner resting in the
    // upper half, below it for one in the lower half) to its resting top as it fades in, and back
    // as it fades out.
    const float share = static_cast<float>(m_nAlpha) / 255.0f;
    const bool fromBelow = 2 * top + height > target->m_Height;
    const int y = m_nAlpha == 255 ? top
                  : fromBelow
                      ? static_cast<int>(static_cast<float>(target->m_Height) -
                                         static_cast<float>(target->m_Height - top) * share)
                      : static_cast<int>(static_cast<float>(-height) + static_cast<float>(top + height) * share);
    background->Draw(target, x, y, 0, 0, 0, 0);

    int leftLimit = x;
    IDibBitmap* icon = CurrentIcon();
    CQuorvanImageRotatorScaler* rotator = m_pGame->GetRotatorScaler();
    if (icon != nullptr && rotator != nullptr) {
        const FIXED_FLOAT_16 scale =
            icon->m_Height > kIconMaxHeight ? ToFixed16(static_cast<float>(kIconMaxHeight) / icon->m_Height) : 65536;
        rotator->DrawRotatedBitmapTransparent(icon, target, (x + kIconCentreX) << 8, (y + kIconCentreY) << 8, 0, scale,
                                              0, 0);
        leftLimit = x + kIconCentreX + icon->m_Width / 2;
    }

    CBitmapFontText* font = m_pHost != nullptr ? m_pHost->GetGameFont(kGameFontSmall) : nullptr;
    if (font == nullptr) return;
    // Two lines stand one above the other inside the panel, at the smaller scale; a line alone
    // is centred on the icon.
    const bool twoLines = m_Title.Length() > 0 && m_Text.Length() > 0;
    const float scale = twoLines ? kTwoLineTextScale : kTextScale;
    const float lineHeight = static_cast<float>(font->GetCharHeight()) * scale;
    // Each line is centred on the banner, but never left of the icon.
    auto lineX = [&](const CommonString& line) {
        const int left = x + static_cast<int>(static_cast<float>(font->Length2(line.GetDataConst())) * -0.5f * scale +
                                              static_cast<float>(width) * 0.5f);
        return left < leftLimit ? leftLimit : left;
    };
    auto drawLine = [&](const CommonString& line, float lineTop) {
        const int lineY = y + static_cast<int>(std::lround(lineTop));
        font->TextOutF(target, line.GetDataConst(), lineX(line) << 16, lineY << 16, ToFixed16(scale), ToFixed16(scale),
                       0, 255, 200, 0, 0, 255, nullptr);
    };
    if (twoLines) {
        drawLine(m_Title, kTwoLineTop);
        drawLine(m_Text, kTwoLineTop + lineHeight);
    } else if (m_Title.Length() > 0 || m_Text.Length() > 0) {
        drawLine(m_Title.Length() > 0 ? m_Title : m_Text, static_cast<float>(kIconCentreY) - lineHeight * 0.5f);
    }
}
