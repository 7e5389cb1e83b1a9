#include "keyboard.h"

#include "platform/platform.h"

static bool FromTerminal;
static KeyDecoder Decoder;
static Key Queue[2];
static int Queued, QueueNext;
static bool InputEnded;

void KEYBOARDSTART(bool Terminal) {
  FromTerminal = Terminal;
  KEYDECODESTART(&Decoder, Terminal);
  Queued = QueueNext = 0;
  InputEnded = false;
}

bool KEYBOARDISTERMINAL() { return FromTerminal; }

void KEYBOARDAFTERCR() { KEYDECODEAFTERCR(&Decoder); }

Key KEYBOARDGETKEY() {
  while (QueueNext == Queued) {
    QueueNext = Queued = 0;
    if (InputEnded) return Key{kKeyEnd, 0};
    unsigned char Byte;
    const int Wait = FromTerminal && KEYDECODEPENDING(&Decoder) ? kKeyboardEscapeWaitMs : -1;
    const PlatformRead Got = PLATFORMREADBYTE(&Byte, Wait);
    if (Got == kPlatformByte) {
      Queued = KEYDECODEBYTE(&Decoder, Byte, Queue);
    } else if (Got == kPlatformRedraw) {
      Queue[0] = Key{kKeyRedraw, 0};
      Queued = 1;
    } else {
      Queued = KEYDECODEPAUSE(&Decoder, Queue);
      if (Got == kPlatformEnded) InputEnded = true;
    }
  }
  return Queue[QueueNext++];
}
