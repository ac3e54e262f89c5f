// The lower area of the probe "twice": an ordinary function.
int LayeringProbeTwice() { return 0; }

int LayeringProbeLowTwice() { return LayeringProbeTwice(); }
