// The page's front end (WebAssembly, in a browser; web/), beside main.cpp's
// console one: the answers come from the page's form as the options take
// them, and the files are written into memory by the page's platform
// (console/platform/memory.cpp), for the page's script to offer as downloads
// and to draw. There is no dialogue: a wrong value is told to the script,
// which shows it beside its field, and nothing is written.
//
// The script calls these by name:
//   WEBARGROOM(Bytes)  room of Bytes for the arguments, main's after the
//                      program's name ("--radius=100", "--const"): each a
//                      4-byte little-endian length, then its UTF-8 bytes
//   WEBREFUSAL(Argc)   why the Argc arguments in the room are wrong, a text
//                      ended by a NUL; 0 when they are right
//   WEBWRITE(Argc)     for those arguments, the file and, when one is named,
//                      the header written: 0, else 1 (wrong, or an answer
//                      missing), with nothing written
// Every value is checked by the program's rules (options.h) and told in its
// words. A file's name is a download's too: the browser saves it in its
// downloads folder under that name alone, so a name it cannot save as it
// stands is refused (WEBNAMEWRONG).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "driver.h"
#include "meshfile.h"
#include "meshheader.h"
#include "options.h"

// The most arguments taken: every option once is ten.
constexpr int kWebArgsMax = 16;
// The longest name a folder holds on most file systems, in bytes.
constexpr size_t kWebNameMax = 255;

static unsigned char *gRoom;
static size_t gRoomCap;
// The arguments as main has them, each ended by a NUL, the program's name
// first: each at the place of its length in the room, which it never
// outgrows (its NUL takes one byte where its length took four), so the
// same room's size holds them all.
static char *gArgText;
static char *gArgv[kWebArgsMax + 2];

extern "C" unsigned char *WEBARGROOM(size_t Bytes) {
  // Never none: no arguments have room too.
  if (Bytes == 0) Bytes = 1;
  if (Bytes > gRoomCap) {
    unsigned char *Grown = static_cast<unsigned char *>(std::realloc(gRoom, Bytes));
    if (!Grown) return nullptr;
    gRoom = Grown;
    char *Text = static_cast<char *>(std::realloc(gArgText, Bytes));
    if (!Text) return nullptr;
    gArgText = Text;
    gRoomCap = Bytes;
  }
  return gRoom;
}

// The room's Argc arguments into Argv; the reason when they cannot be
// main's arguments at all.
static const char *WEBARGUMENTS(int Argc) {
  if (Argc < 0 || Argc > kWebArgsMax) return "too many arguments";
  static char gName[] = "spheregen";
  gArgv[0] = gName;
  size_t At = 0;
  for (int i = 0; i < Argc; i++) {
    if (gRoomCap - At < 4) return "the arguments are cut short";
    uint32_t Len;
    std::memcpy(&Len, gRoom + At, 4);
    if (gRoomCap - At - 4 < Len) return "the arguments are cut short";
    // No argument of a program holds a NUL: it would end the argument there.
    if (std::memchr(gRoom + At + 4, 0, Len)) return "holds a NUL byte, which no argument can";
    std::memcpy(gArgText + At, gRoom + At + 4, Len);
    gArgText[At + Len] = 0;
    gArgv[i + 1] = gArgText + At;
    At += 4 + Len;
  }
  gArgv[Argc + 1] = nullptr;
  return nullptr;
}

// Why a browser would not save a download under Name as it stands, or
// nullptr: Chromium puts '_' in place of each of these, or leaves it out.
static const char *WEBNAMEWRONG(const char *Name) {
  const size_t Len = std::strlen(Name);
  if (Len == 0) return "the name is empty";
  if (std::strcmp(Name, "-") == 0) return "'-' is standard output to the program: a download needs a file's name";
  if (Len > kWebNameMax) return "longer than 255 bytes, the most a folder's name holds";
  for (size_t i = 0; i < Len; i++) {
    const unsigned char C = static_cast<unsigned char>(Name[i]);
    if (C == '/' || C == '\\') return "a download takes a file's name alone, with no folder: no '/' or '\\'";
    if (C < 0x20 || C == 0x7F) return "holds a control character, which no download's name keeps";
    if (std::strchr("<>:\"|?*", C)) return "holds one of < > : \" | ? *, which no download's name keeps";
  }
  if (Name[0] == '.' || Name[0] == ' ') return "starts with '.' or ' ', which no download's name keeps";
  if (Name[Len - 1] == '.' || Name[Len - 1] == ' ') return "ends in '.' or ' ', which no download's name keeps";
  return nullptr;
}

// Whether two names are one file's in a downloads folder that does not tell
// names apart by case (Windows', macOS's).
static bool WEBSAMENAME(const char *A, const char *B) {
  for (;; A++, B++) {
    const char LowA = *A >= 'A' && *A <= 'Z' ? static_cast<char>(*A - 'A' + 'a') : *A;
    const char LowB = *B >= 'A' && *B <= 'Z' ? static_cast<char>(*B - 'A' + 'a') : *B;
    if (LowA != LowB) return false;
    if (LowA == 0) return true;
  }
}

// The room's Argc arguments read into Given by the program's rules, then
// the names by a download's: why they are wrong, or nullptr.
static const char *WEBCHECK(int Argc, Options *Given) {
  if (const char *Unfit = WEBARGUMENTS(Argc)) return Unfit;
  OptionsRefusal Refused;
  if (!OPTIONSPARSE(Argc + 1, gArgv, Given, &Refused)) return Refused.Reason ? Refused.Reason : Refused.What;
  if (Given->Header)
    if (const char *Wrong = WEBNAMEWRONG(Given->Header)) return Wrong;
  if (Given->Output)
    if (const char *Wrong = WEBNAMEWRONG(Given->Output)) return Wrong;
  // The program's own words for a header that would take the file's name.
  if (Given->Header && Given->Output && WEBSAMENAME(Given->Header, Given->Output))
    return "it is the file the mesh is written to";
  return nullptr;
}

extern "C" const char *WEBREFUSAL(int Argc) {
  Options Given;
  return WEBCHECK(Argc, &Given);
}

extern "C" int WEBWRITE(int Argc) {
  Options Given;
  if (WEBCHECK(Argc, &Given)) return 1;
  if (Given.Help || Given.Version || !Given.RadiusGiven || !Given.BandsGiven || !Given.Output || !Given.Description)
    return 1;
  const MeshForm Form = DRIVERFORM(&Given);
  MESHFORM(&Form);
  // In memory, neither open is ever refused.
  MESHOPEN(Given.Output);
  if (Given.Header) HEADEROPEN(Given.Header);
  const MeshIntro Intro = DRIVERINTRO(Given.Description, std::strlen(Given.Description), Given.Radius, Given.Bands);
  DRIVERPRINTFILES(&Given, &Intro);
  DRIVERCLOSEFILES(&Given);
  return 0;
}
