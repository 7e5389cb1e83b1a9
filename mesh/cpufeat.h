// What the x86-64 processor running the program can do beyond SSE2, asked
// the first time a vector path is chosen, for the code paths chosen at run
// time. TARGETAVX2 marks a function built for AVX2 alone (GCC and Clang need
// it to use AVX2 instructions in one function; MSVC uses them anywhere).
#ifndef MESH_CPUFEAT_H
#define MESH_CPUFEAT_H

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#include <immintrin.h>
#define TARGETAVX2
#else
#include <cpuid.h>
#define TARGETAVX2 __attribute__((target("avx2")))
#endif

// 0 until asked, then 1 without AVX2, 2 with. A plain variable, not a
// guarded static (which would bring in the C++ runtime library), and not
// the compilers' own check, whose start-up code asks the processor a dozen
// questions in every run, each a trip to the host in a virtual machine.
inline int Avx2State = 0;

// The processor has AVX2 and the system saves its registers: OSXSAVE and
// AVX in leaf 1, the XMM and YMM state enabled in XCR0, AVX2 in leaf 7.
inline bool ASKAVX2() {
  unsigned Regs[4];
#if defined(_MSC_VER) && !defined(__clang__)
  int R[4];
  __cpuid(R, 0);
  if (R[0] < 7) return false;
  __cpuid(R, 1);
  for (int k = 0; k < 4; k++) Regs[k] = static_cast<unsigned>(R[k]);
#else
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid(1, Regs[0], Regs[1], Regs[2], Regs[3]);
#endif
  if ((Regs[2] & (1u << 27)) == 0 || (Regs[2] & (1u << 28)) == 0) return false;
#if defined(_MSC_VER) && !defined(__clang__)
  const unsigned long long Xcr0 = _xgetbv(0);
  __cpuidex(R, 7, 0);
  Regs[1] = static_cast<unsigned>(R[1]);
#else
  unsigned Low, High;
  __asm__("xgetbv" : "=a"(Low), "=d"(High) : "c"(0));
  const unsigned long long Xcr0 = Low | static_cast<unsigned long long>(High) << 32;
  __cpuid_count(7, 0, Regs[0], Regs[1], Regs[2], Regs[3]);
#endif
  return (Xcr0 & 6) == 6 && (Regs[1] & (1u << 5)) != 0;
}

inline bool HASAVX2() {
  if (Avx2State == 0) Avx2State = ASKAVX2() ? 2 : 1;
  return Avx2State == 2;
}

// Whether a vector path should take AVX2 for Work values: asked only for a
// task large enough to repay the asking (a few microseconds, more than AVX2
// saves on a small sphere), and then used for everything after.
constexpr int AVX2_WORTH = 512;
inline bool WANTAVX2(int Work) { return Work >= AVX2_WORTH ? HASAVX2() : Avx2State == 2; }

#endif
