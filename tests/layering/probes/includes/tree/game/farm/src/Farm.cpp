#include "game/progress/Player.h"
#include "platform/Clock.h"
