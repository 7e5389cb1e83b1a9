#include "fpstop.h"

#include <cstring>

#include "platform/platform.h"

static void PUTERR(const char *Text) {
  // Standard error is never buffered; a failed write has nowhere to be told.
  PLATFORMWRITE(kPlatformStderr, Text, std::strlen(Text));
}

void FPSTOP(const char *What) {
  PUTERR("Floating point error: ");
  PUTERR(What);
  PUTERR(".\nAbnormal program termination\n");
  PLATFORMABORT(3);
}
