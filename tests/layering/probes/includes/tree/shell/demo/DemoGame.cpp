#include "app/GameBase.h"
