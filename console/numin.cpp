#include "numin.h"

#include "dialogue.h"
#include "keyboard.h"
#include "keyline.h"
#include "platform/platform.h"
#include "screen.h"

// A line longer than the buffer is taken in pieces; NUMINFINISH passes
// over whatever of it is still unread.
static unsigned char StdinBuf[512];
static int StdinLen, StdinPos;
static bool LineOpen;   // the last piece read did not reach the line's end
static bool EndedAtCR;  // the last line ended in CR: an LF right after it is its own
static bool StdinEnded;

// LF, CR and CR LF all end a line: a script's lines may end in any of them.
static bool ISLINEEND(unsigned char Byte) { return Byte == '\n' || Byte == '\r'; }

static void FILLFROMBYTES() {
  StdinLen = StdinPos = 0;
  unsigned char Byte;
  while (StdinLen < static_cast<int>(sizeof StdinBuf)) {
    if (PLATFORMREADBYTE(&Byte, -1) != kPlatformByte) {
      StdinEnded = true;
      break;
    }
    StdinBuf[StdinLen++] = Byte;
    if (ISLINEEND(Byte)) {
      EndedAtCR = Byte == '\r';
      break;
    }
  }
  LineOpen = !StdinEnded && !ISLINEEND(StdinBuf[StdinLen - 1]);
}

// The terminal's line input: a line of keys, edited, ending in "\n". A line
// longer than the buffer goes over in pieces, as from a pipe, so it has no
// limit of its own: each piece is handed over once no other character would
// fit (the longest UTF-8 sequence is four bytes), and the next one goes on
// where its echo stopped (Backspace no further).
static void FILLFROMKEYS() {
  StdinLen = StdinPos = 0;
  LineEditor Editor;
  KEYLINESTART(&Editor, StdinBuf, static_cast<int>(sizeof StdinBuf) - 1);
  const KeyLineRules Rules = {.LeftErases = false, .ControlKeys = true, .Continues = LineOpen, .PieceRoom = 4};
  switch (KEYLINEREAD(&Editor, &Rules)) {
    case kKeyLineInputEnded:
      StdinEnded = true;
      return;
    case kKeyLineInterrupted:
      DIALOGUEINTERRUPT();
    case kKeyLinePiece:
      SCREENSETCOLUMN(LINEEDITCOLUMN(&Editor));
      StdinLen = LINEEDITCOUNT(&Editor);
      LineOpen = true;
      return;
    case kKeyLineEntered:
      break;
  }
  SCREENDRAW("\n", 1);
  SCREENSETCOLUMN(0);
  StdinBuf[LINEEDITCOUNT(&Editor)] = '\n';
  StdinLen = LINEEDITCOUNT(&Editor) + 1;
  LineOpen = false;
}

// The next byte of standard input, left in place; -1 at the end of input.
static int PEEKCHAR() {
  while (StdinPos == StdinLen) {
    if (StdinEnded) return -1;
    if (KEYBOARDISTERMINAL()) {
      FILLFROMKEYS();
    } else {
      FILLFROMBYTES();
    }
  }
  return StdinBuf[StdinPos];
}

static bool ISLEADINGSPACE(int C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\v' || C == '\f'; }
static bool ISDIGIT(int C) { return C >= '0' && C <= '9'; }

bool NUMINREAD(int16_t *Value) {
  int C = PEEKCHAR();
  while (ISLEADINGSPACE(C)) {
    StdinPos++;
    C = PEEKCHAR();
  }
  bool Negative = false;
  if (C == '+' || C == '-') {
    Negative = C == '-';
    StdinPos++;
    C = PEEKCHAR();
  }
  if (!ISDIGIT(C)) return false;
  // Unsigned arithmetic wraps by definition; only the low 16 bits are kept.
  uint32_t Accum = 0;
  while (ISDIGIT(C)) {
    Accum = Accum * 10u + static_cast<uint32_t>(C - '0');
    StdinPos++;
    C = PEEKCHAR();
  }
  if (Negative) Accum = 0u - Accum;
  *Value = static_cast<int16_t>(static_cast<uint16_t>(Accum));
  return true;
}

bool NUMINENDED() { return StdinEnded && StdinPos == StdinLen; }

void NUMINFINISH() {
  // At a terminal the rest of a long line may be still to come: its keys are
  // taken and echoed as the line's, then left.
  while (KEYBOARDISTERMINAL() && LineOpen && !StdinEnded) FILLFROMKEYS();
  StdinPos = StdinLen;
  unsigned char Byte;
  while (LineOpen) {
    if (PLATFORMREADBYTE(&Byte, -1) != kPlatformByte) {
      StdinEnded = true;
      break;
    }
    LineOpen = !ISLINEEND(Byte);
    EndedAtCR = Byte == '\r';
  }
  // The LF of a CR LF is still to come; it must not end the file name too.
  if (EndedAtCR && !StdinEnded) KEYBOARDAFTERCR();
  EndedAtCR = false;
}

void NUMINSTART() {
  StdinLen = StdinPos = 0;
  LineOpen = EndedAtCR = StdinEnded = false;
}
