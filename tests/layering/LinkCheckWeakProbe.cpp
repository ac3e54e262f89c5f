// The probe of the link check (LinkCheck.cmake): a function of a higher area declared by hand
// and made weak, as a fault would, and called. It links without a definition; the check must
// refuse the program and name the symbol. Never run.
__attribute__((weak)) int LayeringWeakProbeAbove();

int main() { return LayeringWeakProbeAbove(); }
