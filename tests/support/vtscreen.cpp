/*
 * Plays a program's terminal output onto a grid of cells and returns the text left on the screen.
 * VTSCREEN goes through the bytes once, moving a cursor for control bytes and escape sequences and
 * handing printable characters to PUT, which clears the cells through CLEARCELL first. Character
 * widths come from the C library, so the process's LC_CTYPE is set to C.UTF-8 and left so.
 */
#include "vtscreen.h"

#include <clocale>
#include <cwchar>
#include <vector>

#include <wchar.h>

using Grid = std::vector<std::vector<std::string>>;

// A cell holds its character's text; the right half of a wide character is
// an empty cell. Writing over either half of one clears the other.
static void CLEARCELL(Grid &Cells, int Row, int Col, int Width) {
  auto &R = Cells[static_cast<size_t>(Row)];
  const size_t C = static_cast<size_t>(Col);
  if (R[C].empty() && C > 0) R[C - 1] = " ";
  if (Col + 1 < Width && R[C + 1].empty()) R[C + 1] = " ";
  R[C] = " ";
}

// Col + Cols must not pass Width; the caller wraps first. Clearing each cell also blanks a half
// left outside: one narrow character at column 5, over a wide one at 4 and 5, turns column 4 into
// a space.
static void PUT(Grid &Cells, int Row, int Col, const std::string &Char, int Cols, int Width) {
  for (int c = Col; c < Col + Cols; c++) CLEARCELL(Cells, Row, c, Width);
  Cells[static_cast<size_t>(Row)][static_cast<size_t>(Col)] = Char;
  if (Cols == 2) Cells[static_cast<size_t>(Row)][static_cast<size_t>(Col) + 1] = "";
}

std::string VTSCREEN(const std::string &Bytes, int Width, int Height) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  Grid Cells(static_cast<size_t>(Height),
                                              std::vector<std::string>(static_cast<size_t>(Width), " "));
  int Row = 0, Col = 0;
  // Set when a character fills the last column: the cursor stays there and the wrap waits for the
  // next printable character. So 80 characters and CR LF at Width 80 go down one row, not two.
  bool PendingWrap = false;
  auto LineFeed = [&] {
    // At the bottom the top row is dropped and a blank one added, so Row stays below Height.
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
      // A sequence without a number moves by one, as ESC [ A does.
      if (!HaveN) N = 1;
      const char Final = Bytes[j];
      PendingWrap = false;
      if (Final == 'A') Row = Row - N < 0 ? 0 : Row - N;
      if (Final == 'B') Row = Row + N >= Height ? Height - 1 : Row + N;
      if (Final == 'C') Col = Col + N >= Width ? Width - 1 : Col + N;
      if (Final == 'D') Col = Col - N < 0 ? 0 : Col - N;
      // Both erase from the cursor to the end of its row, whatever N is; J blanks the rows below
      // as well. The cursor stays.
      if (Final == 'K' || Final == 'J') {
        for (int c = Col; c < Width; c++) CLEARCELL(Cells, Row, c, Width);
        if (Final == 'J')
          for (int r = Row + 1; r < Height; r++)
            for (int c = 0; c < Width; c++) Cells[static_cast<size_t>(r)][static_cast<size_t>(c)] = " ";
      }
      // Leaves i on the final byte, which the loop's own step then passes.
      i = j;
      continue;
    }
    if (B == '\r') {
      Col = 0;
      PendingWrap = false;
    } else if (B == '\n') {
      // Only the row changes: "ab\ncd" puts "cd" at column 2.
      LineFeed();
      PendingWrap = false;
    } else if (B == '\b') {
      PendingWrap = false;
      if (Col > 0) Col--;
    } else if (B == '\t') {
      // Moves to the next multiple of 8, from 3 to 8 and from 8 to 16, stopping at the last
      // column.
      Col = Col + 8 - Col % 8 >= Width ? Width - 1 : Col + 8 - Col % 8;
    } else if (B >= 0x20 && B != 0x7F) {
      // One whole UTF-8 character, and the cells it takes under a UTF-8 locale.
      size_t Len = 1;
      while (i + Len < Bytes.size() && Len < 4 && (static_cast<unsigned char>(Bytes[i + Len]) & 0xC0) == 0x80) Len++;
      const std::string Char = Bytes.substr(i, Len);
      i += Len - 1;
      int Cols = 1;
      if (B >= 0x80) {
        wchar_t W = 0;
        std::mbstate_t State = {};
        // Bytes that do not decode as one whole character, and characters without a width, take
        // one cell.
        if (std::mbrtowc(&W, Char.data(), Char.size(), &State) == Len) Cols = wcwidth(W);
        if (Cols < 0) Cols = 1;
      }
      auto Cell = [&](int R, int C) -> std::string & {
        return Cells[static_cast<size_t>(R)][static_cast<size_t>(C)];
      };
      if (Cols == 0) {  // joins the character before it
        // With a wrap pending the cursor still stands on the last character, otherwise one past
        // it. An empty cell is a right half, so the mark goes to the left one; at column 0 it is
        // dropped.
        int c = PendingWrap ? Col : Col - 1;
        if (c > 0 && Cell(Row, c).empty()) c--;
        if (c >= 0) Cell(Row, c) += Char;
        continue;
      }
      // A wide character does not split: at column 79 of 80, 79 + 2 > 80 moves it to the next row.
      if (PendingWrap || Col + Cols > Width) {
        Col = 0;
        LineFeed();
        PendingWrap = false;
      }
      PUT(Cells, Row, Col, Char, Cols, Width);
      if (Col + Cols >= Width) {
        Col = Width - 1;
        PendingWrap = true;
      } else {
        Col += Cols;
      }
    }
  }
  std::vector<std::string> Rows;
  for (const auto &R : Cells) {
    std::string Line;
    // Right halves are empty strings, so a wide character adds its text once.
    for (const auto &C : R) Line += C;
    while (!Line.empty() && Line.back() == ' ') Line.pop_back();
    Rows.push_back(Line);
  }
  while (!Rows.empty() && Rows.back().empty()) Rows.pop_back();
  std::string Out;
  for (size_t i = 0; i < Rows.size(); i++) Out += (i ? "\n" : "") + Rows[i];
  return Out;
}
