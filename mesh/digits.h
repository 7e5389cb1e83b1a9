// Decimal digits written straight into buffer space the caller reserved,
// two at a time from a table of the hundred pairs "00" to "99". No locale,
// no printf, no allocation.
#ifndef MESH_DIGITS_H
#define MESH_DIGITS_H

#include <cstdint>
#include <cstring>

// Two ASCII digits a pair, "00" to "99".
inline constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline char *PUTPAIR(char *At, uint32_t Pair) {
  std::memcpy(At, &DigitPairs[2 * Pair], 2);
  return At + 2;
}

// The digits are read off the top of a fixed-point number: Y holds N / 10^k
// with Bits bits of fraction, rounded up. Its integer part is the first one
// or two digits; each further pair is the integer part of the fraction times
// 100. Rounding up adds less than 10^-k to the fraction for every N of the
// class it is used for (N < 100 * 10^k, and N < 2^32), so no digit comes out
// wrong; 32 bits of fraction are enough up to six digits and cost no mask.
constexpr uint64_t SCALE(int Bits, uint64_t PowerOfTen) {
  return ((uint64_t{1} << Bits) + PowerOfTen - 1) / PowerOfTen;
}

inline char *PUTFIXED(char *At, uint64_t Y, int Bits, bool OneDigitFirst, int Pairs) {
  const uint64_t Fraction = (uint64_t{1} << Bits) - 1;
  if (OneDigitFirst) {
    *At++ = static_cast<char>('0' + (Y >> Bits));
  } else {
    At = PUTPAIR(At, static_cast<uint32_t>(Y >> Bits));
  }
  for (int i = 0; i < Pairs; i++) {
    Y = (Y & Fraction) * 100;
    At = PUTPAIR(At, static_cast<uint32_t>(Y >> Bits));
  }
  return At;
}

// Plain decimal of Value at At, minus sign only, as printf's "%d": at most
// 11 bytes. Returns the end of the digits. One branch a digit count, each
// taken or not in long runs: neighbouring vertices have coordinates of the
// same length, and indices count up. Inline, so that a writer of 16-bit
// values keeps only the branches its range can take.
inline char *PUTDEC(char *At, int32_t Value) {
  *At = '-';
  At += Value < 0;
  const uint32_t N = Value < 0 ? 0u - static_cast<uint32_t>(Value) : static_cast<uint32_t>(Value);
  if (N < 100) return PUTFIXED(At, uint64_t{N} << 32, 32, N < 10, 0);
  if (N < 10000) return PUTFIXED(At, N * SCALE(32, 100), 32, N < 1000, 1);
  if (N < 1000000) return PUTFIXED(At, N * SCALE(32, 10000), 32, N < 100000, 2);
  if (N < 100000000) return PUTFIXED(At, N * SCALE(57, 1000000), 57, N < 10000000, 3);
  return PUTFIXED(At, N * SCALE(57, 100000000), 57, N < 1000000000, 4);
}

#endif
