// The shell of the probe "game_object": a service of its own, defined strongly.
int LayeringProbeShellService() { return 3; }
