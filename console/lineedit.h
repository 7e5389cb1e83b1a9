// The line editor: a line of keys, edited and echoed by the tool itself, as
// plain state fed one key at a time that says what to draw. Reading keys and
// drawing stay with the callers (conline.h, numin.h), so the rules run the
// same with or without a terminal and are tested by feeding keys.
//
// A character is one byte, or one whole UTF-8 sequence: Backspace removes it
// whole and the cap never splits it. A lead byte that no continuation byte
// follows is a character of one byte. What is held is always a prefix of what
// was typed: a character that would not fit is dropped, all of its bytes,
// and so is every character after it until Backspace or Left makes room.
// Control characters other than Tab are drawn in caret form (^C, ^[, ^J). A
// character takes the columns the terminal gives it (PLATFORMCOLUMNS: two
// for a wide one, none for a combining mark), and a wide one that would
// stand alone in a row's last column starts the next row, as terminals
// place it; so the screen shows what is held, the cursor after it.
#ifndef CONSOLE_LINEEDIT_H
#define CONSOLE_LINEEDIT_H

struct LineEditor {
  unsigned char *Text;  // where the bytes are held
  int Count;            // bytes held
  int Cap;              // bytes that may be held
  int ExpectCont;       // continuation bytes still due for the last UTF-8 sequence
  bool Full;            // a character did not fit: the rest is dropped until an erase
  int StartColumn;      // screen column of the first byte's echo
  int Width;            // screen width in columns
};

// Room enough for what one key can make the editor draw, a whole line drawn
// afresh included (a prompt of up to 256 bytes and 511 bytes held).
constexpr int ECHO_MAX = 1400;

void LINESTART(LineEditor *Editor, unsigned char *Text, int Cap, int StartColumn, int Width);

// A character key: keeps it if it fits and nothing before it was dropped. Writes what to draw into Echo and
// returns its length.
int LINEPUTCHAR(LineEditor *Editor, unsigned char Byte, char Echo[ECHO_MAX]);

// Backspace or Left: removes the last character, if any, and erases it.
int LINEERASE(LineEditor *Editor, char Echo[ECHO_MAX]);

// The line is over: draws a UTF-8 sequence left unfinished.
int LINEFINISH(LineEditor *Editor, char Echo[ECHO_MAX]);

// The whole line drawn afresh with the terminal's Width: Prompt first (its
// PromptLen bytes take PromptColumns columns), then the text held, cursor
// after it. InPlace: the cursor still stands after the line as drawn, which
// the terminal has laid out again if its width changed; else it stands on a
// row of its own (a shell has written since, after a stop).
int LINEREDRAW(LineEditor *Editor, const char *Prompt, int PromptLen, int PromptColumns, int Width, bool InPlace,
               char Echo[ECHO_MAX]);

// The screen column the cursor stands at after the text held.
int LINECOLUMN(const LineEditor *Editor);

#endif
