/*
 * Holds the farm's yard definitions and its placed objects, and answers questions about them:
 * finding yards and object definitions by id, listing ids, working out sale prices and choosing
 * positions. Each yard keeps its definitions in per-category lists. Each placed object points to
 * its definition through m_pDef. Most id look-ups scan a list from its end, so when an id repeats,
 * the later entry wins. Spawn placement and visit-spot choice both draw from the game's random
 * source, so the order of calls changes their results.
 */
#include "game/farm/FarmManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "app/GameBase.h"
#include "game/farm/FarmObject.h"
#include "game/farm/YardCamera.h"
#include "particles/RandomTables.h"
#include "render/DibBitmap.h"
#include "render/DrawingHelpers.h"

CFarmManager::CFarmManager(CGameBase* game) : m_pGame(game) { m_Objects.growBy = 10; }

// The objects go first: they point into the definitions.
CFarmManager::~CFarmManager() {
    m_Objects.RemoveAll();
    m_Yards.RemoveAll();
}

YardDef* CFarmManager::GetYardDef(int index) {
    if (index < 0 || index >= m_Yards.count) return nullptr;
    return m_Yards[index];
}

YardDef* CFarmManager::GetYardDef(CommonString id) { return GetYardDef(GetYardIndex(id)); }

// The scan runs backwards, so a repeated id resolves to the last yard that has it. When no yard
// matches it returns -1, which GetYardDef turns into nullptr.
int CFarmManager::GetYardIndex(CommonString id) {
    for (int i = m_Yards.count - 1; i >= 0; --i)
        if (m_Yards[i]->id.IsEqual(id.GetData())) return i;
    return -1;
}

FarmObjectDef* CFarmManager::GetFarmObjectDef(YardDef* yard, CommonString id) {
    if (yard == nullptr) return nullptr;
    for (auto& list : yard->objects)
        for (int i = list.count - 1; i >= 0; --i)
            if (list[i]->id.IsEqual(id.GetData())) return list[i];
    return nullptr;
}

// Yards are tried in table order, so an id defined in two yards returns the first yard's
// definition.
FarmObjectDef* CFarmManager::GetFarmObjectDef(CommonString id) {
    for (int i = 0; i < m_Yards.count; ++i)
        if (FarmObjectDef* def = GetFarmObjectDef(m_Yards[i], id)) return def;
    return nullptr;
}

CFarmObject* CFarmManager::GetFarmObject(const char* id) {
    for (int i = m_Objects.count - 1; i >= 0; --i)
        if (m_Objects[i]->m_pDef != nullptr && m_Objects[i]->m_pDef->id.IsEqual(id)) return m_Objects[i];
    return nullptr;
}

std::vector<const char*> CFarmManager::GetYardIds() const {
    std::vector<const char*> ids;
    for (int i = 0; i < m_Yards.count; ++i)
        if (m_Yards.data[i]->id.Length() > 0) ids.push_back(m_Yards.data[i]->id.GetDataConst());
    return ids;
}

std::vector<const char*> CFarmManager::GetBirdIds() const {
    std::vector<const char*> ids;
    for (int y = 0; y < m_Yards.count; ++y) {
        for (const auto& category : m_Yards.data[y]->objects) {
            for (int d = 0; d < category.count; ++d) {
                const char* id = category.data[d]->id.GetDataConst();
                // Only chicken ids are kept. The strcmp check drops an id that repeats across
                // yards or categories and keeps the order in which ids are first seen.
                if (id == nullptr || ClassifyFarmObjectId(id).kind != kFarmObjectChicken) continue;
                if (std::none_of(ids.begin(), ids.end(), [id](const char* seen) { return std::strcmp(seen, id) == 0; }))
                    ids.push_back(id);
            }
        }
    }
    return ids;
}

bool CFarmManager::SellsObject(const char* yard, const char* object) {
    const FarmObjectDef* def = GetFarmObjectDef(GetYardDef(CommonString(yard)), CommonString(object));
    // Objects flagged default come with the yard rather than from the shop, so they count as not
    // sold.
    return def != nullptr && (def->flags & kFarmFlagDefault) == 0;
}

int CFarmManager::CalcDiscountedSellPrice(const FarmObjectDef* def) {
    if (def == nullptr) return 0;
    // Gives 70% of the price, rounded to the nearest coin: a price of 15 gives 0.5 + 10.5, which
    // truncates to 11.
    return static_cast<int>(0.5f + 0.7f * static_cast<float>(def->price));
}

bool CFarmManager::FindGoodSpawnSpotForNewObject(FIXED_FLOAT& x, FIXED_FLOAT& y) {
    constexpr int kAttempts = 46;
    constexpr FIXED_FLOAT kScreenMargin = 30 * 256;
    // About 56.6 pixels, as a squared distance in 24.8.
    constexpr std::int64_t kMinSquaredDistance = 3200 * 256;
    const IDibBitmap* back = m_pGame ? m_pGame->m_Screen.m_pBackBuffer : nullptr;
    const int screenWidth = back ? back->m_Width : (m_pGame ? m_pGame->m_nGameWidth : 0);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Two statements: x draws its random value before y.
        x = (m_pGame->RandomValue(580) + 30) * 256;
        y = (m_pGame->RandomValue(269) + 40) * 256;
        const TVector2D screen = WorldToScreen(m_pGame, TVector2D{x, y});
        // A candidate is dropped when its screen x lies within 30 pixels of either edge. Without a
        // back buffer, the game width sets the right edge.
        if (screen.x < kScreenMargin || screen.x > (screenWidth - 30) * 256) continue;
        if (m_Objects.count == 0) return true;
        // 64-bit squares: a dx of 256 pixels is already 2^32 in 24.8 squared.
        std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
        for (int i = 0; i < m_Objects.count; ++i) {
            const std::int64_t dx = static_cast<std::int64_t>(m_Objects[i]->m_Position.x) - x;
            const std::int64_t dy = static_cast<std::int64_t>(m_Objects[i]->m_Position.y) - y;
            // Each square is divided once by 256 so the sum stays in 24.8. For example, dx of 10
            // pixels is 2560, and 2560 * 2560 / 256 = 25600, which is 100 square pixels.
            const std::int64_t squared = dx * dx / 256 + dy * dy / 256;
            if (squared < nearest) nearest = squared;
        }
        if (nearest >= kMinSquaredDistance) return true;
    }
    // After 46 rejected draws the method returns false, leaving x and y at the last draw.
    return false;
}

bool CFarmManager::AreFarmObjectsClose(CFarmObject* a, CFarmObject* b, FIXED_FLOAT threshold, FIXED_FLOAT& distance) {
    const FIXED_FLOAT_16 s = WorldToScreenScale(a->m_Position);
    distance = GetDistanceBetweenRects(a->GetObjectRect(), b->GetObjectRect());
    // The threshold is scaled by the screen scale at a's position. s is 16.16, so s / 256 gives
    // 24.8, and the product is then divided by 256. For example, a scale of 0.5 (32768) turns a
    // threshold of 100 pixels (25600) into 12800, which is 50 pixels.
    return distance <= static_cast<std::int64_t>(threshold) * (s / 256) / 256;
}

CFarmObject* CFarmManager::FindAvailableSpotToVisit(CFarmObject* bird) {
    constexpr FIXED_FLOAT kNearToBird = 100 * 256;
    FIXED_FLOAT best = 1000 * 256;
    CFarmObject* nearest = nullptr;
    CQuorvanArray<CFarmObject*> candidates;
    for (int i = m_Objects.count - 1; i >= 0; --i) {
        CFarmObject* object = m_Objects[i];
        const int kind = object->m_nKind;
        if (kind != kFarmObjectDecor && kind != kFarmObjectPhotoStand && kind != kFarmObjectDoghouse) continue;
        if (!object->IsAvailailableSpotToVisit(bird != nullptr)) continue;
        if (bird != nullptr) {
            FIXED_FLOAT distance = 0;
            // Because the test is <=, a tie goes to the object found later in this backward scan,
            // which is the one with the lower index.
            if (AreFarmObjectsClose(bird, object, kNearToBird, distance) && distance <= best) {
                nearest = object;
                best = distance;
            }
        } else if (!candidates.Add(object)) {
            break;  // out of memory: choose among those found so far
        }
    }
    if (bird != nullptr) return nearest;
    if (candidates.count == 0) return nullptr;
    // A single candidate is returned without drawing, so the random sequence is left untouched.
    if (candidates.count == 1) return candidates[0];
    // The pick is the game random taken modulo the number of candidates.
    return candidates[NextGameRandom() % candidates.count];
}
