// The achievements screen and its list: set-up, input, motion and drawing.
#include "game/screens/AchScreen.h"

#include <cstring>
#include <new>

#include "app/GameBase.h"
#include "game/progress/AchievementsManager.h"
#include "game/progress/ApplicationData.h"
#include "game/progress/ProgressHost.h"
#include "game/progress/UserProfile.h"
#include "game/screens/ScreensHost.h"
#include "game/widgets/GameMessages.h"
#include "render/DibBitmap.h"
#include "render/DrawingHelpers.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"
#include "text/BitmapFont.h"
#include "text/QuorvanTextFormat.h"
#include "ui/TemplateRecords.h"
#include "ui/WidgetMakers.h"

namespace {

// The achievements with their texts and icons; null outside a game or before the loader.
CAchievementsManager* AchievementsOf(const CXElement* element) {
    // The game and its progress host are looked up again on each call, and a null from the host
    // lookup gives a null result.
    IProgressHost* host = ProgressHostOf(ScreensGameOf(element));
    return host != nullptr ? host->GetAchievementsManager() : nullptr;
}

// The description width is the back buffer's width minus this margin, so a 480-pixel-wide buffer
// wraps descriptions at 400 pixels.
constexpr int kDescriptionMargin = 80;  // the descriptions are this much narrower than the screen
// Offsets within one row: the icon sits at x 10, 4 pixels below the row's top; the name is at x 70
// on the top line; description lines start 20 pixels down and step 14 pixels each.
constexpr int kIconX = 10;
constexpr int kIconDy = 4;
constexpr int kTextX = 70;
constexpr int kDescriptionDy = 20;
constexpr int kDescriptionLineStep = 14;
// A 16.16 fixed-point factor where 65536 is one; it is used for both axes of the description text.
constexpr FIXED_FLOAT_16 kDescriptionScale = 52429;  // 0.8

// Earned and still-to-do description colours.
constexpr unsigned char kEarned[3] = {150, 255, 150};
constexpr unsigned char kLocked[3] = {255, 150, 150};

// Only a click message reads the id text from wparam; any other code, or a click with no id text,
// never matches.
bool IsClick(int code, XWPARAM wparam, const char* id) {
    const char* text = code == XMSG_CLICK ? XIdText(wparam) : nullptr;
    return text != nullptr && std::strcmp(text, id) == 0;
}

}  // namespace

// ==================================================================== the screen

CXAchScreen::CXAchScreen(CXElement* parent) : XGameRoot(parent) {}

// InitRoot builds the children through CreateAndInitChild, which stores the list. The check on the
// next line fails the screen unless the widget found by that id is exactly the list made there,
// which covers a template without it or a list that failed to initialise.
int CXAchScreen::OnInitElement() {
    if (!InitRoot(CommonString("ui_main.txt"), "root_ach")) return 0;
    if (m_pScrollDialog == nullptr || FindChildWithWidgetId("dlg_ach_scroll") != m_pScrollDialog) return 0;
    // There is no game service on this platform.
    if (XWidget* service = FindChildWithWidgetId("btn_GC_Achievements")) service->Hide();
    return 1;
}

// Only a dialog record named dlg_ach_scroll becomes the achievements list; every other record, and
// a null one, is built by the base class.
XWidget* CXAchScreen::CreateAndInitChild(TWidget* record, const WidgetContext* placement) {
    if (record != nullptr && record->kind == kWidgetDialog && record->name == "dlg_ach_scroll") {
        auto* list = new (std::nothrow) CXAchScrollDialog(this, m_pTemplate, record, placement);
        // m_pScrollDialog takes whatever InitOrFreeWidget returns. A null here makes OnInitElement
        // fail.
        m_pScrollDialog = static_cast<CXAchScrollDialog*>(InitOrFreeWidget(list));
        return m_pScrollDialog;
    }
    return XGameRoot::CreateAndInitChild(record, placement);
}

// The OK button asks the game to run the start menu. The hidden service button's click is
// swallowed so the base dialog never sees it.
int CXAchScreen::OnMessage(CXElement* sender, int code, XWPARAM wparam, int lparam) {
    if (IsClick(code, wparam, "btn_AchievementsOK")) {
        if (CGameBase* game = ScreensGameOf(this)) (void)game->SendMessage(game, MSG_RUN_START_MENU, 0, 0, true);
        return 1;
    }
    if (IsClick(code, wparam, "btn_GC_Achievements")) return 1;
    return XDialog::OnMessage(sender, code, wparam, lparam);
}

// ==================================================================== the list: set-up

CXAchScrollDialog::CXAchScrollDialog(CXElement* parent, TTemplate* templ, TWidget* record,
                                     const WidgetContext* placement)
    : CXDrawnScrollList(parent, templ, record, placement) {}

// Releases one reference for each set that FirstFrameOf added, including the locked icon's set.
CXAchScrollDialog::~CXAchScrollDialog() {
    for (int i = 0; i < m_IconSets.count; ++i) m_IconSets.data[i]->ReleaseReference();
}

CBitmapFontText* CXAchScrollDialog::Font() const { return GameFontOf(ScreensGameOf(this), kGameFontSmall); }

// Gives zero achievements when there is no manager, so the loops that use this count draw and load
// nothing.
int CXAchScrollDialog::GetNumAchievements() {
    CAchievementsManager* achievements = AchievementsOf(this);
    return achievements != nullptr ? achievements->GetNumInfos() : 0;
}

bool CXAchScrollDialog::IsEarned(int i) const {
    const TUserProfile* profile = CurrentProfileOf(ScreensGameOf(this));
    // Indexes outside the profile's flag array count as not earned, and only a flag of exactly 1
    // counts as earned.
    return profile != nullptr && i >= 0 && i < kAchievementCount && profile->m_AchievementFlags[i] == 1;
}

// The set keeps a reference for the list's whole life, so its first frame stays valid for drawing.
// If the set cannot be recorded, the reference is dropped at once. A set with no frames stays
// recorded but gives null.
IDibBitmap* CXAchScrollDialog::FirstFrameOf(const char* setName) {
    CGameBase* game = ScreensGameOf(this);
    CSpriteSetManager* sets = game != nullptr ? game->GetSpriteSetManager() : nullptr;
    CSpriteSet* set = sets != nullptr && setName != nullptr ? sets->GetSpriteSetNamed(setName) : nullptr;
    if (set == nullptr || !set->AddReference()) return nullptr;
    if (!m_IconSets.Add(set)) {
        set->ReleaseReference();
        return nullptr;
    }
    return set->GetNumFrames() > 0 ? set->GetFrame(0) : nullptr;
}

// Icons and descriptions need the list already set up. ArrangeChildren sets the scroll limits, and
// the offset is then put at the minimum with no motion.
int CXAchScrollDialog::OnInitWidget() {
    if (!InitList() || !LoadIcons() || !FormatAchievementDescriptions()) return 0;
    ArrangeChildren();
    m_nSpeed = 0;
    m_nOffset = m_nMinimum;
    return 1;
}

// The locked icon is required. Every achievement must yield an icon, so a failure returns false
// and entry i of m_Icons always belongs to achievement i.
bool CXAchScrollDialog::LoadIcons() {
    CAchievementsManager* achievements = AchievementsOf(this);
    m_pLockedIcon = FirstFrameOf("AchIcon_Locked");
    if (m_pLockedIcon == nullptr || achievements == nullptr) return false;
    m_Icons.count = 0;
    for (int i = 0; i < GetNumAchievements(); ++i) {
        const TAchievementInfo* info = achievements->GetInfo(i);
        IDibBitmap* icon = info != nullptr ? FirstFrameOf(info->icon.GetDataConst()) : nullptr;
        if (icon == nullptr || !m_Icons.Add(icon)) return false;
    }
    return true;
}

// One format is kept per achievement, even for an empty text, so GetDescription(i) lines up with
// achievement i. Earned achievements use desc1 and the others desc0.
bool CXAchScrollDialog::FormatAchievementDescriptions() {
    CAchievementsManager* achievements = AchievementsOf(this);
    CBitmapFontText* font = Font();
    const IDibBitmap* back = GetBackBuffer();
    if (achievements == nullptr || font == nullptr || back == nullptr) return false;
    m_Descriptions.RemoveAll();
    for (int i = 0; i < GetNumAchievements(); ++i) {
        auto* format = new (std::nothrow) CQuorvanTextFormat();
        if (!m_Descriptions.AddOwned(format)) return false;
        const TAchievementInfo* info = achievements->GetInfo(i);
        const CommonString* text = info == nullptr ? nullptr : IsEarned(i) ? &info->desc1 : &info->desc0;
        // An empty description stays an empty format.
        if (text != nullptr && text->Length() > 0 &&
            !format->FormatText(back->m_Width - kDescriptionMargin, font, text->GetDataConst()))
            return false;
    }
    return true;
}

const CQuorvanTextFormat* CXAchScrollDialog::GetDescription(int i) const {
    return i >= 0 && i < m_Descriptions.count ? m_Descriptions.data[i] : nullptr;
}

// The list's rectangle keeps the visible area's position and width, but its height is one row per
// achievement.
void CXAchScrollDialog::ArrangeChildren() {
    m_Rect = m_Visible;
    m_Rect.height = kRowHeight * GetNumAchievements();
    SetLimits(kMinimumOffset, m_Rect.height);
    m_nOffset = kMinimumOffset;
    RecalcCurrentOffsetY();
}

// The list's y is made to equal minus the offset's whole pixels. For example, an offset of 2560 is
// 10 pixels, so with y at 0 the widget moves by -10.
void CXAchScrollDialog::RecalcCurrentOffsetY() {
    const int dy = -(m_nOffset >> 8) - m_Rect.y;
    if (dy != 0) OffsetWidgetPosition(0, dy);
}

// ==================================================================== the list: motion and drawing

void CXAchScrollDialog::RunProcess() {
    // The base update may delete this screen, so the token is checked before any member is
    // touched.
    const auto alive = LifeToken();
    XGameDialog::RunProcess();
    if (!*alive) return;
    // While a finger is down, the list follows the finger and does not coast.
    if (!FingerDown()) StepMotion();
    RecalcCurrentOffsetY();
    ProcessScrollBar();
}

void CXAchScrollDialog::ProcessScrollBar() {
    // The bar is as long as the share of the list in view (never longer than the area); a list
    // that fits has no range to divide by and gets a bar over the whole area.
    m_Bar.Update(m_nOffset, m_nMinimum, m_nMaximum, m_Visible.width, m_Visible.height, ShouldDrawScrollBar(), 0.0, 1.0);
}

void CXAchScrollDialog::Draw() {
    CAchievementsManager* achievements = AchievementsOf(this);
    IDibBitmap* back = GetBackBuffer();
    if (ScreensGameOf(this) == nullptr || back == nullptr) return;
    // The widget's opacity is brought down to a 0..255 byte. At zero no rows are drawn, but the
    // shade, edges and bar still are.
    const int opacity = GetOpacity() >> 8;
    DrawShade(back);
    CBitmapFontText* font = Font();
    TCoordRect2D clip = m_Visible;
    // Icons get a clip one pixel wider than the visible area.
    const TCoordRect2D iconClip{m_Visible.x, m_Visible.y, m_Visible.width + 1, m_Visible.height};
    for (int i = 0; i < GetNumAchievements() && opacity > 0; ++i) {
        // A row's top is the view's top, minus the scroll in whole pixels, plus i rows. An offset
        // of 5120 (20 pixels) starts the first row 20 pixels above the view.
        const int top = m_Visible.y - (m_nOffset >> 8) + kRowHeight * i;
        // Rows lying fully above or below the view are skipped.
        if (top + kRowHeight <= m_Visible.y || top >= m_Visible.y + m_Visible.height) continue;
        const bool earned = IsEarned(i);
        // Achievements that are not earned, and any index past the loaded icons, show the locked
        // icon.
        IDibBitmap* icon = earned && i < m_Icons.count ? m_Icons.data[i] : m_pLockedIcon;
        if (icon != nullptr)
            BitBlt_Clipped(back, icon, kIconX, top + kIconDy, icon->m_Width, icon->m_Height, 0, 0, opacity - 255,
                           iconClip, 0);
        // Without a font, only the icons are drawn.
        if (font == nullptr) continue;
        const TAchievementInfo* info = achievements->GetInfo(i);
        if (info != nullptr && info->name.Length() > 0)
            font->TextOut(back, kTextX, top, info->name.GetDataConst(), 255, 255, 255, 0,
                          static_cast<unsigned char>(opacity), &clip);
        const CQuorvanTextFormat* lines = GetDescription(i);
        const unsigned char* colour = earned ? kEarned : kLocked;
        for (int n = 0; lines != nullptr && n < lines->GetNumStrings(); ++n) {
            const CommonString* line = lines->GetString(n);
            if (line == nullptr || line->Length() == 0) continue;
            const int y = top + kDescriptionDy + kDescriptionLineStep * n;
            // Positions are passed in 16.16 fixed point, and the text is scaled to 0.8 in the
            // earned or locked colour.
            font->TextOutF(back, line->GetDataConst(), kTextX << 16, y << 16, kDescriptionScale, kDescriptionScale, 0,
                           colour[0], colour[1], colour[2], 0, static_cast<unsigned char>(opacity), &clip);
        }
    }
    // Edge lines and the scroll bar are drawn after the rows so they sit on top.
    DrawEdgeLines();
    DrawScrollBar();
}
