#include "dialogue.h"

#include <cstring>

#include "outstream.h"
#include "platform/platform.h"
#include "screen.h"

static char gStdOutBuf[512];
// Silent until the console starts: a run that fails before it asks nothing.
static OutStream gStdOut = {.Stream = kPlatformStdout, .Buf = gStdOutBuf, .Cap = sizeof gStdOutBuf, .Len = 0,
                           .CrLf = false, .Unbuffered = false, .Checked = false, .Silent = true, .Path = nullptr};

// The dialogue's last text ended its line (or there was none).
static bool gRowEnded = true;

void DIALOGUESTART(int Stream, bool Unbuffered, bool Silent) {
  gStdOut = OutStream{};
  gStdOut.Stream = Stream;
  gStdOut.Buf = gStdOutBuf;
  gStdOut.Cap = sizeof gStdOutBuf;
  gStdOut.Unbuffered = Unbuffered;
  gStdOut.Silent = Silent;
  gRowEnded = true;
}

void DIALOGUEPUTS(const char *Text) {
  STREAMPUTS(&gStdOut, Text);
  if (STREAMSILENT(&gStdOut)) return;
  const size_t Len = std::strlen(Text);
  SCREENTRACK(Text, Len);
  if (Len > 0) gRowEnded = Text[Len - 1] == '\n';
}

bool DIALOGUEATROWSTART() {
  if (PLATFORMKEYBOARD() && PLATFORMSTDERRONKEYBOARD()) return SCREENCOLUMN() == 0;
  // The stream is unbuffered where it is a terminal, or standard error.
  return !gStdOut.Unbuffered || STREAMSILENT(&gStdOut) || gRowEnded;
}

void DIALOGUEOVER() {
  PLATFORMGIVEBACK();
  PLATFORMENDINPUT();
}

void DIALOGUEFLUSH() { STREAMFLUSH(&gStdOut); }

void DIALOGUEEXIT(int Status) {
  DIALOGUEFLUSH();
  PLATFORMEXIT(Status);
}

void DIALOGUEINTERRUPT() {
  DIALOGUEFLUSH();
  PLATFORMINTERRUPT();
}
