#include "vtscreen.h"

#include <vector>

std::string VTSCREEN(const std::string &Bytes, int Width, int Height) {
  std::vector<std::vector<std::string>> Cells(static_cast<size_t>(Height),
                                              std::vector<std::string>(static_cast<size_t>(Width), " "));
  int Row = 0, Col = 0;
  bool PendingWrap = false;
  auto LineFeed = [&] {
    if (++Row == Height) {
      Cells.erase(Cells.begin());
      Cells.emplace_back(static_cast<size_t>(Width), " ");
      Row = Height - 1;
    }
  };
  for (size_t i = 0; i < Bytes.size(); i++) {
    const unsigned char B = static_cast<unsigned char>(Bytes[i]);
    if (B == 0x1B && i + 1 < Bytes.size() && Bytes[i + 1] == '[') {
      size_t j = i + 2;
      int N = 0;
      bool HaveN = false;
      while (j < Bytes.size() && Bytes[j] >= '0' && Bytes[j] <= '9') {
        N = N * 10 + (Bytes[j++] - '0');
        HaveN = true;
      }
      if (j >= Bytes.size()) break;
      if (!HaveN) N = 1;
      const char Final = Bytes[j];
      PendingWrap = false;
      if (Final == 'A') Row = Row - N < 0 ? 0 : Row - N;
      if (Final == 'B') Row = Row + N >= Height ? Height - 1 : Row + N;
      if (Final == 'C') Col = Col + N >= Width ? Width - 1 : Col + N;
      if (Final == 'D') Col = Col - N < 0 ? 0 : Col - N;
      if (Final == 'K' || Final == 'J') {
        for (int c = Col; c < Width; c++) Cells[static_cast<size_t>(Row)][static_cast<size_t>(c)] = " ";
        if (Final == 'J')
          for (int r = Row + 1; r < Height; r++)
            for (int c = 0; c < Width; c++) Cells[static_cast<size_t>(r)][static_cast<size_t>(c)] = " ";
      }
      i = j;
      continue;
    }
    if (B == '\r') {
      Col = 0;
      PendingWrap = false;
    } else if (B == '\n') {
      LineFeed();
      PendingWrap = false;
    } else if (B == '\b') {
      PendingWrap = false;
      if (Col > 0) Col--;
    } else if (B == '\t') {
      Col = Col + 8 - Col % 8 >= Width ? Width - 1 : Col + 8 - Col % 8;
    } else if (B >= 0x20 && B != 0x7F) {
      if ((B & 0xC0) == 0x80) {  // continues the character before
        const int c = PendingWrap ? Col : Col - 1;
        if (c >= 0) Cells[static_cast<size_t>(Row)][static_cast<size_t>(c)] += static_cast<char>(B);
        continue;
      }
      if (PendingWrap) {
        Col = 0;
        LineFeed();
        PendingWrap = false;
      }
      Cells[static_cast<size_t>(Row)][static_cast<size_t>(Col)] = std::string(1, static_cast<char>(B));
      if (Col == Width - 1) {
        PendingWrap = true;
      } else {
        Col++;
      }
    }
  }
  std::vector<std::string> Rows;
  for (const auto &R : Cells) {
    std::string Line;
    for (const auto &C : R) Line += C;
    while (!Line.empty() && Line.back() == ' ') Line.pop_back();
    Rows.push_back(Line);
  }
  while (!Rows.empty() && Rows.back().empty()) Rows.pop_back();
  std::string Out;
  for (size_t i = 0; i < Rows.size(); i++) Out += (i ? "\n" : "") + Rows[i];
  return Out;
}
