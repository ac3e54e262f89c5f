/*
 * The shell's payment header, holding one struct with a single int code.
 */
#pragma once

struct TPurchaseResult { int code; };
