// The floating-point stop: a division by zero, an invalid operation or an
// overflow is not allowed to go on. The run stops at once with
//   Floating point error: <What>.
//   Abnormal program termination
// on standard error and status 3. Nothing is flushed, so whatever the
// streams still hold is lost; an unfinished file is removed, and the
// terminal is put back.
#ifndef CONSOLE_FPSTOP_H
#define CONSOLE_FPSTOP_H

[[noreturn]] void FPSTOP(const char *What);

#endif
