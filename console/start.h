// The start of each of the console's own parts, from what the platform found
// when it started: called by SESSIONSTART (session.h), and by nothing else,
// so that every start of the console, the program's or a harness's that runs
// it many times in one process, starts all of them afresh.
#ifndef CONSOLE_START_H
#define CONSOLE_START_H

// The keyboard (keyboard.h): a terminal's keys, or with no terminal the bytes
// of standard input that the number reader leaves.
void KEYBOARDSTART(bool Terminal);

// The screen (screen.h): the cursor at the start of a row. StdOutShown:
// standard output shows on the keyboard's terminal, so what is written to it
// moves the cursor.
void SCREENSTART(bool StdOutShown);

// The dialogue (dialogue.h): nothing of it written yet, and its stream on
// the platform's Stream: standard output, or standard error when the mesh
// is standard output's; Unbuffered on a terminal and for standard error,
// else in 512-byte blocks; Silent when nothing is asked: then nothing at
// all is written to it.
void DIALOGUESTART(int Stream, bool Unbuffered, bool Silent);

// The number reader (numin.h): nothing read from standard input yet.
void NUMINSTART();

#endif
