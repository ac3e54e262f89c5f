/*
 * The progress header: includes app's GameBase and shell's Payment, forward-declares CPlayer.
 */
#pragma once
#include "app/GameBase.h"
#include "shell/Payment.h"

class CPlayer;
