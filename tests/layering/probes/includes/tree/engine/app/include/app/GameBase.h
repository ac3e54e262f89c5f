/*
 * Includes a platform header and a ui header, then forward-declares CGameBase.
 */
#pragma once
#include "platform/Clock.h"
#include "ui/TemplateCheck.h"

class CGameBase;
