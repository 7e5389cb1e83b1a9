// The keyboard: standard input's bytes, read one at a time and never ahead,
// decoded into keys. At a terminal it is that terminal, already in the
// tool's own mode (platform/platform.h); with no terminal it is whatever
// bytes of standard input the number reader has left.
#ifndef CONSOLE_KEYBOARD_H
#define CONSOLE_KEYBOARD_H

#include "keys.h"

// How long an ESC waits at a terminal for the rest of its sequence.
constexpr int ESCAPE_WAIT_MS = 50;

// Chooses terminal or no terminal for the rest of the run.
void KEYBOARDSTART(bool Terminal);
bool KEYBOARDISTERMINAL();

// The next key, waiting for it. KEY_END once input has ended, and ever after.
Key GETKEY();

#endif
