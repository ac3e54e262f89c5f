// The lower area of the probe "template": a template of its own header, used here for int. Kept
// out of line (noipa), as a body too large to inline would be, so the instantiation is a weak
// definition.
template <typename T>
__attribute__((noipa)) int LayeringProbeDescribe(T value)
{
    return static_cast<int>(sizeof(value));
}

int LayeringProbeLowTemplate() { return LayeringProbeDescribe(7); }
