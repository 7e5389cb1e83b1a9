// Number input: standard input read through a line buffer, and decimal
// numbers read from it as "%d" reads them.
//
// The buffer is filled one line at a time and never past the line's end:
// with no terminal straight from standard input's bytes, a line ending in
// LF, CR or CR LF; at a terminal by the tool's own line input (each key
// echoed, Backspace erasing, Enter ending the line, Ctrl-D on an empty line
// the end of input, Ctrl-C an interrupt, Ctrl-Z a stop). What a number
// read leaves on its line stays in the buffer for the next number read, and
// is never handed to the keyboard. The reader starts, with nothing read, with
// the console.
#ifndef CONSOLE_NUMIN_H
#define CONSOLE_NUMIN_H

#include <cstdint>

// The reader afresh, nothing read from standard input yet, at the console's
// start (SESSIONSTART, session.h, alone calls it).
void NUMINSTART();

// Skips spaces, tabs and line ends (waiting for more lines as needed), takes
// one optional sign and the decimal digits after it, and stores their value
// modulo 65536, negated for "-". Returns false, storing nothing, when no
// digit stands there or input ends first.
bool NUMINREAD(int16_t *Value);

// NUMINREAD found no number because standard input had ended.
bool NUMINENDED();

// Number input is over: the rest of the current line is left behind, so the
// keyboard starts at the next line (after the LF of a CR LF, too).
void NUMINFINISH();

#endif
