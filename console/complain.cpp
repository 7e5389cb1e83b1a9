#include "complain.h"

#include <cstring>

#include "outstream.h"
#include "platform/platform.h"
#include "session.h"

// Room for the longest line: a 126-byte name all in caret form, and a reason.
static char Line[512];
static size_t LineLen;

static void ADD(const char *Text, size_t Len) {
  if (Len > sizeof Line - 1 - LineLen) Len = sizeof Line - 1 - LineLen;
  std::memcpy(Line + LineLen, Text, Len);
  LineLen += Len;
}

static void ADD(const char *Text) { ADD(Text, std::strlen(Text)); }

static void ADDNAME(const char *Name, size_t NameLen) {
  ADD(" '");
  for (size_t i = 0; i < NameLen; i++) {
    const unsigned char Byte = static_cast<unsigned char>(Name[i]);
    if (Byte < 0x20 || Byte == 0x7F) {
      const char Caret[2] = {'^', static_cast<char>(Byte ^ 0x40)};
      ADD(Caret, 2);
    } else {
      ADD(Name + i, 1);
    }
  }
  ADD("'");
}

void FAILRUN(int Status, const char *What, const char *Name, size_t NameLen, const char *Reason) {
  DIALOGUEOVER();
  PLATFORMDISCARDFILE();
  DIALOGUEPUTS("Error\n");
  OSFLUSH(&StdOut);
  // Each failure's line from its start: a harness fails many runs in one
  // process.
  LineLen = 0;
  ADD("spheregen: ");
  ADD(What);
  if (Name) ADDNAME(Name, NameLen);
  if (Reason) {
    ADD(": ");
    ADD(Reason);
  }
  // The line goes out in one write, so it is never split by another's.
  Line[LineLen++] = '\n';
  PLATFORMWRITE(PLATFORM_STDERR, Line, LineLen);
  PROCESSEXIT(Status);
}
