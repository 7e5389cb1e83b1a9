// The console's part in the run's start and end: the platform started, the
// dialogue's stream and the keyboard set up for what standard input and
// output turned out to be; and every end of the run that the tool chooses,
// with standard output flushed first.
#ifndef CONSOLE_SESSION_H
#define CONSOLE_SESSION_H

// Before the first prompt.
void CONSOLESTART();

// Flushes standard output, gives the terminal back and ends with Status.
[[noreturn]] void PROCESSEXIT(int Status);

// Ctrl-C typed at a number prompt: ends the run as an interrupt does.
[[noreturn]] void CONSOLEINTERRUPT();

#endif
