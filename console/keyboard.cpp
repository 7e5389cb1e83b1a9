/*
 * Reads standard input byte by byte through the decoder and hands out keys from a two-slot queue,
 * which is refilled only once it is drained.
 */
#include "keyboard.h"

#include "platform/platform.h"

static bool gFromTerminal;
static KeyDecoder gDecoder;
static Key gQueue[2];
static int gQueued, gQueueNext;
static bool gInputEnded;

void KEYBOARDSTART(bool Terminal) {
  gFromTerminal = Terminal;
  KEYDECODESTART(&gDecoder, Terminal);
  gQueued = gQueueNext = 0;
  gInputEnded = false;
}

bool KEYBOARDISTERMINAL() { return gFromTerminal; }

void KEYBOARDAFTERCR() { KEYDECODEAFTERCR(&gDecoder); }

Key KEYBOARDGETKEY() {
  while (gQueueNext == gQueued) {
    gQueueNext = gQueued = 0;
    if (gInputEnded) return Key{kKeyEnd, 0};
    unsigned char Byte;
    const int Wait = gFromTerminal && KEYDECODEPENDING(&gDecoder) ? kKeyboardEscapeWaitMs : -1;
    const PlatformRead Got = PLATFORMREADBYTE(&Byte, Wait);
    if (Got == kPlatformByte) {
      gQueued = KEYDECODEBYTE(&gDecoder, Byte, gQueue);
    } else if (Got == kPlatformRedraw) {
      gQueue[0] = Key{kKeyRedraw, 0};
      gQueued = 1;
    } else {
      // A pause and the end of input both finish a pending sequence first; kKeyEnd comes only from
      // a later turn, so an ESC typed last still arrives as a key.
      gQueued = KEYDECODEPAUSE(&gDecoder, gQueue);
      if (Got == kPlatformEnded) gInputEnded = true;
    }
  }
  return gQueue[gQueueNext++];
}
