// Decimal digits written straight into buffer space the caller reserved:
// up to eight worked out side by side in one word and stored at once, the
// rest two at a time from a table of the hundred pairs "00" to "99". No
// locale, no printf, no allocation. A writer may store up to 8 bytes from
// where its digits start, past the end it returns, for the next text to
// overwrite.
#ifndef MESH_DIGITS_H
#define MESH_DIGITS_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// For the small writers of a hot loop that a compiler would otherwise call
// rather than merge into the loop.
#if defined(__GNUC__)
#define SPHEREGEN_ALWAYS_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define SPHEREGEN_ALWAYS_INLINE __forceinline
#else
#define SPHEREGEN_ALWAYS_INLINE inline
#endif

// Two ASCII digits a pair, "00" to "99".
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline char *DIGITSPUTPAIR(char *At, uint32_t Pair) {
  std::memcpy(At, &kDigitPairs[size_t{2} * Pair], 2);
  return At + 2;
}

// N below 10000, one branch a digit count: each is taken or not in long
// runs, as neighbouring vertices have coordinates of the same length.
inline char *DIGITSPUTFOUR(char *At, uint32_t N) {
  if (N < 10) {
    *At = static_cast<char>('0' + N);
    return At + 1;
  }
  if (N < 100) return DIGITSPUTPAIR(At, N);
  if (N < 1000) {
    *At++ = static_cast<char>('0' + N / 100);
  } else {
    At = DIGITSPUTPAIR(At, N / 100);
  }
  return DIGITSPUTPAIR(At, N % 100);
}

// The eight digits of N (below 10^8, leading zeros kept) as the bytes of a
// word, the first digit in the lowest byte, each byte 0 to 9. N is split in
// halves of four digits, in 32-bit lanes; each half in pairs, in 16-bit
// lanes; each pair in digits, in bytes; every lane of a step at once. The
// divisions are multiplications: a * 10486 >> 20 is a / 100 for a below
// 10^4, and b * 103 >> 10 is b / 10 for b below 100; no product leaves its
// lane.
inline uint64_t DIGITSEIGHT(uint32_t N) {
  const uint64_t Halves = N / 10000 | uint64_t{N % 10000} << 32;
  const uint64_t Hundreds = (Halves * 10486 >> 20) & 0x0000007F0000007F;
  const uint64_t Pairs = Hundreds | (Halves - Hundreds * 100) << 16;
  const uint64_t Tens = (Pairs * 103 >> 10) & 0x000F000F000F000F;
  return Tens | (Pairs - Tens * 10) << 8;
}

// The bytes of X in the other order (compilers make it one instruction).
constexpr uint64_t DIGITSBYTESWAP64(uint64_t X) {
  X = (X & 0x00FF00FF00FF00FF) << 8 | (X >> 8 & 0x00FF00FF00FF00FF);
  X = (X & 0x0000FFFF0000FFFF) << 16 | (X >> 16 & 0x0000FFFF0000FFFF);
  return X << 32 | X >> 32;
}
static_assert(DIGITSBYTESWAP64(0x0102030405060708) == 0x0807060504030201);

// The last Count digits of N below 10^8 (Count from 1 to 8), stored at once
// in their order on a machine of either byte order.
inline char *DIGITSPUTLAST(char *At, uint32_t N, int Count) {
  uint64_t Ascii = (DIGITSEIGHT(N) + 0x3030303030303030) >> (8 * (8 - Count));
  if constexpr (std::endian::native == std::endian::big) Ascii = DIGITSBYTESWAP64(Ascii);
  std::memcpy(At, &Ascii, 8);
  return At + Count;
}

// Plain decimal of Value at At, minus sign only, as printf's "%d": at most
// 11 bytes, stores included. Returns the end of the digits. Inline, so that
// each caller keeps only the branches its values can take.
inline char *DIGITSPUTDEC(char *At, int32_t Value) {
  *At = '-';
  At += Value < 0;
  const uint32_t N = Value < 0 ? 0u - static_cast<uint32_t>(Value) : static_cast<uint32_t>(Value);
  if (N < 10000) return DIGITSPUTFOUR(At, N);
  if (N < 100000000) {
    // Five to eight digits: the word of eight less its leading zeros.
    if (N < 1000000) return DIGITSPUTLAST(At, N, N < 100000 ? 5 : 6);
    return DIGITSPUTLAST(At, N, N < 10000000 ? 7 : 8);
  }
  // Nine or ten digits: the one or two above the last eight, then those.
  const uint32_t Top = N / 100000000;
  if (Top < 10) {
    *At++ = static_cast<char>('0' + Top);
  } else {
    At = DIGITSPUTPAIR(At, Top);
  }
  return DIGITSPUTLAST(At, N - Top * 100000000, 8);
}

#endif
