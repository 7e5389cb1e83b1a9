// The console layer's pure parts: the key decoder and the line editor, fed
// byte strings as a keyboard would send them, and given the columns a
// terminal under a UTF-8 locale gives each character.
#include <clocale>
#include <string>
#include <wchar.h>

#include <gtest/gtest.h>

#include "conline.h"
#include "dialoguetext.h"
#include "keydecode.h"
#include "lineedit.h"
#include "vtscreen.h"
#include "widthcases.h"

namespace {

// Keys as text: c<byte> a character, E Enter, B Backspace, L Left, X extended.
std::string DECODE(const std::string &Bytes, bool Terminal, bool ThenPause = true) {
  KeyDecoder D;
  KEYDECODESTART(&D, Terminal);
  std::string Out;
  auto Show = [&](const Key *Keys, int N) {
    for (int i = 0; i < N; i++) {
      switch (Keys[i].Kind) {
        case kKeyChar:
          Out += 'c';
          Out += static_cast<char>(Keys[i].Byte);
          break;
        case kKeyEnter: Out += 'E'; break;
        case kKeyBackspace: Out += 'B'; break;
        case kKeyLeft: Out += 'L'; break;
        case kKeyExtended: Out += 'X'; break;
        case kKeyEnd: Out += '$'; break;
        case kKeyRedraw: Out += 'R'; break;
      }
    }
  };
  for (unsigned char Byte : Bytes) {
    Key Keys[2];
    Show(Keys, KEYDECODEBYTE(&D, Byte, Keys));
  }
  if (ThenPause) {
    Key Keys[1];
    Show(Keys, KEYDECODEPAUSE(&D, Keys));
  }
  return Out;
}

TEST(KeyDecoder, DecodesEveryKindOfKey) {
  struct Case {
    std::string Bytes;
    bool Terminal;
    std::string Keys;
    const char *Why;
  } Cases[] = {
      {"ab", true, "cacb", "plain characters"},
      {"\r", true, "E", "Enter is CR"},
      {"\n", true, "c\n", "at a terminal Ctrl-J is a character"},
      {"\n", false, "E", "with no terminal LF ends the line"},
      {"\r\n", false, "E", "and CR LF is one line end"},
      {"\r\r\n\n", false, "EEE", "only the LF right after a CR is absorbed"},
      {"\x08\x7f", true, "BB", "both backspaces"},
      {"\x1b[D\x1bOD", true, "LL", "both Left arrows"},
      {"\x1b[C\x1b[1;5D\x1bOA", true, "XXX", "other sequences are one key each, Ctrl-Left too"},
      {"\x1b[200~x", true, "Xcx", "a long sequence is read to its final byte, nothing leaks"},
      {"\x1b", true, "c\x1b", "a lone Escape, once the pause comes"},
      {"\x1bx", true, "c\x1b" "cx", "Escape then a key: the key is not swallowed"},
      {"\x1b\x1b[D", true, "c\x1b" "L", "Escape then an arrow"},
      {"\x1b[1\r", false, "XE", "a broken sequence gives back its line end"},
      {"\x1bO\x7f", true, "XB", "and any byte that cannot stand in it"},
      {"\x03\x04\t\x1a\xc3\xa9", true, "c\x03" "c\x04" "c\t" "c\x1a" "c\xc3" "c\xa9", "control and 8-bit bytes"},
  };
  for (const Case &K : Cases) EXPECT_EQ(DECODE(K.Bytes, K.Terminal), K.Keys) << K.Why;
}

TEST(KeyDecoder, PauseEndsAnUnfinishedSequence) {
  EXPECT_EQ(DECODE("\x1b[", true), "X");
  EXPECT_EQ(DECODE("\x1bO", true), "X");
  EXPECT_EQ(DECODE("\x1b", true, false), "");
}

// The columns of a character at a terminal under a UTF-8 locale, as the
// system tells them (and as VTSCREEN lays them out).
int WCWIDTHCOLUMNS(unsigned long CodePoint) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const int Columns = wcwidth(static_cast<wchar_t>(CodePoint));
  return Columns < 0 ? 1 : Columns;
}

// Feeds decoded keys to a line editor as the console line reader does, with
// each character's columns; the result is what is held and what was drawn.
struct Edited {
  std::string Held, Drawn;
};

Edited EDIT(const std::string &Bytes, int StartColumn = 0, int Width = 80) {
  unsigned char Text[kConlineSize];
  LineEditor E;
  LINEEDITSTART(&E, Text, kConlineMaxLen - 1, StartColumn, Width);
  KeyDecoder D;
  KEYDECODESTART(&D, true);
  Edited Out;
  char Echo[kLineEditEchoMax];
  auto Apply = [&](const Key *Keys, int N) {
    for (int i = 0; i < N; i++) {
      int Len = 0;
      unsigned long CodePoint;
      const unsigned char Byte = Keys[i].Byte;
      const int Columns = LINEEDITWHOLECHAR(&E, Byte, &CodePoint) ? WCWIDTHCOLUMNS(CodePoint) : 1;
      if (Keys[i].Kind == kKeyChar) Len = LINEEDITPUTCHAR(&E, Byte, Columns, Echo);
      if (Keys[i].Kind == kKeyBackspace || Keys[i].Kind == kKeyLeft) Len = LINEEDITERASE(&E, Echo);
      Out.Drawn.append(Echo, static_cast<size_t>(Len));
    }
  };
  for (unsigned char Byte : Bytes) {
    Key Keys[2];
    Apply(Keys, KEYDECODEBYTE(&D, Byte, Keys));
  }
  Key Keys[1];
  Apply(Keys, KEYDECODEPAUSE(&D, Keys));
  const int Len = LINEEDITFINISH(&E, Echo);
  Out.Drawn.append(Echo, static_cast<size_t>(Len));
  Out.Held.assign(reinterpret_cast<char *>(Text), static_cast<size_t>(LINEEDITCOUNT(&E)));
  return Out;
}

TEST(LineEditor, EditsAndDrawsAsAConsoleDoes) {
  struct Case {
    std::string Keys, Held, Drawn;
    const char *Why;
  } Cases[] = {
      {"ab\x7f" "c", "ac", "ab\b \bc", "Backspace erases the last character"},
      {"ab\x1b[D", "a", "ab\b \b", "so does Left"},
      {"\x7f\x1b[D" "a", "a", "a", "both do nothing on an empty line"},
      {"a\x1b[A\x1b[C" "b", "ab", "ab", "other extended keys are ignored"},
      {"\t\x03\x1a\n", "\t\x03\x1a\n", "\t^C^Z^J", "control characters are kept, drawn in caret form"},
      {"\x1b", "\x1b", "^[", "a lone Escape is kept, drawn so no terminal takes it as a sequence"},
      {"a\x03\x7f", "a", "a^C\b\b  \b\b", "a caret form is erased as two columns"},
      {"ab\t\x7f", "ab", "ab\t\b\b\b\b\b\b      \b\b\b\b\b\b", "a Tab is erased back to where it began"},
      {"\xc3\xa9\xe2\x82\xac\x7f", "\xc3\xa9", "\xc3\xa9\xe2\x82\xac\b \b", "a UTF-8 character is one for echo and Backspace"},
      {"\xe2\x82\x7f" "a", "a", "a", "a sequence cut short by Backspace was never drawn"},
      {"\xe2\x82" "a", "\xe2\x82" "a", "\xe2\x82" "a", "one cut short by another key is kept as it came"},
      {"\xe6\x97\xa5\x7f" "a", "a", "\xe6\x97\xa5\b\b  \b\b" "a", "a wide character is erased as two columns"},
      {"e\xcc\x81\x7f", "e", "e\xcc\x81\b \be", "a combining mark is erased from its letter, drawn again without it"},
      {"\xcc\x81\x7f", "", "\xcc\x81", "a mark with no letter under it stands on the prompt: left as drawn"},
  };
  for (const Case &K : Cases) {
    const Edited E = EDIT(K.Keys);
    EXPECT_EQ(E.Held, K.Held) << K.Why;
    EXPECT_EQ(E.Drawn, K.Drawn) << K.Why;
  }
}

TEST(LineEditor, KeepsAt126BytesAndNeverSplitsACharacter) {
  // With 125 bytes held a two-byte character does not fit: it is dropped
  // whole, continuation byte too, and so is all after it, though a one-byte
  // key would fit: what is kept never holds text that was not typed so.
  const std::string Full(125, 'x');
  EXPECT_EQ(EDIT(Full + "\xc3\xa9z").Held, Full);
  EXPECT_EQ(EDIT(Full + "\xc3\xa9zyq").Held, Full);
  EXPECT_EQ(EDIT(Full + "\xc3\xa9z\x7fyq").Held, Full.substr(1) + "yq") << "an erase makes room again";
  // Once 126 are held keys are dropped silently, and editing keys still work.
  EXPECT_EQ(EDIT(std::string(300, 'a') + "\x7f\x7f" "bcd").Held, std::string(124, 'a') + "bc");
  EXPECT_EQ(EDIT(std::string(130, 'a'), 0, 200).Drawn, std::string(126, 'a'));
}

TEST(LineEditor, ALeadByteThatNoContinuationFollowsIsOneByteAndFitsAsOne) {
  // Whether a lead byte opens a character that must fit whole is known only
  // from the bytes after it; with none, it is a character of one byte.
  const std::string Held(124, 'x');
  EXPECT_EQ(EDIT(Held + "\xe1 ").Held, Held + "\xe1 ");
  EXPECT_EQ(EDIT(Held + "\xe1 ", 0, 200).Drawn, Held + "\xe1 ");
  EXPECT_EQ(EDIT(Held + "x\xe1").Held, Held + "x\xe1");
  // Its continuation bytes come, and the whole does not fit: none of it is
  // kept, and it was never drawn.
  EXPECT_EQ(EDIT(Held + "\xe1\x80\x80 ").Held, Held);
  EXPECT_EQ(EDIT(Held + "\xe1\x80\x80 ", 0, 200).Drawn, Held);
  EXPECT_EQ(EDIT(Held + "\xe1\x80\x80\x7f" "yz").Held, std::string(123, 'x') + "yz") << "an erase makes room again";
}

TEST(LineEditor, ErasesAcrossAWrappedRow) {
  // Width 10, starting at column 7: the third character fills row 0, and the
  // cursor steps to row 1 at once (a space wraps it, as text would, and CR
  // goes back over it), so erasing it goes back up a row.
  EXPECT_EQ(EDIT("abc\x7f", 7, 10).Drawn, "abc \r\r\x1b[1A\x1b[9C\x1b[J");
  EXPECT_EQ(EDIT("abcd\x7f", 7, 10).Drawn, "abc \rd\b \b");
  EXPECT_EQ(EDIT("abcd\x7f\x7f", 7, 10).Drawn, "abc \rd\b \b\r\x1b[1A\x1b[9C\x1b[J");
  EXPECT_EQ(EDIT("ab\x7f", 7, 10).Drawn, "ab\b \b");
  // A wide character in the last two columns fills the row; one that would
  // stand alone in the last column is placed on the next row by the
  // terminal, and erasing it goes back to the column before it.
  EXPECT_EQ(EDIT("\xe6\x97\xa5\x7f", 8, 10).Drawn, "\xe6\x97\xa5 \r\r\x1b[1A\x1b[8C\x1b[J");
  EXPECT_EQ(EDIT("\xe6\x97\xa5\x7f", 9, 10).Drawn, "\xe6\x97\xa5\r\x1b[1A\x1b[9C\x1b[J");
  // A sequence cut short by the lead byte of the next character, in the
  // row's last two columns: the row is full only once the next is drawn.
  EXPECT_EQ(EDIT("\xe2\x82\xc3\xa9x", 8, 10).Drawn, "\xe2\x82\xc3\xa9 \rx");
}

TEST(LineEditor, TheScreenShowsWhatIsHeldWhateverTheCharactersWidth) {
  // As at a terminal (tests/session_test.cpp), after the description's
  // prompt of 19 columns.
  const std::string &Prompt = kDescriptionPrompt;
  for (const WidthCase &K : WIDTHCASES()) {
    const Edited E = EDIT(K.Keys, 19, 80);
    EXPECT_EQ(E.Held, K.Held) << K.Why;
    // The cursor stands right after the text.
    EXPECT_EQ(VTSCREEN(Prompt + E.Drawn + "#"), Prompt + K.Shown + "#") << K.Why;
  }
}

}  // namespace
