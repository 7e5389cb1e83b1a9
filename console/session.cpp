#include "session.h"

#include <cstring>

#include "complain.h"
#include "outstream.h"
#include "platform/platform.h"
#include "screen.h"
#include "start.h"

void CONSOLEARGUMENTS(int *Argc, char ***Argv) { PLATFORMARGUMENTS(Argc, Argv); }

void CONSOLEANSWER(const char *Text) {
  if (PLATFORMWRITE(PLATFORM_STDOUT, Text, std::strlen(Text))) PLATFORMEXIT(0);
  FAILRUN(1, "writing standard output", nullptr, 0, PLATFORMREASON());
}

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
