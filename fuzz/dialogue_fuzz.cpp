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
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "fuzzcheck.h"
#include "runprog.h"

namespace {

constexpr rlim_t FILE_LIMIT = 4 << 20;  // Bands 127 at the widest numbers is 3.4 MB
constexpr rlim_t CPU_LIMIT = 3600;

std::vector<std::string> LINES(const std::string &Text, bool *CrLfOnly) {
  std::vector<std::string> Lines;
  size_t At = 0;
  *CrLfOnly = true;
  while (At < Text.size()) {
    const size_t End = Text.find("\r\n", At);
    if (End == std::string::npos) {
      *CrLfOnly = false;
      break;
    }
    Lines.push_back(Text.substr(At, End - At));
    At = End + 2;
  }
  return Lines;
}

bool STARTSWITH(const std::string &Text, const std::string &Head) { return Text.compare(0, Head.size(), Head) == 0; }

bool ENDSWITH(const std::string &Text, const std::string &Tail) {
  return Text.size() >= Tail.size() && Text.compare(Text.size() - Tail.size(), Tail.size(), Tail) == 0;
}

// The integers of Text between Head and Tail, separated by "," or ", ".
bool INTEGERS(const std::string &Text, const std::string &Head, const std::string &Tail, std::vector<long> *Values) {
  if (!STARTSWITH(Text, Head) || !ENDSWITH(Text, Tail) || Text.size() < Head.size() + Tail.size()) return false;
  const std::string Body = Text.substr(Head.size(), Text.size() - Head.size() - Tail.size());
  Values->clear();
  size_t At = 0;
  for (;;) {
    size_t Used = 0;
    if (At >= Body.size() || !(Body[At] == '-' || (Body[At] >= '0' && Body[At] <= '9'))) return false;
    try {
      Values->push_back(std::stol(Body.substr(At), &Used));
    } catch (...) {
      return false;
    }
    At += Used;
    if (At == Body.size()) return true;
    if (Body[At] == ',') At++;
    if (At < Body.size() && Body[At] == ' ') At++;
  }
}

// Parses a complete mesh file and checks it against its header.
void CHECKMESH(const std::string &Mesh, int16_t Radius, int16_t Bands) {
  bool CrLfOnly;
  const std::vector<std::string> L = LINES(Mesh, &CrLfOnly);
  MUST(CrLfOnly, "every line ends in CR LF, the last one too");
  size_t i = 0;
  auto Next = [&]() -> const std::string & {
    MUST(i < L.size(), "the file has all five sections");
    return L[i++];
  };
  const std::string &First = Next();
  MUST(STARTSWITH(First, "/* ") && ENDSWITH(First, " */") && First.size() >= 6, "the description line");
  std::vector<long> V;
  MUST(Next() == "/* Created with radius = " + std::to_string(Radius) + ", bands = " + std::to_string(Bands) + " */",
       "the header holds the numbers answered");
  MUST(INTEGERS(Next(), "#define NUM_FACES ", "", &V) && V.size() == 1, "the face count");
  const long Faces = V[0];
  MUST(INTEGERS(Next(), "#define NUM_VERTS ", "", &V) && V.size() == 1, "the vertex count");
  const long Verts = V[0];
  MUST(Next().empty() && Next() == "Point3 Verts[] = {", "the vertex array's opener");
  long VertLines = 0;
  while (i < L.size() && L[i] != "};") {
    MUST(INTEGERS(Next(), "{", "},", &V) && V.size() == 3, "a vertex line of three integers");
    VertLines++;
  }
  MUST(Next() == "};" && Next().empty(), "the vertex array's closer");
  std::vector<long> Sizes;
  bool IndexesInRange = true;
  while (i < L.size() && !L[i].empty()) {
    // Face numbers are 16-bit: past 32767 they go on from -32768.
    const int16_t FaceNum = static_cast<int16_t>(static_cast<uint16_t>(Sizes.size()));
    const std::string Head = "static int Face" + std::to_string(FaceNum) + "[] = {";
    MUST(INTEGERS(Next(), Head, "};", &V) && (V.size() == 3 || V.size() == 4), "face lines numbered in order");
    for (long Index : V) IndexesInRange = IndexesInRange && Index >= 0 && Index < Verts;
    Sizes.push_back(static_cast<long>(V.size()));
  }
  MUST(Next().empty() && Next() == "static int *VertNumList[] = {", "the face name list's opener");
  long Names = 0;
  while (i < L.size() && L[i] != "};") MUST(Next() == "Face" + std::to_string(Names++) + ",", "face names in order");
  MUST(Next() == "};" && Next().empty() && Next() == "static int VertsInFace[] = {", "the face size list's opener");
  std::vector<long> ListedSizes;
  while (i < L.size() && L[i] != "};") {
    const std::string &S = Next();
    MUST(S == "3," || S == "4,", "a face size");
    ListedSizes.push_back(S[0] - '0');
  }
  MUST(Next() == "};" && i == L.size(), "the face size list closes the file");

  if (Bands < 2 || Bands > 127) return;  // beyond these the counts do not fit, by design
  MUST(VertLines == Verts, "as many vertex lines as NUM_VERTS");
  MUST(static_cast<long>(Sizes.size()) == Faces && Names == Faces, "as many faces and face names as NUM_FACES");
  MUST(ListedSizes == Sizes, "each face's listed size is its number of indices");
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
