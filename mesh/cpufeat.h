// The vector paths a build has, and the one choice among them at run time,
// for the ring walk (ringwalk.h) and the coordinates' split (splitdigits.h):
//   SPHEREGEN_VECTOR_X86   x86-64: SSE2, and AVX2 where the processor has
//                          it, asked the first time a task large enough to
//                          repay the asking comes (CPUWANTAVX2)
//   SPHEREGEN_VECTOR_NEON  64-bit little-endian Arm
//   neither                elsewhere, or with SPHEREGEN_PORTABLE defined
//                          (the build's SPHEREGEN_SIMD off)
// SPHEREGEN_CPU_DISPATCH(Work, NAME, arguments...) calls the path this
// build and processor take, for a task of Work values: NAME_AVX2 or
// NAME_SSE2, NAME_NEON, or NAME_PORTABLE. SPHEREGEN_TARGET_AVX2 marks a
// function built for AVX2 alone (GCC and Clang need it to use AVX2
// instructions in one function; MSVC uses them anywhere).
#ifndef MESH_CPUFEAT_H
#define MESH_CPUFEAT_H

#if !defined(SPHEREGEN_PORTABLE) && (defined(__SSE2__) || defined(_M_X64))
#define SPHEREGEN_VECTOR_X86 1
#elif !defined(SPHEREGEN_PORTABLE) && ((defined(__aarch64__) && !defined(__AARCH64EB__)) || defined(_M_ARM64))
#define SPHEREGEN_VECTOR_NEON 1
#include <arm_neon.h>
#endif

#if defined(SPHEREGEN_VECTOR_X86)
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#include <immintrin.h>
#define SPHEREGEN_TARGET_AVX2
#else
#include <cpuid.h>
#include <immintrin.h>
#define SPHEREGEN_TARGET_AVX2 __attribute__((target("avx2")))
#endif

// 0 until asked, then 1 without AVX2, 2 with. A plain variable, not a
// guarded static (which would bring in the C++ runtime library), and not
// the compilers' own check, whose start-up code asks the processor a dozen
// questions in every run, each a trip to the host in a virtual machine.
inline int gAvx2State = 0;

// The processor has AVX2 and the system saves its registers: OSXSAVE and
// AVX in leaf 1, the XMM and YMM state enabled in XCR0, AVX2 in leaf 7.
inline bool CPUASKAVX2() {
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

inline bool CPUHASAVX2() {
  if (gAvx2State == 0) gAvx2State = CPUASKAVX2() ? 2 : 1;
  return gAvx2State == 2;
}

// Whether a vector path should take AVX2 for Work values: asked only for a
// task large enough to repay the asking (a few microseconds, more than AVX2
// saves on a small sphere), and then used for everything after.
constexpr int kCpuAvx2Worth = 512;
inline bool CPUWANTAVX2(int Work) { return Work >= kCpuAvx2Worth ? CPUHASAVX2() : gAvx2State == 2; }

#define SPHEREGEN_CPU_DISPATCH(Work, Name, ...) \
  (CPUWANTAVX2(Work) ? Name##_AVX2(__VA_ARGS__) : Name##_SSE2(__VA_ARGS__))
#elif defined(SPHEREGEN_VECTOR_NEON)
#define SPHEREGEN_CPU_DISPATCH(Work, Name, ...) Name##_NEON(__VA_ARGS__)
#else
#define SPHEREGEN_CPU_DISPATCH(Work, Name, ...) Name##_PORTABLE(__VA_ARGS__)
#endif

#endif
