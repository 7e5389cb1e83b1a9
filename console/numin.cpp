#include "numin.h"

#include "dialogue.h"
#include "keyboard.h"
#include "keyline.h"
#include "platform/platform.h"
#include "screen.h"

// A line longer than the buffer is taken in pieces; NUMINFINISH passes
// over whatever of it is still unread.
static unsigned char gStdinBuf[512];
static int gStdinLen, gStdinPos;
static bool gLineOpen;   // the last piece read did not reach the line's end
static bool gEndedAtCR;  // the last line ended in CR: an LF right after it is its own
static bool gStdinEnded;

// LF, CR and CR LF all end a line: a script's lines may end in any of them.
static bool ISLINEEND(unsigned char Byte) { return Byte == '\n' || Byte == '\r'; }

static void FILLFROMBYTES() {
  gStdinLen = gStdinPos = 0;
  unsigned char Byte;
  while (gStdinLen < static_cast<int>(sizeof gStdinBuf)) {
    if (PLATFORMREADBYTE(&Byte, -1) != kPlatformByte) {
      gStdinEnded = true;
      break;
    }
    gStdinBuf[gStdinLen++] = Byte;
    if (ISLINEEND(Byte)) {
      gEndedAtCR = Byte == '\r';
      break;
    }
  }
  gLineOpen = !gStdinEnded && !ISLINEEND(gStdinBuf[gStdinLen - 1]);
}

// The terminal's line input: a line of keys, edited, ending in "\n". A line
// longer than the buffer goes over in pieces, as from a pipe, so it has no
// limit of its own: each piece is handed over once no other character would
// fit (the longest UTF-8 sequence is four bytes), and the next one goes on
// where its echo stopped (Backspace no further).
static void FILLFROMKEYS() {
  gStdinLen = gStdinPos = 0;
  LineEditor Editor;
  KEYLINESTART(&Editor, gStdinBuf, static_cast<int>(sizeof gStdinBuf) - 1);
  const KeyLineRules Rules = {.LeftErases = false, .ControlKeys = true, .Continues = gLineOpen, .PieceRoom = 4};
  switch (KEYLINEREAD(&Editor, &Rules)) {
    case kKeyLineInputEnded:
      gStdinEnded = true;
      return;
    case kKeyLineInterrupted:
      DIALOGUEINTERRUPT();
    case kKeyLinePiece:
      SCREENSETCOLUMN(LINEEDITCOLUMN(&Editor));
      gStdinLen = LINEEDITCOUNT(&Editor);
      gLineOpen = true;
      return;
    case kKeyLineEntered:
      break;
  }
  SCREENDRAW("\n", 1);
  SCREENSETCOLUMN(0);
  gStdinBuf[LINEEDITCOUNT(&Editor)] = '\n';
  gStdinLen = LINEEDITCOUNT(&Editor) + 1;
  gLineOpen = false;
}

// The next byte of standard input, left in place; -1 at the end of input.
static int PEEKCHAR() {
  while (gStdinPos == gStdinLen) {
    if (gStdinEnded) return -1;
    if (KEYBOARDISTERMINAL()) {
      FILLFROMKEYS();
    } else {
      FILLFROMBYTES();
    }
  }
  return gStdinBuf[gStdinPos];
}

static bool ISLEADINGSPACE(int C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\v' || C == '\f'; }
static bool ISDIGIT(int C) { return C >= '0' && C <= '9'; }

bool NUMINREAD(int16_t *Value) {
  int C = PEEKCHAR();
  while (ISLEADINGSPACE(C)) {
    gStdinPos++;
    C = PEEKCHAR();
  }
  bool Negative = false;
  if (C == '+' || C == '-') {
    Negative = C == '-';
    gStdinPos++;
    C = PEEKCHAR();
  }
  if (!ISDIGIT(C)) return false;
  // Unsigned arithmetic wraps by definition; only the low 16 bits are kept.
  uint32_t Accum = 0;
  while (ISDIGIT(C)) {
    Accum = Accum * 10u + static_cast<uint32_t>(C - '0');
    gStdinPos++;
    C = PEEKCHAR();
  }
  if (Negative) Accum = 0u - Accum;
  *Value = static_cast<int16_t>(static_cast<uint16_t>(Accum));
  return true;
}

bool NUMINENDED() { return gStdinEnded && gStdinPos == gStdinLen; }

void NUMINFINISH() {
  // At a terminal the rest of a long line may be still to come: its keys are
  // taken and echoed as the line's, then left.
  while (KEYBOARDISTERMINAL() && gLineOpen && !gStdinEnded) FILLFROMKEYS();
  gStdinPos = gStdinLen;
  unsigned char Byte;
  while (gLineOpen) {
    if (PLATFORMREADBYTE(&Byte, -1) != kPlatformByte) {
      gStdinEnded = true;
      break;
    }
    gLineOpen = !ISLINEEND(Byte);
    gEndedAtCR = Byte == '\r';
  }
  // The LF of a CR LF is still to come; it must not end the file name too.
  if (gEndedAtCR && !gStdinEnded) KEYBOARDAFTERCR();
  gEndedAtCR = false;
}

void NUMINSTART() {
  gStdinLen = gStdinPos = 0;
  gLineOpen = gEndedAtCR = gStdinEnded = false;
}
