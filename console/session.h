// The console's part in the run's start and end: the platform started, the
// dialogue's stream and the keyboard set up for what standard input and
// output turned out to be; and every end of the run that the tool chooses,
// with standard output flushed first.
#ifndef CONSOLE_SESSION_H
#define CONSOLE_SESSION_H

// main's arguments as the tool reads them, in UTF-8 on every system, in
// place of the ones given.
void CONSOLEARGUMENTS(int *Argc, char ***Argv);

// An answer that is the whole run (--help, --version): Text written to
// standard output, before anything is started, and the run ended with 0;
// a failed write ends it as a failed write does, with status 1 and
// "writing standard output: REASON" on standard error.
[[noreturn]] void CONSOLEANSWER(const char *Text);

// Before the first prompt: the platform started, then every part of the
// console afresh, from what it found (start.h). With nothing to Ask,
// standard input is left alone (a terminal not taken), and the dialogue's
// stream is written nothing at all: no prompt, no "Error". That stream is
// standard output, or, when MeshOnStdout (the mesh goes to standard
// output, which must carry it alone), standard error, unbuffered as
// standard error always is.
void CONSOLESTART(bool Ask, bool MeshOnStdout = false);

// Writes Text, the dialogue's, to its stream; where that shows on the
// keyboard's terminal, the echo's column moves on after it.
void DIALOGUEPUTS(const char *Text);

// The dialogue is over, by its last answer or a failure: the terminal given
// back for good, and standard input read no more, what was read ahead of
// the last byte taken given back (a file is read in blocks), so the next
// reader of the same input starts right after that byte.
void DIALOGUEOVER();

// Flushes standard output, gives the terminal back and ends with Status.
[[noreturn]] void PROCESSEXIT(int Status);

// Ctrl-C typed at a number prompt: ends the run as an interrupt does.
[[noreturn]] void CONSOLEINTERRUPT();

#endif
