/*
 * Feeds keys to a LineEditor and draws the echo bytes each edit hands back. KEYLINESTART must run
 * first, as it fixes the column and width that wrapping is computed from. KEYLINEREAD then tests
 * each key for ending the line before it may type or erase.
 */
#include "keyline.h"

#include <cstddef>

#include "keyboard.h"
#include "platform/platform.h"
#include "screen.h"

// The control keys that the number reader's rules give a meaning.
constexpr unsigned char kCtrlC = 0x03, kCtrlD = 0x04, kCtrlZ = 0x1a;

static void DRAWLEN(const char *Echo, int Len) { SCREENDRAW(Echo, static_cast<size_t>(Len)); }

// The columns the terminal gives the character that Byte, typed next, makes
// whole in Editor's line (LINEEDITWHOLECHAR): for LINEEDITPUTCHAR.
static int TYPEDCOLUMNS(const LineEditor *Editor, unsigned char Byte) {
  unsigned long CodePoint;
  // The 1 is only a filler: the editor reads stored columns back for whole multibyte sequences
  // alone.
  return LINEEDITWHOLECHAR(Editor, Byte, &CodePoint) ? PLATFORMCOLUMNS(CodePoint) : 1;
}

void KEYLINESTART(LineEditor *Editor, unsigned char *Text, int Cap) {
  LINEEDITSTART(Editor, Text, Cap, SCREENCOLUMN(), SCREENWIDTH());
}

static bool ISCONTROL(Key K, unsigned char Control) { return K.Kind == kKeyChar && K.Byte == Control; }

// K ends the line: true, and how.
static bool ENDSLINE(const LineEditor *Editor, const KeyLineRules *Rules, Key K, KeyLineEnd *End) {
  const bool Control = Rules->ControlKeys;
  if (K.Kind == kKeyEnter) {
    *End = kKeyLineEntered;
  } else if (K.Kind == kKeyEnd ||
             (Control && ISCONTROL(K, kCtrlD) && LINEEDITCOUNT(Editor) == 0 && !Rules->Continues)) {
    *End = kKeyLineInputEnded;
  } else if (Control && ISCONTROL(K, kCtrlC)) {
    *End = kKeyLineInterrupted;
  } else {
    return false;
  }
  return true;
}

KeyLineEnd KEYLINEREAD(LineEditor *Editor, const KeyLineRules *Rules) {
  char Echo[kLineEditEchoMax];
  for (;;) {
    const Key K = KEYBOARDGETKEY();
    SCREENREFRESH(Editor, K.Kind == kKeyRedraw);
    // Set only when ENDSLINE returns true, so it is not read otherwise.
    KeyLineEnd End;
    if (ENDSLINE(Editor, Rules, K, &End)) {
      DRAWLEN(Echo, LINEEDITFINISH(Editor, Echo));
      return End;
    }
    if (Rules->ControlKeys && ISCONTROL(K, kCtrlZ) && PLATFORMSTOP()) continue;
    if (K.Kind == kKeyChar && !(Rules->ControlKeys && K.Byte == kCtrlD)) {
      // TYPEDCOLUMNS runs as an argument, before the byte is held; afterwards the sequence would
      // no longer lack it.
      DRAWLEN(Echo, LINEEDITPUTCHAR(Editor, K.Byte, TYPEDCOLUMNS(Editor, K.Byte), Echo));
      // With a cap of 511 and PieceRoom 4, the 508th byte leaves 3 free and hands over the piece,
      // unless a sequence is still unfinished.
      if (!LINEEDITPENDING(Editor) && LINEEDITROOM(Editor) < Rules->PieceRoom) return kKeyLinePiece;
    }
    if (K.Kind == kKeyBackspace || (K.Kind == kKeyLeft && Rules->LeftErases))
      DRAWLEN(Echo, LINEEDITERASE(Editor, Echo));
  }
}
