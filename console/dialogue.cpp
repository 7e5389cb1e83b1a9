#include "dialogue.h"

#include <cstring>

#include "outstream.h"
#include "platform/platform.h"
#include "screen.h"

static char StdOutBuf[512];
// Silent until the console starts: a run that fails before it asks nothing.
static OutStream StdOut = {.Stream = kPlatformStdout, .Buf = StdOutBuf, .Cap = sizeof StdOutBuf, .Len = 0,
                           .CrLf = false, .Unbuffered = false, .Checked = false, .Silent = true, .Path = nullptr};

// The dialogue's last text ended its line (or there was none).
static bool RowEnded = true;

void DIALOGUESTART(int Stream, bool Unbuffered, bool Silent) {
  StdOut = OutStream{};
  StdOut.Stream = Stream;
  StdOut.Buf = StdOutBuf;
  StdOut.Cap = sizeof StdOutBuf;
  StdOut.Unbuffered = Unbuffered;
  StdOut.Silent = Silent;
  RowEnded = true;
}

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

void DIALOGUEFLUSH() { STREAMFLUSH(&StdOut); }

void DIALOGUEEXIT(int Status) {
  DIALOGUEFLUSH();
  PLATFORMEXIT(Status);
}

void DIALOGUEINTERRUPT() {
  DIALOGUEFLUSH();
  PLATFORMINTERRUPT();
}
