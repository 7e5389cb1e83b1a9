#include "session.h"

#include <cstring>

#include "outstream.h"
#include "platform/platform.h"
#include "screen.h"
#include "start.h"

void CONSOLESTART(bool Ask, bool MeshOnStdout) {
  PLATFORMSTART(Ask);
  // The only place the platform is asked what the standard streams are.
  if (MeshOnStdout) {
    OSSTARTSTDOUT(PLATFORM_STDERR, true);
  } else {
    OSSTARTSTDOUT(PLATFORM_STDOUT, PLATFORMSTDOUTTERMINAL());
  }
  StdOut.Silent = !Ask;
  KEYBOARDSTART(PLATFORMKEYBOARD());
  SCREENSTART(MeshOnStdout ? PLATFORMSTDERRONKEYBOARD() : PLATFORMSTDOUTONKEYBOARD());
  NUMBERINPUTSTART();
}

void DIALOGUEPUTS(const char *Text) {
  OSPUTS(&StdOut, Text);
  if (!StdOut.Silent) TERMINALTRACK(Text, std::strlen(Text));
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
