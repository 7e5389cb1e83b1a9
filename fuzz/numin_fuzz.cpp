// The number reader over any standard input: up to two reads, as the two
// number prompts make them, then the end of number input. Each value must be
// the digits' value modulo 65536, a read that finds no number stores nothing,
// and the keyboard must then get exactly the bytes after the line on which
// the last read stopped.
//
// The bytes reach the reader as they do in a run: through a pipe on
// descriptor 0, closed after them, read by a console started afresh for
// each input as the program starts it.
#include <csignal>
#include <string>
#include <unistd.h>

#include "fuzzcheck.h"
#include "numin.h"
#include "session.h"

static void FEEDSTDIN(const uint8_t *Data, size_t Size) {
  int Pipe[2];
  MUST(pipe(Pipe) == 0, "a pipe");
  MUST(write(Pipe[1], Data, Size) == static_cast<ssize_t>(Size), "the input fits in the pipe");
  close(Pipe[1]);
  dup2(Pipe[0], STDIN_FILENO);
  close(Pipe[0]);
}

// The console's start takes every signal that ends the process for the
// run's own ways out: the fuzzer's handlers are put back after it, so that a
// property that fails is still caught and its input kept.
static void STARTCONSOLE() {
  static struct sigaction Fuzzer[NSIG];
  stack_t Stack;
  sigaltstack(nullptr, &Stack);
  for (int Signal = 1; Signal < NSIG; Signal++) sigaction(Signal, nullptr, &Fuzzer[Signal]);
  CONSOLESTART(true);
  for (int Signal = 1; Signal < NSIG; Signal++) sigaction(Signal, &Fuzzer[Signal], nullptr);
  sigaltstack(&Stack, nullptr);
}

static std::string RESTOFSTDIN() {
  std::string Rest;
  char Buf[4096];
  ssize_t Got;
  while ((Got = read(STDIN_FILENO, Buf, sizeof Buf)) > 0) Rest.append(Buf, static_cast<size_t>(Got));
  return Rest;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size > 16384) return -1;
  FEEDSTDIN(Data, Size);
  STARTCONSOLE();

  size_t Stop = 0;
  for (int i = 0; i < 2; i++) {
    const NumberRead Want = MODELNUMBER(Data, Size, Stop);
    int16_t Value = 12345;
    const bool Stored = READNUMBER(&Value);
    MUST(Stored == Want.Stored, "a number is read where digits stand, and only there");
    MUST(Value == (Stored ? Want.Value : 12345), "the value is the digits' modulo 65536; nothing stored otherwise");
    Stop = Want.Stop;
    if (!Stored) break;
  }

  ENDNUMBERINPUT();
  // The line ends at its LF or CR (the LF of a CR LF is the keyboard's to pass over).
  size_t Next = Stop;
  while (Next < Size && Data[Next] != '\n' && Data[Next] != '\r') Next++;
  if (Next < Size) Next++;
  const std::string Rest = RESTOFSTDIN();
  MUST(Rest == std::string(reinterpret_cast<const char *>(Data) + Next, Size - Next),
       "the keyboard starts right after the line the last read stopped on");
  return 0;
}
