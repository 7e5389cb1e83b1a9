// The whole dialogue as one byte string piped into the built program, run in
// a scratch folder of its own. Whatever the bytes, the run ends with status
// 0, 1, 2 or 3 (never a crash, a sanitizer finding or a hang) and leaves
// just what that status promises:
//   0  one complete mesh file that parses back section by section; for band
//      counts 2..127 its lines are as many as its header claims, and the
//      header's radius and bands are the numbers the answers hold
//   1  nothing ("Error": the name could not be opened, or a write failed)
//   2  nothing ("Error": the answers hold no number where one is due)
//   3  nothing, and the floating-point message on standard error
// and, with 1 and 2, one line on standard error that says what failed.
// with the prompts on standard output as far as the run got. The numbers
// the answers hold are known from a model of the "%d" read (fuzzcheck.h).
//
// Inputs holding "/" are passed over, so every name the program may open
// lies inside the scratch folder. Every process this one starts may write at
// most FILE_LIMIT bytes to a file (a larger write fails, as on a full disk),
// so a run is bounded whatever band count it is given; an input that makes
// the program hang is caught by the fuzzer's own -timeout. The limit on CPU
// time is inherited too and counts each process afresh, but it counts this
// harness as well, whose own time adds up over a whole fuzz run: CPU_LIMIT is
// only a backstop, far above any run's time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "fuzzcheck.h"
#include "meshparse.h"
#include "runprog.h"

namespace {

constexpr rlim_t FILE_LIMIT = 4 << 20;  // Bands 127 at the widest numbers is 3.4 MB
constexpr rlim_t CPU_LIMIT = 3600;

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

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // A sanitizer finding in the program ends it with a status it never has.
  setenv("ASAN_OPTIONS", "exitcode=86:detect_leaks=1", 1);
  setenv("UBSAN_OPTIONS", "exitcode=86:print_stacktrace=1", 1);
  const rlimit File = {FILE_LIMIT, FILE_LIMIT};
  const rlimit Cpu = {CPU_LIMIT, CPU_LIMIT};
  MUST(setrlimit(RLIMIT_FSIZE, &File) == 0 && setrlimit(RLIMIT_CPU, &Cpu) == 0, "limits for the runs");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const std::string Input(reinterpret_cast<const char *>(Data), Size);
  if (Input.find('/') != std::string::npos) return -1;
  // A write past the limit then fails, as on a full disk. Set at every run:
  // libFuzzer catches the signal itself, and a caught signal is back to its
  // default, death, in the program it starts.
  signal(SIGXFSZ, SIG_IGN);
  const std::string Dir = SCRATCHDIR();
  const RunResult R = RUNSPHEREGEN(Input, Dir);

  const std::vector<std::filesystem::directory_entry> Left(std::filesystem::directory_iterator(Dir), {});
  const bool OneFile = Left.size() == 1 && Left[0].is_regular_file() && !Left[0].is_symlink();
  const std::string Mesh = OneFile ? READFILE(Left[0].path()) : "";

  const NumberRead Radius = MODELNUMBER(Data, Size, 0);
  const NumberRead Bands = MODELNUMBER(Data, Size, Radius.Stop);
  const bool Numbers = Radius.Stored && Bands.Stored;
  const std::string Prompts = "Radius: Bands: Output file: \nBrief description: \n";
  if (R.Status < 0 || R.Status > 3)
    std::fprintf(stderr, "status %d, standard error:\n%s\n", R.Status, R.Err.c_str());
  MUST(R.Status >= 0 && R.Status <= 3, "the status is 0, 1, 2 or 3");
  MUST((R.Status == 2) == !Numbers, "status 2 exactly when a number is missing");
  if (R.Status == 0) {
    MUST(OneFile && R.Out == Prompts && R.Err.empty(), "status 0: one file, the prompts, nothing on standard error");
    CHECKMESH(Mesh, Radius.Value, Bands.Value);
  } else if (R.Status == 1) {
    MUST(Left.empty() && R.Out == Prompts + "Error\n", "status 1: no file, the prompts and Error");
  } else if (R.Status == 2) {
    MUST(Left.empty() && R.Out == (Radius.Stored ? "Radius: Bands: Error\n" : "Radius: Error\n"),
         "status 2: no file, Error at the prompt with no number");
  } else {
    MUST(Bands.Value == 0, "status 3 only for Bands 0");
    MUST(Left.empty() && R.Out == Prompts, "Bands 0 leaves no file and only the prompts");
    MUST(R.Err == "Floating point error: Divide by 0.\nAbnormal program termination\n", "the floating-point message");
  }
  if (R.Status == 1 || R.Status == 2)
    MUST(R.Err.rfind("spheregen: ", 0) == 0 && R.Err.find('\n') == R.Err.size() - 1,
         "statuses 1 and 2: one line on standard error says what failed");
  MUST(R.Status == 1 || R.Status == 2 || !Numbers || (Bands.Value == 0) == (R.Status == 3),
       "Bands 0 stops with status 3 once the file is open");
  std::filesystem::remove_all(Dir);
  return 0;
}
