// The lower area of the probe "weak": a default made weak so that someone may replace it.
__attribute__((weak)) int LayeringProbeHook() { return 0; }

int LayeringProbeLowWeak() { return LayeringProbeHook(); }
