// The keyboard: standard input's bytes, read one at a time and never ahead,
// decoded into keys. At a terminal it is that terminal, already in the
// tool's own mode (platform/platform.h); with no terminal it is whatever
// bytes of standard input the number reader has left.
#ifndef CONSOLE_KEYBOARD_H
#define CONSOLE_KEYBOARD_H

#include "keydecode.h"

// How long an ESC waits at a terminal for the rest of its sequence.
constexpr int kKeyboardEscapeWaitMs = 50;

// The keyboard afresh, at the console's start (SESSIONSTART, session.h,
// alone calls it): a terminal's keys, or with no terminal the bytes of
// standard input that the number reader leaves.
void KEYBOARDSTART(bool Terminal);

// Standard input is a terminal, as the console found it at its start: keys
// are read one at a time and the tool draws its own echo.
bool KEYBOARDISTERMINAL();

// With no terminal: the number reader's last line ended in CR, so an LF
// right after it is that line's end, not an Enter of its own.
void KEYBOARDAFTERCR();

// The next key, waiting for it. kKeyEnd once input has ended, and ever after;
// kKeyRedraw when the terminal was taken again after a stop and continue.
Key KEYBOARDGETKEY();

#endif
