// Which build of the rasteriser's hot loops runs: the vector one, on 256-bit AVX2 registers where the
// processor has them, or the plain one, on the 128-bit SSE2 registers every x86-64 processor has. The
// processor decides; benchmarks and tests may hold a machine with AVX2 to the plain path, to measure
// and check what a processor without it runs.
#pragma once

namespace compat::ddraw {

namespace vector_path_detail {

inline bool& plainOnly()
{
    static bool plain = false;
    return plain;
}

} // namespace vector_path_detail

// Whether the processor has AVX2 (read once).
inline bool processorHasAvx2()
{
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

// Whether the vector path runs: the processor has AVX2 and nothing holds the program to the plain path.
inline bool useAvx2()
{
    return processorHasAvx2() && !vector_path_detail::plainOnly();
}

// Holds the program to the plain path (true) or lets the processor decide again (false). Not for use
// while another thread draws.
inline void holdToPlainPath(bool plain)
{
    vector_path_detail::plainOnly() = plain;
}

// The path that runs, as the benchmarks name it.
inline const char* vectorPathName()
{
#if defined(__x86_64__)
    return useAvx2() ? "avx2" : "sse2";
#else
    return "scalar";
#endif
}

} // namespace compat::ddraw
