#include "complain.h"

#include <cstring>

#include "platform/platform.h"

// Room for the longest line: a 126-byte name all in caret form, and a reason.
static char Line[512];
static size_t LineLen;

static void ADD(const char *Text, size_t Len) {
  if (Len > sizeof Line - 1 - LineLen) Len = sizeof Line - 1 - LineLen;
  std::memcpy(Line + LineLen, Text, Len);
  LineLen += Len;
}

static void ADD(const char *Text) { ADD(Text, std::strlen(Text)); }

// The line goes out in one write, so it is never split by another's.
static void SEND() {
  Line[LineLen++] = '\n';
  PLATFORMWRITE(PLATFORM_STDERR, Line, LineLen);
  LineLen = 0;
}

void COMPLAIN(const char *What) {
  ADD("spheregen: ");
  ADD(What);
  SEND();
}

void COMPLAIN(const char *What, const char *Reason) {
  ADD("spheregen: ");
  ADD(What);
  ADD(": ");
  ADD(Reason);
  SEND();
}

void COMPLAINABOUT(const char *Doing, const char *Name, size_t NameLen, const char *Reason) {
  ADD("spheregen: ");
  ADD(Doing);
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
  ADD("': ");
  ADD(Reason);
  SEND();
}
