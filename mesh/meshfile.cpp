#include "meshfile.h"

#include <charconv>
#include <cmath>
#include <cstring>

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

static char *PUTDEC(char *At, int32_t Value) { return std::to_chars(At, At + 11, Value).ptr; }

static char *PUTTEXT(char *At, const char *Text, size_t Len) {
  std::memcpy(At, Text, Len);
  return At + Len;
}

void MESHPRINTD(const char *Template, int Value) {
  const char *Mark = std::strstr(Template, "%d");
  MESHPUTS(Template, static_cast<size_t>(Mark - Template));
  char Digits[12];
  MESHPUTS(Digits, static_cast<size_t>(PUTDEC(Digits, Value) - Digits));
  MESHPUTS(Mark + 2);
}

void CLOSEMESHFILE() { OSCLOSE(&OutputFile); }

int32_t FIXED1616(double V) {
  // The product is exact. Split it into its integer part and its fraction
  // (both exact), then add 0.5 in integers, truncating toward zero.
  const double Scaled = V * 65536.0;
  const double Whole = std::trunc(Scaled);
  const double Fraction = Scaled - Whole;
  int64_t Result = static_cast<int64_t>(Whole);
  if (Scaled >= 0.0) {
    Result += Fraction >= 0.5;
  } else if (Result < 0) {
    // Whole + Fraction + 0.5 lies above Whole unless Fraction <= -0.5.
    Result += Fraction > -0.5;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Result)));
}

void PRINTVERTEX(const Point3 *Vec) {
  char *At = OSRESERVE(&OutputFile, LINE_MAX);
  *At++ = '{';
  At = PUTDEC(At, FIXED1616(Vec->X));
  At = PUTTEXT(At, ", ", 2);
  At = PUTDEC(At, FIXED1616(Vec->Y));
  At = PUTTEXT(At, ", ", 2);
  At = PUTDEC(At, FIXED1616(Vec->Z));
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
