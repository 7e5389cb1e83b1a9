/*
 * A state machine that turns bytes into keys, holding its place in the KeyDecoder between calls.
 * Outside a sequence a byte goes to DECODEIDLE; ESC moves to the escape state, and '[' or 'O' from
 * there to the CSI or SS3 state. A sequence ends by its final byte, by a byte that breaks it, or
 * by KEYDECODEPAUSE.
 */
#include "keydecode.h"

enum : unsigned char { kDecodeIdle, kDecodeEscape, kDecodeCsi, kDecodeSs3 };

constexpr unsigned char kEsc = 0x1B;

static Key MAKEKEY(KeyKind Kind, unsigned char Byte = 0) {
  Key K;
  K.Kind = Kind;
  K.Byte = Byte;
  return K;
}

static int DECODEIDLE(KeyDecoder *Decoder, unsigned char Byte, Key *Out) {
  // Cleared by whatever byte comes next, so only an LF directly after CR is dropped: CR CR LF
  // gives two Enters, CR x LF gives Enter, x, Enter.
  const bool AfterCR = Decoder->AfterCR;
  Decoder->AfterCR = false;
  switch (Byte) {
    case kEsc:
      Decoder->State = kDecodeEscape;
      return 0;
    case '\r':
      Decoder->AfterCR = !Decoder->Terminal;
      *Out = MAKEKEY(kKeyEnter);
      return 1;
    case '\n':
      if (Decoder->Terminal) break;
      if (AfterCR) return 0;
      *Out = MAKEKEY(kKeyEnter);
      return 1;
    case 0x08:
    case 0x7F:
      *Out = MAKEKEY(kKeyBackspace);
      return 1;
    default:
      break;
  }
  *Out = MAKEKEY(kKeyChar, Byte);
  return 1;
}

// The sequence so far ends as Done; Byte is then decoded as if nothing preceded it.
static int ENDANDREDECODE(KeyDecoder *Decoder, Key Done, unsigned char Byte, Key Keys[2]) {
  Decoder->State = kDecodeIdle;
  Keys[0] = Done;
  // Two keys at most: ESC x gives Escape and x, while ESC ESC gives one Escape, the second ESC
  // opening a new sequence. The state must be idle before this call, which may set it again.
  return 1 + DECODEIDLE(Decoder, Byte, &Keys[1]);
}

void KEYDECODESTART(KeyDecoder *Decoder, bool Terminal) {
  *Decoder = KeyDecoder{};
  Decoder->Terminal = Terminal;
}

void KEYDECODEAFTERCR(KeyDecoder *Decoder) { Decoder->AfterCR = !Decoder->Terminal; }

int KEYDECODEBYTE(KeyDecoder *Decoder, unsigned char Byte, Key Keys[2]) {
  switch (Decoder->State) {
    case kDecodeEscape:
      if (Byte == '[') {
        Decoder->State = kDecodeCsi;
        Decoder->CsiParams = false;
        return 0;
      }
      if (Byte == 'O') {
        Decoder->State = kDecodeSs3;
        return 0;
      }
      return ENDANDREDECODE(Decoder, MAKEKEY(kKeyChar, kEsc), Byte, Keys);
    case kDecodeCsi:
      if (Byte >= 0x20 && Byte <= 0x3F) {
        Decoder->CsiParams = true;
        return 0;
      }
      if (Byte >= 0x40 && Byte <= 0x7E) {
        Decoder->State = kDecodeIdle;
        // Left only when bare: ESC [ 1 ; 5 D has parameters, so it is an extended key and erases
        // nothing.
        Keys[0] = MAKEKEY(Byte == 'D' && !Decoder->CsiParams ? kKeyLeft : kKeyExtended);
        return 1;
      }
      return ENDANDREDECODE(Decoder, MAKEKEY(kKeyExtended), Byte, Keys);
    case kDecodeSs3:
      if (Byte >= 0x20 && Byte <= 0x7E) {
        Decoder->State = kDecodeIdle;
        Keys[0] = MAKEKEY(Byte == 'D' ? kKeyLeft : kKeyExtended);
        return 1;
      }
      return ENDANDREDECODE(Decoder, MAKEKEY(kKeyExtended), Byte, Keys);
    default:
      return DECODEIDLE(Decoder, Byte, &Keys[0]);
  }
}

int KEYDECODEPAUSE(KeyDecoder *Decoder, Key Keys[1]) {
  const unsigned char State = Decoder->State;
  Decoder->State = kDecodeIdle;
  if (State == kDecodeEscape) {
    Keys[0] = MAKEKEY(kKeyChar, kEsc);
    return 1;
  }
  if (State == kDecodeCsi || State == kDecodeSs3) {
    Keys[0] = MAKEKEY(kKeyExtended);
    return 1;
  }
  return 0;
}

bool KEYDECODEPENDING(const KeyDecoder *Decoder) { return Decoder->State != kDecodeIdle; }
