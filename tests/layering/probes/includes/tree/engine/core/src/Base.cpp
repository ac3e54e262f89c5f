/*
 * Defines ProbeBase by returning whatever ProbeInternal, from the private header, returns.
 */
#include "core/Base.h"

#include "Internal.h"
#include "core/Version.h"

std::int32_t ProbeBase() { return ProbeInternal(); }
