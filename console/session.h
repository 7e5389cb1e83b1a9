// The console's part in the run's start: main's arguments, an answer that
// is the whole run, and the platform started, with every part of the
// console set up for what standard input and output turned out to be. The
// top of the console: the run's ends are the dialogue's (dialogue.h) and a
// failed run's (complain.h).
#ifndef CONSOLE_SESSION_H
#define CONSOLE_SESSION_H

// main's arguments as the tool reads them, in UTF-8 on every system, in
// place of the ones given.
void SESSIONARGUMENTS(int *Argc, char ***Argv);

// An answer that is the whole run (--help, --version): Text written to
// standard output, before anything is started, and the run ended with 0;
// a failed write ends it as a failed write does, with status 1 and
// "writing standard output: REASON" on standard error.
[[noreturn]] void SESSIONANSWER(const char *Text);

// Before the first prompt: the platform started, then every part of the
// console afresh, from what it found: each part's start (KEYBOARDSTART,
// SCREENSTART, NUMINSTART, DIALOGUESTART) is called from here alone, so
// that every start of the console, the program's or a harness's that runs
// it many times in one process, starts all of them anew. With nothing to Ask,
// standard input is left alone (a terminal not taken), and the dialogue's
// stream is written nothing at all: no prompt, no "Error". That stream is
// standard output, or, when MeshOnStdout (the mesh goes to standard
// output, which must carry it alone), standard error, unbuffered as
// standard error always is.
void SESSIONSTART(bool Ask, bool MeshOnStdout = false);

#endif
