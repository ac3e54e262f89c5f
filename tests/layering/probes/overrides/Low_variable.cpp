// The lower area of the probe "variable": a setting with a weak default value.
__attribute__((weak)) int g_LayeringProbeSetting = 0;

int LayeringProbeLowVariable() { return g_LayeringProbeSetting; }
