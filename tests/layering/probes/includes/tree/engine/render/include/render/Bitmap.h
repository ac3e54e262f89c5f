/*
 * The render area's header: includes the core header, declares ProbeBitmap.
 */
#pragma once
#include "core/Base.h"

int ProbeBitmap();
