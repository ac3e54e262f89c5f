/*
 * Declares a scoped enum of two style values for the ui area.
 */
#pragma once

enum class EProbeStyle { Plain, Bold };
