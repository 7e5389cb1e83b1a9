// The caret form of a control character, as the console shows one so that
// it cannot drive the terminal it is shown on: '^' and the byte with bit 6
// flipped, ^@ for NUL to ^_ for 0x1F and ^? for DEL. Which bytes take it is
// each caller's: the line editor's echo (lineedit.h), a failed run's name
// (complain.h).
#ifndef CONSOLE_CARET_H
#define CONSOLE_CARET_H

// Control (0x00 to 0x1F, or 0x7F) in caret form at At, which has room for
// 2 bytes; how many bytes it took.
constexpr int CARETFORM(unsigned char Control, char *At) {
  At[0] = '^';
  At[1] = static_cast<char>(Control ^ 0x40);
  return 2;
}

#endif
