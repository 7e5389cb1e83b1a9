// The number reader over any standard input: up to two reads, as the two
// number prompts make them, then the end of number input. Each value must be
// the digits' value modulo 65536, a read that finds no number stores nothing,
// and the keyboard must then get exactly the bytes after the line on which
// the last read stopped.
//
// The bytes reach the reader as they do in a run, read by a console started
// afresh for each input as the program starts it, through the platform's
// common rules over the fake system: once as a pipe, read byte by byte, and
// once as a regular file, read ahead in blocks, where what was read ahead
// of the line's end must be given back when input is over.
#include <string>

#include "fakesystem.h"
#include "fuzzcheck.h"
#include "dialogue.h"
#include "numin.h"
#include "session.h"

static void READTWICE(const uint8_t *Data, size_t Size, FakeStream Stdin) {
  FAKERESET();
  gFake.Stdin = Stdin;
  gFake.Input.assign(reinterpret_cast<const char *>(Data), Size);
  SESSIONSTART(true);

  size_t Stop = 0;
  for (int i = 0; i < 2; i++) {
    const NumberRead Want = MODELNUMBER(Data, Size, Stop);
    int16_t Value = 12345;
    const bool Stored = NUMINREAD(&Value);
    MUST(Stored == Want.Stored, "a number is read where digits stand, and only there");
    MUST(Value == (Stored ? Want.Value : 12345), "the value is the digits' modulo 65536; nothing stored otherwise");
    Stop = Want.Stop;
    if (!Stored) break;
  }

  NUMINFINISH();
  DIALOGUEOVER();
  // The line ends at its LF or CR (the LF of a CR LF is the keyboard's to pass over).
  size_t Next = Stop;
  while (Next < Size && Data[Next] != '\n' && Data[Next] != '\r') Next++;
  if (Next < Size) Next++;
  MUST(gFake.InputPos == Next, "the keyboard starts right after the line the last read stopped on");
  MUST(gFake.End == kFakeRunning && gFake.Out.empty() && gFake.Screen.empty(), "nothing is drawn or written");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size > 16384) return -1;
  READTWICE(Data, Size, kFakePipe);
  READTWICE(Data, Size, kFakeFile);
  return 0;
}
