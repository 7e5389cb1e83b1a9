#include "complain.h"

#include <algorithm>
#include <cstring>

#include "outstream.h"
#include "platform/platform.h"
#include "session.h"

// The reason's line as it is put together. Room for the longest: a 126-byte
// name all in caret form, and a reason.
struct ReasonLine {
  char Text[512];
  size_t Len;
};

static void ADD(ReasonLine *Line, const char *Text, size_t Len) {
  if (Len > sizeof Line->Text - 1 - Line->Len) Len = sizeof Line->Text - 1 - Line->Len;
  std::memcpy(Line->Text + Line->Len, Text, Len);
  Line->Len += Len;
}

static void ADD(ReasonLine *Line, const char *Text) { ADD(Line, Text, std::strlen(Text)); }

static void ADDNAME(ReasonLine *Line, const char *Name, size_t NameLen) {
  ADD(Line, " '");
  for (size_t i = 0; i < NameLen; i++) {
    const unsigned char Byte = static_cast<unsigned char>(Name[i]);
    if (Byte < 0x20 || Byte == 0x7F) {
      const char Caret[2] = {'^', static_cast<char>(Byte ^ 0x40)};
      ADD(Line, Caret, 2);
    } else {
      ADD(Line, Name + i, 1);
    }
  }
  ADD(Line, "'");
}

// The end of every failed run; Then, ThenLen bytes, follows the reason's
// line in its write.
[[noreturn]] static void FAILWITH(int Status, const char *What, const char *Name, size_t NameLen, const char *Reason,
                                  const char *Then, size_t ThenLen) {
  DIALOGUEOVER();
  PLATFORMDISCARDFILE();
  DIALOGUEPUTS("Error\n");
  OSFLUSH(&StdOut);
  ReasonLine Line = {};
  ADD(&Line, "spheregen: ");
  ADD(&Line, What);
  if (Name) ADDNAME(&Line, Name, NameLen);
  if (Reason) {
    ADD(&Line, ": ");
    ADD(&Line, Reason);
  }
  Line.Text[Line.Len++] = '\n';
  // The line and the one after it go out in one write, so that they are
  // never split by another's. Then is a short line of ours.
  char Whole[sizeof Line.Text + 64];
  std::memcpy(Whole, Line.Text, Line.Len);
  const size_t Kept = std::min(ThenLen, sizeof Whole - Line.Len);
  std::memcpy(Whole + Line.Len, Then, Kept);
  PLATFORMWRITE(PLATFORM_STDERR, Whole, Line.Len + Kept);
  PROCESSEXIT(Status);
}

void FAILRUN(int Status, const char *What, const char *Name, size_t NameLen, const char *Reason) {
  FAILWITH(Status, What, Name, NameLen, Reason, "", 0);
}

void FAILUSAGE(const char *What, const char *Name, size_t NameLen, const char *Reason) {
  static const char TryHelp[] = "Try 'spheregen --help' for more information.\n";
  FAILWITH(2, What, Name, NameLen, Reason, TryHelp, sizeof TryHelp - 1);
}
