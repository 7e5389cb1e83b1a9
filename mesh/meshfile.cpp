#include "meshfile.h"

#include <bit>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "digits.h"
#include "int16.h"
#include "splitdigits.h"

// One fixed buffer, large so that the file goes out in few large writes.
static char gMeshBuf[1 << 18];
OutStream OutputFile;

// The form, and what the line writers take from it: the prefix's length; the
// opening of a face line, "static int <P>Face" or "static const int <P>Face",
// and from gFaceHead + gNameHeadAt on the opening of a line of the face name
// list, "<P>Face"; the line end, with the texts that close a vertex line and
// a face line, each padded to four bytes (a writer copies all four and moves
// on by the length).
static MeshForm gForm = {"", false, false, false};
static size_t gPrefixLen;
static char gFaceHead[22 + kMeshPrefixMax] = "static int Face";
static size_t gFaceHeadLen = 15;
static size_t gNameHeadAt = 11;
static char gLineEnd[2] = {'\r', '\n'};
static size_t gLineEndLen = 2;
static char gVertexClose[4] = {'}', ',', '\r', '\n'};
static char gFaceClose[4] = {'}', ';', '\r', '\n'};

void MESHFORM(const MeshForm *Given) {
  gForm = *Given;
  gPrefixLen = std::strlen(gForm.Prefix);
  const char *Storage = gForm.Const ? "static const int " : "static int ";
  gNameHeadAt = std::strlen(Storage);
  std::memcpy(gFaceHead, Storage, gNameHeadAt);
  std::memcpy(gFaceHead + gNameHeadAt, gForm.Prefix, gPrefixLen);
  std::memcpy(gFaceHead + gNameHeadAt + gPrefixLen, "Face", 5);
  gFaceHeadLen = gNameHeadAt + gPrefixLen + 4;
  // LF alone is written twice, so that every copy of two bytes holds it.
  gLineEnd[0] = gForm.Lf ? '\n' : '\r';
  gLineEndLen = gForm.Lf ? 1 : 2;
  std::memcpy(gVertexClose + 2, gLineEnd, 2);
  std::memcpy(gFaceClose + 2, gLineEnd, 2);
}

bool MESHCRLF() { return !gForm.Lf; }

bool MESHOPEN(const char *Path) {
  return STREAMOPENFILE(&OutputFile, Path, gMeshBuf, sizeof gMeshBuf, !gForm.Lf);
}

void MESHOPENSTDOUT() { STREAMOPENSTDOUT(&OutputFile, gMeshBuf, sizeof gMeshBuf, !gForm.Lf); }

void MESHPUTNAME(OutStream *Stream, const char *Name) {
  STREAMWRITE(Stream, gForm.Prefix, gPrefixLen);
  STREAMPUTS(Stream, Name);
}

void MESHPUTS(const char *Text) { STREAMPUTS(&OutputFile, Text); }

// The room the longest line a writer formats in place takes.
constexpr size_t kLineRoom = 96;

static char *PUTTEXT(char *At, const char *Text, size_t Len) {
  std::memcpy(At, Text, Len);
  return At + Len;
}

// Writes Template with its one "%d" replaced by Value.
static void PRINTD(OutStream *Stream, const char *Template, int Value) {
  const char *Mark = std::strstr(Template, "%d");
  STREAMWRITE(Stream, Template, static_cast<size_t>(Mark - Template));
  char Digits[11];
  STREAMWRITE(Stream, Digits, static_cast<size_t>(DIGITSPUTDEC(Digits, Value) - Digits));
  STREAMPUTS(Stream, Mark + 2);
}

// Length of the line splice at Text[At], or 0: a C compiler joins a line
// that ends in a backslash (or its trigraph ??/), blanks allowed before the
// line end, to the next before it looks for a comment's end.
static size_t SPLICEAT(const unsigned char *Text, size_t Len, size_t At) {
  size_t i = At;
  if (i < Len && Text[i] == '\\') {
    i++;
  } else if (i + 2 < Len && Text[i] == '?' && Text[i + 1] == '?' && Text[i + 2] == '/') {
    i += 3;
  } else {
    return 0;
  }
  while (i < Len && (Text[i] == ' ' || Text[i] == '\t' || Text[i] == '\v' || Text[i] == '\f')) i++;
  if (i < Len && Text[i] == '\r') i++;
  return i < Len && Text[i] == '\n' ? i + 1 - At : 0;
}

// Code after a "*/" in the description would compile into the program that
// includes the file.
static void PUTDESCRIPTION(OutStream *Stream, const char *Text, size_t Len) {
  if (Len > kMeshDescriptionMax) Len = kMeshDescriptionMax;
  unsigned char Kept[kMeshDescriptionMax];
  size_t KeptLen = 0;
  for (size_t i = 0; i < Len; i++)
    if (Text[i] != 0) Kept[KeptLen++] = static_cast<unsigned char>(Text[i]);
  char Out[2 * kMeshDescriptionMax];
  size_t OutLen = 0;
  for (size_t i = 0; i < KeptLen; i++) {
    Out[OutLen++] = static_cast<char>(Kept[i]);
    if (Kept[i] != '*') continue;
    size_t Next = i + 1;
    for (size_t Splice; (Splice = SPLICEAT(Kept, KeptLen, Next)) > 0;) Next += Splice;
    if (Next < KeptLen && Kept[Next] == '/') Out[OutLen++] = ' ';
  }
  STREAMWRITE(Stream, Out, OutLen);
}

void MESHPUTINTRO(OutStream *Stream, const MeshIntro *Intro) {
  STREAMPUTS(Stream, "/* ");
  PUTDESCRIPTION(Stream, Intro->Description, Intro->DescriptionLen);
  STREAMPUTS(Stream, " */\n");
  PRINTD(Stream, "/* Created with radius = %d", Intro->Radius);
  PRINTD(Stream, ", bands = %d */\n", Intro->Bands);
}

void MESHPUTCOUNTS(OutStream *Stream, const MeshIntro *Intro) {
  STREAMPUTS(Stream, "#define ");
  MESHPUTNAME(Stream, "NUM_FACES");
  PRINTD(Stream, " %d\n", Intro->NumFaces);
  STREAMPUTS(Stream, "#define ");
  MESHPUTNAME(Stream, "NUM_VERTS");
  PRINTD(Stream, " %d\n", Intro->NumVerts);
}

// "const Point3 <P>Verts[]", "const int *const <P>VertNumList[]" or "const
// int <P>VertsInFace[]", every "const " with Const alone.
static void PUTDECLARATOR(OutStream *Stream, MeshArray Which) {
  if (gForm.Const) STREAMPUTS(Stream, "const ");
  if (Which == kMeshVerts) {
    STREAMPUTS(Stream, "Point3 ");
    MESHPUTNAME(Stream, "Verts");
  } else if (Which == kMeshVertNumList) {
    STREAMPUTS(Stream, gForm.Const ? "int *const " : "int *");
    MESHPUTNAME(Stream, "VertNumList");
  } else {
    STREAMPUTS(Stream, "int ");
    MESHPUTNAME(Stream, "VertsInFace");
  }
  STREAMPUTS(Stream, "[]");
}

void MESHPUTEXTERNS(OutStream *Stream) {
  // For a C++ program the names keep C's linkage, so that the file compiled
  // as C serves it, and the file compiled as C++ serves a C program.
  STREAMPUTS(Stream, "#ifdef __cplusplus\nextern \"C\" {\n#endif\n");
  for (MeshArray Which : {kMeshVerts, kMeshVertNumList, kMeshVertsInFace}) {
    STREAMPUTS(Stream, "extern ");
    PUTDECLARATOR(Stream, Which);
    STREAMPUTS(Stream, ";\n");
  }
  STREAMPUTS(Stream, "#ifdef __cplusplus\n}\n#endif\n");
}

void MESHPRINTHEAD(const MeshIntro *Intro) {
  MESHPUTINTRO(&OutputFile, Intro);
  MESHPUTCOUNTS(&OutputFile, Intro);
  MESHPUTS("\n");
  if (gForm.External) {
    MESHPUTEXTERNS(&OutputFile);
    MESHPUTS("\n");
  }
}

void MESHPRINTOPENER(MeshArray Which) {
  // Verts has always had external linkage; the lists, without the header,
  // belong to the file that includes them.
  if (Which != kMeshVerts && !gForm.External) MESHPUTS("static ");
  PUTDECLARATOR(&OutputFile, Which);
  MESHPUTS(" = {\n");
}

void MESHCLOSE() { STREAMCLOSE(&OutputFile); }

// Every vertex of a ring has the height of the one before, bit for bit (the
// step turns about the vertical axis), so Y is converted once a ring: the
// text of the last Y is kept and reused while Y stays equal. Equal values
// convert alike, 0.0 and -0.0 among them; NaN, equal to nothing, starts it.
static double gLastY = std::numeric_limits<double>::quiet_NaN();
static char gLastYText[16];
static size_t gLastYLen;

void PRINTVERTEX(const Point3 *Vec) {
  // All converted before any is written, so that the conversions overlap
  // instead of each waiting for the digits before it.
  const int32_t X = MESHFIXED1616(Vec->X);
  const int32_t Z = MESHFIXED1616(Vec->Z);
  if (Vec->Y != gLastY) {
    gLastY = Vec->Y;
    gLastYLen = static_cast<size_t>(DIGITSPUTDEC(gLastYText, MESHFIXED1616(Vec->Y)) - gLastYText);
  }
  char *At = STREAMRESERVE(&OutputFile, kLineRoom);
  *At++ = '{';
  At = DIGITSPUTDEC(At, X);
  At = PUTTEXT(At, ", ", 2);
  std::memcpy(At, gLastYText, 11);
  At += gLastYLen;
  At = PUTTEXT(At, ", ", 2);
  At = DIGITSPUTDEC(At, Z);
  std::memcpy(At, gVertexClose, 4);
  STREAMCOMMIT(&OutputFile, At + 2 + gLineEndLen);
}

// Value at At, from its split (SPLITDIGITS): the minus sign, then the one
// or two digits above the last eight and the eight, or else the eight less
// their leading zeros. Each branch is taken or not in long runs along a
// ring. Returns the length, worked out from the value alone, so that where
// the next text goes waits on nothing but where this one went.
SPHEREGEN_ALWAYS_INLINE static size_t PUTCOORD(char *At, int32_t Value, uint32_t Top, uint32_t Low, uint64_t Ascii) {
  const size_t Neg = Value < 0;
  *At = '-';
  char *Digits = At + Neg;
  if (Top != 0) {
    const size_t Two = Top >= 10;
    std::memcpy(Digits, &kDigitPairs[size_t{2} * Top + (1 - Two)], 2);
    std::memcpy(Digits + 1 + Two, &Ascii, 8);
    return Neg + 9 + Two;
  }
  size_t Count;
  if (Low < 10000) {
    Count = Low < 100 ? (Low < 10 ? 1 : 2) : (Low < 1000 ? 3 : 4);
  } else {
    Count = Low < 1000000 ? (Low < 100000 ? 5 : 6) : (Low < 10000000 ? 7 : 8);
  }
  // The word's first digit is at its lowest address: drop the leading zeros.
  if constexpr (std::endian::native == std::endian::big) {
    Ascii <<= 8 * (8 - Count);
  } else {
    Ascii >>= 8 * (8 - Count);
  }
  std::memcpy(Digits, &Ascii, 8);
  return Neg + Count;
}

// Lines a ring writer splits the coordinates of at once.
constexpr int kRingLines = 64;

void MESHPRINTRING(const int32_t (*XZ)[2], int Count, double Y) {
  // ", Y, " is the same on every line of the ring: one 16-byte copy.
  char Mid[32] = {};
  char *M = PUTTEXT(Mid, ", ", 2);
  M = DIGITSPUTDEC(M, MESHFIXED1616(Y));
  M = PUTTEXT(M, ", ", 2);
  const size_t MidLen = static_cast<size_t>(M - Mid);
  // Held in locals, so that the loop keeps them in registers.
  uint32_t Close;
  std::memcpy(&Close, gVertexClose, 4);
  const size_t Fixed = 3 + gLineEndLen + MidLen;
  for (int k = 0; k < Count; k += kRingLines) {
    const int Lines = Count - k < kRingLines ? Count - k : kRingLines;
    // X and Z of each line, in turn. The split's arrays are static, so that
    // nothing fills them before the split does.
    const int32_t *Values = &XZ[k][0];
    static uint32_t gTop[2 * kRingLines], gLow[2 * kRingLines];
    static uint64_t gAscii[2 * kRingLines];
    SPLITDIGITS(Values, 2 * Lines, gTop, gLow, gAscii);
    char *At = STREAMRESERVE(&OutputFile, static_cast<size_t>(kRingLines) * kLineRoom);
    for (int n = 0; n < 2 * Lines; n += 2) {
      *At = '{';
      const size_t LenX = PUTCOORD(At + 1, Values[n], gTop[n], gLow[n], gAscii[n]);
      std::memcpy(At + 1 + LenX, Mid, 16);
      const size_t LenZ = PUTCOORD(At + 1 + LenX + MidLen, Values[n + 1], gTop[n + 1], gLow[n + 1], gAscii[n + 1]);
      std::memcpy(At + 1 + LenX + MidLen + LenZ, &Close, 4);
      At += Fixed + LenX + LenZ;
    }
    STREAMCOMMIT(&OutputFile, At);
  }
}

// The text of every 16-bit number, each made before it is first written: the
// face lines and lists hold nothing but such numbers, and they count up, so
// the entries are read in runs. An entry is up to six characters ("-32768")
// and a comma, padded to seven, and the count of the characters before the
// comma (0 until it is made), copied out as one 8-byte word: the comma is
// already in place for a number that has one after it.
struct DecText {
  char Text[7];
  uint8_t Len;
};
static_assert(sizeof(DecText) == 8);
alignas(8) static DecText gDec16[65536];

// Entries are made a block at a time for runs, one at a time for lone lines;
// once every block is made (after 16 bands of a large sphere), a run checks
// nothing.
constexpr int kDecBlock = 256;
constexpr int kDecBlocks = 65536 / kDecBlock;
static bool gDec16Made[kDecBlocks];
static int gDec16BlocksMade;

static void MAKEDEC16(DecText *D, int16_t Value) {
  char Text[16];
  char *End = DIGITSPUTDEC(Text, Value);
  *End = ',';
  D->Len = static_cast<uint8_t>(End - Text);
  std::memcpy(D->Text, Text, sizeof D->Text);
}

static const DecText *DEC16(int16_t Value) {
  DecText *D = &gDec16[static_cast<uint16_t>(Value)];
  if (D->Len == 0) MAKEDEC16(D, Value);
  return D;
}

// Makes the entries of Count values from First up, wrapping in 16 bits.
static void MAKEDEC16RUN(int16_t First, int Count) {
  if (gDec16BlocksMade == kDecBlocks) return;
  const int Low = static_cast<uint16_t>(First) / kDecBlock;
  const int High = (static_cast<uint16_t>(First) + Count - 1) / kDecBlock;
  for (int b = Low; b <= High; b++) {
    const int Block = b % kDecBlocks;
    if (gDec16Made[Block]) continue;
    for (int k = 0; k < kDecBlock; k++) {
      const int U = Block * kDecBlock + k;
      if (gDec16[U].Len == 0) MAKEDEC16(&gDec16[U], INT16WRAP(U));
    }
    gDec16Made[Block] = true;
    gDec16BlocksMade++;
  }
}

// Value's text at At; the word copied may leave its comma and padding past
// the returned end, for the next text to overwrite or keep.
static char *PUT16(char *At, int16_t Value) {
  const DecText *D = DEC16(Value);
  std::memcpy(At, D, 8);
  return At + D->Len;
}

// How many numbers from Value up (by one, in 16 bits) are written with as
// many characters as Value, Value included: up to the next power of ten, or
// to 32767, after which the numbers go on from -32768.
static int SAMELENGTH(int16_t Value) {
  int Last;
  if (Value >= 0) {
    Last = Value < 10 ? 9 : Value < 100 ? 99 : Value < 1000 ? 999 : Value < 10000 ? 9999 : 32767;
  } else {
    Last = Value <= -10000 ? -10000 : Value <= -1000 ? -1000 : Value <= -100 ? -100 : Value <= -10 ? -10 : -1;
  }
  return Last - Value + 1;
}

static int DECLEN(int16_t Value) { return DEC16(Value)->Len; }

static char *PUTFACEHEAD(char *At, int16_t FaceNum) {
  At = PUTTEXT(At, gFaceHead, gFaceHeadLen);
  At = PUT16(At, FaceNum);
  return PUTTEXT(At, "[] = {", 6);
}

void PRINT3INDEXES(int16_t FaceNum, int16_t V1, int16_t V2, int16_t V3) {
  char *At = PUTFACEHEAD(STREAMRESERVE(&OutputFile, kLineRoom + gPrefixLen), FaceNum);
  At = PUT16(At, V1) + 1;
  At = PUT16(At, V2) + 1;
  At = PUT16(At, V3);
  std::memcpy(At, gFaceClose, 4);
  STREAMCOMMIT(&OutputFile, At + 2 + gLineEndLen);
}

void PRINT4INDEXES(int16_t FaceNum, int16_t V1, int16_t V2, int16_t V3, int16_t V4) {
  char *At = PUTFACEHEAD(STREAMRESERVE(&OutputFile, kLineRoom + gPrefixLen), FaceNum);
  At = PUT16(At, V1) + 1;
  At = PUT16(At, V2) + 1;
  At = PUT16(At, V3) + 1;
  At = PUT16(At, V4);
  std::memcpy(At, gFaceClose, 4);
  STREAMCOMMIT(&OutputFile, At + 2 + gLineEndLen);
}

// Lines a run reserves room for at once.
constexpr int kRunLines = 64;

// Count lines of one layout: every number as long as on the first line, so
// each at a fixed place in the line; the entries all made. Each number's
// word carries its comma; the texts after a number are stored after it,
// over what its word left past its end. Shape gives the steps of the
// indices, one bit each (bit f - 1 for index f), when they are known to the
// compiler, -1 when they are read from Step: the caps and the bands have
// their own copies, so that every entry is read at line number n from its
// first, with no more registers than the machine has. The openings have
// copies of their own too: Head0 is the length of one known to the
// compiler, "static int Face" or "static const int Face", so that lines with
// no prefix keep their opening of fixed length, or 0 for gFaceHead as set.
template <int Corners, int Shape, size_t Head0>
static void PUTFACELINES(const int16_t First[5], const int16_t Step[5], int Count) {
  static_assert(Head0 == 0 || Head0 == 15 || Head0 == 21);
  const size_t Head = Head0 != 0 ? Head0 : gFaceHeadLen;
  const size_t Bracket = Head + static_cast<size_t>(DECLEN(First[0]));
  size_t Off[5];
  Off[1] = Bracket + 6;
  for (int f = 1; f < Corners; f++) Off[f + 1] = Off[f] + static_cast<size_t>(DECLEN(First[f])) + 1;
  // The last index has no comma after it but "};" and the line end.
  const size_t Close = Off[Corners] + static_cast<size_t>(DECLEN(First[Corners]));
  const size_t LineLen = Close + 2 + gLineEndLen;
  uint32_t CloseText;
  std::memcpy(&CloseText, gFaceClose, 4);
  const DecText *E[5];
  int S[5];
  for (int f = 0; f <= Corners; f++) {
    E[f] = &gDec16[static_cast<uint16_t>(First[f])];
    S[f] = f == 0 ? 1 : Shape < 0 ? Step[f] : (Shape >> (f - 1)) & 1;
  }
  int Done = 0;
  while (Done < Count) {
    const int Lines = Count - Done < kRunLines ? Count - Done : kRunLines;
    char *At =
        STREAMRESERVE(&OutputFile, static_cast<size_t>(kRunLines) * (Head0 == 0 ? kLineRoom + gPrefixLen : kLineRoom));
    for (int n = Done; n < Done + Lines; n++) {
      if constexpr (Head0 == 15) {
        PUTTEXT(At, "static int Face ", 16);
      } else if constexpr (Head0 == 21) {
        PUTTEXT(At, "static const int Face   ", 24);
      } else {
        PUTTEXT(At, gFaceHead, Head);
      }
      std::memcpy(At + Head, E[0] + n, 8);
      PUTTEXT(At + Bracket, "[] = {  ", 8);
      for (int f = 1; f <= Corners; f++) std::memcpy(At + Off[f], E[f] + static_cast<ptrdiff_t>(n) * S[f], 8);
      std::memcpy(At + Close, &CloseText, 4);
      At += LineLen;
    }
    STREAMCOMMIT(&OutputFile, At);
    Done += Lines;
  }
}

// The shapes of the top cap, the bottom cap and the bands.
template <size_t Head0>
static void PUTFACESHAPE(int Corners, const int16_t First[5], const int16_t Step[5], int Count) {
  const int Shape = Step[1] | Step[2] << 1 | Step[3] << 2 | (Corners == 4 ? Step[4] << 3 : 0);
  if (Corners == 3 && Shape == 0b110) {
    PUTFACELINES<3, 0b110, Head0>(First, Step, Count);
  } else if (Corners == 3 && Shape == 0b011) {
    PUTFACELINES<3, 0b011, Head0>(First, Step, Count);
  } else if (Corners == 4 && Shape == 0b1111) {
    PUTFACELINES<4, 0b1111, Head0>(First, Step, Count);
  } else if (Corners == 3) {
    PUTFACELINES<3, -1, Head0>(First, Step, Count);
  } else {
    PUTFACELINES<4, -1, Head0>(First, Step, Count);
  }
}

void MESHPRINTFACERUN(int Count, int Corners, const int16_t First[5], const int16_t Step[5]) {
  int16_t Now[5] = {First[0], First[1], First[2], First[3], First[4]};
  while (Count > 0) {
    // The longest stretch that keeps every number's length and wraps none.
    int Lines = Count;
    for (int f = 0; f <= Corners; f++) {
      if (Step[f] == 0) continue;
      const int Same = SAMELENGTH(Now[f]);
      if (Same < Lines) Lines = Same;
    }
    for (int f = 0; f <= Corners; f++) MAKEDEC16RUN(Now[f], Step[f] == 0 ? 1 : Lines);
    if (gPrefixLen != 0) {
      PUTFACESHAPE<0>(Corners, Now, Step, Lines);
    } else if (gForm.Const) {
      PUTFACESHAPE<21>(Corners, Now, Step, Lines);
    } else {
      PUTFACESHAPE<15>(Corners, Now, Step, Lines);
    }
    for (int f = 0; f <= Corners; f++) Now[f] = INT16WRAP(Now[f] + Step[f] * Lines);
    Count -= Lines;
  }
}

// Lines "<P>Face<N>," and the line end of the face name list, from Entry
// on, each N as long as the first.
template <bool Prefixed>
static void PUTNAMELINES(const DecText *Entry, int Lines) {
  const size_t Head = Prefixed ? gFaceHeadLen - gNameHeadAt : 4;
  const size_t Len = Entry->Len;
  const size_t LineLen = Head + Len + 1 + gLineEndLen;
  uint16_t End;
  std::memcpy(&End, gLineEnd, 2);
  int Done = 0;
  while (Done < Lines) {
    const int Part = Lines - Done < kRunLines ? Lines - Done : kRunLines;
    char *At =
        STREAMRESERVE(&OutputFile, static_cast<size_t>(kRunLines) * (Prefixed ? kLineRoom + gPrefixLen : kLineRoom));
    for (int k = 0; k < Part; k++) {
      if constexpr (Prefixed) {
        PUTTEXT(At, gFaceHead + gNameHeadAt, Head);
      } else {
        PUTTEXT(At, "Face", 4);
      }
      std::memcpy(At + Head, Entry + Done + k, 8);
      std::memcpy(At + Head + 1 + Len, &End, 2);
      At += LineLen;
    }
    STREAMCOMMIT(&OutputFile, At);
    Done += Part;
  }
}

void MESHPRINTFACENAMES(int16_t FaceNum, int Count) {
  while (Count > 0) {
    const int Same = SAMELENGTH(FaceNum);
    const int Lines = Same < Count ? Same : Count;
    MAKEDEC16RUN(FaceNum, Lines);
    const DecText *Entry = &gDec16[static_cast<uint16_t>(FaceNum)];
    if (gPrefixLen == 0) {
      PUTNAMELINES<false>(Entry, Lines);
    } else {
      PUTNAMELINES<true>(Entry, Lines);
    }
    FaceNum = INT16WRAP(FaceNum + Lines);
    Count -= Lines;
  }
}

void MESHPRINTFACESIZES(int16_t Size, int Count) {
  // One line's text, then copies of it.
  char Line[16] = {};
  const DecText *D = DEC16(Size);
  std::memcpy(Line, D, 8);
  PUTTEXT(Line + D->Len + 1, gLineEnd, 2);
  const size_t LineLen = D->Len + 1 + gLineEndLen;
  while (Count > 0) {
    const int Lines = Count < kRunLines ? Count : kRunLines;
    char *At = STREAMRESERVE(&OutputFile, static_cast<size_t>(kRunLines) * kLineRoom);
    for (int k = 0; k < Lines; k++) {
      std::memcpy(At, Line, 16);
      At += LineLen;
    }
    STREAMCOMMIT(&OutputFile, At);
    Count -= Lines;
  }
}
