// The coordinates of the vertex lines split for writing, many at once: for
// each 32-bit value V, Top = |V| / 10^8 (0 to 21), Low = |V| % 10^8, and the
// ASCII text of Low's eight digits, leading zeros kept, as the 8 bytes to
// store (DIGITSEIGHT of digits.h, plus '0' in every byte, in memory order).
// The paths give the same words:
//   - on x86-64, AVX2 eight values a register where the processor has it
//     and the sphere is not small, else SSE2 four a register;
//   - NEON on 64-bit Arm, four a register;
//   - elsewhere, or with SPHEREGEN_PORTABLE defined (the build's
//     SPHEREGEN_SIMD off), one at a time.
// SPLITDIGITS takes the path of the build and processor (cpufeat.h);
// SPLITDIGITS_PORTABLE is on every build, for comparison.
#ifndef MESH_SPLITDIGITS_H
#define MESH_SPLITDIGITS_H

#include <bit>
#include <cstdint>
#include <cstring>

#include "cpufeat.h"
#include "digits.h"

inline void SPLITDIGITS_PORTABLE(const int32_t *Value, int Count, uint32_t *Top, uint32_t *Low, uint64_t *Ascii) {
  for (int k = 0; k < Count; k++) {
    const uint32_t N = Value[k] < 0 ? 0u - static_cast<uint32_t>(Value[k]) : static_cast<uint32_t>(Value[k]);
    Top[k] = N / 100000000;
    Low[k] = N - Top[k] * 100000000;
    uint64_t Word = DIGITSEIGHT(Low[k]) + 0x3030303030303030;
    if constexpr (std::endian::native == std::endian::big) Word = DIGITSBYTESWAP64(Word);
    Ascii[k] = Word;
  }
}

// The vector paths take the same steps. |V| splits into Top and Low by
// N * 1441151881 >> 57, which is N / 10^8 for N up to 2^31. Low splits into
// Q = Low / 10000 and R = Low % 10000 (Low * 0xD1B71759 >> 45 is Low / 10000
// below 10^8); each of those into a pair above (x * 5243 >> 19, x / 100
// below 10^4) and a pair below, which puts a number's four pairs in four
// 16-bit lanes in their order; each pair into tens (x * 103 >> 10) and
// ones, the tens in the low byte.
#if defined(SPHEREGEN_VECTOR_X86)
inline void SPLITDIGITS_SSE2(const int32_t *Value, int Count, uint32_t *Top, uint32_t *Low, uint64_t *Ascii) {
  int k = 0;
  for (; k + 4 <= Count; k += 4) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Value + k));
    const __m128i Sign = _mm_srai_epi32(V, 31);
    const __m128i N = _mm_sub_epi32(_mm_xor_si128(V, Sign), Sign);
    // The multiplier takes lanes 0 and 2; the odd lanes are shifted down to them.
    const __m128i M8 = _mm_set1_epi32(1441151881);
    const __m128i TEven = _mm_srli_epi64(_mm_mul_epu32(N, M8), 57);
    const __m128i TOdd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(N, 32), M8), 57);
    const __m128i T = _mm_or_si128(TEven, _mm_slli_epi64(TOdd, 32));
    // Top * 10^8 fits in 32 bits, the low half of each 64-bit product.
    const __m128i E8 = _mm_set1_epi32(100000000);
    const __m128i L = _mm_sub_epi32(
        N, _mm_or_si128(_mm_mul_epu32(TEven, E8), _mm_slli_epi64(_mm_mul_epu32(TOdd, E8), 32)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(Top + k), T);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(Low + k), L);
    const __m128i M4 = _mm_set1_epi32(static_cast<int>(0xD1B71759u));
    const __m128i QEven = _mm_srli_epi64(_mm_mul_epu32(L, M4), 45);
    const __m128i QOdd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(L, 32), M4), 45);
    const __m128i Q = _mm_or_si128(QEven, _mm_slli_epi64(QOdd, 32));
    // Q * 10000 as a sum of 16-bit products: Q's upper half is 0.
    const __m128i R = _mm_sub_epi32(L, _mm_madd_epi16(Q, _mm_set1_epi32(10000)));
    // 16-bit lanes Q0 R0 Q1 R1 ...; each to its pair above and below.
    const __m128i Halves = _mm_or_si128(Q, _mm_slli_epi32(R, 16));
    const __m128i Above = _mm_srli_epi16(_mm_mulhi_epu16(Halves, _mm_set1_epi16(5243)), 3);
    const __m128i Below = _mm_sub_epi16(Halves, _mm_mullo_epi16(Above, _mm_set1_epi16(100)));
    // Numbers 0 and 1, then 2 and 3: each number's four pairs in order.
    const __m128i Pairs[2] = {_mm_unpacklo_epi16(Above, Below), _mm_unpackhi_epi16(Above, Below)};
    for (int h = 0; h < 2; h++) {
      const __m128i Tens = _mm_srli_epi16(_mm_mullo_epi16(Pairs[h], _mm_set1_epi16(103)), 10);
      const __m128i Ones = _mm_sub_epi16(Pairs[h], _mm_mullo_epi16(Tens, _mm_set1_epi16(10)));
      const __m128i Digits = _mm_or_si128(Tens, _mm_slli_epi16(Ones, 8));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(Ascii + k + size_t{2} * static_cast<size_t>(h)), _mm_add_epi8(Digits, _mm_set1_epi8('0')));
    }
  }
  SPLITDIGITS_PORTABLE(Value + k, Count - k, Top + k, Low + k, Ascii + k);
}

// The function alone is built for AVX2, so that the program still runs on
// any x86-64.
SPHEREGEN_TARGET_AVX2 inline void SPLITDIGITS_AVX2(const int32_t *Value, int Count, uint32_t *Top, uint32_t *Low,
                                                   uint64_t *Ascii) {
  int k = 0;
  for (; k + 8 <= Count; k += 8) {
    const __m256i V = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(Value + k));
    const __m256i N = _mm256_abs_epi32(V);
    const __m256i M8 = _mm256_set1_epi32(1441151881);
    const __m256i TEven = _mm256_srli_epi64(_mm256_mul_epu32(N, M8), 57);
    const __m256i TOdd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(N, 32), M8), 57);
    const __m256i T = _mm256_or_si256(TEven, _mm256_slli_epi64(TOdd, 32));
    const __m256i L = _mm256_sub_epi32(N, _mm256_mullo_epi32(T, _mm256_set1_epi32(100000000)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(Top + k), T);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(Low + k), L);
    const __m256i M4 = _mm256_set1_epi32(static_cast<int>(0xD1B71759u));
    const __m256i QEven = _mm256_srli_epi64(_mm256_mul_epu32(L, M4), 45);
    const __m256i QOdd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(L, 32), M4), 45);
    const __m256i Q = _mm256_or_si256(QEven, _mm256_slli_epi64(QOdd, 32));
    const __m256i R = _mm256_sub_epi32(L, _mm256_mullo_epi32(Q, _mm256_set1_epi32(10000)));
    const __m256i Halves = _mm256_or_si256(Q, _mm256_slli_epi32(R, 16));
    const __m256i Above = _mm256_srli_epi16(_mm256_mulhi_epu16(Halves, _mm256_set1_epi16(5243)), 3);
    const __m256i Below = _mm256_sub_epi16(Halves, _mm256_mullo_epi16(Above, _mm256_set1_epi16(100)));
    // Within each 128-bit half: numbers 0, 1, 4, 5 from the low unpack,
    // 2, 3, 6, 7 from the high one.
    const __m256i Pairs[2] = {_mm256_unpacklo_epi16(Above, Below), _mm256_unpackhi_epi16(Above, Below)};
    __m256i Words[2];
    for (int h = 0; h < 2; h++) {
      const __m256i Tens = _mm256_srli_epi16(_mm256_mullo_epi16(Pairs[h], _mm256_set1_epi16(103)), 10);
      const __m256i Ones = _mm256_sub_epi16(Pairs[h], _mm256_mullo_epi16(Tens, _mm256_set1_epi16(10)));
      Words[h] = _mm256_add_epi8(_mm256_or_si256(Tens, _mm256_slli_epi16(Ones, 8)), _mm256_set1_epi8('0'));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(Ascii + k), _mm256_permute2x128_si256(Words[0], Words[1], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(Ascii + k + 4),
                        _mm256_permute2x128_si256(Words[0], Words[1], 0x31));
  }
  SPLITDIGITS_SSE2(Value + k, Count - k, Top + k, Low + k, Ascii + k);
}
#endif

#if defined(SPHEREGEN_VECTOR_NEON)
inline void SPLITDIGITS_NEON(const int32_t *Value, int Count, uint32_t *Top, uint32_t *Low, uint64_t *Ascii) {
  int k = 0;
  for (; k + 4 <= Count; k += 4) {
    // The magnitude of -2^31 wraps to itself, 2^31 as unsigned.
    const uint32x4_t N = vreinterpretq_u32_s32(vabsq_s32(vld1q_s32(Value + k)));
    const uint32x2_t M8 = vdup_n_u32(1441151881u);
    const uint32x4_t T = vcombine_u32(vmovn_u64(vshrq_n_u64(vmull_u32(vget_low_u32(N), M8), 57)),
                                      vmovn_u64(vshrq_n_u64(vmull_u32(vget_high_u32(N), M8), 57)));
    const uint32x4_t L = vmlsq_n_u32(N, T, 100000000u);
    vst1q_u32(Top + k, T);
    vst1q_u32(Low + k, L);
    const uint32x2_t M4 = vdup_n_u32(0xD1B71759u);
    const uint32x4_t Q = vcombine_u32(vmovn_u64(vshrq_n_u64(vmull_u32(vget_low_u32(L), M4), 45)),
                                      vmovn_u64(vshrq_n_u64(vmull_u32(vget_high_u32(L), M4), 45)));
    const uint32x4_t R = vmlsq_n_u32(L, Q, 10000);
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
      const uint8x16_t Digits = vreinterpretq_u8_u16(vsliq_n_u16(Tens, Ones, 8));
      vst1q_u64(Ascii + k + size_t{2} * static_cast<size_t>(h), vreinterpretq_u64_u8(vaddq_u8(Digits, vdupq_n_u8('0'))));
    }
  }
  SPLITDIGITS_PORTABLE(Value + k, Count - k, Top + k, Low + k, Ascii + k);
}
#endif

// The path this build and processor take.
inline void SPLITDIGITS(const int32_t *Value, int Count, uint32_t *Top, uint32_t *Low, uint64_t *Ascii) {
  SPHEREGEN_CPU_DISPATCH(Count, SPLITDIGITS, Value, Count, Top, Low, Ascii);
}

#endif
