/*
 * The ui area's header: includes render's Bitmap header, declares ProbeTemplateCheck.
 */
#pragma once
#include "render/Bitmap.h"

int ProbeTemplateCheck();
