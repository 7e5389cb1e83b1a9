// The cap on every text the tool takes, typed or given (kConlineCap of
// conline.h), as the help and the reasons tell it: texts made from the cap
// as the program is compiled, so that none can tell another number.
#ifndef MESH_CAPTEXT_H
#define MESH_CAPTEXT_H

#include <cstddef>

#include "conline.h"

template <size_t Size>
struct CapText {
  char Text[Size];
};

// How many digits N has in decimal.
constexpr size_t CAPTEXTDIGITS(int N) { return N < 10 ? 1 : 1 + CAPTEXTDIGITS(N / 10); }

// The pieces, string literals, joined with the cap in decimal between each
// two: CAPTEXT("longer than ", " bytes").Text is "longer than 126 bytes".
template <size_t... Sizes>
constexpr auto CAPTEXT(const char (&...Pieces)[Sizes]) {
  constexpr size_t Digits = CAPTEXTDIGITS(kConlineCap);
  constexpr size_t Count = sizeof...(Sizes);
  CapText<(Sizes + ...) - Count + 1 + (Count - 1) * Digits> Joined{};
  const char *const Piece[] = {Pieces...};
  const size_t Len[] = {(Sizes - 1)...};
  size_t At = 0;
  for (size_t p = 0; p < Count; p++) {
    for (size_t i = 0; i < Len[p]; i++) Joined.Text[At++] = Piece[p][i];
    if (p + 1 == Count) break;
    int N = kConlineCap;
    for (size_t d = Digits; d > 0; d--, N /= 10) Joined.Text[At + d - 1] = static_cast<char>('0' + N % 10);
    At += Digits;
  }
  return Joined;
}

#endif
