// The round statistics: building it, its timeline of count-up sections, the experience meter's
// steps, its input and its buttons, and the sharing hooks that stay silent on this platform.
#include "game/screens/RoundStatsDialog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "app/GameBase.h"
#include "audio/SoundManager.h"
#include "game/gameplay/GameplayHost.h"
#include "game/gameplay/GameplaySurvival.h"
#include "game/progress/AchievementsManager.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/ArenaManager.h"
#include "game/progress/ExperienceRanks.h"
#include "game/progress/ProgressHost.h"
#include "game/progress/UserProfile.h"
#include "game/screens/RoundStatsQuests.h"
#include "game/screens/ScreensHost.h"
#include "game/widgets/GameMessages.h"
#include "game/widgets/TiledBGTutorial.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemManager.h"
#include "render/DibBitmap.h"
#include "render/DrawingHelpers.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"
#include "text/BitmapFont.h"
#include "ui/GameButton.h"
#include "ui/TemplateRecords.h"
#include "ui/Text.h"
#include "ui/WidgetMakers.h"

namespace {

constexpr const char* kCountSound = "SFX_RoundStats_IncCoinValue";
constexpr const char* kSectionSound = "SFX_RoundStats_ShowSection";
constexpr const char* kApplause = "SFX_APPLAUSE";
constexpr const char* kQuestListId = "dlg_roundstats_scroll";
// The round statistics' music: once, faded in over 26/256 s as the round's fades out over half
// a second.
constexpr int kMusicTrack = 5;
constexpr FIXED_FLOAT kMusicFadeIn = 26;
constexpr FIXED_FLOAT kMusicFadeOut = 128;
constexpr int kStarBlinksEffect = 9;  // index in the game's effect list
// The meter on a 320-pixel-wide screen (FIXED_FLOAT): its centre, the bar's anchor, the bar's
// top below the centre, the rank's rise above the centre.
constexpr FIXED_FLOAT kMeterX = 260 * 256, kMeterY = 158 * 256;
// Moved with the meter's centre on screens wider than 320; the bar's left edge is this anchor
// minus half the meter background's width.
constexpr FIXED_FLOAT kBarAnchorX = 283 * 256 + 192;  // 283.75
// Added to m_nMeterY, and then half the background's height is taken off, to give m_nBarTop.
constexpr FIXED_FLOAT kBarDrop = 84 * 256;
// In pixels, not fixed point; LayOutRankText converts it with ToFixed, so 8.5 becomes 2176.
constexpr double kRankRise = 8.5;
// The rank number is measured as if drawn 15% larger: a 20-pixel-wide string sits round(20 * 0.5 *
// 1.15) = round(11.5) = 12 pixels left of the meter's centre.
constexpr double kRankScale = 1.15;
// Plain 0..255 alpha for the section rows and the meter; kFullBadge is the same 255 in fixed
// point, for m_nBadgeAlpha, which steps by kBadgeAlphaStep * 256.
constexpr int kFullAlpha = 255;
constexpr FIXED_FLOAT kFullBadge = 255 * 256;
// The share reward for a new high score, in coins.
constexpr int kShareReward = 5;
// Frames between a tweet-button press and DoScoreTwit; while the countdown is above zero, every
// pointer event and message is swallowed.
constexpr int kTweetCountdown = 11;
constexpr int kGiftCoinsHint = 8;
// The hint panel's width and top in pixels. RunGiftCoinsTutorial centres it, so on a 480-wide
// buffer its left edge is (480 - 319) / 2 = 80, by integer division.
constexpr int kGiftCoinsHintWidth = 319;
constexpr int kGiftCoinsHintTop = 132;
constexpr const char* kGiftCoinsText =
    "You are awarded with Gift Coins each round. You can gifth them to your Facebook friends and they can send you "
    "back their gift coins!";

// A count-up row: its section, the band of sparks over it (half the screen's width + a .. + b)
// and its y.
struct TRowSparks {
    // a and b are offsets from half the back buffer's width, so on a 320-wide buffer the first
    // row's sparks span x 40..180 at y 65.
    int a, b, y;
};
// Indexed by the row passed to StartRow; RunSection reads rows 0 to 3.
constexpr TRowSparks kRowSparks[5] = {{-120, 20, 65}, {-105, 35, 115}, {-105, 35, 145}, {-105, 35, 175}, {0, 0, 205}};

// Null-tolerant id match: a click whose id text is null matches no button and falls through to
// XDialog.
bool Is(const char* id, const char* name) { return id != nullptr && std::strcmp(id, name) == 0; }

FIXED_FLOAT ToFixed(double pixels) { return static_cast<FIXED_FLOAT>(std::lround(pixels * 256.0)); }

}  // namespace

// Returns false unconditionally.
bool CanTwit() { return false; }

// The round may be null; every read of it below falls back to zero.
CXRoundStatsDialog::CXRoundStatsDialog(CXElement* parent, TTemplate* templ, TWidget* record,
                                       const WidgetContext* placement, CXGameplaySurvival* round)
    : XGameDialog(parent, templ, record, placement), m_pRound(round) {
    StopSound(kCountSound);
}

CXRoundStatsDialog::~CXRoundStatsDialog() = default;

CGameBase* CXRoundStatsDialog::Game() const { return ScreensGameOf(this); }

// Null when there is no game; every caller in this file checks for that.
TUserProfile* CXRoundStatsDialog::Profile() const {
    CGameBase* game = Game();
    return game != nullptr ? CurrentProfileOf(game) : nullptr;
}

// Drops the result and does nothing without a game or a sound manager, so sounds can be requested
// from any state.
void CXRoundStatsDialog::PlaySound(const char* name) {
    CGameBase* game = Game();
    if (game != nullptr && game->GetSoundManager() != nullptr) (void)game->GetSoundManager()->PlaySoundFX(name);
}

void CXRoundStatsDialog::StopSound(const char* name) {
    CGameBase* game = Game();
    if (game != nullptr && game->GetSoundManager() != nullptr) game->GetSoundManager()->StopSoundFX(name);
}

// Screen changes are asked of the game by message rather than made here; nothing is sent without a
// game.
void CXRoundStatsDialog::Post(int code, int wparam) {
    if (CGameBase* game = Game()) (void)game->SendMessage(game, code, wparam, 0, true);
}

// Null-tolerant show or hide, used for widgets that may be absent, such as the tweet button, which
// OnInitWidget does not require.
void CXRoundStatsDialog::SetShown(XWidget* widget, bool shown) {
    if (widget == nullptr) return;
    if (shown)
        widget->Show();
    else
        widget->Hide();
}

// Null when there is no game or particle manager, or when the effect lookup in OnInitWidget gave a
// negative index.
CQuorvanParticleSystem2* CXRoundStatsDialog::Sparkle() const {
    CGameBase* game = Game();
    if (game == nullptr || GameplayHostOf(game)->GetParticleManager() == nullptr || m_nSparkleEffect < 0)
        return nullptr;
    return GameplayHostOf(game)->GetParticleManager()->GetParticleSystemAt(m_nSparkleEffect);
}

// ---- Building ---------------------------------------------------------------------------------

XWidget* CXRoundStatsDialog::CreateAndInitChild(TWidget* record, const WidgetContext* placement) {
    // Only a dialog record named kQuestListId becomes the quest list; every other child is built
    // by the base class.
    if (record == nullptr || record->kind != kWidgetDialog || record->name != kQuestListId)
        return XGameDialog::CreateAndInitChild(record, placement);
    auto* list = static_cast<CXRoundStatsQuestsScrollDialog*>(InitOrFreeWidget(
        new (std::nothrow) CXRoundStatsQuestsScrollDialog(this, m_pTemplate, record, placement, this)));
    // A failed allocation or init gives the caller no child.
    if (list == nullptr) return nullptr;
    // Shown with the quests section.
    list->Hide();
    // Kept twice: as the quest list for DisplayCurrentQuestsDialog, and as the base dialog's
    // scroll dialog.
    m_pQuestList = list;
    m_pScrollDialog = list;
    return list;
}

int CXRoundStatsDialog::OnInitWidget() {
    // Returns 0 if the base init fails or any required child or sprite is missing; the meter
    // layout below needs the background frame, so the sprites are checked first.
    if (!XDialog::OnInitWidget()) return 0;
    CGameBase* game = Game();
    if (game == nullptr) return 0;
    if (CSoundManager* sounds = game->GetSoundManager()) {
        // With music off, any playing track is stopped with no fade.
        if (game->IsMusicOn())
            sounds->PlayMusicTrack(kMusicTrack, false, kMusicFadeIn, kMusicFadeOut);
        else
            sounds->StopMusicTrackWithFadeOut(0);
    }
    m_nSparkleEffect = GameplayHostOf(game)->GetParticleEffectIndex(kStarBlinksEffect);

    m_pCaption = FindChildWithWidgetId("txt_failed_cap");
    m_pQuestsCaption = FindChildWithWidgetId("txt_current_quests");
    m_pLine1 = FindChildWithWidgetId("img_hzline1");
    m_pLine2 = FindChildWithWidgetId("img_hz_line_2");
    m_pLine3 = FindChildWithWidgetId("img_hzline3");
    if (m_pCaption == nullptr || m_pQuestsCaption == nullptr || m_pLine1 == nullptr || m_pLine2 == nullptr ||
        m_pLine3 == nullptr)
        return 0;
    // A non-negative row means the round entered the high-score table, and the caption turns
    // green.
    if (ScreensHostOf(this)->NewHighScoreRow() >= 0) {
        if (auto* text = dynamic_cast<XText*>(m_pCaption)) {
            text->SetCaption(CommonString("New High Score!"));
            text->SetColour(100, 255, 100);
        }
    }
    for (XWidget* hidden : {m_pLine1, m_pLine2, m_pLine3, m_pQuestsCaption}) hidden->Hide();
    m_nSection = 0;
    // The first section starts only after kFirstDelay frames, counted down at the top of
    // RunProcess.
    m_nDelay = kFirstDelay;

    m_pLeaderboards = FindChildWithWidgetId("btn_leaderboards");
    m_pTweet = FindChildWithWidgetId("btn_stats_twitter");
    m_pFacebook = FindChildWithWidgetId("btn_stats_facebook");
    m_pFacebookWhy = FindChildWithWidgetId("btn_stats_facebook_why");
    m_pExchange = FindChildWithWidgetId("btn_stats_exchange");
    m_pContinue = FindChildWithWidgetId("btn_failed_continue");
    // The tweet button may be missing, unlike these; the loop below skips it when it is.
    if (m_pLeaderboards == nullptr || m_pFacebook == nullptr || m_pFacebookWhy == nullptr || m_pExchange == nullptr ||
        m_pContinue == nullptr)
        return 0;
    for (XWidget* button : {m_pLeaderboards, m_pTweet, m_pFacebook, m_pFacebookWhy}) {
        if (button == nullptr) continue;
        if (auto* game_button = dynamic_cast<XGameButton*>(button)) game_button->SetOneState(true);
        // The leaderboards button comes back in section 0; the sharing buttons stay hidden, and
        // ShowAll hides them again.
        button->Hide();
    }
    m_pExchange->Hide();
    m_pContinue->Hide();
    // What is hidden now fades in when it is shown.
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        // Children start at zero opacity; once the dialog is opaque, RunProcess raises each
        // visible one by kRowAlphaStep * 256 per frame.
        auto* child = dynamic_cast<XWidget*>(GetChildPtrAt(i));
        if (child != nullptr && !child->IsVisible()) child->ApplyOpacity(0);
    }

    CSpriteSetManager* sets = game->GetSpriteSetManager();
    m_pCoinIcon = sets != nullptr ? sets->GetSpriteSetNamed("HudCoin") : nullptr;
    CSpriteSet* meter = sets != nullptr ? sets->GetSpriteSetNamed("XPMeterBG") : nullptr;
    CSpriteSet* bar = sets != nullptr ? sets->GetSpriteSetNamed("XPMeterProg") : nullptr;
    // Both meter sets need at least one frame; only frame 0 of each is used.
    if (m_pCoinIcon == nullptr || meter == nullptr || bar == nullptr || meter->GetNumFrames() < 1 ||
        bar->GetNumFrames() < 1)
        return 0;
    m_pMeterBG = meter->GetFrame(0);
    m_pMeterBar = bar->GetFrame(0);
    if (m_pMeterBG == nullptr || m_pMeterBar == nullptr) return 0;

    m_nMeterX = kMeterX;
    m_nMeterY = kMeterY;
    FIXED_FLOAT anchorX = kBarAnchorX;
    // On wider buffers the meter keeps its place relative to the centre: at width 480, both x
    // values move by (160 >> 1) * 256, which is 80 pixels.
    if (IDibBitmap* back = GetBackBuffer(); back != nullptr && back->m_Width > 320) {
        const FIXED_FLOAT shift = ((back->m_Width - 320) >> 1) * 256;
        m_nMeterX += shift;
        anchorX += shift;
    }
    // width * 128 is half the background's width in fixed point, so a 64-pixel background puts the
    // bar's left edge 32 pixels left of 283.75.
    m_nBarLeft = anchorX - m_pMeterBG->m_Width * 128;
    m_nBarTop = m_nMeterY + kBarDrop - m_pMeterBG->m_Height * 128;
    m_pRankFont = GameFontOf(game, kGameFontLifes);

    // The meter starts from the experience before the round and climbs toward the profile's
    // current points in ProcessXPMeterProgressWidth.
    m_uShownXP = m_pRound != nullptr ? m_pRound->m_uExperienceBefore : 0;
    m_nShownRank = XPPointsToRank(m_uShownXP);
    const long long toNext = XPRankToPoints(m_nShownRank + 1) - static_cast<long long>(m_uShownXP);
    // toNext * 256 / m_nFramesForRank, clamped to 1..INT_MAX so that a zero or negative distance
    // still moves the meter. For example, 500 points over 64 frames gives 2000, which
    // ProcessXPMeterProgressWidth adds to the shown points each frame.
    m_nXPStep = static_cast<int>(std::clamp<long long>(toNext * 256 / m_nFramesForRank, 1, INT_MAX));
    LayOutRankText();
    m_nBarWidth = GetXPMeterProgressNeededWidth(m_uShownXP);
    return 1;
}

void CXRoundStatsDialog::LayOutRankText() {
    // Recentres the rank number on the meter whenever the rank changes. Without a font, both
    // offsets are zero and the number's corner sits on the centre, raised by kRankRise.
    m_RankText.Format("%d", m_nShownRank);
    const double width = m_pRankFont != nullptr ? m_pRankFont->Length2(m_RankText.GetDataConst()) : 0;
    const double height = m_pRankFont != nullptr ? m_pRankFont->GetCharHeight() : 0;
    m_nRankLeft = m_nMeterX - ToFixed(std::round(width * 0.5 * kRankScale));
    m_nRankTop = m_nMeterY - ToFixed(kRankRise) - ToFixed(std::round(height * 0.5 * kRankScale));
}

// ---- The timeline -----------------------------------------------------------------------------

double CXRoundStatsDialog::Target(int value) const {
    // The final value each row counts to; any value not listed reads the profile's coin tally.
    const TUserProfile* profile = Profile();
    switch (value) {
        case kRoundScore:
            return m_pRound != nullptr ? m_pRound->m_nScore : 0;
        case kPickedUp:
            return m_pRound != nullptr ? m_pRound->m_nCoinsPickedUp : 0;
        case kScoreBonus:
            return m_pRound != nullptr ? m_pRound->m_nCoinsFromScore : 0;
        case kRoundTotal:
            return m_pRound != nullptr ? m_pRound->m_nRoundCoins : 0;
        case kCoinTotal:
            return profile != nullptr ? profile->m_nCoins : 0;
        default:
            return profile != nullptr ? profile->m_nCoinTally : 0;
    }
}

// The per-frame step reaches the target in m_nFramesPerSection frames and is at least 1. Counting
// 0 to 450 over 30 frames steps by 15; 0 to 10 steps by 1 and so reaches 10 early.
void CXRoundStatsDialog::StartCounting(int value, double start) {
    m_Shown[value] = start;
    m_dStep = std::max((Target(value) - start) / m_nFramesPerSection, 1.0);
    m_nSectionFrame = 0;
}

// Finishes only when the value has reached its target and the section has run all its frames, so
// small values still hold the screen for m_nFramesPerSection frames. The count sound starts on the
// section's first frame, because RunProcess increments m_nSectionFrame before each call.
bool CXRoundStatsDialog::Count(int value) {
    const double target = Target(value);
    if (m_Shown[value] >= target && m_nSectionFrame >= m_nFramesPerSection) return true;
    if (m_nSectionFrame == 1) PlaySound(kCountSound);
    m_Shown[value] = std::min(m_Shown[value] + m_dStep, target);
    return false;
}

// Alpha 1 marks the row as started, and RunProcess raises it from there to kFullAlpha. Without a
// back buffer, half the width is taken as 160.
void CXRoundStatsDialog::StartRow(int row, int a, int b, int y) {
    m_SectionAlpha[row] = 1;
    PlaySound(kSectionSound);
    IDibBitmap* back = GetBackBuffer();
    const int half = back != nullptr ? back->m_Width / 2 : 160;
    EmitParticles(half + a, half + b, y);
}

void CXRoundStatsDialog::RunProcess() {
    // The base process may destroy this dialog, so the token is checked before any member is
    // touched afterwards.
    const auto alive = LifeToken();
    XDialog::RunProcess();
    if (!*alive) return;
    if (m_pTutorial != nullptr) {
        m_pTutorial->RunProcess();
        if (m_pTutorial->IsFinished()) m_pTutorial.reset();
    }
    // Ticks once per frame; setting it to -1 after it fires stops a second tweet and ends the
    // input block, which holds only while the countdown is above zero.
    if (m_nTweetCountdown > 0 && --m_nTweetCountdown == 0) {
        m_nTweetCountdown = -1;
        DoScoreTwit();
    }
    // Particles and fades advance only while the dialog itself is fully opaque, so nothing moves
    // during the dialog's own fade-in.
    if (GetOpacity() >= kOpacityFull) {
        CGameBase* game = Game();
        if (game != nullptr && GameplayHostOf(game)->GetParticleManager() != nullptr) {
            GameplayHostOf(game)->GetParticleManager()->RunProcess();
            GameplayHostOf(game)->GetParticleManager()->ResetDrawMarks();
        }
        for (int i = 0; i < GetChildCount(); ++i) {
            auto* child = dynamic_cast<XWidget*>(GetChildPtrAt(i));
            if (child != nullptr && child->IsVisible() && child->GetOwnOpacity() < kOpacityFull)
                child->ApplyOpacity(std::min(child->GetOwnOpacity() + kRowAlphaStep * 256, kOpacityFull));
        }
        // Rows still at 0 have not started and stay hidden; started rows rise by kRowAlphaStep per
        // frame, up to 255.
        for (int& alpha : m_SectionAlpha)
            if (alpha >= 1 && alpha < kFullAlpha) alpha = std::min(alpha + kRowAlphaStep, kFullAlpha);
    }
    // During a delay the section does not advance, m_nSectionFrame stays put, and the meter waits.
    if (m_nDelay > 0) {
        --m_nDelay;
        return;
    }
    ++m_nSectionFrame;
    RunSection();
    if (!m_bMeterStarted) return;
    // The meter fades in first and starts moving only once it is fully opaque.
    m_nMeterAlpha = std::min(m_nMeterAlpha + kMeterAlphaStep, kFullAlpha);
    if (m_nMeterAlpha == kFullAlpha) ProcessXPMeterProgressWidth();
}

void CXRoundStatsDialog::RunSection() {
    // Each section finishes counting one value, then starts the next value's count, sets a delay
    // and sparks the next row. There is no section 6: section 5 jumps to 7.
    switch (m_nSection) {
        case 0:
            m_nDelay = 0;
            StartCounting(kRoundScore, 0);
            if (CQuorvanParticleSystem2* sparkle = Sparkle()) sparkle->Stop(true);
            StartRow(0, kRowSparks[0].a, kRowSparks[0].b, kRowSparks[0].y);
            SetShown(m_pLeaderboards, true);
            SetShown(m_pLine1, true);
            m_nSection = 1;
            break;
        case 1:
            if (!Count(kRoundScore)) break;
            StartCounting(kPickedUp, 0);
            m_nDelay = kSectionDelay;
            StartRow(1, kRowSparks[1].a, kRowSparks[1].b, kRowSparks[1].y);
            m_nSection = 2;
            break;
        case 2:
            if (!Count(kPickedUp)) break;
            StopSound(kCountSound);
            StartCounting(kScoreBonus, 0);
            m_nDelay = kSectionDelay;
            StartRow(2, kRowSparks[2].a, kRowSparks[2].b, kRowSparks[2].y);
            m_nSection = 3;
            break;
        case 3:
            if (!Count(kScoreBonus)) break;
            m_Shown[kScoreBonus] = Target(kScoreBonus);
            StopSound(kCountSound);
            StartCounting(kRoundTotal, 0);
            m_nDelay = kSectionDelay;
            StartRow(3, kRowSparks[3].a, kRowSparks[3].b, kRowSparks[3].y);
            m_nSection = 4;
            break;
        case 4:
            if (!Count(kRoundTotal)) break;
            m_Shown[kRoundTotal] = Target(kRoundTotal);
            StopSound(kCountSound);
            // The total counts up from the coins held before this round. With 1200 coins and 150
            // earned this round, it runs from 1050 to 1200; the start is never below 0.
            StartCounting(kCoinTotal, std::max(Target(kCoinTotal) - Target(kRoundTotal), 0.0));
            m_nDelay = kSectionDelay;
            m_SectionAlpha[4] = 1;
            m_nSection = 5;
            break;
        case 5:
            if (!Count(kCoinTotal)) break;
            m_Shown[kCoinTotal] = Target(kCoinTotal);
            StopSound(kCountSound);
            m_nSection = 7;
            m_nDelay = kSectionDelay;
            SetShown(m_pLine3, true);
            break;
        case 7:
            // The caption's visibility guards this block, so it runs once; StartXPMeter ignores
            // repeated calls.
            if (m_pQuestsCaption != nullptr && !m_pQuestsCaption->IsVisible()) {
                PlaySound(kSectionSound);
                IDibBitmap* back = GetBackBuffer();
                const int half = back != nullptr ? back->m_Width / 2 : 160;
                EmitParticles(half - 80, half + 80, 282);
                m_pQuestsCaption->Show();
                DisplayCurrentQuestsDialog();
                m_nSection = 8;
                // Holds off section 8's badge checks for kQuestsDelay frames.
                m_nDelay = kQuestsDelay;
                SetShown(m_pContinue, true);
            }
            StartXPMeter();
            break;
        case 8:
            // Waits until the meter has settled on the profile's points, then after kBadgeDelay
            // more frames clears the first-rank-up flag and awards the first-boost achievement if
            // it is not yet awarded. Clearing the flag keeps this branch from running again.
            if (TUserProfile* profile = Profile();
                profile != nullptr && profile->m_bFirstRankUpSeen && IsXPMeterProgressDone()) {
                if (++m_nBadgeDelay > kBadgeDelay) {
                    profile->m_bFirstRankUpSeen = false;
                    CGameBase* game = Game();
                    if (!profile->IsAchievementAwarded(kFirstBoostAchievement) && game != nullptr &&
                        ProgressHostOf(game)->GetAchievementsManager() != nullptr)
                        ProgressHostOf(game)->GetAchievementsManager()->AwardAchievement(kFirstBoostAchievement);
                }
            }
            break;
        default:
            break;
    }
}

void CXRoundStatsDialog::StartXPMeter() {
    // Runs once per dialog. The meter centre is in fixed point, so >> 8 gives the pixel position
    // for the sparks.
    if (m_bMeterStarted) return;
    m_bMeterStarted = true;
    const int cx = m_nMeterX >> 8, cy = m_nMeterY >> 8;
    EmitParticles(cx - 40, cx + 40, cy);
    PlaySound(kCountSound);
}

void CXRoundStatsDialog::ShowAll() {
    if (m_nSection != 8) {
        for (int i = GetChildCount() - 1; i >= 0; --i)
            if (CXElement* child = GetChildPtrAt(i)) child->Show();
        for (int& alpha : m_SectionAlpha)
            if (alpha == 0) alpha = 1;
        for (int value = 0; value < kValueCount; ++value) m_Shown[value] = Target(value);
        m_nSection = 8;
        DisplayCurrentQuestsDialog();
        for (XWidget* sharing : {m_pFacebook, m_pTweet, m_pFacebookWhy, m_pExchange, m_pLine2})
            SetShown(sharing, false);
        StartXPMeter();
    }
    StopSound(kCountSound);
}

void CXRoundStatsDialog::DisplayCurrentQuestsDialog() {
    // Shows the list on its first category; nothing happens without a list.
    if (m_pQuestList == nullptr) return;
    m_pQuestList->Show();
    (void)m_pQuestList->SetCurrentCategory(0);
}

// ---- The experience meter ---------------------------------------------------------------------

bool CXRoundStatsDialog::IsXPMeterProgressDone() const {
    // Done when no rank-up bursts remain and the shown points have reached the profile's; with no
    // profile, only the bursts count.
    const TUserProfile* profile = Profile();
    return m_nBurstsLeft == 0 && (profile == nullptr || m_uShownXP >= profile->m_uExperiencePoints);
}

// The argument is unused; the width comes from m_uShownXP within m_nShownRank. The fraction
// through the rank is rounded to 1/256 and multiplied by the bar's width: 300 of 1000 points on a
// 100-pixel bar gives llround(76.8) = 77, so 7700, about 30 pixels.
FIXED_FLOAT CXRoundStatsDialog::GetXPMeterProgressNeededWidth(unsigned int /*xp*/) const {
    if (m_pMeterBar == nullptr) return 0;
    const long long from = XPRankToPoints(m_nShownRank);
    const long long to = XPRankToPoints(m_nShownRank + 1);
    // Guards a rank span of zero or less, which would otherwise divide by zero.
    if (to <= from) return 0;
    const double fraction =
        static_cast<double>(static_cast<long long>(m_uShownXP) - from) / static_cast<double>(to - from);
    const long long fraction256 = std::llround(fraction * 256.0);
    return static_cast<FIXED_FLOAT>(fraction256 * m_pMeterBar->m_Width);
}

// Called once per frame after the meter is opaque. It advances the shown points by m_nXPStep
// toward the profile's points. On a rank-up it re-lays the rank text, rescales the step to the new
// rank's span, plays applause and starts three circular bursts.
void CXRoundStatsDialog::ProcessXPMeterProgressWidth() {
    const TUserProfile* profile = Profile();
    const unsigned int goal = profile != nullptr ? profile->m_uExperiencePoints : m_uShownXP;
    if (m_nBurstsLeft == 0) {
        if (m_uShownXP < goal) {
            // Summed in 64 bits and capped at the goal, so the unsigned points cannot wrap.
            const unsigned long long next =
                static_cast<unsigned long long>(m_uShownXP) + static_cast<unsigned>(m_nXPStep);
            m_uShownXP = static_cast<unsigned int>(std::min<unsigned long long>(next, goal));
            const int rank = XPPointsToRank(m_uShownXP);
            // A step that crosses several ranks lands on the last one at once, with a single set
            // of bursts.
            if (rank > m_nShownRank) {
                m_nShownRank = rank;
                LayOutRankText();
                const long long span = XPRankToPoints(rank + 1) - XPRankToPoints(rank);
                m_nXPStep = static_cast<int>(std::clamp<long long>(span * 256 / m_nFramesForRank, 1, INT_MAX));
                PlaySound(kApplause);
                m_nBurstsLeft = 3;
                m_nBurstTimer = m_nBurstInterval;
            }
        }
        if (m_uShownXP >= goal) StopSound(kCountSound);
    }
    // A burst fires every m_nBurstInterval + 1 frames. Its radius is (5 - before) * 10: 20, then
    // 30, then 40. The count sound resumes after the last burst.
    if (m_nBurstsLeft > 0 && --m_nBurstTimer < 0) {
        const int before = m_nBurstsLeft--;
        EmitParticlesCircle(m_nMeterX >> 8, m_nMeterY >> 8, (5 - before) * 10);
        if (m_nBurstsLeft > 0)
            m_nBurstTimer = m_nBurstInterval;
        else
            PlaySound(kCountSound);
    }
    // During the bursts the bar is drawn full; after them it shows progress within the new rank.
    m_nBarWidth = m_nBurstsLeft > 0 && m_pMeterBar != nullptr ? m_pMeterBar->m_Width * 256
                                                              : GetXPMeterProgressNeededWidth(m_uShownXP);
    // Once the goal is reached, the badge fades in by kBadgeAlphaStep per frame, up to 255 in
    // fixed point.
    if (m_uShownXP >= goal) m_nBadgeAlpha = std::min(m_nBadgeAlpha + kBadgeAlphaStep * 256, kFullBadge);
}

// ---- Input and buttons ------------------------------------------------------------------------

int CXRoundStatsDialog::NotifyPointerEvent(int x, int y, int type) {
    // Always reports the event as taken. All pointer input is swallowed during the tweet
    // countdown, and a tap on the open hint's close button only closes the hint.
    if (m_nTweetCountdown > 0) return 1;
    if (m_pTutorial != nullptr && m_pTutorial->IsShown() && type == XPOINTER_PRESS &&
        m_pTutorial->HitTestCloseButton(x, y)) {
        CloseHintAsSeen(*m_pTutorial, nullptr);  // shown on request, never marked seen
        return 1;
    }
    const auto alive = LifeToken();
    const int taken = CXElement::NotifyPointerEvent(x, y, type);
    // A press that no child takes skips the timeline to its end; the token guards against a
    // child's handler having destroyed this dialog.
    if (*alive && taken == 0 && type == XPOINTER_PRESS) ShowAll();
    return 1;
}

int CXRoundStatsDialog::OnMessage(CXElement* sender, int code, XWPARAM wparam, int lparam) {
    if (m_nTweetCountdown > 0) return 1;
    // Clicks are matched by widget id text; unknown clicks and all other messages go to XDialog.
    if (code != XMSG_CLICK) return XDialog::OnMessage(sender, code, wparam, lparam);
    const char* id = XIdText(wparam);
    if (Is(id, "btn_failed_continue")) {
        Post(MSG_RUN_PLAY_SCREEN, 0);
        return 1;
    }
    if (Is(id, "btn_failed_farm")) {
        Post(MSG_RUN_FARM, 0);
        return 1;
    }
    if (Is(id, "btn_leaderboards")) {
        // The leaderboards' OK button comes back to the play screen.
        Post(MSG_RUN_LEADERBOARDS, MSG_RUN_PLAY_SCREEN);
        return 1;
    }
    if (Is(id, "btn_stats_twitter")) {
        // DoScoreTwit runs from RunProcess when the countdown ends, not here.
        m_nTweetCountdown = kTweetCountdown;
        return 1;
    }
    // Consumed with no action.
    if (Is(id, "btn_stats_facebook")) return 1;
    if (Is(id, "btn_stats_facebook_why")) {
        // Toggles the hint: the first press opens the gift-coins hint, and a press while it exists
        // fades it out. RunProcess drops the hint once it is finished.
        if (m_pTutorial == nullptr)
            RunGiftCoinsTutorial();
        else
            m_pTutorial->FadeOut();
        return 1;
    }
    return XDialog::OnMessage(sender, code, wparam, lparam);
}

void CXRoundStatsDialog::SetChosenObject(const CommonString& yard, const CommonString& object) {
    m_ChosenYard = yard;
    m_ChosenObject = object;
}

// ---- Sharing ----------------------------------------------------------------------------------

CommonString CXRoundStatsDialog::PrepareShareText() {
    // The arena index is zero-based, so index 0 reads "Arena 1". The wording changes when the
    // round set a high score.
    const CommonString score = FormatWithCommas(m_pRound != nullptr ? m_pRound->m_nScore : 0);
    CommonString arena;
    arena.Format("Arena %d", (m_pRound != nullptr ? m_pRound->m_nArenaIndex : 0) + 1);
    CGameBase* game = Game();
    const bool newBest = game != nullptr && ScreensHostOf(this)->NewHighScoreRow() >= 0;
    CommonString text;
    text.Format(newBest ? "I've just got a new highscore %s in Cobblebrooks on %s. Can you beat that?"
                        : "Can you beat my score %s in Cobblebrooks on %s?",
                score.GetDataConst(), arena.GetDataConst());
    return text;
}

// There is no sharing service: the text and the page are made, and nothing is sent.
void CXRoundStatsDialog::DoScoreTwit() { (void)PrepareShareText(); }
void CXRoundStatsDialog::DoScorePost() { (void)PrepareShareText(); }

void CXRoundStatsDialog::PayShareReward(bool ok, bool& paid, const char* format) {
    // Pays kShareReward coins at most once per kind of share, and only for a successful share of a
    // new high score. The shown coin total jumps to match, and an award message is queued when
    // there is an achievements manager. Any success marks the share as paid, even one that paid
    // nothing.
    CGameBase* game = Game();
    TUserProfile* profile = Profile();
    if (ok && !paid && game != nullptr && ScreensHostOf(this)->NewHighScoreRow() >= 0 && profile != nullptr) {
        profile->m_nCoins += kShareReward;
        m_Shown[kCoinTotal] = profile->m_nCoins;
        if (ProgressHostOf(game)->GetAchievementsManager() != nullptr) {
            CommonString text;
            text.Format(format, kShareReward);
            ProgressHostOf(game)->GetAchievementsManager()->PlaceAwardedMessageToQueue(kAwardCoins, text);
        }
    }
    if (ok) paid = true;
}

void CXRoundStatsDialog::OnPostToTwitterResult(bool ok) {
    // Uses the tweet's own paid flag, so the post reward is paid independently.
    PayShareReward(ok, m_bTweetRewardPaid, "%d Coins for Highscore tweet!");
}

void CXRoundStatsDialog::OnPostToFacebookResult(bool ok) {
    PayShareReward(ok, m_bPostRewardPaid, "%d Coins for Highscore Post!");
}

void CXRoundStatsDialog::RunGiftCoinsTutorial() {
    // At most one hint exists at a time. If PostConstruct fails, the hint is dropped, so the next
    // press tries again.
    if (m_pTutorial != nullptr) return;
    CGameBase* game = Game();
    IDibBitmap* back = GetBackBuffer();
    if (game == nullptr || back == nullptr) return;
    // Centred horizontally at kGiftCoinsHintTop, with a height of 1 given at construction.
    const TCoordRect2D panel{(back->m_Width - kGiftCoinsHintWidth) / 2, kGiftCoinsHintTop, kGiftCoinsHintWidth, 1};
    m_pTutorial.reset(new (std::nothrow)
                          CTiledBGTutorial(game, kGiftCoinsHint, back->m_Width / 2, 0, kGiftCoinsText, panel, nullptr));
    if (m_pTutorial != nullptr && !m_pTutorial->PostConstruct()) m_pTutorial.reset();
}
