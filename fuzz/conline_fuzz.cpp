// The console line reader's rules over any byte string: the key decoder and
// the line editor, fed as the line reader feeds them, line after line, with
// the columns a terminal gives each character (two for a wide one, none for
// a combining mark). The first byte chooses terminal or not, the screen
// width and the column the line starts in; the rest are the keys.
//
// After every key no more than 126 bytes are held and what is to be drawn
// fits its buffer. At every line's end the bytes held are those of a
// reference model: the keys read from the bytes by the decoding table,
// Backspace and Left taking the last whole character (one byte, or a UTF-8
// sequence, cut short or not), a character that would pass 126 bytes dropped
// with all its bytes and every character after it until Backspace or Left,
// so that what is held is a prefix of what was typed (a lead byte that no
// continuation byte follows being a character of one byte); and the line
// tells that it was cut exactly then. And when the characters typed were valid UTF-8, so is
// the line: none is ever split.
#include <string>
#include <vector>

#include "conline.h"
#include "fuzzcheck.h"
#include "keydecode.h"
#include "lineedit.h"

namespace {

constexpr int kHeldMax = kConlineMaxLen - 1;
constexpr unsigned char kEsc = 0x1B;

// The keys of a byte string, by the decoding table of keydecode.h read as a
// scan over the whole string.
std::vector<Key> MODELKEYS(const std::string &Bytes, bool Terminal) {
  std::vector<Key> Keys;
  auto Push = [&Keys](KeyKind Kind, unsigned char Byte = 0) { Keys.push_back(Key{Kind, Byte}); };
  auto In = [](unsigned char B, int Lo, int Hi) { return B >= Lo && B <= Hi; };
  const size_t N = Bytes.size();
  size_t i = 0;
  while (i < N) {
    const unsigned char B = Bytes[i];
    if (B == kEsc && i + 1 < N && Bytes[i + 1] == '[') {
      size_t j = i + 2;
      while (j < N && In(Bytes[j], 0x20, 0x3F)) j++;
      if (j < N && In(Bytes[j], 0x40, 0x7E)) {
        Push(Bytes[j] == 'D' && j == i + 2 ? kKeyLeft : kKeyExtended);
        i = j + 1;
      } else {
        Push(kKeyExtended);  // broken off, or cut by the end: the byte is read afresh
        i = j;
      }
    } else if (B == kEsc && i + 1 < N && Bytes[i + 1] == 'O') {
      if (i + 2 < N && In(Bytes[i + 2], 0x20, 0x7E)) {
        Push(Bytes[i + 2] == 'D' ? kKeyLeft : kKeyExtended);
        i += 3;
      } else {
        Push(kKeyExtended);
        i += 2;
      }
    } else if (B == '\r') {
      Push(kKeyEnter);
      i += !Terminal && i + 1 < N && Bytes[i + 1] == '\n' ? 2 : 1;
    } else if (B == '\n' && !Terminal) {
      Push(kKeyEnter);
      i++;
    } else if (B == 0x08 || B == 0x7F) {
      Push(kKeyBackspace);
      i++;
    } else {
      Push(kKeyChar, B);  // ESC alone, or before any other byte, too
      i++;
    }
  }
  Push(kKeyEnd);
  return Keys;
}

int SEQUENCELENGTH(unsigned char Lead) {
  if (Lead >= 0xC2 && Lead <= 0xDF) return 2;
  if (Lead >= 0xE0 && Lead <= 0xEF) return 3;
  if (Lead >= 0xF0 && Lead <= 0xF4) return 4;
  return 1;
}

bool CONTINUATION(unsigned char B) { return (B & 0xC0) == 0x80; }

// The columns of a character as a terminal gives them, near enough: the
// combining marks' blocks none, the East Asian and emoji blocks two.
int FUZZCOLUMNS(unsigned long P) {
  auto In = [P](unsigned long Lo, unsigned long Hi) { return P >= Lo && P <= Hi; };
  if (In(0x300, 0x36F) || In(0x20D0, 0x20FF) || In(0xFE20, 0xFE2F)) return 0;
  if (In(0x1100, 0x115F) || In(0x2E80, 0xA4CF) || In(0xAC00, 0xD7A3) || In(0xF900, 0xFAFF) || In(0xFF00, 0xFF60) ||
      In(0x1F300, 0x1F64F) || In(0x1F900, 0x1F9FF) || In(0x20000, 0x3FFFD))
    return 2;
  return 1;
}

// Where the last character of Held starts, reading Held from its start: a
// lead byte and the continuation bytes after it, up to as many as it opens
// for, are one character; every other byte is one. (So bytes typed apart,
// with an edit between, that end up forming one sequence are one character.)
size_t LASTSTART(const std::string &Held) {
  size_t At = 0, Last = 0;
  while (At < Held.size()) {
    Last = At;
    const size_t Length = static_cast<size_t>(SEQUENCELENGTH(Held[At]));
    At++;
    while (At < Held.size() && At - Last < Length && CONTINUATION(Held[At])) At++;
  }
  return Last;
}

// The line the keys of one line leave.
struct ModelLine {
  std::string Held;
  int Owed = 0;      // continuation bytes the last character still expects
  bool Full = false;  // a character did not fit: all after it is dropped until an erase
};

void MODELKEY(ModelLine *Line, Key K) {
  if (K.Kind == kKeyBackspace || K.Kind == kKeyLeft) {
    Line->Owed = 0;
    Line->Full = false;
    Line->Held.resize(LASTSTART(Line->Held));
    return;
  }
  if (K.Kind != kKeyChar) return;  // every other extended key is ignored
  if (Line->Full) return;          // what is held stays a prefix of what was typed
  if (CONTINUATION(K.Byte) && Line->Owed > 0) {
    // A sequence that goes on past the cap does not fit: it goes whole.
    if (static_cast<int>(Line->Held.size()) == kHeldMax) {
      Line->Held.resize(LASTSTART(Line->Held));
      Line->Owed = 0;
      Line->Full = true;
      return;
    }
    Line->Held += static_cast<char>(K.Byte);
    Line->Owed--;
    return;
  }
  Line->Owed = 0;
  // A lead byte is taken if it fits alone: with no continuation byte after
  // it, it is a character of one byte.
  const int Length = SEQUENCELENGTH(K.Byte);
  if (static_cast<int>(Line->Held.size()) == kHeldMax) {
    Line->Full = true;
    return;
  }
  Line->Held += static_cast<char>(K.Byte);
  Line->Owed = Length - 1;
}

// Strict UTF-8: no overlong form, no surrogate, nothing above U+10FFFF.
bool VALIDUTF8(const std::string &Text) {
  size_t i = 0;
  while (i < Text.size()) {
    const unsigned char B = Text[i];
    const int Length = SEQUENCELENGTH(B);
    if (Length == 1) {
      if (B >= 0x80) return false;
      i++;
      continue;
    }
    if (i + Length > Text.size()) return false;
    const unsigned char B1 = Text[i + 1];
    if ((B == 0xE0 && B1 < 0xA0) || (B == 0xED && B1 > 0x9F) || (B == 0xF0 && B1 < 0x90) || (B == 0xF4 && B1 > 0x8F))
      return false;
    for (int k = 1; k < Length; k++)
      if (!CONTINUATION(Text[i + k])) return false;
    i += Length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0) return -1;
  static const int kWidths[8] = {1, 2, 3, 5, 8, 9, 13, 80};
  const bool Terminal = Data[0] & 1;
  const int Width = kWidths[(Data[0] >> 1) & 7];
  const int StartColumn = Data[0] >> 4;
  const std::string Bytes(reinterpret_cast<const char *>(Data) + 1, Size - 1);

  KeyDecoder Decoder;
  KEYDECODESTART(&Decoder, Terminal);
  const std::vector<Key> Model = MODELKEYS(Bytes, Terminal);
  size_t ModelAt = 0;

  unsigned char Text[kConlineSize];
  LineEditor Editor;
  LINEEDITSTART(&Editor, Text, kHeldMax, StartColumn, Width);
  ModelLine Line;
  std::string Typed;       // the line's character keys since its last edit key
  bool TypedValid = true;  // every run of them was valid UTF-8
  char Echo[kLineEditEchoMax];

  auto Apply = [&](Key K) {
    MUST(ModelAt < Model.size(), "no more keys than the table gives");
    const Key Want = Model[ModelAt++];
    MUST(K.Kind == Want.Kind && (K.Kind != kKeyChar || K.Byte == Want.Byte), "each key as the table decodes it");
    int Len = 0;
    if (K.Kind == kKeyEnter || K.Kind == kKeyEnd) {
      Len = LINEEDITFINISH(&Editor, Echo);
    } else if (K.Kind == kKeyChar) {
      unsigned long CodePoint;
      const int Columns = LINEEDITWHOLECHAR(&Editor, K.Byte, &CodePoint) ? FUZZCOLUMNS(CodePoint) : 1;
      Len = LINEEDITPUTCHAR(&Editor, K.Byte, Columns, Echo);
    } else if (K.Kind == kKeyBackspace || K.Kind == kKeyLeft) {
      Len = LINEEDITERASE(&Editor, Echo);
    }
    MUST(Len >= 0 && Len <= kLineEditEchoMax, "what a key draws fits the echo buffer");
    MUST(LINEEDITCOUNT(&Editor) >= 0 && LINEEDITCOUNT(&Editor) <= kHeldMax, "never more than 126 bytes held");

    MODELKEY(&Line, K);
    if (K.Kind == kKeyChar) Typed += static_cast<char>(K.Byte);
    if (K.Kind != kKeyChar && K.Kind != kKeyExtended) {
      TypedValid = TypedValid && VALIDUTF8(Typed);
      Typed.clear();
    }
    if (K.Kind == kKeyEnter || K.Kind == kKeyEnd) {
      const std::string Held(reinterpret_cast<const char *>(Text), static_cast<size_t>(LINEEDITCOUNT(&Editor)));
      MUST(Held == Line.Held, "the line holds what the keys typed, edited as the model edits it");
      MUST(LINEEDITFULL(&Editor) == Line.Full, "the line says it was cut exactly when a character was dropped");
      MUST(!TypedValid || VALIDUTF8(Held), "valid UTF-8 typed gives a line of whole characters");
      LINEEDITSTART(&Editor, Text, kHeldMax, 0, Width);
      Line = ModelLine{};
      TypedValid = true;
    }
  };

  Key Keys[2];
  for (unsigned char Byte : Bytes) {
    const int N = KEYDECODEBYTE(&Decoder, Byte, Keys);
    MUST(N >= 0 && N <= 2, "a byte makes at most two keys");
    for (int k = 0; k < N; k++) Apply(Keys[k]);
  }
  if (KEYDECODEPAUSE(&Decoder, Keys) == 1) Apply(Keys[0]);
  Apply(Key{kKeyEnd, 0});
  MUST(ModelAt == Model.size(), "no fewer keys than the table gives");
  return 0;
}
