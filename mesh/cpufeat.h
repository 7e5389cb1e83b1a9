// What the x86-64 processor running the program can do beyond SSE2, asked
// once, for the code paths chosen at run time. TARGETAVX2 marks a function
// built for AVX2 alone (GCC and Clang need it to use AVX2 instructions in
// one function; MSVC uses them anywhere).
#ifndef MESH_CPUFEAT_H
#define MESH_CPUFEAT_H

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#include <immintrin.h>
#define TARGETAVX2
#else
#define TARGETAVX2 __attribute__((target("avx2")))
#endif

// True when the processor has AVX2 and the system saves its registers.
inline bool HASAVX2() {
#if defined(_MSC_VER) && !defined(__clang__)
  static const bool Has = [] {
    int Regs[4];
    __cpuid(Regs, 0);
    if (Regs[0] < 7) return false;
    __cpuid(Regs, 1);
    // OSXSAVE and AVX, then the YMM state enabled, then AVX2.
    if ((Regs[2] & (1 << 27)) == 0 || (Regs[2] & (1 << 28)) == 0) return false;
    if ((_xgetbv(0) & 6) != 6) return false;
    __cpuidex(Regs, 7, 0);
    return (Regs[1] & (1 << 5)) != 0;
  }();
  return Has;
#else
  // GCC's and Clang's check covers the system's part too, and is one test of
  // what the runtime found before main: no guarded static, which would bring
  // in the C++ runtime library and its start-up time for this alone.
  return __builtin_cpu_supports("avx2");
#endif
}

#endif
