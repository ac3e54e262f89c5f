/*
 * Defines ProbeTemplateCheck as ProbeBitmap's result, also including core's header directly.
 */
#include "ui/TemplateCheck.h"
#include "core/Base.h"

int ProbeTemplateCheck() { return ProbeBitmap(); }
