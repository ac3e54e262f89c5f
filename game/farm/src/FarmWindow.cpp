// The yard screen's life cycle and its frame: opening the yard, the per-frame order, the objects'
// yard (the camera flash and the photo stand), the coin label, the sell and rotate buttons and
// the music.
#include "game/farm/FarmWindow.h"

#include <memory>
#include <new>

#include "app/GameBase.h"
#include "audio/SoundManager.h"
#include "core/SafeFormat.h"
#include "game/farm/FarmHost.h"
#include "game/farm/FarmManager.h"
#include "game/farm/FarmObject.h"
#include "game/farm/FarmProgress.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/UserProfile.h"
#include "game/widgets/ConfirmBuyDialog.h"
#include "game/widgets/JumpString.h"
#include "game/widgets/TiledBGTutorial.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemManager.h"
#include "render/DibBitmap.h"
#include "render/DrawingHelpers.h"
#include "render/ImageLoaders.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"
#include "ui/TemplateRecords.h"
#include "ui/Text.h"
#include "ui/WidgetMakers.h"

namespace {

constexpr FIXED_FLOAT kSunTurnPerFrame = 36;  // 0.140625 degree
constexpr FIXED_FLOAT kFullTurn = 360 * 256;
constexpr int kYardMusicTrack = 4;
constexpr FIXED_FLOAT kMusicFadeIn = 4 * 256;
constexpr FIXED_FLOAT kMusicFadeOut = 2 * 256;
// Cloud i uses image i % 6 + 1, so with more clouds than images they repeat: cloud 7 uses cloud-2.
constexpr int kCloudImageCount = 6;
// FindSet rejects a FarmDecorSelection set with fewer frames than this.
constexpr int kDecorSelectionFrames = 4;
// The bars' text: white over a sunless (dark) sky, dark grey under a sun.
constexpr int kTextOnDarkSky = 255;
constexpr int kTextUnderSun = 32;
// Where the badge sits on the quests button: from its left edge and from its bottom edge.
constexpr int kBadgeFromLeft = 6;
constexpr int kBadgeFromBottom = 10;

// Entry i names the bar for category i, the same index as m_CategoryPoints and m_pProgress.
constexpr const char* kBarIds[kFarmCategoryCount] = {"pb_birds", "pb_plants", "pb_comfort", "pb_decor"};

// Frame 0 of the default object's first sprite set, or null.
IDibBitmap* DefaultObjectImage(CFarmManager* farm, const char* id) {
    // The object is found in the farm's list, so this finds default objects only after
    // AddDefaultFarmPurchases has put them there.
    CFarmObject* object = farm->GetFarmObject(id);
    if (object == nullptr || object->m_SpriteSets.count == 0 || object->m_SpriteSets[0] == nullptr) return nullptr;
    CSpriteSet* set = object->m_SpriteSets[0];
    return set->GetNumFrames() > 0 ? set->GetFrame(0) : nullptr;
}

}  // namespace

CXFarmWindow::CXFarmWindow(CXElement* parent) : XGameRoot(parent) {}

// The farm's yard is unhooked only if it still points at this window, which covers an
// OnInitElement that failed after SetYard. The background, sun and badge images are not deleted
// here, since they come from sprite sets and objects.
CXFarmWindow::~CXFarmWindow() {
    IFarmHost* host = FarmHost();
    if (host != nullptr && host->GetParticleManager() != nullptr) host->GetParticleManager()->StopAll(true);
    if (host != nullptr && host->GetFarmManager() != nullptr && host->GetFarmManager()->GetYard() == this)
        host->GetFarmManager()->SetYard(nullptr);
    SafeDelete(m_pSelectionImage);
    SafeDelete(m_pTapImage);
    SafeDelete(m_pHint);
    SafeDelete(m_pJumpStrings);
}

// The order matters: the list is emptied, the defaults are added and the record is read before the
// UI. The background and sun images are taken from default objects already in the list. Any
// failure returns 0 with whatever was set up so far.
int CXFarmWindow::OnInitElement() {
    IFarmHost* host = FarmHost();
    if (host == nullptr || host->GetFarmManager() == nullptr) return 0;
    CGameBase* game = GameBase();
    CFarmManager* farm = host->GetFarmManager();
    // Before any object runs: the objects reach the flash and the selection images through it.
    farm->SetYard(this);
    m_pObjects = &farm->m_Objects;
    if (SetupYardDef() == nullptr) {
        const TUserProfile* profile = CurrentProfileOf(game);
        NoteFailure(SafeFormat("the player's yard %s is not in Data\\yards.txt",
                               {profile != nullptr ? profile->m_CurrentYard : CommonString("(no player)")}));
        return 0;
    }
    // Emptying the list first keeps a reopened yard from holding its objects twice.
    ResetUsersYard();
    if (!AddDefaultFarmPurchases()) return 0;
    // Runs after the defaults are in the list, so objects from the record follow them in
    // m_Objects.
    ResumeYardFromRecord();
    if (!InitRoot(CommonString("ui_main.txt"), "root_yard")) return 0;
    if (!FindWidgets()) return 0;
    m_pBackgroundImage = DefaultObjectImage(farm, kYardBackgroundObject);
    m_pSunImage = DefaultObjectImage(farm, "yard_sun");
    const int text = m_pSunImage == nullptr ? kTextOnDarkSky : kTextUnderSun;
    for (CXFarmProgress* bar : m_pProgress) bar->SetTextColour(text, text, text);
    if (!LoadClouds() || !LoadImages()) return 0;
    if (XWidget* quests = FindChildWithWidgetId("btn_shop_quests")) {
        // The badge is measured up from the button's bottom edge: with r.y = 400 and r.height =
        // 60, m_nBadgeY is 450.
        const TCoordRect2D r = quests->GetDrawingRect();
        m_nBadgeX = r.x + kBadgeFromLeft;
        m_nBadgeY = r.y + r.height - kBadgeFromBottom;
    }
    m_nBadgeCount = UnlockedQuestCount();
    m_nBadgeBlinkAlpha = 0;
    m_nBadgeBlinkStep = 0;
    // If the constructor or PostConstruct fails, the half-made manager stays in m_pJumpStrings,
    // and the destructor deletes it.
    m_pJumpStrings = new (std::nothrow) CJumpStringManager(game, nullptr);
    if (m_pJumpStrings == nullptr || !m_pJumpStrings->PostConstruct()) {
        NoteFailure(CommonString("the yard's floating texts cannot be set up"));
        return 0;
    }
    m_pStarSet = FindSet(game, "yard_star", 1);
    if (m_pStarSet == nullptr) return 0;
    EnumCurrentlyUnlockedArenas(&m_UnlockedArenas);
    EnumCurrentlyUnlockedYards(&m_UnlockedYards);
    // These calls bring the labels, buttons, tutorials and music in line with the state just
    // loaded.
    UpdateUIOnCoinsAmountChanged();
    UpdateUIOnSelectionChanged();
    UpdatePurchaseTutorialAvailability();
    UpdateQuestsTutorialAvailability();
    UpdateProgressTutorialAvailability();
    UpdateMusic();
    return 1;
}

// Missing coin, sell or rotate widgets leave null pointers, which their users check. Each progress
// bar is required, and the dynamic_cast counts a widget of another type as missing.
bool CXFarmWindow::FindWidgets() {
    m_pCoinsLabel = FindChildWithWidgetId("txt_buy_totalcoins");
    m_pSellButton = FindChildWithWidgetId("btn_SellItem");
    m_pRotateButton = FindChildWithWidgetId("btn_RotateItem");
    for (int i = 0; i < kFarmCategoryCount; ++i) {
        m_pProgress[i] = dynamic_cast<CXFarmProgress*>(FindChildWithWidgetId(kBarIds[i]));
        if (m_pProgress[i] != nullptr) continue;
        NoteFailure(
            SafeFormat("%sui_main.txt: root_yard has no progress bar %s (\"progress = %s\" among its "
                       "children)",
                       {GameBase()->GetUIDirectory(), kBarIds[i], kBarIds[i]}));
        return false;
    }
    return true;
}

// A set with too few frames is reported and then handled as missing, so callers only ever get a
// set they can index up to frames - 1.
CSpriteSet* CXFarmWindow::FindSet(CGameBase* game, const char* name, int frames) {
    CSpriteSetManager* sets = game->GetSpriteSetManager();
    CSpriteSet* set = sets != nullptr ? sets->GetSpriteSetNamed(name) : nullptr;
    if (set == nullptr)
        NoteFailure(SafeFormat("the sprite set %s, which no sprite table defines", {name}));
    else if (set->GetNumFrames() < frames)
        NoteFailure(SafeFormat("the sprite set %s (%s) has %d frames, where the yard needs %d",
                               {name, set->m_File, set->GetNumFrames(), frames}));
    return set != nullptr && set->GetNumFrames() >= frames ? set : nullptr;
}

// The name is appended to the images directory as given; no extension is added here.
IDibBitmap* CXFarmWindow::LoadImageNamed(CGameBase* game, const char* name) {
    const CommonString path = game->GetImagesDirectory() + CommonString(name);
    IDibBitmap* image = ImageLoad(game, path.GetDataConst(), nullptr);
    if (image == nullptr) NoteFailure(CommonString("the image ") + path + CommonString(" cannot be loaded"));
    return image;
}

// m_Clouds, m_CloudPositions and m_CloudSpeeds are parallel: index i in each is the same cloud. On
// failure, the clouds already added stay.
bool CXFarmWindow::LoadClouds() {
    CGameBase* game = GameBase();
    bool& trueColour = game->m_RenderSwitches.m_bTrueColorImages;
    for (int i = 0; i < kYardCloudCount; ++i) {
        const CommonString name = SafeFormat("farm\\cloud-%d", {i % kCloudImageCount + 1});
        // Clouds are large and soft: kept at full colour depth, where 16 bits would band.
        const bool before = trueColour;
        // The true-colour switch is restored right after each load, so only the clouds use it.
        trueColour = true;
        IDibBitmap* cloud = LoadImageNamed(game, name.GetDataConst());
        trueColour = before;
        if (cloud == nullptr) return false;
        if (!m_Clouds.Add(cloud)) {
            delete cloud;
            return false;
        }
        TVector2D position, speed;
        GetRandomCloudPos(false, position, speed);
        if (!m_CloudPositions.Add(position) || !m_CloudSpeeds.Add(speed)) return false;
    }
    return true;
}

bool CXFarmWindow::LoadImages() {
    CGameBase* game = GameBase();
    m_pSelectionImage = LoadImageNamed(game, "farm\\chicken-selection");
    // The tap image is only tried once the selection image has loaded, so a failure is reported
    // once.
    m_pTapImage = m_pSelectionImage != nullptr ? LoadImageNamed(game, "farm\\farm-tap") : nullptr;
    if (m_pSelectionImage == nullptr || m_pTapImage == nullptr) return false;
    m_pDecorSelectionSet = FindSet(game, "FarmDecorSelection", kDecorSelectionFrames);
    if (m_pDecorSelectionSet == nullptr) return false;
    CSpriteSet* badge = FindSet(game, "red_circle_notify", 1);
    m_pBadgeImage = badge != nullptr ? badge->GetFrame(0) : nullptr;
    return m_pBadgeImage != nullptr;
}

// m_pQuestStates is set even when the yard definition is not found, as long as there is a profile.
YardDef* CXFarmWindow::SetupYardDef() {
    IFarmHost* host = FarmHost();
    TUserProfile* profile = host != nullptr ? CurrentProfileOf(GameBase()) : nullptr;
    if (profile == nullptr || host->GetFarmManager() == nullptr) return nullptr;
    m_pYardDef = host->GetFarmManager()->GetYardDef(profile->m_CurrentYard);
    m_pQuestStates = profile->GetMiniQuestStatesInfo(profile->m_CurrentYard);
    return m_pYardDef;
}

void CXFarmWindow::ResetUsersYard() {
    CFarmManager* farm = FarmHost()->GetFarmManager();
    // Pointers into the yard go with it.
    m_pSelection = nullptr;
    m_pJustBought = nullptr;
    m_pPhotoStand = nullptr;
    farm->m_Objects.RemoveAll();
    for (int& points : farm->m_CategoryPoints) points = 0;
    farm->m_nStars = 0;
}

bool CXFarmWindow::AddDefaultFarmPurchases() {
    CFarmManager* farm = FarmHost()->GetFarmManager();
    if (m_pYardDef == nullptr) return false;
    for (const auto& list : m_pYardDef->objects) {
        // Each list is walked from its last definition to its first, so default objects enter
        // m_Objects in reverse order within a list. The first failure stops the walk, and the
        // objects already added stay.
        for (int i = list.count - 1; i >= 0; --i) {
            const FarmObjectDef* def = list[i];
            if ((def->flags & kFarmFlagDefault) == 0) continue;
            CFarmObject* object = farm->CreateFarmObject(def->id.GetDataConst());
            if (object == nullptr) {
                NoteFailure(
                    SafeFormat("Data\\%s: the default object %s of the yard %s cannot be made (its pictures "
                               "or effect cannot be loaded)",
                               {m_pYardDef->file, def->id, m_pYardDef->id}));
                return false;
            }
            if (!farm->m_Objects.Add(object)) {
                delete object;
                return false;
            }
        }
    }
    return true;
}

void CXFarmWindow::RunProcess() {
    IFarmHost* host = FarmHost();
    // The base RunProcess can end this window; the token tells whether it is still alive before
    // any member is touched.
    const std::shared_ptr<const bool> alive = LifeToken();
    XGameRoot::RunProcess();
    if (!*alive || host == nullptr || m_pObjects == nullptr) return;
    RunProcessAnimations();
    RunProcessNewStar();
    CQuorvanParticleSystemManager2* particles = host->GetParticleManager();
    // Marks are reset before the objects run and the rest is processed after them, so effects the
    // objects start this frame are processed in the same frame.
    if (particles != nullptr) particles->ResetRunProcessMarks();
    // By index: a bird's update never adds or removes objects, but the list is re-read each time.
    for (int i = 0; i < m_pObjects->count; ++i) (*m_pObjects)[i]->RunProcess();
    RunProcessClouds();
    m_nSunAngle += kSunTurnPerFrame;
    // The angle wraps at 92160: 92150 + 36 gives 92186, which becomes 26.
    if (m_nSunAngle >= kFullTurn) m_nSunAngle -= kFullTurn;
    if (FindModalChild() == nullptr) CheckStars();
    // The quest banner waits until no star countdown or new-star display is running, so the two
    // never overlap.
    if (m_bQuestCompleted && m_nStarCountdown < 1 && !m_bNewStarActive) {
        ShowMiniQuestCompletedBanner();
        m_bQuestCompleted = false;
    }
    RunProcessCameraFlash();
    if (particles != nullptr) particles->RunProcessTheRest();
    if (m_pHint != nullptr) {
        m_pHint->RunProcess();
        if (m_pHint->IsFinished()) SafeDelete(m_pHint);
    }
    RunProcessPendingPurchase();
    RunProcessBadgeBlink();
    if (m_pJumpStrings != nullptr) m_pJumpStrings->RunProcess();
    ProcessNewStarUnlockedMessages();
    if (m_pJustBought != nullptr) {
        RunProcess_AdjustParSysForJustPurchasedObject();
        CQuorvanParticleSystem2* burst =
            particles != nullptr ? particles->GetParticleSystemNamed("ObjectBuy") : nullptr;
        // m_pJustBought is kept only while the ObjectBuy burst still has live particles, or until
        // no such system exists.
        if (burst == nullptr || burst->GetNumActiveParticels() < 1) m_pJustBought = nullptr;
    }
}

// The busy countdown runs only while no flash is counting. The photo stand is released on the
// frame the flash reaches zero.
void CXFarmWindow::RunProcessCameraFlash() {
    if (m_nCameraFlashCounter > 0) {
        if (--m_nCameraFlashCounter == 0) m_pPhotoStand = nullptr;
    } else if (m_nPhotoStandBusyCountdown > 0) {
        --m_nPhotoStandBusyCountdown;
    }
}

// The pending name is taken out of the host, so an unknown definition or a failed purchase drops
// it. Hints are scheduled only on frames with no pending purchase.
void CXFarmWindow::RunProcessPendingPurchase() {
    IFarmHost* host = FarmHost();
    const CommonString name = host->TakePendingPurchaseName();
    if (name.Length() == 0) {
        ScheduleHints();
        return;
    }
    FarmObjectDef* def = host->GetFarmManager()->GetFarmObjectDef(m_pYardDef, name);
    if (def != nullptr && PurchaseFarmObject(def)) {
        UpdateUIOnCoinsAmountChanged();
        UpdateQuestsTutorialAvailability();
        m_bProgressHintAvailable = false;
        if (!m_bHintShown) UpdateProgressTutorialAvailability();
    }
}

IFarmHost* CXFarmWindow::FarmHost() const { return FarmHostOf(GameBase()); }

// Only the counter is set; the stand comes from SetPhotoStand.
void CXFarmWindow::ShowCameraFlash() { m_nCameraFlashCounter = kCameraFlashFrames; }

void CXFarmWindow::StopCameraFlash() {
    m_nCameraFlashCounter = 0;
    m_pPhotoStand = nullptr;
}

void CXFarmWindow::SetPhotoStand(CFarmObject* stand, int busyFrames) {
    m_pPhotoStand = stand;
    m_nPhotoStandBusyCountdown = busyFrames;
}

void CXFarmWindow::UpdateUIOnCoinsAmountChanged() {
    // The coin label is updated only when it is an XText and a profile exists.
    auto* label = dynamic_cast<XText*>(m_pCoinsLabel);
    const TUserProfile* profile = FarmHost() != nullptr ? CurrentProfileOf(GameBase()) : nullptr;
    if (label != nullptr && profile != nullptr) label->SetCaption(FormatWithCommas(profile->m_nCoins));
}

void CXFarmWindow::UpdateUIOnSelectionChanged() {
    // Sell follows the selectable flag and rotate follows CanRotate; with nothing selected, both
    // buttons are hidden.
    const bool sellable = m_pSelection != nullptr && (m_pSelection->m_uFlags & kFarmFlagSelectable) != 0;
    const bool rotatable = m_pSelection != nullptr && m_pSelection->CanRotate();
    if (m_pSellButton != nullptr) sellable ? m_pSellButton->Show() : m_pSellButton->Hide();
    if (m_pRotateButton != nullptr) rotatable ? m_pRotateButton->Show() : m_pRotateButton->Hide();
}

void CXFarmWindow::UpdateMusic() {
    CGameBase* game = FarmHost() != nullptr ? GameBase() : nullptr;
    CSoundManager* sounds = game != nullptr ? game->GetSoundManager() : nullptr;
    if (sounds == nullptr) return;
    if (!game->IsMusicOn())
        sounds->StopMusicTrackWithFadeOut(0);
    else
        sounds->PlayMusicTrack(kYardMusicTrack, true, kMusicFadeIn, kMusicFadeOut);
}

// Only a dialog record whose name maps to sell mode, while a selected object has a definition,
// becomes a CXConfirmBuyDialog for that definition's id. Every other record goes to the base.
XWidget* CXFarmWindow::CreateAndInitChild(TWidget* record, const WidgetContext* placement) {
    if (record != nullptr && record->kind == kWidgetDialog && m_pSelection != nullptr &&
        m_pSelection->m_pDef != nullptr && ConfirmBuyModeOf(record->name.GetDataConst()) == kConfirmSell) {
        auto* dialog = new (std::nothrow) CXConfirmBuyDialog(this, m_pTemplate, record, placement,
                                                             m_pSelection->m_pDef->id.GetDataConst(), kConfirmSell);
        return InitOrFreeWidget(dialog);
    }
    return XGameRoot::CreateAndInitChild(record, placement);
}
