// The game object of the probe "game_object": a weak copy of the shell's service. The game object
// links the shell: whichever copy a program keeps, its calls go down, which is allowed.
__attribute__((weak)) int LayeringProbeShellService() { return 3; }

int LayeringProbeGameObject() { return LayeringProbeShellService(); }
