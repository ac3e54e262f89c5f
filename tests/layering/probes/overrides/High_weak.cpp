// The higher area of the probe "weak": replaces the lower area's default; with both linked, the
// lower area's call comes here.
int LayeringProbeHook() { return 1; }
