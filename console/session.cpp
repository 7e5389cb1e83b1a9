#include "session.h"

#include <cstring>

#include "complain.h"
#include "dialogue.h"
#include "keyboard.h"
#include "numin.h"
#include "outstream.h"
#include "platform/platform.h"
#include "screen.h"

void SESSIONARGUMENTS(int *Argc, char ***Argv) { PLATFORMARGUMENTS(Argc, Argv); }

void SESSIONANSWER(const char *Text) {
  if (PLATFORMWRITE(kPlatformStdout, Text, std::strlen(Text))) PLATFORMEXIT(0);
  COMPLAINRUN(1, "writing standard output", nullptr, 0, PLATFORMREASON());
}

void SESSIONSTART(bool Ask, bool MeshOnStdout) {
  // A failed output stream ends the run as every failed run ends.
  STREAMONFAILURE(COMPLAINSTREAM);
  PLATFORMSTART(Ask);
  // The only place the platform is asked what the standard streams are.
  if (MeshOnStdout) {
    DIALOGUESTART(kPlatformStderr, true, !Ask);
  } else {
    DIALOGUESTART(kPlatformStdout, PLATFORMSTDOUTTERMINAL(), !Ask);
  }
  KEYBOARDSTART(PLATFORMKEYBOARD());
  SCREENSTART(MeshOnStdout ? PLATFORMSTDERRONKEYBOARD() : PLATFORMSTDOUTONKEYBOARD());
  NUMINSTART();
}
