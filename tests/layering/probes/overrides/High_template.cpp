// The higher area of the probe "template": specialises the lower area's template for int, out of
// line, so the specialisation is strong and wins over the instantiation below.
template <typename T>
int LayeringProbeDescribe(T value);

template <>
int LayeringProbeDescribe<int>(int value)
{
    return -value;
}
