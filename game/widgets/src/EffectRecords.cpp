#include "game/widgets/EffectRecords.h"

#include "core/Serializer.h"
#include "game/widgets/RecordReading.h"

using gameplay::RefuseOutside;
using gameplay::SerializeWithin;

CExplosion CExplosion::ForReading() {
    CExplosion e;
    e.clock = kFinished;
    e.red = e.green = e.blue = 255;
    return e;
}

void CExplosion::Serialize(SerializeHelper2& h) {
    gameplay::SerializePoint(h, position);
    SerializeWithin(h, clock, kFinished, kEnd);
    for (int* channel : {&red, &green, &blue}) SerializeWithin(h, *channel, 0, 255);
    gameplay::SerializeAngle(h, angle);
}

void CRay::Serialize(SerializeHelper2& h) {
    gameplay::SerializePoint(h, position);
    gameplay::SerializeUnitVector(h, step);
    // A ray's step is a unit vector, one of whose components is at least 0.7: a step much
    // shorter would keep the ray, and what it catches, on the field for good.
    const auto shorter = [](FIXED_FLOAT_16 v) { return v > -kMinStoredStep && v < kMinStoredStep; };
    if (!h.writing && shorter(step.x) && shorter(step.y)) h.ok = false;
}

void CBomb::Serialize(SerializeHelper2& h) {
    gameplay::SerializePoint(h, centre);
    h.Serialize(counter);
    SerializeWithin(h, duration, 0, kMaxStoredFrames);
    RefuseOutside(h, counter, 0, duration);
    SerializeWithin(h, radius, 0, kMaxStoredRadius);
}
