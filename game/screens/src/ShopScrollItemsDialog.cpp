/*
 * Fills a scroll list in one of two modes chosen by ShowsCoinShop: coin-shop rows from the in-app
 * purchase catalogue, or shop rows from the current yard's objects in the current category.
 * CreateScrollItems picks the source, and each source passes its entries to AddScrollItem with an
 * untyped data pointer. CreateScrollItemObject later casts that pointer back to the matching row
 * type, so the mode must be the same when the rows are listed and when they are built. Scroll
 * positions are kept per category in m_RememberedPositions; a category out of range reads as 0 and
 * ignores writes.
 */
#include "game/screens/ShopScrollItemsDialog.h"

#include <new>

#include "app/GameBase.h"
#include "game/farm/FarmDefs.h"
#include "game/farm/FarmHost.h"
#include "game/farm/FarmManager.h"
#include "game/progress/InAppPurchaseManager.h"
#include "game/screens/AddCoinsDialog.h"
#include "game/screens/ScreensHost.h"
#include "game/screens/ShopScrollItem.h"

// An entry is listed only when it exists, is not flagged hide_from_list, and is neither of the two
// entry names refused here; those two are left out even when otherwise listable.
bool IsListedInCoinShop(const InAppPurchaseDef* entry) {
    return entry != nullptr && !entry->hide_from_list && entry->entryName != "inapp_free_coins" &&
           entry->entryName != "inapp_facebook";
}

CXShopScrollItemsDialog::CXShopScrollItemsDialog(CXElement* parent, TTemplate* templ, TWidget* record,
                                                 const WidgetContext* placement, IScrollDialogContainer* container)
    : CXScrollDialogBase(parent, templ, record, placement, container) {}

CXShopScrollItemsDialog::~CXShopScrollItemsDialog() = default;

// The margin is set before CXScrollDialogBase::OnInitWidget runs; with no screens host the margin
// keeps whatever value it already had.
int CXShopScrollItemsDialog::OnInitWidget() {
    // A purchase's banner then rests below the rows, not over the last one's title and text.
    if (IScreensHost* host = ScreensHostOf(this)) m_nBottomMargin = host->GetNoticeRoom();
    return CXScrollDialogBase::OnInitWidget();
}

bool CXShopScrollItemsDialog::CreateScrollItems() {
    if (ShowsCoinShop()) return CreateScrollItemsAddCoins();
    return CreateScrollItemsShop();
}

bool CXShopScrollItemsDialog::CreateScrollItemsAddCoins() {
    IScreensHost* host = ScreensHostOf(this);
    const CInAppPurchaseManager* catalogue = host != nullptr ? host->GetPurchaseManager() : nullptr;
    // With no host or no catalogue, no rows are made and creation reports failure.
    if (catalogue == nullptr) return false;
    for (int i = 0; i < catalogue->GetNumDefs(); ++i) {
        InAppPurchaseDef* entry = catalogue->GetDef(i);
        if (!IsListedInCoinShop(entry)) continue;
        // The first failed add stops the loop and the whole fill reports failure; the entry name
        // is the row's key.
        if (!AddScrollItem(entry->entryName, entry)) return false;
    }
    return true;
}

bool CXShopScrollItemsDialog::CreateScrollItemsShop() {
    const int category = m_nCurrentCategory;
    // The category must be in range for both the dialog's own category count and the yard's object
    // arrays, since it indexes yard->objects directly below.
    if (category < 0 || category >= GetNumCategories() || category >= kFarmCategoryCount) return false;
    CFarmManager* farm = FarmManagerOf(ScreensGameOf(this));
    YardDef* yard = farm != nullptr ? farm->GetCurrentYardDef() : nullptr;
    if (yard == nullptr) return false;
    const auto& objects = yard->objects[category];
    for (int i = 0; i < objects.count; ++i) {
        FarmObjectDef* def = objects.data[i];
        // Null slots and objects carrying kFarmFlagDefault are skipped, so default objects never
        // get a shop row.
        if (def == nullptr || (def->flags & kFarmFlagDefault) != 0) continue;
        if (!AddScrollItem(def->id, def)) return false;
    }
    return true;
}

CXScrollItemBase* CXShopScrollItemsDialog::CreateShopScrollItem(CXElement* parent, TTemplate* templ,
                                                                TWidget* record, const WidgetContext* placement,
                                                                void* data) {
    // Allocation failure gives null rather than an exception; data is read as the FarmObjectDef
    // that CreateScrollItemsShop handed to AddScrollItem.
    return new (std::nothrow)
        CXShopScrollItem(parent, templ, record, placement, static_cast<FarmObjectDef*>(data));
}

FIXED_FLOAT CXShopScrollItemsDialog::GetKeptPosition(int category) const {
    // A category outside the kept array reads as position 0.
    return category >= 0 && category < m_RememberedPositions.count ? m_RememberedPositions.data[category] : 0;
}

void CXShopScrollItemsDialog::SetKeptPosition(int category, FIXED_FLOAT position) {
    if (category >= 0 && category < m_RememberedPositions.count) m_RememberedPositions.data[category] = position;
}

CXScrollItemBase* CXShopScrollItemsDialog::CreateScrollItemObject(CXElement* parent, TTemplate* templ,
                                                                  TWidget* record, const WidgetContext* placement,
                                                                  void* data) {
    // The branch must match the one CreateScrollItems took, because data was made as a
    // FarmObjectDef in shop mode and as an InAppPurchaseDef in coin mode.
    if (!ShowsCoinShop()) return CreateShopScrollItem(parent, templ, record, placement, data);
    return new (std::nothrow)
        CXAddCoinsScrollItem(parent, templ, record, placement, static_cast<InAppPurchaseDef*>(data));
}
