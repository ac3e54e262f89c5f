#include "game/widgets/RecordReading.h"

#include <cmath>
#include <cstdlib>

#include "core/File.h"

namespace gameplay {

long long BytesLeftIn(IFile* file) {
    const int size = file->GetSize();
    const int position = file->GetCurPos();
    if (size < 0 || position < 0 || position > size) return 0;
    return static_cast<long long>(size) - position;
}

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
    char* block = static_cast<char*>(std::calloc(static_cast<std::size_t>(count) + 1, 1));
    if (block == nullptr) {
        h.ok = false;
        return;
    }
    const int shortfall = h.shortfall;
    h.Serialize(block, count);
    if (h.shortfall != shortfall) {
        std::free(block);
        return;
    }
    s.Attach(block);
}

void RefuseOutside(SerializeHelper2& h, long long value, long long low, long long high) {
    if (!h.writing && (value < low || value > high)) h.ok = false;
}

void SerializeWithin(SerializeHelper2& h, int& value, long long low, long long high) {
    h.Serialize(value);
    RefuseOutside(h, value, low, high);
}

void SerializeWithin(SerializeHelper2& h, float& value, float low, float high) {
    h.Serialize(value);
    // Written this way round so that NaN, which compares false with everything, fails too.
    if (!h.writing && !(std::isfinite(value) && value >= low && value <= high)) h.ok = false;
}

void SerializePoint(SerializeHelper2& h, TVector2D& p) {
    SerializeWithin(h, p.x, -kMaxStoredCoord, kMaxStoredCoord);
    SerializeWithin(h, p.y, -kMaxStoredCoord, kMaxStoredCoord);
}

void SerializePoint(SerializeHelper2& h, TVector2D_16& p) {
    SerializeWithin(h, p.x, -kMaxStoredCoord16, kMaxStoredCoord16);
    SerializeWithin(h, p.y, -kMaxStoredCoord16, kMaxStoredCoord16);
}

void SerializeUnitVector(SerializeHelper2& h, TVector2D_16& v) {
    SerializeWithin(h, v.x, -kUnit16, kUnit16);
    SerializeWithin(h, v.y, -kUnit16, kUnit16);
}

void SerializeAngle(SerializeHelper2& h, FIXED_FLOAT& angle) { SerializeWithin(h, angle, 0, kFixedFullTurn - 1); }

}  // namespace gameplay
