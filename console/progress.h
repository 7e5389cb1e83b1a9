// Progress of the output files' writing, for a person at a terminal: a run
// that takes more than about a second shows how far it is, as
//   spheregen: 42%
// at standard error's cursor, drawn anew a few times a second, and erased
// when the writing ends, so that the screen is left as it was. It is shown
// only where the platform gives it room (standard error a terminal, the run
// in its foreground, no output file on a terminal) and the cursor stands at
// the start of a row (dialogue.h); the platform erases it before anything
// else is written there, and on every way out.
//
// Whoever writes the lines counts them into the counter it hands over, once
// a stretch of many (the lattices: once a ring, a cap or a band); the clock
// is asked once a flush of the files' streams (outstream.h), never in the
// writers' loops. The percentage never goes back, and is 100 only once every line
// counted is written.
#ifndef CONSOLE_PROGRESS_H
#define CONSOLE_PROGRESS_H

// The writing begins, of Lines lines in all, which the writers count in
// *Done (set to 0 here).
void PROGRESSSTART(unsigned long long Lines, unsigned long long *Done);

// The writing is over: the progress erased, and drawn no more.
void PROGRESSEND();

#endif
