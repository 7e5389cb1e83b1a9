// The platform's state and every way out of the run, in one place.
//
// PLATFORMSTART, before the first prompt: makes sure descriptors 0, 1 and 2
// are open (so the mesh file can never take the place of standard output),
// sets up StdOut and the keyboard, and, when standard input is a terminal,
// puts it into the tool's own mode: no echo or line editing by the system, no
// signal keys, no flow control, Enter kept as CR, output processing left as
// it was found. The settings found are put back on every way out:
// PROCESSEXIT, the floating-point stop, an interrupt typed at a number
// prompt, and SIGTERM, SIGHUP, SIGINT or SIGQUIT, which also remove a mesh
// file still being written before the process dies of the signal.
#ifndef CONSOLE_TERMINAL_H
#define CONSOLE_TERMINAL_H

#include <cstddef>

struct OutStream;

void PLATFORMSTART();

// Flushes StdOut, puts the terminal back and ends the process with Status.
[[noreturn]] void PROCESSEXIT(int Status);

// Puts the terminal back; nothing else. Safe in a signal handler.
void TERMINALRESTORE();

// Ctrl-C typed at a number prompt: ends the run as SIGINT would.
[[noreturn]] void TERMINALINTERRUPT();

// The mesh file a signal must not leave behind half written.
void SIGNALDISCARDS(const OutStream *Stream);

// Writes straight to the terminal, not through standard output.
void TERMINALWRITE(const char *Bytes, size_t Len);

// The cursor's column on the current line as far as the tool has moved it,
// and the terminal's width.
int TERMINALCOLUMN();
void TERMINALSETCOLUMN(int Column);
void TERMINALTRACK(const char *Bytes, size_t Len);
int TERMINALWIDTH();

#endif
