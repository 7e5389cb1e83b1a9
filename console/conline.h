// Console line input: a line typed at the keyboard, edited and echoed by the
// tool itself (lineedit.h), kept in a console line buffer:
//   byte 0   the largest line length the reader may use (set to 127 for
//            every read); it keeps at most one fewer, 126 bytes
//   byte 1   the number of bytes read
//   byte 2.. the bytes, then a NUL
#ifndef CONSOLE_CONLINE_H
#define CONSOLE_CONLINE_H

#include <cstddef>

// The most bytes a line keeps: the one cap of every text the tool takes in
// a typed line's place too (a description or a prefix given as an option),
// from which each limit and each text that tells it is written.
constexpr int kConlineCap = 126;
constexpr unsigned char kConlineMaxLen = kConlineCap + 1;
// Bytes 0 and 1, the most byte 0 allows, then the NUL.
constexpr int kConlineSize = 2 + kConlineMaxLen + 1;
static_assert(kConlineSize == 130);

// Reads one console line into Line (kConlineSize bytes), as above: Enter or
// the end of input ends it, unechoed; Backspace and Left erase; other
// extended keys are ignored; every other byte is kept and echoed. False
// when the line was longer than it keeps: characters past the cap were
// dropped (what is held is the line's start).
bool CONLINEREAD(unsigned char Line[kConlineSize]);

// The last CONLINEREAD was ended by the end of input with nothing held: no
// answer was given.
bool CONLINEENDED();

// The line read into Line: its length in bytes, and its bytes (a NUL after
// them, and maybe among them).
inline size_t CONLINELENGTH(const unsigned char Line[kConlineSize]) { return Line[1]; }
inline const char *CONLINETEXT(const unsigned char Line[kConlineSize]) {
  return reinterpret_cast<const char *>(Line + 2);
}

#endif
