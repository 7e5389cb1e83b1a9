#include "keydecode.h"

enum : unsigned char { IDLE, ESCAPE, CSI, SS3 };

static const unsigned char ESC = 0x1B;

static Key MAKEKEY(KeyKind Kind, unsigned char Byte = 0) {
  Key K;
  K.Kind = Kind;
  K.Byte = Byte;
  return K;
}

static int DECODEIDLE(KeyDecoder *Decoder, unsigned char Byte, Key *Out) {
  const bool AfterCR = Decoder->AfterCR;
  Decoder->AfterCR = false;
  switch (Byte) {
    case ESC:
      Decoder->State = ESCAPE;
      return 0;
    case '\r':
      Decoder->AfterCR = !Decoder->Terminal;
      *Out = MAKEKEY(KEY_ENTER);
      return 1;
    case '\n':
      if (Decoder->Terminal) break;
      if (AfterCR) return 0;
      *Out = MAKEKEY(KEY_ENTER);
      return 1;
    case 0x08:
    case 0x7F:
      *Out = MAKEKEY(KEY_BACKSPACE);
      return 1;
    default:
      break;
  }
  *Out = MAKEKEY(KEY_CHAR, Byte);
  return 1;
}

// The sequence so far ends as Done; Byte is then decoded as if nothing preceded it.
static int ENDANDREDECODE(KeyDecoder *Decoder, Key Done, unsigned char Byte, Key Keys[2]) {
  Decoder->State = IDLE;
  Keys[0] = Done;
  return 1 + DECODEIDLE(Decoder, Byte, &Keys[1]);
}

void DECODESTART(KeyDecoder *Decoder, bool Terminal) {
  *Decoder = KeyDecoder{};
  Decoder->Terminal = Terminal;
}

void DECODEAFTERCR(KeyDecoder *Decoder) { Decoder->AfterCR = !Decoder->Terminal; }

int DECODEBYTE(KeyDecoder *Decoder, unsigned char Byte, Key Keys[2]) {
  switch (Decoder->State) {
    case ESCAPE:
      if (Byte == '[') {
        Decoder->State = CSI;
        Decoder->CsiParams = false;
        return 0;
      }
      if (Byte == 'O') {
        Decoder->State = SS3;
        return 0;
      }
      return ENDANDREDECODE(Decoder, MAKEKEY(KEY_CHAR, ESC), Byte, Keys);
    case CSI:
      if (Byte >= 0x20 && Byte <= 0x3F) {
        Decoder->CsiParams = true;
        return 0;
      }
      if (Byte >= 0x40 && Byte <= 0x7E) {
        Decoder->State = IDLE;
        Keys[0] = MAKEKEY(Byte == 'D' && !Decoder->CsiParams ? KEY_LEFT : KEY_EXTENDED);
        return 1;
      }
      return ENDANDREDECODE(Decoder, MAKEKEY(KEY_EXTENDED), Byte, Keys);
    case SS3:
      if (Byte >= 0x20 && Byte <= 0x7E) {
        Decoder->State = IDLE;
        Keys[0] = MAKEKEY(Byte == 'D' ? KEY_LEFT : KEY_EXTENDED);
        return 1;
      }
      return ENDANDREDECODE(Decoder, MAKEKEY(KEY_EXTENDED), Byte, Keys);
    default:
      return DECODEIDLE(Decoder, Byte, &Keys[0]);
  }
}

int DECODEPAUSE(KeyDecoder *Decoder, Key Keys[1]) {
  const unsigned char State = Decoder->State;
  Decoder->State = IDLE;
  if (State == ESCAPE) {
    Keys[0] = MAKEKEY(KEY_CHAR, ESC);
    return 1;
  }
  if (State == CSI || State == SS3) {
    Keys[0] = MAKEKEY(KEY_EXTENDED);
    return 1;
  }
  return 0;
}

bool DECODEPENDING(const KeyDecoder *Decoder) { return Decoder->State != IDLE; }
