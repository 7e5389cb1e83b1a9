#include "dialogue.h"

#include <cstring>

#include "outstream.h"
#include "platform/platform.h"
#include "screen.h"
#include "start.h"

// The dialogue's last text ended its line (or there was none).
static bool RowEnded = true;

void DIALOGUESTART() { RowEnded = true; }

void DIALOGUEPUTS(const char *Text) {
  STREAMPUTS(&StdOut, Text);
  if (STREAMSILENT(&StdOut)) return;
  const size_t Len = std::strlen(Text);
  SCREENTRACK(Text, Len);
  if (Len > 0) RowEnded = Text[Len - 1] == '\n';
}

bool DIALOGUEATROWSTART() {
  if (PLATFORMKEYBOARD() && PLATFORMSTDERRONKEYBOARD()) return SCREENCOLUMN() == 0;
  // StdOut is unbuffered where it is a terminal, or standard error.
  return !StdOut.Unbuffered || STREAMSILENT(&StdOut) || RowEnded;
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
