// What a user is told on standard error when the run fails: one line in the
// usual form, beside the dialogue's own "Error" on standard output.
//   spheregen: Radius: not a number
//   spheregen: cannot create 'out/ball.c': No such file or directory
//   spheregen: writing standard output: Broken pipe
// A name is shown with its control bytes in caret form (^[, ^@), so that no
// name can drive the terminal it is shown on. A failed write to standard
// error has nowhere to be told.
#ifndef CONSOLE_COMPLAIN_H
#define CONSOLE_COMPLAIN_H

#include <cstddef>

// "spheregen: <What>"
void COMPLAIN(const char *What);

// "spheregen: <What>: <Reason>"
void COMPLAIN(const char *What, const char *Reason);

// "spheregen: <Doing> '<Name>': <Reason>", Name being NameLen bytes.
void COMPLAINABOUT(const char *Doing, const char *Name, size_t NameLen, const char *Reason);

#endif
