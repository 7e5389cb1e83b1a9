// What the fuzz targets share: a check that stops the run where a property
// fails (libFuzzer then keeps the input that showed it), and a model of one
// "%d" read written from its rules, not from the reader's code.
#ifndef FUZZ_FUZZCHECK_H
#define FUZZ_FUZZCHECK_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline void MUST(bool Holds, const char *What) {
  if (Holds) return;
  std::fprintf(stderr, "property failed: %s\n", What);
  std::abort();
}

struct NumberRead {
  bool Stored;     // digits stood there
  int16_t Value;   // their value modulo 65536, negated after "-"
  size_t Stop;     // the byte the read stopped at (Size at the end of input)
};

// One read starting at At: blanks and line ends skipped, one sign, digits.
inline NumberRead MODELNUMBER(const unsigned char *Data, size_t Size, size_t At) {
  auto Blank = [](unsigned char C) { return C == ' ' || (C >= '\t' && C <= '\r'); };
  auto Digit = [](unsigned char C) { return C >= '0' && C <= '9'; };
  while (At < Size && Blank(Data[At])) At++;
  bool Negative = false;
  if (At < Size && (Data[At] == '+' || Data[At] == '-')) Negative = Data[At++] == '-';
  if (At == Size || !Digit(Data[At])) return NumberRead{false, 0, At};
  uint32_t Mod = 0;  // kept below 65536 at every step
  while (At < Size && Digit(Data[At])) Mod = (Mod * 10 + (Data[At++] - '0')) % 65536;
  if (Negative) Mod = (65536 - Mod) % 65536;
  return NumberRead{true, static_cast<int16_t>(static_cast<uint16_t>(Mod)), At};
}

#endif
