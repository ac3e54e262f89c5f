/*
 * ProbeNow returns the current calendar time from std::time given a null pointer.
 */
#include "platform/Clock.h"

std::time_t ProbeNow() { return std::time(nullptr); }
