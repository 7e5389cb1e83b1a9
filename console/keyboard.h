// The keyboard: standard input's bytes, read one at a time and never ahead,
// decoded into keys. At a terminal it is that terminal, already in the
// tool's own mode (terminal.h); with no terminal it is whatever bytes of
// standard input the number reader has left, and nothing is echoed.
#ifndef CONSOLE_KEYBOARD_H
#define CONSOLE_KEYBOARD_H

#include <cstddef>

#include "keys.h"

// How long an ESC waits at a terminal for the rest of its sequence.
constexpr int ESCAPE_WAIT_MS = 50;

// Chooses terminal or no terminal for the rest of the run.
void KEYBOARDSTART(bool Terminal);
bool KEYBOARDISTERMINAL();

// One byte of standard input: 1 and the byte, 0 at the end of input (or a
// read error, which ends input as well), -1 when TimeoutMs passed first
// (TimeoutMs < 0 waits for ever).
int READBYTE(unsigned char *Byte, int TimeoutMs);

// The next key, waiting for it. KEY_END once input has ended, and ever after.
Key GETKEY();

// Draws Len bytes on the terminal at the cursor; nothing with no terminal.
void DRAWECHO(const char *Bytes, size_t Len);

#endif
