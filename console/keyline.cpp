#include "keyline.h"

#include <cstddef>

#include "keyboard.h"
#include "platform/platform.h"
#include "screen.h"

static void DRAWLEN(const char *Echo, int Len) { DRAWECHO(Echo, static_cast<size_t>(Len)); }

// The columns the terminal gives the character that Byte, typed next, makes
// whole in Editor's line (LINEWHOLECHAR): for LINEPUTCHAR.
static int TYPEDCOLUMNS(const LineEditor *Editor, unsigned char Byte) {
  unsigned long CodePoint;
  return LINEWHOLECHAR(Editor, Byte, &CodePoint) ? PLATFORMCOLUMNS(CodePoint) : 1;
}

void KEYLINESTART(LineEditor *Editor, unsigned char *Text, int Cap) {
  LINESTART(Editor, Text, Cap, TERMINALCOLUMN(), TERMINALWIDTH());
}

static bool ISCONTROL(Key K, unsigned char Control) { return K.Kind == KEY_CHAR && K.Byte == Control; }

// K ends the line: true, and how.
static bool ENDSLINE(const LineEditor *Editor, const KeyLineRules *Rules, Key K, KeyLineEnd *End) {
  const bool Control = Rules->ControlKeys;
  if (K.Kind == KEY_ENTER) {
    *End = kKeyLineEntered;
  } else if (K.Kind == KEY_END || (Control && ISCONTROL(K, 0x04) && LINECOUNT(Editor) == 0 && !Rules->Continues)) {
    *End = kKeyLineInputEnded;
  } else if (Control && ISCONTROL(K, 0x03)) {
    *End = kKeyLineInterrupted;
  } else {
    return false;
  }
  return true;
}

KeyLineEnd KEYLINEREAD(LineEditor *Editor, const KeyLineRules *Rules) {
  char Echo[ECHO_MAX];
  for (;;) {
    const Key K = GETKEY();
    SCREENREFRESH(Editor, K.Kind == KEY_REDRAW);
    KeyLineEnd End;
    if (ENDSLINE(Editor, Rules, K, &End)) {
      DRAWLEN(Echo, LINEFINISH(Editor, Echo));
      return End;
    }
    if (Rules->ControlKeys && ISCONTROL(K, 0x1a) && PLATFORMSTOP()) continue;
    if (K.Kind == KEY_CHAR && !(Rules->ControlKeys && K.Byte == 0x04)) {
      DRAWLEN(Echo, LINEPUTCHAR(Editor, K.Byte, TYPEDCOLUMNS(Editor, K.Byte), Echo));
      if (!LINEPENDING(Editor) && LINEROOM(Editor) < Rules->PieceRoom) return kKeyLinePiece;
    }
    if (K.Kind == KEY_BACKSPACE || (K.Kind == KEY_LEFT && Rules->LeftErases)) DRAWLEN(Echo, LINEERASE(Editor, Echo));
  }
}
