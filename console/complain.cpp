#include "complain.h"

#include <cstring>

#include "caret.h"
#include "dialogue.h"
#include "outstream.h"
#include "platform/platform.h"
#include "platform/utf8.h"

// The length of the well-formed UTF-8 character of two bytes or more that
// starts at Bytes (Left of them), and its code point; 0 for none there: a
// stray byte, a character cut short, an overlong form, a surrogate, or past
// U+10FFFF.
static size_t WELLFORMEDCHAR(const unsigned char *Bytes, size_t Left, unsigned long *Code) {
  const int Len = UTF8SEQLEN(Bytes[0]);
  if (Len == 1 || static_cast<size_t>(Len) > Left) return 0;
  for (int i = 1; i < Len; i++)
    if (!UTF8ISCONT(Bytes[i])) return 0;
  const unsigned long Value = UTF8DECODE(Bytes, Len);
  // The least code point each length may carry: below it the form is overlong.
  static const unsigned long kLeastCode[] = {0, 0, 0x80, 0x800, 0x10000};
  if (Value < kLeastCode[Len] || (Value >= 0xD800 && Value <= 0xDFFF) || Value > 0x10FFFF) return 0;
  *Code = Value;
  return static_cast<size_t>(Len);
}

static void ADDHEX(OutStream *Line, unsigned char Byte) {
  static const char kHexDigits[] = "0123456789abcdef";
  const char Escaped[4] = {'\\', 'x', kHexDigits[Byte >> 4], kHexDigits[Byte & 15]};
  STREAMWRITE(Line, Escaped, 4);
}

// The name quoted, every control a terminal would act on escaped (complain.h).
static void ADDNAME(OutStream *Line, const char *Name, size_t NameLen) {
  STREAMPUTS(Line, " '");
  const unsigned char *Bytes = reinterpret_cast<const unsigned char *>(Name);
  for (size_t i = 0; i < NameLen;) {
    const unsigned char Byte = Bytes[i];
    if (Byte < 0x20 || Byte == 0x7F) {
      char Caret[2];
      STREAMWRITE(Line, Caret, static_cast<size_t>(CARETFORM(Byte, Caret)));
      i++;
      continue;
    }
    if (Byte < 0x80) {
      STREAMWRITE(Line, Name + i, 1);
      i++;
      continue;
    }
    unsigned long Code = 0;
    const size_t Len = WELLFORMEDCHAR(Bytes + i, NameLen - i, &Code);
    if (Len == 0) {
      ADDHEX(Line, Byte);
      i++;
    } else if (Code <= 0x9F) {
      for (size_t k = 0; k < Len; k++) ADDHEX(Line, Bytes[i + k]);
      i += Len;
    } else {
      STREAMWRITE(Line, Name + i, Len);
      i += Len;
    }
  }
  STREAMPUTS(Line, "'");
}

// What stays new of a file put in place before the one that failed, as
// complain.h says; nothing when none does.
static void ADDLEFT(OutStream *Line, const StreamFailed *Left) {
  if (!Left || !Left->LeftPath) return;
  STREAMPUTS(Line, ";");
  ADDNAME(Line, Left->LeftPath, std::strlen(Left->LeftPath));
  STREAMPUTS(Line, " is the new mesh");
  if (Left->LeftEarlier && Left->LeftEarlier[0] == 0) STREAMPUTS(Line, ", and its earlier file could not be kept");
  if (!Left->LeftEarlier || Left->LeftEarlier[0] == 0) return;
  STREAMPUTS(Line, ", and its earlier file is");
  ADDNAME(Line, Left->LeftEarlier, std::strlen(Left->LeftEarlier));
  STREAMPUTS(Line, " beside it");
}

// The run's end after a failure: "Error" and the line, as complain.h says;
// Then stands after the name, After after the reason (a usage error's
// second line too, so that both go out in one write), and what Left left
// after that.
[[noreturn]] static void TELL(int Status, const char *What, const char *Name, size_t NameLen, const char *Then,
                              const char *Reason, const char *After, const StreamFailed *Left = nullptr) {
  // Kept first: the system's words may be overwritten by what follows (a
  // failed write of "Error").
  char Why[kPlatformReasonMax] = "";
  if (Reason) PLATFORMKEEPREASON(Why, Reason);
  DIALOGUEOVER();
  PLATFORMDISCARDFILE();
  DIALOGUEPUTS("Error\n");
  DIALOGUEFLUSH();
  // The line through a stream of its own, unchecked (its failure has no one
  // left to tell), with room for a long line: a line of any length goes out
  // whole, and one that fits in one write.
  char LineBuf[4096];
  OutStream Line = {};
  Line.Stream = kPlatformStderr;
  Line.Buf = LineBuf;
  Line.Cap = sizeof LineBuf;
  STREAMPUTS(&Line, "spheregen: ");
  STREAMPUTS(&Line, What);
  if (Name) ADDNAME(&Line, Name, NameLen);
  if (Then) STREAMPUTS(&Line, Then);
  if (Reason) {
    STREAMPUTS(&Line, ": ");
    STREAMPUTS(&Line, Why);
  }
  if (After) STREAMPUTS(&Line, After);
  ADDLEFT(&Line, Left);
  STREAMWRITE(&Line, "\n", 1);
  STREAMFLUSH(&Line);
  DIALOGUEEXIT(Status);
}

void COMPLAINRUN(int Status, const char *What, const char *Name, size_t NameLen, const char *Reason) {
  TELL(Status, What, Name, NameLen, nullptr, Reason, nullptr);
}

void COMPLAINSTREAM(const StreamFailed *Failed) {
  const char *Path = Failed->Path;
  if (Failed->How != kStreamUnwritten)
    TELL(1, "cannot put", Path, std::strlen(Path), " in place", Failed->Reason,
         Failed->How == kStreamUnplacedKept ? "; the earlier file is kept" : nullptr, Failed);
  if (Path) COMPLAINRUN(1, "writing", Path, std::strlen(Path), Failed->Reason);
  COMPLAINRUN(1, "writing standard output", nullptr, 0, Failed->Reason);
}

void COMPLAINUSAGE(const char *What, const char *Name, size_t NameLen, const char *Reason) {
  TELL(2, What, Name, NameLen, nullptr, Reason, "\nTry 'spheregen --help' for more information.");
}
