#include "shell/Payment.h"
#include "app/GameBase.h"
