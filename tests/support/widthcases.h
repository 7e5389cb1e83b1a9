// Lines typed after the description's prompt (19 columns) on a terminal 80
// columns wide, of characters that take two columns or none: what is held,
// and what the screen shows after the prompt. One table for the line editor
// alone, the console line reader over the fake system, and the program on a
// pseudo-terminal.
#ifndef TESTS_WIDTHCASES_H
#define TESTS_WIDTHCASES_H

#include <string>
#include <vector>

struct WidthCase {
  std::string Keys, Held, Shown;
  const char *Why;
};

inline std::vector<WidthCase> WIDTHCASES() {
  const std::string Ri = "\xe6\x97\xa5";       // U+65E5, two columns
  const std::string Hon = "\xe6\x9c\xac";      // U+672C, two columns
  const std::string Acute = "\xcc\x81";        // U+0301, a combining mark
  const std::string Thumb = "\xf0\x9f\x91\x8d";  // U+1F44D, two columns
  std::string Ri30;
  for (int i = 0; i < 30; i++) Ri30 += Ri;
  const std::string Q59(59, 'q');
  return {
      {"ab" + Ri + Hon + "\x7f\x7f\x7fX", "aX", "aX", "wide characters take two columns each"},
      {Thumb + "!\x7f\x7f+", "+", "+", "an emoji is two columns"},
      {"e" + Acute + "a\x7f\x7f", "e", "e", "a combining mark is one character and no column"},
      {"x" + Acute, "x" + Acute, "x" + Acute, "a combining mark stays on its letter"},
      {"e" + Acute + "\x7f", "e", "e", "the mark is erased from its letter alone"},
      // 19 columns of prompt and 30 wide characters: the next would stand
      // alone in the last column, so it starts the next row.
      {Ri30 + Hon + Hon + "\x7f" "Z", Ri30 + Hon + "Z", Ri30 + "\n" + Hon + "Z",
       "a wide character that does not fit in the row goes to the next"},
      {Ri30 + Hon + "\x7f" "Z", Ri30 + "Z", Ri30 + "Z\n", "erased back to the first row"},
      {Q59 + Ri + "e" + Acute, Q59 + Ri + "e" + Acute, Q59 + Ri + "\ne" + Acute,
       "a wide character that fills the row, a letter and mark after"},
  };
}

#endif
