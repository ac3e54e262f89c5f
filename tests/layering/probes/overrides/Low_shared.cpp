// The lower area of the probe "shared": uses the inline function of its own header.
#include "Shared.h"

int LayeringProbeLowShared() { return LayeringProbeShared(1); }
