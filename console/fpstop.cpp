#include "fpstop.h"

#include <cstring>
#include <unistd.h>

#include "terminal.h"

static void PUTERR(const char *Text) {
  // Standard error is never buffered; a failed write has nowhere to be told.
  const ssize_t Ignored = write(STDERR_FILENO, Text, std::strlen(Text));
  (void)Ignored;
}

void FPSTOP(const char *What) {
  TERMINALRESTORE();
  PUTERR("Floating point error: ");
  PUTERR(What);
  PUTERR(".\nAbnormal program termination\n");
  _exit(3);
}
