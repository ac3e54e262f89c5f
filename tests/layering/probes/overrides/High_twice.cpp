// The higher area of the probe "twice": the same function again. A program that takes this
// object first never pulls the lower one's for it.
int LayeringProbeTwice() { return 1; }
