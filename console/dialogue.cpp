#include "dialogue.h"

#include <cstring>

#include "outstream.h"
#include "platform/platform.h"
#include "screen.h"

void DIALOGUEPUTS(const char *Text) {
  OSPUTS(&StdOut, Text);
  if (!OSSILENT(&StdOut)) TERMINALTRACK(Text, std::strlen(Text));
}

void DIALOGUEOVER() {
  PLATFORMGIVEBACK();
  PLATFORMENDINPUT();
}

void PROCESSEXIT(int Status) {
  OSFLUSH(&StdOut);
  PLATFORMEXIT(Status);
}

void CONSOLEINTERRUPT() {
  OSFLUSH(&StdOut);
  PLATFORMINTERRUPT();
}
