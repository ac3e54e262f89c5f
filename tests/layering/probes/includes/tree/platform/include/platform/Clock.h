/*
 * Declares ProbeNow, which returns a std::time_t, for the platform area.
 */
#pragma once
#include <ctime>

std::time_t ProbeNow();
