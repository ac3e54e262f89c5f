#include "game/progress/Player.h"
