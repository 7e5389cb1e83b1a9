// Key decoding: the keyboard's bytes turned into keys, one byte at a time.
// One decoder serves the number reader's line input and the console line
// reader, at a terminal and with no terminal alike.
//
//   CR                     Enter (with no terminal, LF and CR LF too)
//   BS 0x08, DEL 0x7F      Backspace
//   ESC [ D, ESC O D       Left
//   ESC [ ... final byte   one extended key (the sequence is read whole:
//   ESC O x                  parameters up to the final byte 0x40-0x7E)
//   ESC and anything else  the Escape key, then that byte afresh
//   ESC and no byte        the Escape key (end of input, or a pause at a terminal)
//   any other byte         a character key; at a terminal LF (Ctrl-J) is one
//
// A sequence broken by a byte that cannot stand in it ends as one extended
// key and that byte is decoded afresh, so no line end is ever swallowed.
#ifndef CONSOLE_KEYDECODE_H
#define CONSOLE_KEYDECODE_H

// kKeyRedraw is no key but the keyboard's news that the screen may have
// lost the line (the run was stopped and continued): draw it afresh.
enum KeyKind : unsigned char { kKeyChar, kKeyEnter, kKeyBackspace, kKeyLeft, kKeyExtended, kKeyEnd, kKeyRedraw };

struct Key {
  KeyKind Kind;
  unsigned char Byte;  // the character, for kKeyChar
};

struct KeyDecoder {
  bool Terminal;        // keys come from a terminal: LF is a character
  unsigned char State;  // where inside an escape sequence the decoder stands
  bool CsiParams;       // the CSI sequence has parameter or intermediate bytes
  bool AfterCR;         // with no terminal, an LF right after CR ends nothing more
};

// A decoder afresh, for keys from a terminal or not.
void KEYDECODESTART(KeyDecoder *Decoder, bool Terminal);

// With no terminal: a line just ended in CR, so an LF right after it is
// that line's end, not an Enter of its own.
void KEYDECODEAFTERCR(KeyDecoder *Decoder);

// Takes one byte; writes 0, 1 or 2 keys to Keys and returns how many.
int KEYDECODEBYTE(KeyDecoder *Decoder, unsigned char Byte, Key Keys[2]);

// No byte follows for now (a pause, or the end of input): finishes a pending
// escape sequence. Writes 0 or 1 key and returns how many.
int KEYDECODEPAUSE(KeyDecoder *Decoder, Key Keys[1]);

// An escape sequence is in progress, so the next byte is worth a short wait.
bool KEYDECODEPENDING(const KeyDecoder *Decoder);

#endif
