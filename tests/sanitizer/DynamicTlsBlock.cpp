// A library loaded with dlopen whose thread-local block the loader allocates with malloc on a
// thread's first use (general-dynamic model), 24 bytes like the one Mesa's shader compiler
// library has: the kind of block the leak checker finds through its __tls_get_addr hook.
extern "C" {

__attribute__((tls_model("global-dynamic"))) thread_local void* g_probeBlock[3];

__attribute__((visibility("default"))) void** ProbeTouchBlock() {
    g_probeBlock[0] = &g_probeBlock;
    return g_probeBlock;
}

__attribute__((visibility("default"))) void ProbeHoldInBlock(void* p) { g_probeBlock[1] = p; }
}
