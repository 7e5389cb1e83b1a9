// A line typed at the keyboard: keys read one at a time and given to the
// line editor (lineedit.h), its echo drawn at the cursor (screen.h), until
// a key ends the line. The one key loop of the console line (conline.h)
// and of the number reader's line input at a terminal (numin.h); each says
// by its rules what the keys that differ between them do.
//
// Every key is first a chance to draw the line afresh (screen.h); then
//   Enter                  ends the line
//   the end of input       ends the line, as the end of input
//   Backspace              erases the last character
//   Left                   erases too, where the rules say; else nothing
//   other extended keys    nothing
//   a character            typed (lineedit.h), except as the rules' control
//                          keys say below
// A line that ends has what it left unfinished drawn (LINEEDITFINISH).
#ifndef CONSOLE_KEYLINE_H
#define CONSOLE_KEYLINE_H

#include "lineedit.h"

struct KeyLineRules {
  bool LeftErases;  // Left is a Backspace (the console line's rule)
  // Ctrl-C ends the line as an interrupt, Ctrl-Z stops the run where the
  // platform can (and is typed where it cannot), Ctrl-D on an empty line
  // that continues no piece ends it as the end of input and is dropped
  // elsewhere: the keys of the system's own line input.
  bool ControlKeys;
  bool Continues;   // the line goes on from a piece handed over before
  // The line is handed over as a piece once a character typed leaves fewer
  // bytes free than this, with no UTF-8 sequence unfinished (0: never).
  int PieceRoom;
};

enum KeyLineEnd : unsigned char { kKeyLineEntered, kKeyLineInputEnded, kKeyLineInterrupted, kKeyLinePiece };

// Starts Editor on Text, Cap bytes, at the cursor's column and the
// terminal's width.
void KEYLINESTART(LineEditor *Editor, unsigned char *Text, int Cap);

// Reads keys into Editor under Rules until one ends the line; says how it
// ended. The cursor's column is the caller's to set (screen.h).
KeyLineEnd KEYLINEREAD(LineEditor *Editor, const KeyLineRules *Rules);

#endif
