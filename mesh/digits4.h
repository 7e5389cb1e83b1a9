// The last eight digits of four numbers at once, for the vertex lines: two
// lines' X and Z. Each number N below 10^8 gives the word EIGHTDIGITS(N)
// gives (digits.h), its first digit in the lowest byte, each byte 0 to 9, so
// that every path writes the same bytes:
//   - SSE2 on x86-64 (every such machine has it), four numbers in one
//     register, eight digits each in the two halves of two registers;
//   - NEON on 64-bit Arm, the same steps;
//   - elsewhere, or with SPHEREGEN_PORTABLE defined (the build's
//     SPHEREGEN_SIMD off), EIGHTDIGITS four times.
// EIGHTDIGITS4PORTABLE is the last, on every build, for comparison.
#ifndef MESH_DIGITS4_H
#define MESH_DIGITS4_H

#include <cstdint>
#include <cstring>

#include "digits.h"

#if !defined(SPHEREGEN_PORTABLE) && (defined(__SSE2__) || defined(_M_X64))
#define SPHEREGEN_DIGITS4_SSE2 1
#include <emmintrin.h>
#elif !defined(SPHEREGEN_PORTABLE) && ((defined(__aarch64__) && !defined(__AARCH64EB__)) || defined(_M_ARM64))
#define SPHEREGEN_DIGITS4_NEON 1
#include <arm_neon.h>
#endif

inline void EIGHTDIGITS4PORTABLE(uint32_t N0, uint32_t N1, uint32_t N2, uint32_t N3, uint64_t Words[4]) {
  Words[0] = EIGHTDIGITS(N0);
  Words[1] = EIGHTDIGITS(N1);
  Words[2] = EIGHTDIGITS(N2);
  Words[3] = EIGHTDIGITS(N3);
}

// The name of the path this build takes, for the tests and the benchmark.
inline const char *DIGITS4PATH() {
#if defined(SPHEREGEN_DIGITS4_SSE2)
  return "SSE2";
#elif defined(SPHEREGEN_DIGITS4_NEON)
  return "NEON";
#else
  return "portable";
#endif
}

// The steps, on every path: each number N splits into Q = N / 10000 and
// R = N % 10000; each of those into a pair above (x / 100) and a pair below
// (x % 100), which puts a number's four pairs in four 16-bit lanes in their
// order; each pair into tens (x * 103 >> 10) and ones, the tens in the low
// byte. The divisions are multiplications: N * 0xD1B71759 >> 45 is N / 10000
// for N below 10^8, and x * 5243 >> 19 is x / 100 for x below 10^4.
// The numbers are passed by value: gathered from registers, not loaded as
// one from four separate stores, which would wait for the stores to land.
inline void EIGHTDIGITS4(uint32_t N0, uint32_t N1, uint32_t N2, uint32_t N3, uint64_t Words[4]) {
#if defined(SPHEREGEN_DIGITS4_SSE2)
  const __m128i V = _mm_set_epi32(static_cast<int>(N3), static_cast<int>(N2), static_cast<int>(N1), static_cast<int>(N0));
  const __m128i Magic = _mm_set1_epi32(static_cast<int>(0xD1B71759u));
  // The multiplier takes lanes 0 and 2; the odd lanes are shifted down to them.
  const __m128i QEven = _mm_srli_epi64(_mm_mul_epu32(V, Magic), 45);
  const __m128i QOdd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(V, 32), Magic), 45);
  const __m128i Q = _mm_or_si128(QEven, _mm_slli_epi64(QOdd, 32));
  // Q * 10000 as a sum of 16-bit products: Q's upper half is 0.
  const __m128i R = _mm_sub_epi32(V, _mm_madd_epi16(Q, _mm_set1_epi32(10000)));
  // 16-bit lanes Q0 R0 Q1 R1 ...; each to its pair above and below.
  const __m128i Halves = _mm_or_si128(Q, _mm_slli_epi32(R, 16));
  const __m128i Above = _mm_srli_epi16(_mm_mulhi_epu16(Halves, _mm_set1_epi16(5243)), 3);
  const __m128i Below = _mm_sub_epi16(Halves, _mm_mullo_epi16(Above, _mm_set1_epi16(100)));
  // Numbers 0 and 1, then 2 and 3: each number's four pairs in order.
  const __m128i Pairs[2] = {_mm_unpacklo_epi16(Above, Below), _mm_unpackhi_epi16(Above, Below)};
  for (int h = 0; h < 2; h++) {
    const __m128i Tens = _mm_srli_epi16(_mm_mullo_epi16(Pairs[h], _mm_set1_epi16(103)), 10);
    const __m128i Ones = _mm_sub_epi16(Pairs[h], _mm_mullo_epi16(Tens, _mm_set1_epi16(10)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(Words + 2 * h), _mm_or_si128(Tens, _mm_slli_epi16(Ones, 8)));
  }
#elif defined(SPHEREGEN_DIGITS4_NEON)
  const uint32x4_t V = vcombine_u32(vcreate_u32(N0 | uint64_t{N1} << 32), vcreate_u32(N2 | uint64_t{N3} << 32));
  const uint32x2_t Magic = vdup_n_u32(0xD1B71759u);
  const uint64x2_t QLow = vshrq_n_u64(vmull_u32(vget_low_u32(V), Magic), 45);
  const uint64x2_t QHigh = vshrq_n_u64(vmull_u32(vget_high_u32(V), Magic), 45);
  const uint32x4_t Q = vcombine_u32(vmovn_u64(QLow), vmovn_u64(QHigh));
  const uint32x4_t R = vmlsq_n_u32(V, Q, 10000);
  // Each half to its pairs, as one 32-bit lane: the pair above low.
  const uint32x4_t QAbove = vshrq_n_u32(vmulq_n_u32(Q, 5243), 19);
  const uint32x4_t RAbove = vshrq_n_u32(vmulq_n_u32(R, 5243), 19);
  const uint32x4_t QPairs = vsliq_n_u32(QAbove, vmlsq_n_u32(Q, QAbove, 100), 16);
  const uint32x4_t RPairs = vsliq_n_u32(RAbove, vmlsq_n_u32(R, RAbove, 100), 16);
  // Numbers 0 and 1, then 2 and 3: each number's four pairs in order.
  const uint16x8_t Pairs[2] = {vreinterpretq_u16_u32(vzip1q_u32(QPairs, RPairs)),
                               vreinterpretq_u16_u32(vzip2q_u32(QPairs, RPairs))};
  for (int h = 0; h < 2; h++) {
    const uint16x8_t Tens = vshrq_n_u16(vmulq_n_u16(Pairs[h], 103), 10);
    const uint16x8_t Ones = vmlsq_n_u16(Pairs[h], Tens, 10);
    vst1q_u64(Words + 2 * h, vreinterpretq_u64_u16(vsliq_n_u16(Tens, Ones, 8)));
  }
#else
  EIGHTDIGITS4PORTABLE(N0, N1, N2, N3, Words);
#endif
}

#endif
