#include "screen.h"

#include "keyboard.h"
#include "platform/platform.h"
#include "platform/utf8.h"

static bool StdOutOnKeyboard;
static int Column;
// What standard output showed on the cursor's row (the prompt), kept to
// draw it again; a longer prompt keeps its start.
static char Shown[256];
static int ShownLen, ShownColumns;

void SCREENSTART(bool StdOutShown) {
  StdOutOnKeyboard = StdOutShown;
  Column = ShownLen = ShownColumns = 0;
}

void SCREENDRAW(const char *Bytes, size_t Len) {
  if (KEYBOARDISTERMINAL()) PLATFORMDRAW(Bytes, Len);
}

int SCREENCOLUMN() { return Column; }
void SCREENSETCOLUMN(int NewColumn) {
  Column = NewColumn;
  // At the start of a row nothing of standard output's stands on it.
  if (Column == 0) ShownLen = ShownColumns = 0;
}

void SCREENTRACK(const char *Bytes, size_t Len) {
  if (!StdOutOnKeyboard) return;
  for (size_t i = 0; i < Len; i++) {
    const unsigned char Byte = static_cast<unsigned char>(Bytes[i]);
    const int Before = Column;
    if (Byte == '\n' || Byte == '\r') {
      Column = 0;
      ShownLen = ShownColumns = 0;
      continue;
    }
    if (Byte == '\t') {
      Column += LINEEDITTABCOLUMNS(Column);
    } else if (Byte == '\b') {
      Column -= Column > 0;
    } else if (Byte >= 0x20 && !UTF8ISCONT(Byte)) {
      Column++;
    }
    if (ShownLen < static_cast<int>(sizeof Shown)) {
      Shown[ShownLen++] = static_cast<char>(Byte);
      ShownColumns += Column - Before;
    }
  }
}

int SCREENWIDTH() { return PLATFORMWIDTH(); }

void SCREENREFRESH(LineEditor *Editor, bool Lost) {
  if (!KEYBOARDISTERMINAL()) return;
  const int Width = SCREENWIDTH();
  if (!Lost && Width == LINEEDITWIDTH(Editor)) return;
  char Echo[kLineEditEchoMax];
  SCREENDRAW(Echo, static_cast<size_t>(LINEEDITREDRAW(Editor, Shown, ShownLen, ShownColumns, Width, !Lost, Echo)));
}
