#include "session.h"

#include "keyboard.h"
#include "outstream.h"
#include "platform/platform.h"

void CONSOLESTART(bool Ask) {
  PLATFORMSTART(Ask);
  OSSTARTSTDOUT(PLATFORMSTDOUTTERMINAL(), PLATFORMSTDOUTONKEYBOARD());
  StdOut.Silent = !Ask;
  KEYBOARDSTART(PLATFORMKEYBOARD());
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
