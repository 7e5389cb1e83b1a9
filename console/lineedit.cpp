#include "lineedit.h"

#include <cstdio>

#include "caret.h"
#include "platform/utf8.h"

// Length of the character that starts at Text[At]: a lead byte and the
// continuation bytes that follow it (all it is owed, or fewer if the
// sequence was cut short), or else one byte.
static int CHARLEN(const LineEditor *Editor, int At) {
  const int Want = UTF8SEQLEN(Editor->Text[At]);
  int Len = 1;
  while (Len < Want && At + Len < Editor->Count && UTF8ISCONT(Editor->Text[At + Len])) Len++;
  return Len;
}

// Where the last character starts.
static int LASTCHAR(const LineEditor *Editor) {
  int At = 0, Last = 0;
  while (At < Editor->Count) {
    Last = At;
    At += CHARLEN(Editor, At);
  }
  return Last;
}

// The columns the character at Text[At] takes: a Tab to the next tab stop,
// another control character two (its caret form), a whole UTF-8 sequence
// what its caller said the terminal gives it, anything else one.
static int CHARCOLUMNS(const LineEditor *Editor, int At, int Column) {
  const unsigned char Byte = Editor->Text[At];
  if (Byte == '\t') return LINEEDITTABCOLUMNS(Column);
  if (Byte < 0x20) return 2;
  const int Len = CHARLEN(Editor, At);
  if (Len > 1 && Len == UTF8SEQLEN(Byte)) return Editor->Columns[At];
  return 1;
}

// The column after a character of Cols columns drawn at Column: a wide one
// that would stand alone in a row's last column starts the next row.
static int STEP(const LineEditor *Editor, int Column, int Cols) {
  const int W = Editor->Width;
  if (Cols == 2 && W >= 2 && Column % W == W - 1) Column++;
  return Column + Cols;
}

// The screen column after the first Count bytes.
static int COLUMNAT(const LineEditor *Editor, int Count) {
  int Column = Editor->StartColumn;
  for (int At = 0; At < Count; At += CHARLEN(Editor, At)) Column = STEP(Editor, Column, CHARCOLUMNS(Editor, At, Column));
  return Column;
}

static int DRAWCHARS(const LineEditor *Editor, int From, int To, char *Echo) {
  int Len = 0;
  for (int At = From; At < To; At++) {
    const unsigned char Byte = Editor->Text[At];
    if (Byte < 0x20 && Byte != '\t') {
      Len += CARETFORM(Byte, Echo + Len);
    } else {
      Echo[Len++] = static_cast<char>(Byte);
    }
  }
  return Len;
}

// A character drawn into the last column leaves the cursor there, waiting
// to wrap; stepping to the next row at once makes the position certain. A
// space wraps it as the text would (CR LF would end the row instead, and a
// terminal that lays its lines out again at a new width would keep that
// end), and CR goes back over the space.
static int STEPROW(const LineEditor *Editor, int Column, char *Echo, int Len) {
  if (Column > 0 && Column % Editor->Width == 0) {
    Echo[Len++] = ' ';
    Echo[Len++] = '\r';
  }
  return Len;
}

static int AFTERDRAW(const LineEditor *Editor, char *Echo, int Len) {
  if (Len == 0) return 0;
  return STEPROW(Editor, COLUMNAT(Editor, Editor->Count), Echo, Len);
}

// The caller gives a width already told, or the platform's fallback for one
// that cannot be; at least one column, so that a row is never empty.
static int DRAWNWIDTH(int Width) { return Width > 0 ? Width : 1; }

void LINEEDITSTART(LineEditor *Editor, unsigned char *Text, int Cap, int StartColumn, int Width) {
  *Editor = LineEditor{};
  Editor->Text = Text;
  Editor->Cap = Cap < kLineEditCapMax ? Cap : kLineEditCapMax;
  Editor->StartColumn = StartColumn;
  Editor->Width = DRAWNWIDTH(Width);
}

bool LINEEDITWHOLECHAR(const LineEditor *Editor, unsigned char Byte, unsigned long *CodePoint) {
  if (!UTF8ISCONT(Byte) || Editor->Count == 0) return false;
  // The last character runs to the end of what is held; Byte goes on with it
  // if it is owed more bytes, whether they are still due or it was cut short
  // (an erase after it has brought its end back).
  const int Last = LASTCHAR(Editor);
  const int Len = Editor->Count - Last + 1;
  if (Len != UTF8SEQLEN(Editor->Text[Last])) return false;
  unsigned char Whole[4];
  for (int i = 0; i < Len - 1; i++) Whole[i] = Editor->Text[Last + i];
  Whole[Len - 1] = Byte;
  *CodePoint = UTF8DECODE(Whole, Len);
  return true;
}

// Holds Byte, and the columns given with it as the last character's: they
// are read only once that is a whole sequence, which only the byte that
// makes it whole does, and that byte comes with its columns.
static void HELD(LineEditor *Editor, unsigned char Byte, int Columns) {
  Editor->Text[Editor->Count++] = Byte;
  Editor->Columns[LASTCHAR(Editor)] = static_cast<unsigned char>(Columns);
}

int LINEEDITPUTCHAR(LineEditor *Editor, unsigned char Byte, int Columns, char Echo[kLineEditEchoMax]) {
  int Len = 0;
  // What is kept is always a prefix of what was typed: past a character
  // that did not fit, nothing more is taken until an erase makes room.
  if (Editor->Full) return 0;
  if (UTF8ISCONT(Byte) && Editor->ExpectCont > 0) {
    // The sequence goes on past the cap: it is a character that does not
    // fit, and goes whole, its lead byte too (never drawn yet).
    if (Editor->Count == Editor->Cap) {
      Editor->Count = LASTCHAR(Editor);
      Editor->ExpectCont = 0;
      Editor->Full = true;
      return 0;
    }
    HELD(Editor, Byte, Columns);
    // A sequence is drawn once whole, so an erase never meets half a glyph.
    if (--Editor->ExpectCont == 0) Len = DRAWCHARS(Editor, LASTCHAR(Editor), Editor->Count, Echo);
    return AFTERDRAW(Editor, Echo, Len);
  }
  Len += LINEEDITFINISH(Editor, Echo);
  // A lead byte is held if it fits alone: the bytes after it tell whether
  // it opens a whole character that must fit, or stands for itself (a lead
  // byte whose continuation bytes do not follow is one character).
  const int Need = UTF8SEQLEN(Byte);
  if (Editor->Count == Editor->Cap) {
    Editor->Full = true;
    return Len;
  }
  HELD(Editor, Byte, Columns);
  if (Need > 1) {
    Editor->ExpectCont = Need - 1;
    // Nothing of it is drawn yet: what was (a sequence it cut short) has
    // stepped its own row.
    return Len;
  }
  Len += DRAWCHARS(Editor, Editor->Count - 1, Editor->Count, Echo + Len);
  return AFTERDRAW(Editor, Echo, Len);
}

int LINEEDITFINISH(LineEditor *Editor, char Echo[kLineEditEchoMax]) {
  if (Editor->ExpectCont == 0) return 0;
  Editor->ExpectCont = 0;
  return AFTERDRAW(Editor, Echo, DRAWCHARS(Editor, LASTCHAR(Editor), Editor->Count, Echo));
}

// Moves the cursor back from column From to column To of the same line and
// clears what stands after it. Within one screen row that is the classic
// backspace, space, backspace; across a wrapped row it is cursor movement.
// Column c of the line stands at row c / Width, column c % Width (AFTERDRAW
// keeps it so at the right edge).
static int ERASEBACK(const LineEditor *Editor, int From, int To, char *Echo) {
  const int W = Editor->Width;
  const int Cols = From - To;
  const int FromRow = From / W;
  if (To / W == FromRow) {
    int Len = 0;
    for (int i = 0; i < Cols; i++) Echo[Len++] = '\b';
    for (int i = 0; i < Cols; i++) Echo[Len++] = ' ';
    for (int i = 0; i < Cols; i++) Echo[Len++] = '\b';
    return Len;
  }
  int Len = 0;
  Echo[Len++] = '\r';
  const int Up = FromRow - To / W;
  if (Up > 0) Len += std::snprintf(Echo + Len, 16, "\x1b[%dA", Up);
  if (To % W > 0) Len += std::snprintf(Echo + Len, 16, "\x1b[%dC", To % W);
  Len += std::snprintf(Echo + Len, 8, "\x1b[J");
  return Len;
}

int LINEEDITCOLUMN(const LineEditor *Editor) { return COLUMNAT(Editor, Editor->Count); }

int LINEEDITERASE(LineEditor *Editor, char Echo[kLineEditEchoMax]) {
  Editor->Full = false;
  if (Editor->Count == 0) return 0;
  const bool Drawn = Editor->ExpectCont == 0;
  Editor->ExpectCont = 0;
  const int From = COLUMNAT(Editor, Editor->Count);
  const int Last = LASTCHAR(Editor);
  const bool Mark = Drawn && CHARCOLUMNS(Editor, Last, 0) == 0;
  Editor->Count = Last;
  if (!Drawn) return 0;
  if (!Mark) return ERASEBACK(Editor, From, COLUMNAT(Editor, Editor->Count), Echo);
  // A combining mark takes no column of its own: the character it stood on
  // is erased and drawn again without it (and with the marks before it).
  int Base = -1;
  for (int At = 0; At < Editor->Count; At += CHARLEN(Editor, At))
    if (CHARCOLUMNS(Editor, At, 0) > 0) Base = At;
  // Marks with no character under them stand on the prompt: left as drawn.
  if (Base < 0) return 0;
  const int Len = ERASEBACK(Editor, From, COLUMNAT(Editor, Base), Echo);
  return AFTERDRAW(Editor, Echo, Len + DRAWCHARS(Editor, Base, Editor->Count, Echo + Len));
}

int LINEEDITREDRAW(LineEditor *Editor, const char *Prompt, int PromptLen, int PromptColumns, int Width, bool InPlace,
                   char Echo[kLineEditEchoMax]) {
  int Len = 0;
  Echo[Len++] = '\r';
  Editor->Width = DRAWNWIDTH(Width);
  if (InPlace) {
    // The terminal has laid the line out again in its new width, as
    // terminals that rewrap do: the cursor stands where the new width puts it.
    const int Up = COLUMNAT(Editor, Editor->Count) / Editor->Width;
    if (Up > 0) Len += std::snprintf(Echo + Len, 16, "\x1b[%dA", Up);
  }
  Len += std::snprintf(Echo + Len, 8, "\x1b[J");
  for (int i = 0; i < PromptLen && Len < kLineEditEchoMax - 1; i++) Echo[Len++] = Prompt[i];
  Editor->StartColumn = PromptColumns;
  const bool Finished = Editor->ExpectCont == 0;
  // A sequence still owed bytes is drawn once it is whole.
  const int To = Finished ? Editor->Count : LASTCHAR(Editor);
  Len += DRAWCHARS(Editor, 0, To, Echo + Len);
  return STEPROW(Editor, COLUMNAT(Editor, To), Echo, Len);
}

