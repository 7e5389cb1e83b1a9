#include "meshfile.h"

#include <cstring>
#include <limits>

#include "digits.h"

// One fixed buffer, large so that the file goes out in few large writes.
static char MeshBuf[1 << 18];
OutStream OutputFile;

bool OPENMESHFILE(const char *Path) {
  return OSOPENFILE(&OutputFile, Path, MeshBuf, sizeof MeshBuf, true);
}

void MESHPUTS(const char *Text, size_t Len) { OSWRITE(&OutputFile, Text, Len); }
void MESHPUTS(const char *Text) { OSPUTS(&OutputFile, Text); }

// The longest line a writer formats in place.
constexpr size_t LINE_MAX = 96;

static char *PUTTEXT(char *At, const char *Text, size_t Len) {
  std::memcpy(At, Text, Len);
  return At + Len;
}

void MESHPRINTD(const char *Template, int Value) {
  const char *Mark = std::strstr(Template, "%d");
  MESHPUTS(Template, static_cast<size_t>(Mark - Template));
  char Digits[11];
  MESHPUTS(Digits, static_cast<size_t>(PUTDEC(Digits, Value) - Digits));
  MESHPUTS(Mark + 2);
}

void CLOSEMESHFILE() { OSCLOSE(&OutputFile); }

int32_t FIXED1616(double V) {
  // The product is exact; the sum, added in double, may not be, but for
  // scaled values below 2^52 in size its truncation is that of the exact sum
  // everywhere but in [0, 0.5). Below -0.5 the sum is exact (0.5 is a
  // multiple of the value's last place). Between -0.5 and 0 it lies in
  // (0, 0.5] and truncates to 0 however it rounds. From 0.5 up it is exact
  // unless it passes a power of two, and then it rounds to no less than that
  // power and less than one above it. In [0, 0.5) it can round up to 1
  // (0.49999999999999994 + 0.5 is 1.0 in double), and the value there is 0.
  // Coordinates stay below 2^31 scaled.
  const double Scaled = V * 65536.0;
  const double Sum = Scaled + 0.5;
  const int64_t Result = Scaled >= 0.0 && Scaled < 0.5 ? 0 : static_cast<int64_t>(Sum);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Result)));
}

// Every vertex of a ring has the height of the one before, bit for bit (the
// step turns about the vertical axis), so Y is converted once a ring: the
// text of the last Y is kept and reused while Y stays equal. Equal values
// convert alike, 0.0 and -0.0 among them; NaN, equal to nothing, starts it.
static double LastY = std::numeric_limits<double>::quiet_NaN();
static char LastYText[16];
static size_t LastYLen;

void PRINTVERTEX(const Point3 *Vec) {
  // All converted before any is written, so that the conversions overlap
  // instead of each waiting for the digits before it.
  const int32_t X = FIXED1616(Vec->X);
  const int32_t Z = FIXED1616(Vec->Z);
  if (Vec->Y != LastY) {
    LastY = Vec->Y;
    LastYLen = static_cast<size_t>(PUTDEC(LastYText, FIXED1616(Vec->Y)) - LastYText);
  }
  char *At = OSRESERVE(&OutputFile, LINE_MAX);
  *At++ = '{';
  At = PUTDEC(At, X);
  At = PUTTEXT(At, ", ", 2);
  std::memcpy(At, LastYText, 11);
  At += LastYLen;
  At = PUTTEXT(At, ", ", 2);
  At = PUTDEC(At, Z);
  At = PUTTEXT(At, "},\r\n", 4);
  OSCOMMIT(&OutputFile, At);
}

// The text of every 16-bit number, each made the first time it is wanted:
// the face lines and lists hold nothing but such numbers, and they count
// up, so the entries are read in runs. An entry is up to six characters
// ("-32768") padded to seven, and their count (0 until it is made), copied
// out as one 8-byte word.
struct DecText {
  char Text[7];
  uint8_t Len;
};
static_assert(sizeof(DecText) == 8);
alignas(8) static DecText Dec16[65536];

static void MAKEDEC16(DecText *D, int16_t Value) {
  char Text[11];
  D->Len = static_cast<uint8_t>(PUTDEC(Text, Value) - Text);
  std::memcpy(D->Text, Text, D->Len);
}

// Value's text at At; the word copied may leave padding past the returned
// end, for the next text to overwrite.
static char *PUT16(char *At, int16_t Value) {
  DecText *D = &Dec16[static_cast<uint16_t>(Value)];
  if (D->Len == 0) MAKEDEC16(D, Value);
  std::memcpy(At, D, 8);
  return At + D->Len;
}

static char *PUTFACEHEAD(char *At, int16_t FaceNum) {
  At = PUTTEXT(At, "static int Face", 15);
  At = PUT16(At, FaceNum);
  return PUTTEXT(At, "[] = {", 6);
}

void PRINT3INDEXES(int16_t FaceNum, int16_t V1, int16_t V2, int16_t V3) {
  char *At = PUTFACEHEAD(OSRESERVE(&OutputFile, LINE_MAX), FaceNum);
  At = PUT16(At, V1);
  *At++ = ',';
  At = PUT16(At, V2);
  *At++ = ',';
  At = PUT16(At, V3);
  At = PUTTEXT(At, "};\r\n", 4);
  OSCOMMIT(&OutputFile, At);
}

void PRINT4INDEXES(int16_t FaceNum, int16_t V1, int16_t V2, int16_t V3, int16_t V4) {
  char *At = PUTFACEHEAD(OSRESERVE(&OutputFile, LINE_MAX), FaceNum);
  At = PUT16(At, V1);
  *At++ = ',';
  At = PUT16(At, V2);
  *At++ = ',';
  At = PUT16(At, V3);
  *At++ = ',';
  At = PUT16(At, V4);
  At = PUTTEXT(At, "};\r\n", 4);
  OSCOMMIT(&OutputFile, At);
}

void PRINTFACENAME(int16_t FaceNum) {
  char *At = OSRESERVE(&OutputFile, LINE_MAX);
  At = PUTTEXT(At, "Face", 4);
  At = PUT16(At, FaceNum);
  At = PUTTEXT(At, ",\r\n", 3);
  OSCOMMIT(&OutputFile, At);
}

void PRINTFACESIZE(int16_t Size) {
  char *At = OSRESERVE(&OutputFile, LINE_MAX);
  At = PUT16(At, Size);
  At = PUTTEXT(At, ",\r\n", 3);
  OSCOMMIT(&OutputFile, At);
}
