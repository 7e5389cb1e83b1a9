// The dialogue's side of the run: its own stream (outstream.h), which it
// alone writes and flushes, and its text written there, the cursor tracked
// where that shows on the keyboard's terminal (screen.h); its end, the
// terminal given back; and every end of the run that the tool chooses, with
// its stream flushed first. Beneath a failed run's end (complain.h) and the
// number reader's Ctrl-C (numin.h) alike.
#ifndef CONSOLE_DIALOGUE_H
#define CONSOLE_DIALOGUE_H

// The dialogue afresh, nothing of it written yet, at the console's start
// (SESSIONSTART, session.h, alone calls it), and its stream on the
// platform's Stream: standard output, or standard error when the mesh is
// standard output's; Unbuffered on a terminal and for standard error, else
// in 512-byte blocks; Silent when nothing is asked: then nothing at all is
// written to it.
void DIALOGUESTART(int Stream, bool Unbuffered, bool Silent);

// Writes Text, the dialogue's, to its stream; where that shows on the
// keyboard's terminal, the echo's column moves on after it.
void DIALOGUEPUTS(const char *Text);

// The dialogue is over, by its last answer or a failure: the terminal given
// back for good, and standard input read no more, what was read ahead of
// the last byte taken given back (a file is read in blocks), so the next
// reader of the same input starts right after that byte.
void DIALOGUEOVER();

// Whether the cursor of standard error's terminal stands at the start of a
// row, as far as the dialogue can tell: where that terminal is the
// keyboard's, by the column the screen tracks; else where the dialogue's
// own text went to a terminal, by whether the last of it ended its line;
// with nothing of the dialogue's there, as the shell left it after the
// command's line.
bool DIALOGUEATROWSTART();

// Sends what the dialogue's stream holds: every prompt out before anything
// else may land after it (the mesh, when the file is standard output's own;
// a failure's reason on standard error).
void DIALOGUEFLUSH();

// Flushes the dialogue's stream, gives the terminal back and ends with
// Status.
[[noreturn]] void DIALOGUEEXIT(int Status);

// Ctrl-C typed at a number prompt: ends the run as an interrupt does.
[[noreturn]] void DIALOGUEINTERRUPT();

#endif
