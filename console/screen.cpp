#include "screen.h"

#include "keyboard.h"
#include "platform/platform.h"
#include "platform/utf8.h"

static bool gStdOutOnKeyboard;
static int gColumn;
// What standard output showed on the cursor's row (the prompt), kept to
// draw it again; a longer prompt keeps its start.
static char gShown[256];
static int gShownLen, gShownColumns;

void SCREENSTART(bool StdOutShown) {
  gStdOutOnKeyboard = StdOutShown;
  gColumn = gShownLen = gShownColumns = 0;
}

void SCREENDRAW(const char *Bytes, size_t Len) {
  if (KEYBOARDISTERMINAL()) PLATFORMDRAW(Bytes, Len);
}

int SCREENCOLUMN() { return gColumn; }
void SCREENSETCOLUMN(int NewColumn) {
  gColumn = NewColumn;
  // At the start of a row nothing of standard output's stands on it.
  if (gColumn == 0) gShownLen = gShownColumns = 0;
}

void SCREENTRACK(const char *Bytes, size_t Len) {
  if (!gStdOutOnKeyboard) return;
  for (size_t i = 0; i < Len; i++) {
    const unsigned char Byte = static_cast<unsigned char>(Bytes[i]);
    const int Before = gColumn;
    if (Byte == '\n' || Byte == '\r') {
      gColumn = 0;
      gShownLen = gShownColumns = 0;
      continue;
    }
    if (Byte == '\t') {
      gColumn += LINEEDITTABCOLUMNS(gColumn);
    } else if (Byte == '\b') {
      gColumn -= gColumn > 0;
    } else if (Byte >= 0x20 && !UTF8ISCONT(Byte)) {
      gColumn++;
    }
    if (gShownLen < static_cast<int>(sizeof gShown)) {
      gShown[gShownLen++] = static_cast<char>(Byte);
      gShownColumns += gColumn - Before;
    }
  }
}

int SCREENWIDTH() { return PLATFORMWIDTH(); }

void SCREENREFRESH(LineEditor *Editor, bool Lost) {
  if (!KEYBOARDISTERMINAL()) return;
  const int Width = SCREENWIDTH();
  if (!Lost && Width == LINEEDITWIDTH(Editor)) return;
  char Echo[kLineEditEchoMax];
  SCREENDRAW(Echo, static_cast<size_t>(LINEEDITREDRAW(Editor, gShown, gShownLen, gShownColumns, Width, !Lost, Echo)));
}
