#include "core/Base.h"

#include "Internal.h"

std::int32_t ProbeBase() { return ProbeInternal(); }
