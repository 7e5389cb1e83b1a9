#include "screen.h"

#include "platform/platform.h"

static int Column;

void DRAWECHO(const char *Bytes, size_t Len) {
  if (PLATFORMKEYBOARD()) PLATFORMDRAW(Bytes, Len);
}

int TERMINALCOLUMN() { return Column; }
void TERMINALSETCOLUMN(int NewColumn) { Column = NewColumn; }

void TERMINALTRACK(const char *Bytes, size_t Len) {
  for (size_t i = 0; i < Len; i++) {
    const unsigned char Byte = static_cast<unsigned char>(Bytes[i]);
    if (Byte == '\n' || Byte == '\r') {
      Column = 0;
    } else if (Byte == '\t') {
      Column += 8 - Column % 8;
    } else if (Byte == '\b') {
      Column -= Column > 0;
    } else if (Byte >= 0x20 && (Byte & 0xC0) != 0x80) {
      Column++;
    }
  }
}

int TERMINALWIDTH() { return PLATFORMWIDTH(); }
