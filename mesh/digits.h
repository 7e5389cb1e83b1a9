// Decimal digits written straight into buffer space the caller reserved,
// two at a time from a table of the hundred pairs "00" to "99". No locale,
// no printf, no allocation.
#ifndef MESH_DIGITS_H
#define MESH_DIGITS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// Two ASCII digits a pair, "00" to "99".
inline constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline char *PUTPAIR(char *At, uint32_t Pair) {
  std::memcpy(At, &DigitPairs[size_t{2} * Pair], 2);
  return At + 2;
}

// The digits are read off the top of a fixed-point number: Y holds N / 10^k
// with 32 bits of fraction, rounded up. Its integer part is the first one or
// two digits; each further pair is the integer part of the fraction times
// 100. Rounding up adds less than 10^-k to the fraction for every N below
// 100 * 10^k, k at most 4, so no digit comes out wrong: the scale for 10^4
// is 0.28 too large, and 10^6 * 0.28 * 10^4 is below 2^32.
constexpr uint64_t SCALE(uint64_t PowerOfTen) { return ((uint64_t{1} << 32) + PowerOfTen - 1) / PowerOfTen; }

inline char *PUTFIXED(char *At, uint64_t Y, bool OneDigitFirst, int Pairs) {
  if (OneDigitFirst) {
    *At++ = static_cast<char>('0' + (Y >> 32));
  } else {
    At = PUTPAIR(At, static_cast<uint32_t>(Y >> 32));
  }
  for (int i = 0; i < Pairs; i++) {
    Y = (Y & 0xFFFFFFFF) * 100;
    At = PUTPAIR(At, static_cast<uint32_t>(Y >> 32));
  }
  return At;
}

// N below 1000000, one branch a digit count: each is taken or not in long
// runs, as neighbouring vertices have coordinates of the same length and
// indices count up.
inline char *PUTSIXDIGITS(char *At, uint32_t N) {
  if (N < 100) return PUTFIXED(At, uint64_t{N} << 32, N < 10, 0);
  if (N < 10000) return PUTFIXED(At, N * SCALE(100), N < 1000, 1);
  return PUTFIXED(At, N * SCALE(10000), N < 100000, 2);
}

// Plain decimal of Value at At, minus sign only, as printf's "%d": at most
// 11 bytes. Returns the end of the digits. Inline, so that a writer of
// 16-bit values keeps only the branches its range can take.
inline char *PUTDEC(char *At, int32_t Value) {
  *At = '-';
  At += Value < 0;
  const uint32_t N = Value < 0 ? 0u - static_cast<uint32_t>(Value) : static_cast<uint32_t>(Value);
  if (N < 1000000) return PUTSIXDIGITS(At, N);
  // Seven to ten digits: the three to six above the last four, then those
  // four, worked out side by side.
  At = PUTSIXDIGITS(At, N / 10000);
  return PUTFIXED(At, N % 10000 * SCALE(100), false, 1);
}

#endif
