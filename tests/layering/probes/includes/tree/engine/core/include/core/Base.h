/*
 * Declares the core area's one function, returning a 32-bit signed integer.
 */
#pragma once
#include <cstdint>

std::int32_t ProbeBase();
