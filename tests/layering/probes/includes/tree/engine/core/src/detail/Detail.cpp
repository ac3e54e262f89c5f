/*
 * Defines ProbeDetail, which always returns 2, through the header beside it.
 */
#include "Detail.h"

int ProbeDetail() { return 2; }
