// The marble's saved record and the marble list of a round record.
#include <cfloat>
#include <climits>
#include <new>

#include "core/Serializer.h"
#include "game/gameplay/Marble.h"
#include "game/gameplay/MarblePowerup.h"
#include "game/widgets/RecordReading.h"

using gameplay::SerializeWithin;

namespace {

// The smallest stored marble: its type and a record with an empty path.
constexpr int kMinStoredMarbleBytes = 4 + 88;

// Ceilings of a stored marble, generous against what play reaches: the marbles one path gathers
// (a field holds a few dozen), the frames one path is run for (days of a path), the drawing scale
// (0.9 for a marble, 1.0 for a power-up), and the score factor of a marble caught by a bomb, a
// ray or a colour bomb.
constexpr int kMaxStoredCollected = 10000;
constexpr int kMaxStoredPathFrames = 1 << 24;
constexpr FIXED_FLOAT_16 kMaxStoredScale = 4 * 65536;
constexpr int kMaxScoreFactor = 2;

}  // namespace

int CMarble::Serialize(IFile* file, bool writing) {
    SerializeHelper2 h{file, true, writing, 0};
    unsigned int id = m_uSavedId;
    h.Serialize(id);
    m_uSavedId = id;
    gameplay::SerializePoint(h, m_Position, "the marble's position");
    gameplay::SerializePoint(h, m_PrevPosition, "the marble's previous position");
    gameplay::SerializeAngle(h, m_nGlowAngle, "the marble's glow angle");
    gameplay::SerializeUnitVector(h, m_Direction, "the marble's direction");
    if (!m_Path.Serialize(file, writing)) return 0;
    // The distance along a path keeps whatever it holds: a path longer than 16.16 measures wraps
    // it in play too, and any value only places the marble on its path.
    h.Serialize(m_nPathDistance);
    h.Serialize(m_bEntered);
    SerializeWithin(h, m_nCollected, 0, kMaxStoredCollected, "the marble's combo");
    h.Serialize(m_bRemoved);
    SerializeWithin(h, m_nDanger, 0, 255, "the marble's danger");
    // How fast a marble may go depends on the round's level: the round holds the speed to it.
    SerializeWithin(h, m_nSpeed, 0, INT_MAX, "the marble's speed");
    SerializeWithin(h, m_fRollDistance, 0.0f, FLT_MAX, "the marble's roll");
    SerializeWithin(h, m_fRollRate, 0.0f, FLT_MAX, "the marble's roll rate");
    // A countdown that ran out on the frame of the save belongs to a marble flagged removed, which
    // the next frame sweeps away; no play keeps a marble below it.
    SerializeWithin(h, m_nActivationCountdown, kCountdownRanOut, kNoCountdown, "the marble's activation countdown");
    if (!writing && h.Succeeded() && m_nActivationCountdown < 0 && !m_bRemoved)
        gameplay::RefuseOutside(h, m_nActivationCountdown, 0, kNoCountdown, "the activation countdown of a marble kept");
    SerializeWithin(h, m_nScale, 0, kMaxStoredScale, "the marble's scale");
    h.Serialize(m_bOnPath);
    h.Serialize(m_bEffective);
    gameplay::SerializeAngle(h, m_nAngleOffset, "the marble's angle offset");
    SerializeWithin(h, m_nEntryIndicator, 0, kEntryFull, "the marble's entry indicator");
    SerializeWithin(h, m_nPathFrames, 0, kMaxStoredPathFrames, "the marble's path time");
    SerializeWithin(h, m_nScoreFactor, 1, kMaxScoreFactor, "the marble's score factor");
    return h.Succeeded();
}

CMarble* CMarble::CreateForType(CGameBase* game, IPlayField* field, int type) {
    if (type >= kMarbleRed && type <= kMarbleYellow) {
        CMarble* marble = new (std::nothrow) CMarble(game, field);
        if (marble != nullptr) marble->SetColorType(type);
        return marble;
    }
    if (type >= kPowerUpTypeBase && type < kPowerUpTypeBase + kPowerUpKindCount) {
        CMarblePowerup* powerup = new (std::nothrow) CMarblePowerup(game, field);
        if (powerup != nullptr) powerup->SetPowerUpType(type - kPowerUpTypeBase);
        return powerup;
    }
    return nullptr;
}

int CMarble::SerializeList(IFile* file, bool writing, CQuorvanObjPtrArray<CMarble*>& marbles, CGameBase* game,
                           IPlayField* field) {
    SerializeHelper2 h{file, true, writing, 0};
    int count = marbles.count;
    if (!writing) marbles.RemoveAll();
    if (!gameplay::SerializeCount(h, count, kMinStoredMarbleBytes)) return 0;
    for (int i = 0; i < count; ++i) {
        if (writing) {
            CMarble* marble = marbles.data[i];
            if (marble == nullptr) return 0;
            // The identity only has to tell the marbles of one save apart; 0 stands for none.
            marble->m_uSavedId = static_cast<std::uint32_t>(i) + 1;
            if (!marble->SerializeType(file) || !marble->Serialize(file, true)) return 0;
            continue;
        }
        int type = -1;
        h.Serialize(type);
        if (!h.Succeeded()) return 0;
        CMarble* marble = CreateForType(game, field, type);
        if (marble == nullptr || !marbles.AddOwned(marble)) return 0;
        if (!marble->Serialize(file, false)) return 0;
    }
    return h.Succeeded();
}
