// The probe "shared": an inline function of the lower area's header, compiled by both areas.
#pragma once

__attribute__((noipa)) inline int LayeringProbeShared(int value)
{
    return value + 1;
}
