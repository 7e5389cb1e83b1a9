// Console line input: a line typed at the keyboard, edited and echoed by the
// tool itself, kept in a console line buffer:
//   byte 0   the largest line length the reader may use (set to 127 for
//            every read); it keeps at most one fewer, 126 bytes
//   byte 1   the number of bytes read
//   byte 2.. the bytes, then a NUL
//
// The editing rules live in LineEditor, a plain state fed one key at a time
// that says what to draw; reading keys and drawing stay at the edges, so the
// rules run the same with or without a terminal. A character is one byte, or
// one whole UTF-8 sequence: Backspace removes it whole and the cap never
// splits it (a sequence that would not fit is dropped, all of its bytes).
// Control characters other than Tab are drawn in caret form (^C, ^[, ^J).
#ifndef CONSOLE_CONLINE_H
#define CONSOLE_CONLINE_H

#include "keys.h"

constexpr int CONLINE_SIZE = 130;
constexpr unsigned char CONLINE_MAXLEN = 127;

struct LineEditor {
  unsigned char *Text;  // where the bytes are held
  int Count;            // bytes held
  int Cap;              // bytes that may be held
  int ExpectCont;       // continuation bytes still due for the last UTF-8 sequence
  int DropCont;         // continuation bytes of a dropped sequence still to drop
  int StartColumn;      // screen column of the first byte's echo
  int Width;            // screen width in columns
};

// Room enough for what one key can make the editor draw.
constexpr int ECHO_MAX = 64;

void LINESTART(LineEditor *Editor, unsigned char *Text, int Cap, int StartColumn, int Width);

// A character key: keeps it if it fits. Writes what to draw into Echo and
// returns its length.
int LINEPUTCHAR(LineEditor *Editor, unsigned char Byte, char Echo[ECHO_MAX]);

// Backspace or Left: removes the last character, if any, and erases it.
int LINEERASE(LineEditor *Editor, char Echo[ECHO_MAX]);

// The line is over: draws a UTF-8 sequence left unfinished.
int LINEFINISH(LineEditor *Editor, char Echo[ECHO_MAX]);

// Reads one console line into Line (CONLINE_SIZE bytes), as above: Enter or
// the end of input ends it, unechoed; Backspace and Left erase; other
// extended keys are ignored; every other byte is kept and echoed.
void READCONLINE(unsigned char Line[CONLINE_SIZE]);

#endif
