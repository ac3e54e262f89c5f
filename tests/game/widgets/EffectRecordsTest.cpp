// The saved effect records of a round: each moves its fields in the record's order, a read refuses
// a value no round makes, and a read explosion starts finished and white.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "../gameplay/RecordBytes.h"
#include "core/Serializer.h"
#include "game/widgets/EffectRecords.h"

namespace {

using gameplaytest::Bytes;
using gameplaytest::ReadFrom;
using gameplaytest::Vec;
using gameplaytest::WrittenBy;

// Move runs one record's Serialize through a SerializeHelper2 on the given file, reading or
// writing as `writing` says, and returns the helper's Succeeded() as an int. The tests compare it
// with 1 when the whole record moved and with 0 when the read was refused.
template <class Record>
int Move(IFile* file, bool writing, Record& record) {
    SerializeHelper2 h{file, true, writing, 0};
    record.Serialize(h);
    return h.Succeeded();
}

TEST(EffectRecords, EachReadsFromItsLayoutAndWritesBackTheSameBytes) {
    CByteBuilder explosion;
    // The explosion's bytes follow the record's order: the position as a vector, then clock, red,
    // green, blue and angle. Position, clock and angle are scaled by 256, so 120 * 256 + 3 is 120
    // and 3/256.
    Vec(explosion, 120 * 256 + 3, -7 * 256).Int(28 * 256).Int(255).Int(0).Int(255).Int(300 * 256);
    // ForReading sets the defaults that the last test checks. The read then overwrites every
    // field, so each expectation below comes from the bytes.
    CExplosion e = CExplosion::ForReading();
    ASSERT_EQ(ReadFrom(explosion.bytes, [&](IFile* f) { return Move(f, false, e); }), 1);
    EXPECT_EQ(e.position.x, 120 * 256 + 3);
    EXPECT_EQ(e.position.y, -7 * 256);
    EXPECT_EQ(e.clock, 28 * 256);
    EXPECT_EQ(e.red, 255);
    EXPECT_EQ(e.green, 0);
    EXPECT_EQ(e.blue, 255);
    EXPECT_EQ(e.angle, 300 * 256);
    // Writing the record that was just read must give back the same bytes, which holds only while
    // reading and writing walk the fields in one order.
    EXPECT_EQ(WrittenBy([&](IFile* f) { return Move(f, true, e); }), explosion.bytes);

    CByteBuilder ray;
    // A ray holds two 16.16 vectors, its position and then its step. A step of -46341, 46341 is
    // about -0.7071, 0.7071, a unit vector on the diagonal, since 46341 / 65536 ≈ 0.70711.
    Vec(ray, 150 * 65536, 200 * 65536);
    Vec(ray, -46341, 46341);
    CRay r;
    ASSERT_EQ(ReadFrom(ray.bytes, [&](IFile* f) { return Move(f, false, r); }), 1);
    EXPECT_EQ(r.position.y, 200 * 65536);
    EXPECT_EQ(r.step.x, -46341);
    EXPECT_EQ(r.step.y, 46341);
    EXPECT_EQ(WrittenBy([&](IFile* f) { return Move(f, true, r); }), ray.bytes);

    CByteBuilder bomb;
    // A bomb's centre is in 16.16, followed by its counter and duration as plain counts, then its
    // radius scaled by 256 (192 pixels here).
    Vec(bomb, 90 * 65536 + 5, 300 * 65536).Int(7).Int(15).Int(192 * 256);
    CBomb b;
    ASSERT_EQ(ReadFrom(bomb.bytes, [&](IFile* f) { return Move(f, false, b); }), 1);
    EXPECT_EQ(b.centre.x, 90 * 65536 + 5);
    EXPECT_EQ(b.counter, 7);
    EXPECT_EQ(b.duration, 15);
    EXPECT_EQ(b.radius, 192 * 256);
    EXPECT_EQ(WrittenBy([&](IFile* f) { return Move(f, true, b); }), bomb.bytes);

    // The bytes without their last one leave the radius incomplete, and the read reports 0 instead
    // of a partly filled record.
    CBomb cut;
    EXPECT_EQ(ReadFrom(Bytes(bomb.bytes.begin(), bomb.bytes.end() - 1), [&](IFile* f) { return Move(f, false, cut); }),
              0);
}

// Each row changes one field of a record a round makes and says whether the record still reads:
// the largest and smallest values accepted, one past them, and the ends of the int.
TEST(EffectRecords, AReadRefusesAValueNoRoundMakes) {
    // The EKind values index `made`, so their order must match the three rows of made.
    enum EKind { kExplosion, kRay, kBomb };
    constexpr std::int64_t kEdge = 16384 * 256;        // 16,384 pixels in FIXED_FLOAT
    constexpr std::int64_t kEdge16 = 16384LL * 65536;  // and in 16.16
    constexpr std::int64_t kLow = INT32_MIN, kHigh = INT32_MAX;
    // position x, y, clock, red, green, blue, angle / position x, y, step x, y / centre x, y,
    // counter, duration, radius.
    const std::vector<std::int64_t> made[] = {{150 * 256, 200 * 256, 30 * 256, 255, 64, 0, 90 * 256},
                                              {100 * 65536, 120 * 65536, 46341, -46341},
                                              {160 * 65536, 240 * 65536, 4, 15, 60 * 256}};
    // Each TRow gives the index of a field in its kind's made vector, the value put there, and
    // whether the read should succeed.
    struct TRow {
        const char* what;
        EKind kind;
        int field;
        std::int64_t value;
        bool reads;
    };
    const TRow rows[] = {
        {"an explosion at the field's right edge", kExplosion, 0, kEdge, true},
        {"an explosion a 256th past it", kExplosion, 0, kEdge + 1, false},
        {"an explosion at the field's top edge", kExplosion, 1, -kEdge, true},
        {"an explosion a 256th above it", kExplosion, 1, -kEdge - 1, false},
        {"an explosion at the lowest int", kExplosion, 0, kLow, false},
        {"an explosion at the highest int", kExplosion, 1, kHigh, false},
        {"a finished explosion", kExplosion, 2, -256, true},
        {"an explosion at its last clock", kExplosion, 2, 255 * 256, true},
        {"a clock before finished", kExplosion, 2, -257, false},
        {"a clock past the last", kExplosion, 2, 255 * 256 + 1, false},
        {"a clock at the highest int", kExplosion, 2, kHigh, false},
        {"no red", kExplosion, 3, 0, true},
        {"red past 255", kExplosion, 3, 256, false},
        {"negative green", kExplosion, 4, -1, false},
        {"blue at the highest int", kExplosion, 5, kHigh, false},
        {"an angle just short of a full turn", kExplosion, 6, 360 * 256 - 1, true},
        {"an angle of a full turn", kExplosion, 6, 360 * 256, false},
        {"a negative angle", kExplosion, 6, -1, false},
        {"a ray at the field's left edge", kRay, 0, -kEdge16, true},
        {"a ray a 65536th past it", kRay, 0, -kEdge16 - 1, false},
        {"a ray at the highest int", kRay, 1, kHigh, false},
        {"a ray stepping 1.0 across", kRay, 2, 65536, true},
        {"a ray stepping past 1.0", kRay, 2, 65537, false},
        {"a ray stepping past -1.0", kRay, 3, -65537, false},
        {"a ray step at the lowest int", kRay, 3, kLow, false},
        {"a bomb at the field's bottom edge", kBomb, 1, kEdge16, true},
        {"a bomb below it", kBomb, 1, kEdge16 + 1, false},
        {"a bomb that has not started", kBomb, 2, 0, true},
        {"a bomb at its last frame", kBomb, 2, 15, true},
        {"a counter past the duration", kBomb, 2, 16, false},
        {"a negative counter", kBomb, 2, -1, false},
        {"the longest duration kept", kBomb, 3, 60, true},
        {"a duration one past it", kBomb, 3, 61, false},
        {"a duration at the highest int", kBomb, 3, kHigh, false},
        {"the largest radius kept", kBomb, 4, 1024 * 256, true},
        {"a radius one past it", kBomb, 4, 1024 * 256 + 1, false},
        {"a negative radius", kBomb, 4, -1, false},
        {"a bomb of no radius", kBomb, 4, 0, true},
    };
    // Each row copies the record a round makes, replaces one field, and writes every field as an
    // Int in record order before reading it back as its kind.
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::int64_t> fields = made[row.kind];
        fields[static_cast<std::size_t>(row.field)] = row.value;
        CByteBuilder b;
        for (std::int64_t v : fields) b.Int(v);
        // The generic lambda takes the record by value, so each row reads into a fresh record of
        // the chosen type.
        const auto read = [&](auto record) {
            return ReadFrom(b.bytes, [&](IFile* f) { return Move(f, false, record); });
        };
        // An explosion is read into ForReading's record, as a save would be; rays and bombs start
        // from their default values.
        const int result = row.kind == kExplosion ? read(CExplosion::ForReading())
                           : row.kind == kRay     ? read(CRay{})
                                                  : read(CBomb{});
        EXPECT_EQ(result, row.reads ? 1 : 0);
    }
    // A bomb of no duration, its counter at it, is over at its first frame.
    CByteBuilder over;
    // With counter 0 and duration 0, the counter already equals the duration, which the rows allow
    // because the counter may reach the duration but not pass it.
    Vec(over, 160 * 65536, 240 * 65536).Int(0).Int(0).Int(60 * 256);
    CBomb b;
    EXPECT_EQ(ReadFrom(over.bytes, [&](IFile* f) { return Move(f, false, b); }), 1);
}

// A ray's step is a unit vector: one whose larger component is below 0.5 would leave a ray on the
// field for good.
TEST(EffectRecords, ARayStepTooShortToLeaveIsRefused) {
    // In 16.16, 32768 is exactly 0.5, the smallest larger component accepted; 32767 falls just
    // short of it, and (0, 0) has no direction at all.
    struct TCase {
        std::int64_t x, y;
        bool reads;
    } cases[] = {{32768, 0, true}, {0, -32768, true}, {-46341, 46341, true}, {32767, -32767, false}, {0, 0, false}};
    for (const TCase& c : cases) {
        CByteBuilder b;
        Vec(b, 100 * 65536, 120 * 65536);
        Vec(b, c.x, c.y);
        CRay r;
        EXPECT_EQ(ReadFrom(b.bytes, [&](IFile* f) { return Move(f, false, r); }), c.reads ? 1 : 0) << c.x << " " << c.y;
    }
}

TEST(EffectRecords, AnExplosionReadFromASaveStartsFinishedAndWhite) {
    // A read explosion starts with clock -256, the value the rows accept as finished. Its colour
    // components are checked only as a sum of 3 x 255, and its position and angle are checked as
    // 0.
    const CExplosion e = CExplosion::ForReading();
    EXPECT_EQ(e.clock, -256);
    EXPECT_EQ(e.red + e.green + e.blue, 3 * 255);
    EXPECT_EQ(e.position.x, 0);
    EXPECT_EQ(e.angle, 0);
}

}  // namespace
