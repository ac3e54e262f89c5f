/*
 * The gameplay header: includes progress's Player header, then forward-declares CMarble.
 */
#pragma once
#include "game/progress/Player.h"

class CMarble;
