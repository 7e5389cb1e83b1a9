// The line editor: a line of keys, edited and echoed by the tool itself, as
// plain state fed one key at a time that says what to draw. It reads no key,
// draws nothing and asks nothing of the terminal: its callers (conline.h,
// numin.h) read the keys, draw what it says, and tell it the columns the
// terminal gives a character. So the rules run the same with or without a
// terminal and are tested by feeding keys.
//
// A character is one byte, or one UTF-8 sequence, as the bytes held read from
// their start: a lead byte and the continuation bytes after it, up to as many
// as it opens for (fewer when it was cut short), are one character; every
// other byte is one. So a lead byte that no continuation byte follows is a
// character of one byte. Backspace removes a character whole and the cap
// never splits one. What is held is always a prefix of what was typed: a
// character that would not fit is dropped, all of its bytes, and so is every
// character after it until Backspace or Left makes room.
//
// Columns: a Tab to the next tab stop; another control character two, drawn
// in caret form (^C, ^[, ^J); a whole sequence of two bytes or more the
// columns given with the byte that made it whole (two for a wide character,
// none for a combining mark), kept with it; any other byte one. A wide one
// that would stand alone in a row's last column starts the next row, as
// terminals place it; so the screen shows what is held, the cursor after it.
#ifndef CONSOLE_LINEEDIT_H
#define CONSOLE_LINEEDIT_H

// The most bytes an editor may hold.
constexpr int kLineEditCapMax = 511;

struct LineEditor {
  unsigned char *Text;  // where the bytes are held
  int Count;            // bytes held
  int Cap;              // bytes that may be held
  int ExpectCont;       // continuation bytes still due for the last UTF-8 sequence
  bool Full;            // a character did not fit: the rest is dropped until an erase
  int StartColumn;      // screen column of the first byte's echo
  int Width;            // screen width in columns, at least 1
  // At the first byte of each whole UTF-8 sequence held: the columns it takes.
  unsigned char Columns[kLineEditCapMax];
};

// Room enough for what one key can make the editor draw, a whole line drawn
// afresh included (a prompt of up to 256 bytes and kLineEditCapMax bytes
// held).
constexpr int kLineEditEchoMax = 1400;

// Text has room for Cap bytes, Cap at most kLineEditCapMax.
void LINEEDITSTART(LineEditor *Editor, unsigned char *Text, int Cap, int StartColumn, int Width);

// Byte, held next, would make the last character a whole UTF-8 sequence of
// two bytes or more: true, and its code point. Its columns go with the byte
// to LINEEDITPUTCHAR.
bool LINEEDITWHOLECHAR(const LineEditor *Editor, unsigned char Byte, unsigned long *CodePoint);

// A character key: keeps it if it fits and nothing before it was dropped.
// Columns: those of the character it makes whole (LINEEDITWHOLECHAR), if it
// does; not read otherwise. Writes what to draw into Echo and returns its
// length.
int LINEEDITPUTCHAR(LineEditor *Editor, unsigned char Byte, int Columns, char Echo[kLineEditEchoMax]);

// Backspace or Left: removes the last character, if any, and erases it.
int LINEEDITERASE(LineEditor *Editor, char Echo[kLineEditEchoMax]);

// The line is over: draws a UTF-8 sequence left unfinished.
int LINEEDITFINISH(LineEditor *Editor, char Echo[kLineEditEchoMax]);

// The whole line drawn afresh with the terminal's Width: Prompt first (its
// PromptLen bytes take PromptColumns columns), then the text held, cursor
// after it. InPlace: the cursor still stands after the line as drawn, which
// the terminal has laid out again if its width changed; else it stands on a
// row of its own (a shell has written since, after a stop).
int LINEEDITREDRAW(LineEditor *Editor, const char *Prompt, int PromptLen, int PromptColumns, int Width, bool InPlace,
                   char Echo[kLineEditEchoMax]);

// The columns a Tab drawn at Column takes: to the next tab stop, one every
// 8 columns, as terminals set them. The screen moves its cursor by the same
// rule over standard output's text (screen.h).
constexpr int LINEEDITTABCOLUMNS(int Column) { return 8 - Column % 8; }

// The screen column the cursor stands at after the text held.
int LINEEDITCOLUMN(const LineEditor *Editor);

// The bytes held; a character was dropped since the last erase (the line
// is cut); the last UTF-8 sequence is still owed bytes; the bytes still
// free under the cap; the screen width the line is drawn for.
inline int LINEEDITCOUNT(const LineEditor *Editor) { return Editor->Count; }
inline bool LINEEDITFULL(const LineEditor *Editor) { return Editor->Full; }
inline bool LINEEDITPENDING(const LineEditor *Editor) { return Editor->ExpectCont > 0; }
inline int LINEEDITROOM(const LineEditor *Editor) { return Editor->Cap - Editor->Count; }
inline int LINEEDITWIDTH(const LineEditor *Editor) { return Editor->Width; }

#endif
