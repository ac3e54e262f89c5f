/*
 * Reads and writes save records through SerializeHelper2 and refuses read input that cannot be
 * right: counts that need more bytes than remain in the file, strings built from such counts, and
 * numbers outside a given range. Each refusal clears h.ok. The first out-of-range field is also
 * noted in g_ValueRefusal, and WithValueRefusal appends that note to a failure reason. Because
 * later refusals are ignored while a note stands, ClearValueRefusal must run before each new read.
 */
#include "game/widgets/RecordReading.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/File.h"
#include "core/HeldValues.h"

namespace gameplay {

// A negative size, a negative position or a position past the end all give 0, so every positive
// count checked against it is refused.
long long BytesLeftIn(IFile* file) {
    const int size = file->GetSize();
    const int position = file->GetCurPos();
    if (size < 0 || position < 0 || position > size) return 0;
    return static_cast<long long>(size) - position;
}

// The product is taken in long long so it cannot overflow. For example, with 10 bytes left, a
// count of 3 with minItemBytes 4 needs 12 bytes, which is more than 10, so it is refused.
bool SerializeCount(SerializeHelper2& h, int& count, int minItemBytes) {
    h.Serialize(count);
    if (h.writing) return h.Succeeded() != 0;
    if (h.Succeeded() == 0 || count < 0 || static_cast<long long>(count) * minItemBytes > BytesLeftIn(h.file)) {
        h.ok = false;
        return false;
    }
    return true;
}

void SerializeCheckedString(SerializeHelper2& h, CommonString& s) {
    if (h.writing) {
        h.Serialize(s);
        return;
    }
    int count = 0;
    if (!SerializeCount(h, count, 1)) return;
    if (count == 0) {
        s = CommonString();
        return;
    }
    // This allocates count plus one zeroed bytes, so the text ends with a terminator. The cast to
    // size_t comes before the +1 so that a count of INT_MAX cannot overflow int.
    char* block = static_cast<char*>(std::calloc(static_cast<std::size_t>(count) + 1, 1));
    if (block == nullptr) {
        h.ok = false;
        return;
    }
    // A short read changes h.shortfall; the block is then freed instead of reaching s.
    const int shortfall = h.shortfall;
    h.Serialize(block, count);
    if (h.shortfall != shortfall) {
        std::free(block);
        return;
    }
    s.Attach(block);
}

TValueRefusal g_ValueRefusal;

void ClearValueRefusal() {
    g_ValueRefusal.noted = false;
    g_ValueRefusal.text[0] = '\0';
}

// Only the first refusal since ClearValueRefusal is kept. A null field is named "a value".
void NoteValueRefusal(const char* field, double value, double low, double high) {
    if (g_ValueRefusal.noted) return;
    g_ValueRefusal.noted = true;
    std::snprintf(g_ValueRefusal.text, sizeof g_ValueRefusal.text, "%s",
                  PastRangeText(field != nullptr ? field : "a value", value, low, high).c_str());
}

// The returned message buffer is overwritten by the next call that finds a note.
const char* WithValueRefusal(const char* why) {
    if (!g_ValueRefusal.noted) return why;
    std::snprintf(g_ValueRefusal.message, sizeof g_ValueRefusal.message, "%s: %s", why, g_ValueRefusal.text);
    return g_ValueRefusal.message;
}

void RefuseOutside(SerializeHelper2& h, long long value, long long low, long long high, const char* field) {
    if (!ReadPastRange(h, value, low, high)) return;
    h.ok = false;
    NoteValueRefusal(field, static_cast<double>(value), static_cast<double>(low), static_cast<double>(high));
}

void SerializeWithin(SerializeHelper2& h, int& value, long long low, long long high, const char* field) {
    h.Serialize(value);
    // A failed read is not range-checked.
    if (h.Succeeded()) RefuseOutside(h, value, low, high, field);
}

void SerializeWithin(SerializeHelper2& h, float& value, float low, float high, const char* field) {
    // Only reads are checked; writing never refuses.
    h.Serialize(value);
    // Written this way round so that NaN, which compares false with everything, fails too.
    if (h.writing || !h.Succeeded() || (std::isfinite(value) && value >= low && value <= high)) return;
    h.ok = false;
    NoteValueRefusal(field, value, low, high);
}

void SerializePoint(SerializeHelper2& h, TVector2D& p, const char* field) {
    SerializeWithin(h, p.x, -kMaxStoredCoord, kMaxStoredCoord, field);
    SerializeWithin(h, p.y, -kMaxStoredCoord, kMaxStoredCoord, field);
}

void SerializePoint(SerializeHelper2& h, TVector2D_16& p, const char* field) {
    SerializeWithin(h, p.x, -kMaxStoredCoord16, kMaxStoredCoord16, field);
    SerializeWithin(h, p.y, -kMaxStoredCoord16, kMaxStoredCoord16, field);
}

void SerializeUnitVector(SerializeHelper2& h, TVector2D_16& v, const char* field) {
    SerializeWithin(h, v.x, -kUnit16, kUnit16, field);
    SerializeWithin(h, v.y, -kUnit16, kUnit16, field);
}

void SerializeAngle(SerializeHelper2& h, FIXED_FLOAT& angle, const char* field) {
    // The upper bound is kFixedFullTurn - 1, so a full turn itself is refused.
    SerializeWithin(h, angle, 0, kFixedFullTurn - 1, field);
}

}  // namespace gameplay
