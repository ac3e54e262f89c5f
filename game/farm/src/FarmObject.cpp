/*
 * A yard object tied to a definition that Init looks up by id in the current yard. Init fills
 * m_pDef, the flags and the spot type, so spot queries made before it, or on an object without a
 * definition, return no spots or the object's own position. Spot slots in m_pOccupants record
 * which chicken sits where. Dragging, removal and a bird leaving empty those slots. Spot points
 * are stored as pixel offsets and reach the world through the camera. Serialize shares one call
 * sequence for saving and loading and checks the loaded values against the yard.
 */
#include "game/farm/FarmObject.h"

#include <cstdint>

#include "app/GameBase.h"
#include "core/Serializer.h"
#include "game/farm/Chicken.h"
#include "game/farm/FarmDefs.h"
#include "game/farm/FarmHost.h"
#include "game/farm/FarmManager.h"
#include "game/farm/YardCamera.h"
#include "particles/RandomTables.h"
#include "render/ImageDecode.h"

namespace {

// The largest side of an image the game loads, in FIXED_FLOAT.
constexpr FIXED_FLOAT kMaxStoredSize = kMaxImageSide * 256;

}  // namespace

// The definition is not looked up here; until Init runs, m_pDef stays unset and the object has no
// spots.
CFarmObject::CFarmObject(CGameBase* game, const char* id) : m_pGame(game), m_Id(id) {}

// Only the slots are cleared: unlike SendOccupantsAway, the birds' m_pDestination and state are
// left as they are.
CFarmObject::~CFarmObject() {
    for (CChicken*& occupant : m_pOccupants) occupant = nullptr;
}

// Flags are OR'd in, so flags set before Init stay. The spot type is set only when the definition
// names a spot and has at least one point; otherwise m_nSpotType keeps its value.
bool CFarmObject::Init(int /*argument*/) {
    if (m_Id.Length() == 0 || m_pGame == nullptr) return false;
    CFarmManager* farm = GetFarmManager();
    if (farm == nullptr) return false;
    m_pDef = farm->GetFarmObjectDef(farm->GetCurrentYardDef(), m_Id);
    if (m_pDef == nullptr) return false;
    m_uFlags |= m_pDef->flags;
    if (m_pDef->spot.Length() > 0 && m_pDef->spotPoints.count > 0) m_nSpotType = SpotTypeFromName(m_pDef->spot);
    return true;
}

// A definition with spot points but no spot name counts as having none.
int CFarmObject::GetNumSpotPoints() const {
    if (m_pDef == nullptr || m_pDef->spot.Length() == 0) return 0;
    return m_pDef->spotPoints.count;
}

// Collects the indices of the empty slots, then picks one at random: with slots 0 and 2 empty,
// freeCount is 2 and NextGameRandom() % 2 picks free[0] = 0 or free[1] = 2. Returns -1 when every
// slot is taken or there are no spots.
int CFarmObject::FindFreeSpot() {
    int spots = GetNumSpotPoints();
    if (spots > kMaxSpotOccupants) spots = kMaxSpotOccupants;
    int free[kMaxSpotOccupants];
    int freeCount = 0;
    for (int i = 0; i < spots; ++i)
        if (m_pOccupants[i] == nullptr) free[freeCount++] = i;
    if (freeCount == 0) return -1;
    return free[NextGameRandom() % freeCount];
}

// With withBird set, the free-slot test is skipped. Without it, FindFreeSpot draws a game random
// number even though only the answer is used.
bool CFarmObject::IsAvailailableSpotToVisit(bool withBird) {
    if (m_bDragging || m_nSpotType == 0 || GetNumSpotPoints() == 0) return false;
    return withBird || FindFreeSpot() >= 0;
}

// Loading and saving run the same three calls in the same order, which is the entry's byte layout;
// the checks run only after all three reads.
bool CFarmObject::Serialize(IFile* file, bool save) {
    SerializeHelper2 io{file, true, save, 0};
    io.Serialize(m_uSerialId);
    io.Serialize(m_Position);
    io.Serialize(m_Size);
    // Nothing in the game puts an object outside the yard: a place outside it is damage (and a
    // depth there would divide by zero in the camera at 658). The size is its image's, which no
    // image exceeds; the yard scales it into screen pixels and FIXED_FLOAT.
    if (!save && (m_Position.x < 0 || m_Position.x > kYardWidth || m_Position.y < 0 || m_Position.y > kYardDepth))
        return false;
    if (!save && (m_Size.x < 0 || m_Size.x > kMaxStoredSize || m_Size.y < 0 || m_Size.y > kMaxStoredSize)) return false;
    return io.Succeeded() != 0;
}

// The pointer is copied and the slot emptied before the bird is told to go idle, so whatever
// ChangeState does already sees the spot free. The bird's destination is cleared only when it is
// this object.
void CFarmObject::SendOccupantsAway() {
    for (CChicken*& occupant : m_pOccupants) {
        CChicken* bird = occupant;
        if (bird == nullptr) continue;
        occupant = nullptr;
        if (bird->m_pDestination == this) bird->m_pDestination = nullptr;
        bird->ChangeState(kChickenIdle, false, true);
    }
}

// While m_bDragging is set, IsAvailailableSpotToVisit refuses visitors, so no bird takes a slot
// until the drag ends.
void CFarmObject::OnBeginDragging() {
    m_bDragging = true;
    SendOccupantsAway();
}

void CFarmObject::OnEndDragging() {
    m_bDragging = false;
    SendOccupantsAway();
}

void CFarmObject::OnAboutToRemove() { SendOccupantsAway(); }

// Every slot holding this bird is cleared, not just the first one found.
void CFarmObject::MakeSportFreeFromBird(CChicken* bird) {
    for (CChicken*& occupant : m_pOccupants)
        if (occupant == bird) occupant = nullptr;
}

TVector2D CFarmObject::ScreenPosition() const { return WorldToScreen(m_pGame, m_Position); }

namespace {

// A spot point of the definition (pixels from the anchor, 24.8) as a world point: scaled by the
// depth scale alone (not the object's own scale) and mirrored with the object.
TVector2D SpotToWorld(CGameBase* game, TVector2D anchorWorld, TVector2D spot, bool mirrored) {
    // The offset is applied in screen space. For example, a scale s of 65536 with spot.x = 512 (2
    // px) gives dx = 512, and s = 32768 gives 256. The 64-bit product keeps s * spot from
    // overflowing.
    const TVector2D anchor = WorldToScreen(game, anchorWorld);
    const std::int64_t s = WorldToScreenScale(anchorWorld);
    const FIXED_FLOAT dx = static_cast<FIXED_FLOAT>((s * spot.x) >> 16);
    const FIXED_FLOAT dy = static_cast<FIXED_FLOAT>((s * spot.y) >> 16);
    TVector2D screen;
    screen.x = mirrored ? anchor.x - dx : anchor.x + dx;
    screen.y = anchor.y + dy;
    return ScreenToWorld(game, screen);
}

}  // namespace

// An index outside the definition's points, or a missing definition, yields the anchor itself.
TVector2D CFarmObject::GetSpotPoint(int i) {
    if (m_pDef == nullptr || i < 0 || i >= m_pDef->spotPoints.count) return m_Position;
    return SpotToWorld(m_pGame, m_Position, m_pDef->spotPoints[i], IsRotated());
}

TVector2D CFarmObject::GetSpotLookPoint() {
    if (m_pDef == nullptr) return m_Position;
    return SpotToWorld(m_pGame, m_Position, m_pDef->spotLook, IsRotated());
}

// This and the next two accessors return null when the game has no farm host, so every caller must
// check.
CFarmManager* CFarmObject::GetFarmManager() const {
    IFarmHost* host = FarmHostOf(m_pGame);
    return host != nullptr ? host->GetFarmManager() : nullptr;
}

CQuorvanParticleSystemManager2* CFarmObject::GetParticleManager() const {
    IFarmHost* host = FarmHostOf(m_pGame);
    return host != nullptr ? host->GetParticleManager() : nullptr;
}

IFarmYard* CFarmObject::GetYard() const {
    const CFarmManager* farm = GetFarmManager();
    return farm != nullptr ? farm->GetYard() : nullptr;
}

// Only these three kinds count as creatures.
bool CFarmObject::IsCreature() const {
    return m_nKind == kFarmObjectChicken || m_nKind == kFarmObjectRobot || m_nKind == kFarmObjectLawnmower;
}

IDibBitmap* CFarmObject::BackBuffer() const { return m_pGame != nullptr ? m_pGame->m_Screen.m_pBackBuffer : nullptr; }
