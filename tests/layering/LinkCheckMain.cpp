// The program each link check links an area's whole library into. It is never run: linking it is
// the check, which fails on any symbol the area uses that neither it nor a library below it
// defines.
int main() { return 0; }
