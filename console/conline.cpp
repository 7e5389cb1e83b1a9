#include "conline.h"

#include "keyboard.h"
#include "numin.h"
#include "screen.h"

bool READCONLINE(unsigned char Line[CONLINE_SIZE]) {
  // The line of the last number stays with standard input: none of it is a key.
  ENDNUMBERINPUT();
  Line[0] = CONLINE_MAXLEN;
  LineEditor Editor;
  LINESTART(&Editor, Line + 2, Line[0] - 1, TERMINALCOLUMN(), TERMINALWIDTH());
  char Echo[ECHO_MAX];
  for (;;) {
    const Key K = GETKEY();
    SCREENREFRESH(&Editor, K.Kind == KEY_REDRAW);
    int Len = 0;
    if (K.Kind == KEY_ENTER || K.Kind == KEY_END) {
      DRAWECHO(Echo, LINEFINISH(&Editor, Echo));
      break;
    }
    if (K.Kind == KEY_CHAR) Len = LINEPUTCHAR(&Editor, K.Byte, KEYCOLUMNS(&Editor, K.Byte), Echo);
    if (K.Kind == KEY_BACKSPACE || K.Kind == KEY_LEFT) Len = LINEERASE(&Editor, Echo);
    DRAWECHO(Echo, Len);
  }
  TERMINALSETCOLUMN(LINECOLUMN(&Editor));
  Line[1] = static_cast<unsigned char>(Editor.Count);
  Line[2 + Editor.Count] = 0;
  return !Editor.Full;
}
