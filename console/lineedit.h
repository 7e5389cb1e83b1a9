// The line editor: a line of keys, edited and echoed by the tool itself, as
// plain state fed one key at a time that says what to draw. Reading keys and
// drawing stay with the callers (conline.h, numin.h), so the rules run the
// same with or without a terminal and are tested by feeding keys.
//
// A character is one byte, or one whole UTF-8 sequence: Backspace removes it
// whole and the cap never splits it (a sequence that would not fit is
// dropped, all of its bytes). Control characters other than Tab are drawn in
// caret form (^C, ^[, ^J).
#ifndef CONSOLE_LINEEDIT_H
#define CONSOLE_LINEEDIT_H

struct LineEditor {
  unsigned char *Text;  // where the bytes are held
  int Count;            // bytes held
  int Cap;              // bytes that may be held
  int ExpectCont;       // continuation bytes still due for the last UTF-8 sequence
  int DropCont;         // continuation bytes of a dropped sequence still to drop
  int StartColumn;      // screen column of the first byte's echo
  int Width;            // screen width in columns
};

// Room enough for what one key can make the editor draw.
constexpr int ECHO_MAX = 64;

void LINESTART(LineEditor *Editor, unsigned char *Text, int Cap, int StartColumn, int Width);

// A character key: keeps it if it fits. Writes what to draw into Echo and
// returns its length.
int LINEPUTCHAR(LineEditor *Editor, unsigned char Byte, char Echo[ECHO_MAX]);

// Backspace or Left: removes the last character, if any, and erases it.
int LINEERASE(LineEditor *Editor, char Echo[ECHO_MAX]);

// The line is over: draws a UTF-8 sequence left unfinished.
int LINEFINISH(LineEditor *Editor, char Echo[ECHO_MAX]);

// The screen column the cursor stands at after the text held.
int LINECOLUMN(const LineEditor *Editor);

#endif
