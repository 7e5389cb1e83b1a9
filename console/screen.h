// The keyboard's terminal as the tool draws on it: echo written at the
// cursor, and the cursor's column on its line as far as the tool has moved
// it (by echo, or by standard output when that shows on the same terminal),
// with the text standard output put on that line, to draw it again. With no
// terminal nothing is drawn. Started with the console.
#ifndef CONSOLE_SCREEN_H
#define CONSOLE_SCREEN_H

#include <cstddef>

#include "lineedit.h"

// The screen afresh, the cursor at the start of a row, at the console's
// start (SESSIONSTART, session.h, alone calls it). StdOutShown: standard
// output shows on the keyboard's terminal, so what is written to it moves
// the cursor.
void SCREENSTART(bool StdOutShown);

// Draws Len bytes at the cursor.
void SCREENDRAW(const char *Bytes, size_t Len);

// The cursor's column, as tracked.
int SCREENCOLUMN();
void SCREENSETCOLUMN(int Column);
// Bytes were written to standard output: where that shows on the keyboard's
// terminal, the tracked column moves over them.
void SCREENTRACK(const char *Bytes, size_t Len);

// The terminal's width in columns.
int SCREENWIDTH();

// Before a key of the line in Editor is drawn: the line, its prompt first,
// drawn afresh when the terminal was taken again (Lost) or its width is not
// the one the line was drawn for.
void SCREENREFRESH(LineEditor *Editor, bool Lost);

#endif
