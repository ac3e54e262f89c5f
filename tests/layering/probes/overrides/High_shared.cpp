// The higher area of the probe "shared": uses the lower area's inline function too. Both keep a
// weak copy of it, which is no override.
#include "Shared.h"

int LayeringProbeHighShared() { return LayeringProbeShared(2); }
