#include "meshfile.h"

#include <cstring>

#include "digits.h"
#include "terminal.h"

// One fixed buffer, large so that the file goes out in few large writes.
static char MeshBuf[1 << 18];
OutStream OutputFile;

bool OPENMESHFILE(const char *Path) {
  if (!OSOPENFILE(&OutputFile, Path, MeshBuf, sizeof MeshBuf, true)) return false;
  SIGNALDISCARDS(&OutputFile);
  return true;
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
  // The product is exact. Split it into its integer part (the conversion
  // truncates toward zero) and its fraction (exact), then add 0.5 in
  // integers, truncating toward zero.
  const double Scaled = V * 65536.0;
  const int64_t Whole = static_cast<int64_t>(Scaled);
  const double Fraction = Scaled - static_cast<double>(Whole);
  // At or above zero the fraction lies in [0, 1) and the sum reaches the next
  // integer from one half up. Below -1 it lies in (-1, 0], and the sum lies
  // above Whole, truncating to Whole + 1, unless the fraction is -0.5 or
  // less. Between -1 and 0 the sum truncates to 0 = Whole. No branch: the
  // signs of coordinates come in no order a predictor could learn.
  const int64_t Result = Whole + ((Fraction >= 0.5) | ((Whole < 0) & (Fraction > -0.5)));
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Result)));
}

void PRINTVERTEX(const Point3 *Vec) {
  // All three converted before any is written, so that the conversions
  // overlap instead of each waiting for the digits before it.
  const int32_t X = FIXED1616(Vec->X);
  const int32_t Y = FIXED1616(Vec->Y);
  const int32_t Z = FIXED1616(Vec->Z);
  char *At = OSRESERVE(&OutputFile, LINE_MAX);
  *At++ = '{';
  At = PUTDEC(At, X);
  At = PUTTEXT(At, ", ", 2);
  At = PUTDEC(At, Y);
  At = PUTTEXT(At, ", ", 2);
  At = PUTDEC(At, Z);
  At = PUTTEXT(At, "},\r\n", 4);
  OSCOMMIT(&OutputFile, At);
}

static char *PUTFACEHEAD(char *At, int16_t FaceNum) {
  At = PUTTEXT(At, "static int Face", 15);
  At = PUTDEC(At, FaceNum);
  return PUTTEXT(At, "[] = {", 6);
}

void PRINT3INDEXES(int16_t FaceNum, int16_t V1, int16_t V2, int16_t V3) {
  char *At = PUTFACEHEAD(OSRESERVE(&OutputFile, LINE_MAX), FaceNum);
  At = PUTDEC(At, V1);
  *At++ = ',';
  At = PUTDEC(At, V2);
  *At++ = ',';
  At = PUTDEC(At, V3);
  At = PUTTEXT(At, "};\r\n", 4);
  OSCOMMIT(&OutputFile, At);
}

void PRINT4INDEXES(int16_t FaceNum, int16_t V1, int16_t V2, int16_t V3, int16_t V4) {
  char *At = PUTFACEHEAD(OSRESERVE(&OutputFile, LINE_MAX), FaceNum);
  At = PUTDEC(At, V1);
  *At++ = ',';
  At = PUTDEC(At, V2);
  *At++ = ',';
  At = PUTDEC(At, V3);
  *At++ = ',';
  At = PUTDEC(At, V4);
  At = PUTTEXT(At, "};\r\n", 4);
  OSCOMMIT(&OutputFile, At);
}

void PRINTFACENAME(int16_t FaceNum) {
  char *At = OSRESERVE(&OutputFile, LINE_MAX);
  At = PUTTEXT(At, "Face", 4);
  At = PUTDEC(At, FaceNum);
  At = PUTTEXT(At, ",\r\n", 3);
  OSCOMMIT(&OutputFile, At);
}

void PRINTFACESIZE(int16_t Size) {
  char *At = OSRESERVE(&OutputFile, LINE_MAX);
  At = PUTDEC(At, Size);
  At = PUTTEXT(At, ",\r\n", 3);
  OSCOMMIT(&OutputFile, At);
}
