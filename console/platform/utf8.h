// UTF-8 and UTF-16 a character at a time: whether a byte continues a
// character, how long the sequence a lead byte opens is, a whole sequence's
// code point, a code point's bytes, and a UTF-16 surrogate pair's code
// point. Plain procedures over bytes: no state, no system header, so that
// any file of the console or the platform may include it. None checks that
// its input is well formed: the caller has said how much is whole.
#ifndef CONSOLE_PLATFORM_UTF8_H
#define CONSOLE_PLATFORM_UTF8_H

// The character U+FFFD, that stands for one that cannot be told.
constexpr unsigned kUtf8Replacement = 0xFFFD;

// Byte is a continuation byte (10xxxxxx): no character starts there.
constexpr bool UTF8ISCONT(unsigned char Byte) { return (Byte & 0xC0) == 0x80; }

// The length of the sequence a lead byte opens (2, 3 or 4, as UTF-8 allows
// them), or 1 for every other byte.
constexpr int UTF8SEQLEN(unsigned char Byte) {
  return Byte >= 0xC2 && Byte <= 0xDF ? 2 : Byte >= 0xE0 && Byte <= 0xEF ? 3 : Byte >= 0xF0 && Byte <= 0xF4 ? 4 : 1;
}

// The code point of the whole sequence of Len bytes (1 to 4) at Text.
constexpr unsigned long UTF8DECODE(const unsigned char *Text, int Len) {
  constexpr unsigned char LeadBits[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  unsigned long Point = Text[0] & LeadBits[Len];
  for (int i = 1; i < Len; i++) Point = Point << 6 | (Text[i] & 0x3Fu);
  return Point;
}

// Code (below 0x110000) in UTF-8 at At, which has room for 4 bytes; how
// many bytes it took.
constexpr int UTF8ENCODE(unsigned long Code, unsigned char *At) {
  if (Code < 0x80) {
    At[0] = static_cast<unsigned char>(Code);
    return 1;
  }
  const int Len = Code < 0x800 ? 2 : Code < 0x10000 ? 3 : 4;
  constexpr unsigned char Lead[5] = {0, 0, 0xC0, 0xE0, 0xF0};
  for (int i = Len - 1; i > 0; i--, Code >>= 6) At[i] = static_cast<unsigned char>(0x80 | (Code & 0x3F));
  At[0] = static_cast<unsigned char>(Lead[Len] | Code);
  return Len;
}

// UTF-16: the first half of a surrogate pair, the second, and the code
// point the two halves make.
constexpr bool UTF16ISHIGH(unsigned Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
constexpr bool UTF16ISLOW(unsigned Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }
constexpr unsigned long UTF16JOIN(unsigned High, unsigned Low) {
  return 0x10000 + ((static_cast<unsigned long>(High) - 0xD800) << 10) + (Low - 0xDC00u);
}

#endif
