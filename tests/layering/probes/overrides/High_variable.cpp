// The higher area of the probe "variable": defines the setting again, strongly.
int g_LayeringProbeSetting = 1;
