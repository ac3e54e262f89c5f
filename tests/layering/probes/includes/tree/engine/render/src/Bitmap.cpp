/*
 * Defines ProbeBitmap as a call down into core's ProbeBase, passing its result.
 */
#include "render/Bitmap.h"

#include <vector>

int ProbeBitmap() { return ProbeBase(); }
