#include "keyboard.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "terminal.h"

static KeyDecoder Decoder;
static Key Queue[2];
static int Queued, QueueNext;
static bool InputEnded;

void KEYBOARDSTART(bool Terminal) {
  Decoder = KeyDecoder{};
  Decoder.Terminal = Terminal;
  Queued = QueueNext = 0;
  InputEnded = false;
}

bool KEYBOARDISTERMINAL() { return Decoder.Terminal; }

int READBYTE(unsigned char *Byte, int TimeoutMs) {
  for (;;) {
    if (TimeoutMs >= 0) {
      pollfd P = {STDIN_FILENO, POLLIN, 0};
      const int Ready = poll(&P, 1, TimeoutMs);
      if (Ready == 0) return -1;
      if (Ready < 0 && errno != EINTR) return 0;
      if (Ready < 0) continue;
    }
    // One byte at a time: whatever follows belongs to whoever reads next.
    const ssize_t Got = read(STDIN_FILENO, Byte, 1);
    if (Got == 1) return 1;
    if (Got < 0 && errno == EINTR) continue;
    return 0;
  }
}

Key GETKEY() {
  while (QueueNext == Queued) {
    QueueNext = Queued = 0;
    if (InputEnded) return Key{KEY_END, 0};
    unsigned char Byte;
    const int Got = READBYTE(&Byte, Decoder.Terminal && DECODEPENDING(&Decoder) ? ESCAPE_WAIT_MS : -1);
    if (Got == 1) {
      Queued = DECODEBYTE(&Decoder, Byte, Queue);
    } else {
      Queued = DECODEPAUSE(&Decoder, Queue);
      if (Got == 0) InputEnded = true;
    }
  }
  return Queue[QueueNext++];
}

void DRAWECHO(const char *Bytes, size_t Len) {
  if (Decoder.Terminal) TERMINALWRITE(Bytes, Len);
}
