// Four rings walked side by side, one a lane, for the vertex lattice: each
// lane steps its point by the turn about Y with the turn's four non-zero
// entries, X' = A * X + B * Z and Z' = C * X + D * Z, each product and the
// sum rounded to double in that order, and keeps the fixed-point X and Z of
// every position (MESHFIXED1616). Every path computes exactly these
// operations on every lane, so the bits are those of the plain loop:
//   - on x86-64, AVX2 with four lanes a register where the processor has
//     it and the rings are not small, else SSE2 with two; the conversion
//     truncates to 32 bits in the register, and lanes with a value outside
//     32 bits (only +32768.0, of radius -32768) are converted again one by
//     one;
//   - NEON on 64-bit Arm, two lanes a register, truncating to 64 bits;
//   - elsewhere, or with SPHEREGEN_PORTABLE, the plain loop.
// RINGWALK takes the path of the build and processor (cpufeat.h);
// RINGWALK_PORTABLE is on every build, for comparison.
#ifndef MESH_RINGWALK_H
#define MESH_RINGWALK_H

#include <cstdint>

#include "cpufeat.h"
#include "meshfile.h"

// The step's entries: the first and third rows' X and Z.
struct TurnAboutY {
  double A, B, C, D;
};

// Count positions of four rings from (X[l], Z[l]); lane l's fixed-point X
// and Z of position j go to Out[l][j]. X and Z are left at the point after
// the last.
inline void RINGWALK_PORTABLE(const TurnAboutY &T, double X[4], double Z[4], int Count, int32_t (*const Out[4])[2]) {
  for (int j = 0; j < Count; j++) {
    for (int l = 0; l < 4; l++) {
      Out[l][j][0] = MESHFIXED1616(X[l]);
      Out[l][j][1] = MESHFIXED1616(Z[l]);
      const double NextX = T.A * X[l] + T.B * Z[l];
      const double NextZ = T.C * X[l] + T.D * Z[l];
      X[l] = NextX;
      Z[l] = NextZ;
    }
  }
}

#if defined(SPHEREGEN_VECTOR_X86)
// MESHFIXED1616 of two values, in the low two 32-bit lanes; false when either
// lies outside 32 bits, where the register holds 0x80000000 instead of the
// low 32 bits (and the value may have been 0x80000000 too: it is made again).
inline bool RINGWALKFIXEDPAIR(__m128d V, __m128i *Fixed) {
  const __m128d Scaled = _mm_mul_pd(V, _mm_set1_pd(65536.0));
  const __m128i Trunc = _mm_cvttpd_epi32(_mm_add_pd(Scaled, _mm_set1_pd(0.5)));
  // In [0, 0.5) the value is 0 whatever the rounded sum gives.
  const __m128d Zero = _mm_and_pd(_mm_cmpge_pd(Scaled, _mm_setzero_pd()), _mm_cmplt_pd(Scaled, _mm_set1_pd(0.5)));
  const __m128i Zero32 = _mm_shuffle_epi32(_mm_castpd_si128(Zero), _MM_SHUFFLE(3, 3, 2, 0));
  *Fixed = _mm_andnot_si128(Zero32, Trunc);
  return (_mm_movemask_epi8(_mm_cmpeq_epi32(*Fixed, _mm_set1_epi32(INT32_MIN))) & 0xFF) == 0;
}

inline void RINGWALKSTOREPAIR(__m128d X, __m128d Z, int32_t *Out0, int32_t *Out1) {
  __m128i FX, FZ;
  if (RINGWALKFIXEDPAIR(X, &FX) && RINGWALKFIXEDPAIR(Z, &FZ)) {
    // X0 Z0 X1 Z1: each lane's pair as one 8-byte store.
    const __m128i Pairs = _mm_unpacklo_epi32(FX, FZ);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(Out0), Pairs);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(Out1), _mm_unpackhi_epi64(Pairs, Pairs));
    return;
  }
  double XS[2], ZS[2];
  _mm_storeu_pd(XS, X);
  _mm_storeu_pd(ZS, Z);
  Out0[0] = MESHFIXED1616(XS[0]);
  Out0[1] = MESHFIXED1616(ZS[0]);
  Out1[0] = MESHFIXED1616(XS[1]);
  Out1[1] = MESHFIXED1616(ZS[1]);
}
#endif

#if defined(SPHEREGEN_VECTOR_NEON)
inline int32x2_t RINGWALKFIXEDPAIR(float64x2_t V) {
  const float64x2_t Scaled = vmulq_n_f64(V, 65536.0);
  const int64x2_t Trunc = vcvtq_s64_f64(vaddq_f64(Scaled, vdupq_n_f64(0.5)));
  const uint64x2_t Zero = vandq_u64(vcgezq_f64(Scaled), vcltq_f64(Scaled, vdupq_n_f64(0.5)));
  return vmovn_s64(vbicq_s64(Trunc, vreinterpretq_s64_u64(Zero)));
}
#endif

#if defined(SPHEREGEN_VECTOR_X86)
// AVX2, four lanes a register, where the processor has it (CPUHASAVX2): the
// function alone is built for it, so that the program still runs on any
// x86-64.
SPHEREGEN_TARGET_AVX2 inline void RINGWALK_AVX2(const TurnAboutY &T, double X[4], double Z[4], int Count,
                                                int32_t (*const Out[4])[2]) {
  const __m256d A = _mm256_set1_pd(T.A), B = _mm256_set1_pd(T.B), C = _mm256_set1_pd(T.C), D = _mm256_set1_pd(T.D);
  const __m256d Scale = _mm256_set1_pd(65536.0), Half = _mm256_set1_pd(0.5), Nought = _mm256_setzero_pd();
  __m256d VX = _mm256_loadu_pd(X), VZ = _mm256_loadu_pd(Z);
  for (int j = 0; j < Count; j++) {
    const __m256d SX = _mm256_mul_pd(VX, Scale), SZ = _mm256_mul_pd(VZ, Scale);
    const __m128i TX = _mm256_cvttpd_epi32(_mm256_add_pd(SX, Half));
    const __m128i TZ = _mm256_cvttpd_epi32(_mm256_add_pd(SZ, Half));
    const __m256d ZX = _mm256_and_pd(_mm256_cmp_pd(SX, Nought, _CMP_GE_OQ), _mm256_cmp_pd(SX, Half, _CMP_LT_OQ));
    const __m256d ZZ = _mm256_and_pd(_mm256_cmp_pd(SZ, Nought, _CMP_GE_OQ), _mm256_cmp_pd(SZ, Half, _CMP_LT_OQ));
    // Each 64-bit mask to 32 bits, beside the truncated values.
    const __m256i Evens = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const __m128i MX = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(ZX), Evens));
    const __m128i MZ = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(ZZ), Evens));
    const __m128i FX = _mm_andnot_si128(MX, TX), FZ = _mm_andnot_si128(MZ, TZ);
    const __m128i Min = _mm_set1_epi32(INT32_MIN);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi32(FX, Min), _mm_cmpeq_epi32(FZ, Min))) == 0) {
      const __m128i P01 = _mm_unpacklo_epi32(FX, FZ), P23 = _mm_unpackhi_epi32(FX, FZ);
      _mm_storel_epi64(reinterpret_cast<__m128i *>(Out[0][j]), P01);
      _mm_storel_epi64(reinterpret_cast<__m128i *>(Out[1][j]), _mm_unpackhi_epi64(P01, P01));
      _mm_storel_epi64(reinterpret_cast<__m128i *>(Out[2][j]), P23);
      _mm_storel_epi64(reinterpret_cast<__m128i *>(Out[3][j]), _mm_unpackhi_epi64(P23, P23));
    } else {
      double XS[4], ZS[4];
      _mm256_storeu_pd(XS, VX);
      _mm256_storeu_pd(ZS, VZ);
      for (int l = 0; l < 4; l++) {
        Out[l][j][0] = MESHFIXED1616(XS[l]);
        Out[l][j][1] = MESHFIXED1616(ZS[l]);
      }
    }
    const __m256d NX = _mm256_add_pd(_mm256_mul_pd(A, VX), _mm256_mul_pd(B, VZ));
    const __m256d NZ = _mm256_add_pd(_mm256_mul_pd(C, VX), _mm256_mul_pd(D, VZ));
    VX = NX;
    VZ = NZ;
  }
  _mm256_storeu_pd(X, VX);
  _mm256_storeu_pd(Z, VZ);
}
#endif

#if defined(SPHEREGEN_VECTOR_X86)
inline void RINGWALK_SSE2(const TurnAboutY &T, double X[4], double Z[4], int Count, int32_t (*const Out[4])[2]) {
  const __m128d A = _mm_set1_pd(T.A), B = _mm_set1_pd(T.B), C = _mm_set1_pd(T.C), D = _mm_set1_pd(T.D);
  __m128d X01 = _mm_loadu_pd(X), X23 = _mm_loadu_pd(X + 2);
  __m128d Z01 = _mm_loadu_pd(Z), Z23 = _mm_loadu_pd(Z + 2);
  for (int j = 0; j < Count; j++) {
    RINGWALKSTOREPAIR(X01, Z01, Out[0][j], Out[1][j]);
    RINGWALKSTOREPAIR(X23, Z23, Out[2][j], Out[3][j]);
    const __m128d NextX01 = _mm_add_pd(_mm_mul_pd(A, X01), _mm_mul_pd(B, Z01));
    const __m128d NextZ01 = _mm_add_pd(_mm_mul_pd(C, X01), _mm_mul_pd(D, Z01));
    const __m128d NextX23 = _mm_add_pd(_mm_mul_pd(A, X23), _mm_mul_pd(B, Z23));
    const __m128d NextZ23 = _mm_add_pd(_mm_mul_pd(C, X23), _mm_mul_pd(D, Z23));
    X01 = NextX01;
    Z01 = NextZ01;
    X23 = NextX23;
    Z23 = NextZ23;
  }
  _mm_storeu_pd(X, X01);
  _mm_storeu_pd(X + 2, X23);
  _mm_storeu_pd(Z, Z01);
  _mm_storeu_pd(Z + 2, Z23);
}
#endif

#if defined(SPHEREGEN_VECTOR_NEON)
inline void RINGWALK_NEON(const TurnAboutY &T, double X[4], double Z[4], int Count, int32_t (*const Out[4])[2]) {
  float64x2_t X01 = vld1q_f64(X), X23 = vld1q_f64(X + 2);
  float64x2_t Z01 = vld1q_f64(Z), Z23 = vld1q_f64(Z + 2);
  for (int j = 0; j < Count; j++) {
    const int32x4_t Pairs01 = vcombine_s32(vzip1_s32(RINGWALKFIXEDPAIR(X01), RINGWALKFIXEDPAIR(Z01)),
                                           vzip2_s32(RINGWALKFIXEDPAIR(X01), RINGWALKFIXEDPAIR(Z01)));
    const int32x4_t Pairs23 = vcombine_s32(vzip1_s32(RINGWALKFIXEDPAIR(X23), RINGWALKFIXEDPAIR(Z23)),
                                           vzip2_s32(RINGWALKFIXEDPAIR(X23), RINGWALKFIXEDPAIR(Z23)));
    vst1_s32(Out[0][j], vget_low_s32(Pairs01));
    vst1_s32(Out[1][j], vget_high_s32(Pairs01));
    vst1_s32(Out[2][j], vget_low_s32(Pairs23));
    vst1_s32(Out[3][j], vget_high_s32(Pairs23));
    // Products then sums, each rounded: no fused multiply-add.
    const float64x2_t NextX01 = vaddq_f64(vmulq_n_f64(X01, T.A), vmulq_n_f64(Z01, T.B));
    const float64x2_t NextZ01 = vaddq_f64(vmulq_n_f64(X01, T.C), vmulq_n_f64(Z01, T.D));
    const float64x2_t NextX23 = vaddq_f64(vmulq_n_f64(X23, T.A), vmulq_n_f64(Z23, T.B));
    const float64x2_t NextZ23 = vaddq_f64(vmulq_n_f64(X23, T.C), vmulq_n_f64(Z23, T.D));
    X01 = NextX01;
    Z01 = NextZ01;
    X23 = NextX23;
    Z23 = NextZ23;
  }
  vst1q_f64(X, X01);
  vst1q_f64(X + 2, X23);
  vst1q_f64(Z, Z01);
  vst1q_f64(Z + 2, Z23);
}
#endif

// The path this build and processor take.
inline void RINGWALK(const TurnAboutY &T, double X[4], double Z[4], int Count, int32_t (*const Out[4])[2]) {
  SPHEREGEN_CPU_DISPATCH(4 * Count, RINGWALK, T, X, Z, Count, Out);
}

#endif
