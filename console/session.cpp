#include "session.h"

#include "keyboard.h"
#include "outstream.h"
#include "platform/platform.h"

void CONSOLESTART() {
  PLATFORMSTART();
  OSSTARTSTDOUT(PLATFORMSTDOUTTERMINAL(), PLATFORMSTDOUTONKEYBOARD());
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
