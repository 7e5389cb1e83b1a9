// A failed run: told as a user is told it, and ended. "Error" goes where the
// dialogue shows it, on standard output (nothing when nothing is asked), and
// one line in the usual form on standard error:
//   spheregen: Radius: not a number
//   spheregen: cannot create 'out/ball.c': No such file or directory
//   spheregen: writing standard output: Broken pipe
// A name is shown with its control bytes in caret form (^[, ^@), so that no
// name can drive the terminal it is shown on. A failed write to standard
// error has nowhere to be told.
#ifndef CONSOLE_COMPLAIN_H
#define CONSOLE_COMPLAIN_H

#include <cstddef>

// Ends the run with Status, in this order: standard input given back as the
// dialogue's end gives it (session.h), so a script's next reader gets the
// rest; an unfinished output file removed; "Error" on standard output,
// unless it is silent (nothing asked, or the console not started yet); then
//   spheregen: <What> '<Name>': <Reason>
// on standard error, Name being NameLen bytes, the quoted name left out when
// Name is nullptr and ": <Reason>" when Reason is.
[[noreturn]] void FAILRUN(int Status, const char *What, const char *Name, size_t NameLen, const char *Reason);

// A usage error (a wrong argument): FAILRUN with status 2, the reason's line
// followed, in the same write, by
//   Try 'spheregen --help' for more information.
[[noreturn]] void FAILUSAGE(const char *What, const char *Name, size_t NameLen, const char *Reason);

#endif
