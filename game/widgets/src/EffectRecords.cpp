/*
 * Reads and writes three effect records through one SerializeHelper2. Each field is either bounded
 * by SerializeWithin or checked after reading by RefuseOutside, so a stored value outside its
 * range is refused rather than loaded.
 */
#include "game/widgets/EffectRecords.h"

#include <algorithm>

#include "core/Serializer.h"
#include "game/widgets/GameplayMath.h"
#include "game/widgets/RecordReading.h"

using gameplay::RefuseOutside;
using gameplay::SerializeWithin;

// Starting values for an explosion that Serialize is about to fill: the clock at kFinished and all
// three colour channels at 255.
CExplosion CExplosion::ForReading() {
    CExplosion e;
    e.clock = kFinished;
    e.red = e.green = e.blue = 255;
    return e;
}

void CExplosion::Serialize(SerializeHelper2& h) {
    gameplay::SerializePoint(h, position, "an explosion's position");
    SerializeWithin(h, clock, kFinished, kEnd, "an explosion's clock");
    for (int* channel : {&red, &green, &blue}) SerializeWithin(h, *channel, 0, 255, "an explosion's colour");
    gameplay::SerializeAngle(h, angle, "an explosion's angle");
}

void CRay::Serialize(SerializeHelper2& h) {
    gameplay::SerializePoint(h, position, "a ray's position");
    gameplay::SerializeUnitVector(h, step, "a ray's step");
    // A ray's step is a unit vector, one of whose components is at least 0.7: a step much
    // shorter would keep the ray, and what it catches, on the field for good.
    const auto shorter = [](FIXED_FLOAT_16 v) { return v > -kMinStoredStep && v < kMinStoredStep; };
    // This runs only when reading and only if every earlier field succeeded. A step with either
    // component at least kMinStoredStep in size passes; otherwise the larger absolute component is
    // refused for lying outside kMinStoredStep to kUnit16.
    if (!h.writing && h.Succeeded() && shorter(step.x) && shorter(step.y))
        RefuseOutside(h, std::max(gameplay::Abs32(step.x), gameplay::Abs32(step.y)), kMinStoredStep, gameplay::kUnit16,
                      "the larger component of a ray's step");
}

void CBomb::Serialize(SerializeHelper2& h) {
    gameplay::SerializePoint(h, centre, "a bomb's centre");
    h.Serialize(counter);
    SerializeWithin(h, duration, 0, kMaxStoredFrames, "a bomb's duration");
    // The counter is read without bounds and is checked only once duration has been read within
    // range, so its upper bound is a valid one; a duration of 30 allows counters 0 to 30.
    if (h.Succeeded()) RefuseOutside(h, counter, 0, duration, "a bomb's counter");
    SerializeWithin(h, radius, 0, kMaxStoredRadius, "a bomb's radius");
}
