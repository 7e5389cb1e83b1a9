// The whole dialogue as one byte string on standard input, a pipe, run in
// this process over the fake system (tests/support/fakesystem.h): the
// program's own code from its arguments to its way out, the common rules of
// the platform included, with the ways out recorded and the files kept in
// memory. Whatever the bytes, the run ends with status 0, 1, 2 or 3 (never
// a crash, a sanitizer finding or a hang) and leaves just what that status
// promises:
//   0  one complete mesh file that parses back section by section; for band
//      counts 2..127 its lines are as many as its header claims, and the
//      header's radius and bands are the numbers the answers hold
//   1  nothing ("Error": the name could not be opened, or a write failed)
//   2  nothing ("Error": the answers hold no number where one is due, or
//      end before the file name's line is ended)
//   3  nothing, and the floating-point message on standard error
// and, with 1 and 2, one line on standard error that says what failed.
// with the prompts on standard output as far as the run got. The numbers
// the answers hold are known from a model of the "%d" read (fuzzcheck.h).
//
// Any name may be typed: the files are the fake's, in memory, and a name
// in a folder that is not there cannot be created. A file may reach at
// most kFileLimit bytes (a larger write fails, as on a full disk), so a run
// is bounded whatever band count it is given; an input that makes the
// program hang is caught by the fuzzer's own -timeout.
#include <cstdint>
#include <cstdio>
#include <string>

#include "dialoguetext.h"
#include "fakerun.h"
#include "fakesystem.h"
#include "fuzzcheck.h"
#include "meshparse.h"

namespace {

constexpr long long kFileLimit = 4 << 20;  // Bands 127 at the widest numbers is 3.4 MB

// Reads a complete mesh file and checks it against its header.
void CHECKMESH(const std::string &Bytes, int16_t Radius, int16_t Bands) {
  const ParsedMesh M = PARSEMESH(Bytes);
  if (!M.Error.empty()) std::fprintf(stderr, "%s\n", M.Error.c_str());
  MUST(M.Error.empty(), "the file reads back in its five sections, a description line first");
  MUST(M.Exact, "every line laid out as written, ending in CR LF, the last one too");
  MUST(M.Radius == Radius && M.Bands == Bands, "the header holds the numbers answered");
  bool NumberedInOrder = true, IndexesInRange = true;
  for (size_t f = 0; f < M.Faces.size(); f++) {
    // Face numbers are 16-bit: past 32767 they go on from -32768.
    NumberedInOrder = NumberedInOrder && M.Faces[f].Number == static_cast<int16_t>(static_cast<uint16_t>(f));
    for (long Index : M.Faces[f].Indexes) IndexesInRange = IndexesInRange && Index >= 0 && Index < M.NumVerts;
  }
  MUST(NumberedInOrder, "face lines numbered in order");
  for (size_t k = 0; k < M.FaceNames.size(); k++) MUST(M.FaceNames[k] == static_cast<long>(k), "face names in order");
  for (long Size : M.FaceSizes) MUST(Size == 3 || Size == 4, "a face size");

  if (Bands < 2 || Bands > 127) return;  // beyond these the counts do not fit, by design
  MUST(static_cast<long>(M.Verts.size()) == M.NumVerts, "as many vertex lines as NUM_VERTS");
  MUST(static_cast<long>(M.Faces.size()) == M.NumFaces && static_cast<long>(M.FaceNames.size()) == M.NumFaces,
       "as many faces and face names as NUM_FACES");
  bool SizesMatch = M.FaceSizes.size() == M.Faces.size();
  for (size_t f = 0; SizesMatch && f < M.Faces.size(); f++)
    SizesMatch = M.FaceSizes[f] == static_cast<long>(M.Faces[f].Indexes.size());
  MUST(SizesMatch, "each face's listed size is its number of indices");
  MUST(IndexesInRange, "every index names a vertex");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  FAKERESET();
  gFake.Input.assign(reinterpret_cast<const char *>(Data), Size);
  gFake.FileLimit = kFileLimit;
  FAKESPHEREGEN();
  // An exit's status or an abort's (the floating-point stop); any other end is none.
  const int Status = gFake.End == kFakeExited || gFake.End == kFakeAborted ? gFake.Status : -1;

  const bool OneFile = gFake.Files.size() == 1 && gFake.Files[0].Kind == kFakeRegular;
  const bool Left = !gFake.Files.empty();
  MUST(!gFake.TerminalHeld && !gFake.HeldTwice, "the way out gives the terminal back; holds are never nested");

  const NumberRead Radius = MODELNUMBER(Data, Size, 0);
  const NumberRead Bands = MODELNUMBER(Data, Size, Radius.Stop);
  const bool Numbers = Radius.Stored && Bands.Stored;
  // The file name's line: after the line the band count stands on (a CR LF
  // one line end), up to the next line end, if any comes.
  size_t NameAt = Bands.Stop;
  while (NameAt < Size && Data[NameAt] != '\n' && Data[NameAt] != '\r') NameAt++;
  if (NameAt < Size) NameAt += Data[NameAt] == '\r' && NameAt + 1 < Size && Data[NameAt + 1] == '\n' ? 2 : 1;
  bool NameEntered = false;
  for (size_t i = NameAt; i < Size; i++) NameEntered = NameEntered || Data[i] == '\n' || Data[i] == '\r';
  const std::string &Prompts = kDialogueOut;
  if (Status < 0 || Status > 3)
    std::fprintf(stderr, "way out %d, status %d, standard error:\n%s\n", gFake.End, Status, gFake.Err.c_str());
  MUST(Status >= 0 && Status <= 3, "the status is 0, 1, 2 or 3");
  MUST((gFake.End == kFakeAborted) == (Status == 3), "the floating-point stop alone ends the run at once");
  MUST(Numbers || Status == 2, "status 2 when a number is missing");
  MUST(!Numbers || Status != 2 || !NameEntered, "with both numbers, status 2 only for a name's line the input ended");
  MUST(!Numbers || NameAt < Size || Status == 2, "input that ends with the band count's line gives no name: status 2");
  if (Status == 0) {
    MUST(OneFile && gFake.Out == Prompts && gFake.Err.empty(),
         "status 0: one file, the prompts, nothing on standard error");
    CHECKMESH(gFake.Files[0].Bytes, Radius.Value, Bands.Value);
  } else if (Status == 1) {
    MUST(!Left && gFake.Out == Prompts + "Error\n", "status 1: no file, the prompts and Error");
  } else if (Status == 2 && Numbers) {
    MUST(!Left && gFake.Out == kRadiusPrompt + kBandsPrompt + kNamePrompt + "Error\n" &&
             gFake.Err == "spheregen: Output file: input ended\n",
         "status 2 with both numbers: no file, Error at the name's prompt, the input ended");
  } else if (Status == 2) {
    MUST(!Left && gFake.Out == (Radius.Stored ? "Radius: Bands: Error\n" : "Radius: Error\n"),
         "status 2: no file, Error at the prompt with no number");
  } else {
    MUST(Bands.Value == 0, "status 3 only for Bands 0");
    MUST(!Left && gFake.Out == Prompts, "Bands 0 leaves no file and only the prompts");
    MUST(gFake.Err == kFpError,
         "the floating-point message");
  }
  if (Status == 1 || Status == 2)
    MUST(gFake.Err.rfind("spheregen: ", 0) == 0 && gFake.Err.find('\n') == gFake.Err.size() - 1,
         "statuses 1 and 2: one line on standard error says what failed");
  MUST(Status == 1 || Status == 2 || !Numbers || (Bands.Value == 0) == (Status == 3),
       "Bands 0 stops with status 3 once the file is open");
  return 0;
}
