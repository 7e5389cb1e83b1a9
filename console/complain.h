// A failed run: told as a user is told it, and ended. "Error" goes where the
// dialogue shows it, on standard output (nothing when nothing is asked), and
// one line in the usual form on standard error:
//   spheregen: Radius: not a number
//   spheregen: cannot create 'out/ball.c': No such file or directory
//   spheregen: cannot put 'ball.c' in place: Device or resource busy; the earlier file is kept
//   spheregen: writing standard output: Broken pipe
// The line is whole whatever a name's length: one write when it fits in
// 4096 bytes (a pipe's reader gets it unsplit by another's), more after.
// A name is shown so that it cannot drive the terminal it is shown on: each
// C0 control and DEL in caret form (^[, ^@, ^?), each C1 control (U+0080 to
// U+009F) and each byte that is no part of a UTF-8 character as \x and two
// hex digits per byte (\xc2\x9b, \x9b); every other character as it is. A
// failed write to standard error has nowhere to be told.
#ifndef CONSOLE_COMPLAIN_H
#define CONSOLE_COMPLAIN_H

#include <cstddef>

#include "outstream.h"

// Ends the run with Status, in this order: standard input given back as the
// dialogue's end gives it (dialogue.h), so a script's next reader gets the
// rest; an unfinished output file removed; "Error" on standard output,
// unless it is silent (nothing asked, or the console not started yet); then
//   spheregen: <What> '<Name>': <Reason>
// on standard error, Name being NameLen bytes, the quoted name left out when
// Name is nullptr and ": <Reason>" when Reason is.
[[noreturn]] void COMPLAINRUN(int Status, const char *What, const char *Name, size_t NameLen, const char *Reason);

// A usage error (a wrong argument): COMPLAINRUN with status 2, the
// reason's line followed, in the same write, by
//   Try 'spheregen --help' for more information.
[[noreturn]] void COMPLAINUSAGE(const char *What, const char *Name, size_t NameLen, const char *Reason);

// A checked output stream failed (outstream.h): COMPLAINRUN with status 1, as
//   spheregen: writing '<Path>': <Reason>
//   spheregen: writing standard output: <Reason>
// or, for a complete file that could not take its name (the rename failed),
//   spheregen: cannot put '<Path>' in place: <Reason>[; the earlier file is kept]
// and then, of a mesh put in place before it that stays there new,
//   ; '<LeftPath>' is the new mesh[, and its earlier file is '<LeftEarlier>' beside it]
// (", and its earlier file could not be kept" when it has no name left).
[[noreturn]] void COMPLAINSTREAM(const StreamFailed *Failed);

#endif
