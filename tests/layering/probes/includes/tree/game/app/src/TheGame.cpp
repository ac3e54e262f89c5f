#include "game/farm/Farm.h"
#include "game/gameplay/Marble.h"
#include "../../../shell/src/Shell.cpp"
