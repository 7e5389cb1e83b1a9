// A small model of a terminal's screen, enough to show what a person sees
// after a run: printable text (a UTF-8 character in the cells it takes under
// a UTF-8 locale: two for a wide one, which wraps whole at the right edge;
// none for a combining mark, which joins the cell before), CR, LF,
// backspace, tab stops every 8 columns, a cursor that waits at the right
// edge before it wraps, and the CSI sequences A, B, C, D, J and K.
#ifndef TESTS_VTSCREEN_H
#define TESTS_VTSCREEN_H

#include <string>

// The screen after Bytes, its rows with trailing blanks cut, joined by "\n",
// with trailing empty rows left out.
std::string VTSCREEN(const std::string &Bytes, int Width = 80, int Height = 24);

#endif
