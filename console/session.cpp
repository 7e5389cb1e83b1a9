#include "session.h"

#include <cstring>

#include "complain.h"
#include "outstream.h"
#include "platform/platform.h"
#include "start.h"

void CONSOLEARGUMENTS(int *Argc, char ***Argv) { PLATFORMARGUMENTS(Argc, Argv); }

void CONSOLEANSWER(const char *Text) {
  if (PLATFORMWRITE(PLATFORM_STDOUT, Text, std::strlen(Text))) PLATFORMEXIT(0);
  FAILRUN(1, "writing standard output", nullptr, 0, PLATFORMREASON());
}

void CONSOLESTART(bool Ask, bool MeshOnStdout) {
  // A failed output stream ends the run as every failed run ends.
  OSONFAILURE(FAILSTREAM);
  PLATFORMSTART(Ask);
  // The only place the platform is asked what the standard streams are.
  if (MeshOnStdout) {
    OSSTARTSTDOUT(PLATFORM_STDERR, true, !Ask);
  } else {
    OSSTARTSTDOUT(PLATFORM_STDOUT, PLATFORMSTDOUTTERMINAL(), !Ask);
  }
  KEYBOARDSTART(PLATFORMKEYBOARD());
  SCREENSTART(MeshOnStdout ? PLATFORMSTDERRONKEYBOARD() : PLATFORMSTDOUTONKEYBOARD());
  NUMBERINPUTSTART();
}
