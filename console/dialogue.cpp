/*
 * Thin calls over the output stream, the screen and the platform.
 */
#include "dialogue.h"

#include <cstring>

#include "outstream.h"
#include "platform/platform.h"
#include "screen.h"

void DIALOGUEPUTS(const char *Text) {
  STREAMPUTS(&StdOut, Text);
  // A silent stream shows nothing, so the tracked column must stay put.
  if (!STREAMSILENT(&StdOut)) SCREENTRACK(Text, std::strlen(Text));
}

void DIALOGUEOVER() {
  PLATFORMGIVEBACK();
  PLATFORMENDINPUT();
}

void DIALOGUEEXIT(int Status) {
  STREAMFLUSH(&StdOut);
  PLATFORMEXIT(Status);
}

void DIALOGUEINTERRUPT() {
  STREAMFLUSH(&StdOut);
  PLATFORMINTERRUPT();
}
