// The fake system's side of platform.h and system.h: what posix.cpp makes,
// over the plain data of fakesystem.h.
#include "fakesystem.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform.h"
#include "system.h"

FakeSystem Fake;

void FAKERESET() { Fake = FakeSystem{}; }

FakeEntry *FAKEENTRY(const std::string &Path) {
  const auto At =
      std::find_if(Fake.Files.begin(), Fake.Files.end(), [&Path](const FakeEntry &E) { return E.Path == Path; });
  return At == Fake.Files.end() ? nullptr : &*At;
}

FakeEntry *FAKEPUT(const std::string &Path, const std::string &Bytes, FakeKind Kind) {
  FakeEntry *E = FAKEENTRY(Path);
  if (!E) {
    Fake.Files.emplace_back();
    E = &Fake.Files.back();
    E->Index = Fake.NextIndex++;
  }
  E->Path = Path;
  E->Kind = Kind;
  E->Bytes = Bytes;
  return E;
}

std::string FAKEREAD(const std::string &Path) {
  const FakeEntry *E = FAKEENTRY(Path);
  return E && E->Kind == FAKE_REGULAR ? E->Bytes : "<missing>";
}

std::vector<std::string> FAKEPATHS() {
  std::vector<std::string> Paths(Fake.Files.size());
  std::transform(Fake.Files.begin(), Fake.Files.end(), Paths.begin(), [](const FakeEntry &E) { return E.Path; });
  return Paths;
}

// ---- The file system ----

// Who standard input and output are when no entry is: a pipe or terminal
// of their own.
constexpr unsigned long long STDIN_INDEX = 1, STDOUT_INDEX = 2;
constexpr unsigned long long DEVICE = 7;

static bool FAILED(const char *Why) {
  Fake.Reason = Why;
  return false;
}

static const char *const NOENTRY = "No such file or directory";
static const char *const DENIED = "Permission denied";
static const char *const ISFOLDER = "Is a directory";

static FakeEntry *BYINDEX(unsigned long long Index) {
  const auto At =
      std::find_if(Fake.Files.begin(), Fake.Files.end(), [Index](const FakeEntry &E) { return E.Index == Index; });
  return At == Fake.Files.end() ? nullptr : &*At;
}

static std::string FOLDEROF(const std::string &Path) {
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? "" : Path.substr(0, Slash);
}

static std::string NAMEIN(const std::string &Path) {
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// The run's folder, "/", and a name ending in "", "." or "..": a folder
// that is always there.
static bool ALWAYSFOLDER(const std::string &Path) {
  const std::string Name = NAMEIN(Path);
  return Path == "/" || (!Path.empty() && (Name.empty() || Name == "." || Name == ".."));
}

// The folder a file at Path would stand in: there, and whether it may be
// written.
static bool FOLDERTHERE(const std::string &Path, bool *Writable) {
  const std::string Folder = FOLDEROF(Path);
  *Writable = true;
  if (Folder.empty() || ALWAYSFOLDER(Folder)) return true;
  const FakeEntry *F = FAKEENTRY(Folder);
  if (!F || F->Kind != FAKE_DIRECTORY) return false;
  *Writable = !F->ReadOnly;
  return true;
}

// Path read from the folder From ("" the run's own).
static std::string JOIN(const std::string &From, const std::string &Path) {
  return Path[0] == '/' || From.empty() ? Path : From + "/" + Path;
}

// Where Path leads, its links followed, each from its own folder; false for
// a loop, or more links than Linux follows.
static bool FOLLOW(const std::string &Path, std::string *Where) {
  *Where = Path;
  for (int Hops = 0; Hops <= 40; Hops++) {
    const FakeEntry *E = FAKEENTRY(*Where);
    if (!E || E->Kind != FAKE_LINK) return true;
    *Where = JOIN(FOLDEROF(*Where), E->Bytes);
  }
  return FAILED("Too many levels of symbolic links");
}

static SysFile WHO(const FakeEntry *E) {
  SysFile File = {};
  File.Kind = E->Kind == FAKE_REGULAR ? SYS_REGULAR : E->Kind == FAKE_FIFO ? SYS_FIFO
              : E->Kind == FAKE_DIRECTORY ? SYS_DIRECTORY : E->Kind == FAKE_LINK ? SYS_LINK : SYS_OTHER;
  File.Device = DEVICE;
  File.Index = E->Index;
  File.Pinned = E->Mounted;
  return File;
}

// The entry Path leads to, or nullptr.
static FakeEntry *LOOKUP(const std::string &Path) {
  std::string Where;
  return FOLLOW(Path, &Where) ? FAKEENTRY(Where) : nullptr;
}

SysFile SYSLOOKUP(const char *Path) {
  if (ALWAYSFOLDER(Path)) return SysFile{SYS_DIRECTORY, DEVICE, 0, false};
  std::string Where;
  if (!FOLLOW(Path, &Where)) return SysFile{SYS_OTHER, 0, 0, false};
  const FakeEntry *E = FAKEENTRY(Where);
  return E ? WHO(E) : SysFile{};
}

static unsigned long long STANDARDINDEX(int Which) {
  const std::string &Path = Which == 0 ? Fake.StdinPath : Fake.StdoutPath;
  const bool Named = Which == 0 ? !Fake.StdinPath.empty() : Fake.Stdout == FAKE_FILE && !Fake.StdoutPath.empty();
  const FakeEntry *E = Named ? LOOKUP(Path) : nullptr;
  if (E) return E->Index;
  return Which == 0 ? STDIN_INDEX : STDOUT_INDEX;
}

bool SYSISSTANDARD(int Which, const SysFile *File) {
  return File->Device == DEVICE && File->Index == STANDARDINDEX(Which);
}

unsigned long long SYSSEED() { return Fake.Seed; }

// ---- The folder held open ----

static FakeOutput *OUTPUT(int File) { return &Fake.Outputs[File - PLATFORM_FILE]; }

// The path of Name in File's held folder.
static std::string HERE(int File, const char *Name) { return JOIN(OUTPUT(File)->Folder, Name); }

bool SYSENTER(int File, const char *Path, size_t *NameAt, SysFolder *Folder) {
  FakeOutput *O = OUTPUT(File);
  const std::string Whole = Path;
  const size_t Slash = Whole.rfind('/');
  *NameAt = Slash == std::string::npos ? 0 : Slash + 1;
  std::string Dir = O->Folder;
  if (Slash != std::string::npos) {
    if (!FOLLOW(JOIN(O->Folder, Slash == 0 ? "/" : Whole.substr(0, Slash)), &Dir)) return false;
    const FakeEntry *E = FAKEENTRY(Dir);
    if (!ALWAYSFOLDER(Dir) && (!E || E->Kind != FAKE_DIRECTORY)) return FAILED(E ? "Not a directory" : NOENTRY);
  }
  const FakeEntry *E = FAKEENTRY(Dir);
  O->Folder = Dir;
  Folder->AppendOnly = E && E->AppendOnly;
  Folder->Virtual = false;
  // A folder is who its path says (no "." or ".." is resolved).
  Folder->Device = DEVICE;
  Folder->Index = std::hash<std::string>{}(Dir);
  return true;
}

void SYSLEAVE(int File) { OUTPUT(File)->Folder.clear(); }

SysFile SYSLOOKUPAT(int File, const char *Name) {
  const FakeEntry *E = FAKEENTRY(HERE(File, Name));
  return E ? WHO(E) : SysFile{};
}

bool SYSREADLINK(int File, const char *Name, char *Text, size_t Size) {
  const FakeEntry *E = FAKEENTRY(HERE(File, Name));
  if (!E || E->Kind != FAKE_LINK || E->Bytes.size() >= Size) return false;
  std::memcpy(Text, E->Bytes.c_str(), E->Bytes.size() + 1);
  return true;
}

bool SYSNAMEFITS(int, const char *, size_t Len) { return Len <= Fake.NameMax || FAILED("File name too long"); }

bool SYSMAYWRITE(int File, const char *Name) {
  const FakeEntry *E = LOOKUP(HERE(File, Name));
  if (!E) return FAILED(NOENTRY);
  return !E->ReadOnly || FAILED(DENIED);
}

static void OPENED(int File, const FakeEntry *E, const std::string &Removable) {
  FakeOutput *O = OUTPUT(File);
  O->Open = true;
  O->IsStdout = false;
  O->Index = E->Index;
  O->Path = Removable;
}

SysCreate SYSCREATENEW(int File, const char *Name, SysFile *Made) {
  const std::string Path = HERE(File, Name);
  bool Writable = false;
  if (!FOLDERTHERE(Path, &Writable)) {
    FAILED(NOENTRY);
    return SYS_FAILED;
  }
  if (FAKEENTRY(Path)) {
    FAILED("File exists");
    return SYS_TAKEN;
  }
  if (!Writable) {
    FAILED(DENIED);
    return SYS_DENIED;
  }
  const FakeEntry *E = FAKEPUT(Path, "");
  Fake.Created.push_back(Path);
  OPENED(File, E, Path);
  *Made = WHO(E);
  return SYS_CREATED;
}

bool SYSOPENAT(int File, const char *Name, SysFile *Opened) {
  const std::string Path = HERE(File, Name);
  const FakeEntry *E = FAKEENTRY(Path);
  if (!E) return FAILED(NOENTRY);
  if (E->Kind == FAKE_DIRECTORY) return FAILED(ISFOLDER);
  if (E->ReadOnly) return FAILED(DENIED);
  OPENED(File, E, Path);
  *Opened = WHO(E);
  return true;
}

bool SYSOPENPATH(int File, const char *Path, bool Create, SysFile *Opened, bool *Created) {
  std::string To;
  *Created = false;
  if (!FOLLOW(Path, &To)) return false;
  if (ALWAYSFOLDER(To)) return FAILED(ISFOLDER);
  if (To.empty()) return FAILED(NOENTRY);
  FakeEntry *E = FAKEENTRY(To);
  if (!E && Create) {
    bool Writable = false;
    if (!FOLDERTHERE(To, &Writable)) return FAILED(NOENTRY);
    if (!Writable) return FAILED(DENIED);
    E = FAKEPUT(To, "");
    *Created = true;
  }
  if (!E) return FAILED(NOENTRY);
  if (E->Kind == FAKE_DIRECTORY) return FAILED(ISFOLDER);
  if (E->ReadOnly) return FAILED(DENIED);
  OPENED(File, E, *Created ? To : "");
  *Opened = WHO(E);
  return true;
}

void SYSUSESTDOUT(int File) {
  FakeOutput *O = OUTPUT(File);
  O->Open = true;
  O->IsStdout = true;
  O->Path.clear();
}

bool SYSTAKELIKE(int File, const char *Earlier) {
  const FakeEntry *From = LOOKUP(HERE(File, Earlier));
  FakeEntry *Made = BYINDEX(OUTPUT(File)->Index);
  if (!From || !Made) return FAILED(NOENTRY);
  Made->Mode = From->Mode;
  return true;
}

// Appends to an entry as far as its room and the file-size limit let it.
static bool APPEND(FakeEntry *E, const char *Bytes, size_t Len) {
  size_t Fits = Len;
  const char *Why = nullptr;
  if (E->Room >= 0 && static_cast<long long>(Fits) > E->Room) {
    Fits = static_cast<size_t>(E->Room);
    Why = "No space left on device";
  }
  const long long Have = static_cast<long long>(E->Bytes.size());
  if (E->Kind == FAKE_REGULAR && Fake.FileLimit >= 0 && Have + static_cast<long long>(Fits) > Fake.FileLimit) {
    Fits = static_cast<size_t>(std::max(0LL, Fake.FileLimit - Have));
    Why = "File too large";
  }
  E->Bytes.append(Bytes, Fits);
  if (E->Room >= 0) E->Room -= static_cast<long long>(Fits);
  return !Why || FAILED(Why);
}

[[noreturn]] static void WAYOUT(FakeEnd End, int Status);

// What reaches the terminal's screen: its output processing is on in the
// tool's mode too, so each LF comes as CR LF.
static void SHOW(const char *Bytes, size_t Len) {
  for (size_t i = 0; i < Len; i++) {
    if (Bytes[i] == '\n') Fake.Screen += '\r';
    Fake.Screen += Bytes[i];
  }
}

static bool WRITESTDOUT(const char *Bytes, size_t Len) {
  if (!Fake.StdoutFails.empty()) return FAILED(Fake.StdoutFails.c_str());
  Fake.Out.append(Bytes, Len);
  if (Fake.Stdout == FAKE_TERMINAL && Fake.Keyboard) SHOW(Bytes, Len);
  if (Fake.Stdout != FAKE_FILE) return true;
  FakeEntry *E = LOOKUP(Fake.StdoutPath);
  return !E || APPEND(E, Bytes, Len);
}

bool SYSWRITE(int Stream, const char *Bytes, size_t Len) {
  if (Stream == PLATFORM_STDOUT) return WRITESTDOUT(Bytes, Len);
  if (Stream == PLATFORM_STDERR) {
    Fake.Err.append(Bytes, Len);
    if (Fake.Stderr == FAKE_TERMINAL && Fake.Keyboard) SHOW(Bytes, Len);
    return true;
  }
  const FakeOutput *O = OUTPUT(Stream);
  if (!O->Open) return FAILED("Bad file descriptor");
  if (O->IsStdout) return WRITESTDOUT(Bytes, Len);
  FakeEntry *E = BYINDEX(O->Index);
  if (!E) return FAILED("Stale file handle");
  const bool Put = APPEND(E, Bytes, Len);
  if (Fake.SignalAtFileBytes >= 0 && static_cast<long long>(E->Bytes.size()) >= Fake.SignalAtFileBytes && !Fake.Held) {
    Fake.SignalAtFileBytes = -1;
    WAYOUT(FAKE_SIGNALLED, 128 + 15);
  }
  return Put;
}

bool SYSEMPTY(int File) {
  const FakeOutput *O = OUTPUT(File);
  FakeEntry *E = BYINDEX(O->Index);
  if (!O->Open || O->IsStdout || !E) return FAILED("Invalid argument");
  E->Bytes.clear();
  return true;
}

bool SYSCLOSE(int File) {
  FakeOutput *O = OUTPUT(File);
  const bool Fails = O->Open && !O->IsStdout && !Fake.CloseFails.empty();
  O->Open = false;
  O->IsStdout = false;
  return !Fails || FAILED(Fake.CloseFails.c_str());
}

// Whether the folder of Path lets a name in it be removed or renamed away.
static bool REMOVABLE(const std::string &Path) {
  bool Writable = false;
  const FakeEntry *F = FAKEENTRY(FOLDEROF(Path));
  return FOLDERTHERE(Path, &Writable) && Writable && !(F && F->AppendOnly);
}

static void ERASE(const std::string &Path) {
  Fake.Files.erase(std::remove_if(Fake.Files.begin(), Fake.Files.end(),
                                  [&Path](const FakeEntry &E) { return E.Path == Path; }),
                   Fake.Files.end());
}

// The entry at From takes the name To, over what stood there: one rename,
// as the system's, and refused as the system refuses it.
static bool RENAME(const std::string &From, const std::string &To) {
  const auto &At = Fake.RenameFailsAt;
  const int This = Fake.Renames++;
  if (!Fake.RenameFails.empty() && (At.empty() || std::find(At.begin(), At.end(), This) != At.end()))
    return FAILED(Fake.RenameFails.c_str());
  const FakeEntry *Moved = FAKEENTRY(From);
  bool Writable = false;
  if (!Moved || !FOLDERTHERE(To, &Writable)) return FAILED(NOENTRY);
  if (!REMOVABLE(To)) return FAILED(Writable ? "Operation not permitted" : DENIED);
  const FakeEntry *There = FAKEENTRY(To);
  if (There && There->Kind == FAKE_DIRECTORY) return FAILED(ISFOLDER);
  if (There && There->Mounted) return FAILED("Device or resource busy");
  if (From == To) return true;
  ERASE(To);
  FAKEENTRY(From)->Path = To;
  return true;
}

bool SYSPUTINPLACE(int File, const char *To, bool) {
  // A signal that comes now waits for the hold to be let go.
  if (Fake.SignalAtRename) {
    Fake.SignalAtRename = false;
    // Not held, it ends the run before the rename, as a handler would.
    if (!Fake.Held) WAYOUT(FAKE_SIGNALLED, 128 + 15);
    Fake.SignalPending = true;
  }
  FakeOutput *O = OUTPUT(File);
  const std::string Target = HERE(File, To);
  if (!RENAME(O->Path, Target)) return false;
  O->Path = Target;
  return true;
}

void SYSREMOVE(int File, const SysFile *Which) {
  const std::string Path = OUTPUT(File)->Path;
  const FakeEntry *There = Path.empty() ? nullptr : FAKEENTRY(Path);
  if (!There || There->Index != Which->Index || There->Mounted || !REMOVABLE(Path)) return;
  ERASE(Path);
}

SysCreate SYSLINKAT(int File, const char *Name, const char *Link) {
  const std::string Path = HERE(File, Link);
  const FakeEntry *Of = FAKEENTRY(HERE(File, Name));
  if (!Of || Of->Kind != FAKE_REGULAR) {
    FAILED(NOENTRY);
    return SYS_FAILED;
  }
  if (!Fake.LinkFails.empty()) {
    FAILED(Fake.LinkFails.c_str());
    return SYS_FAILED;
  }
  if (FAKEENTRY(Path)) {
    FAILED("File exists");
    return SYS_TAKEN;
  }
  // Another entry of the same file: the same Index, and its bytes, which
  // nothing writes through this name.
  FakeEntry Second = *Of;
  Second.Path = Path;
  Fake.Files.push_back(Second);
  return SYS_CREATED;
}

bool SYSRENAMEAT(int File, const char *Name, const char *To) {
  return RENAME(HERE(File, Name), HERE(File, To));
}

bool SYSUNLINKAT(int File, const char *Name) {
  const std::string Path = HERE(File, Name);
  if (!FAKEENTRY(Path)) return FAILED(NOENTRY);
  ERASE(Path);
  return true;
}

void SYSHOLD() {
  if (Fake.Held) Fake.HeldTwice = true;
  Fake.Held = true;
}

void SYSFREE() {
  Fake.Held = false;
  if (Fake.SignalPending) {
    Fake.SignalPending = false;
    WAYOUT(FAKE_SIGNALLED, 128 + 15);
  }
}

const char *SYSREASON() { return Fake.Reason.c_str(); }

// ---- Standard input ----

static const std::string &INPUTBYTES() {
  if (!Fake.StdinPath.empty()) {
    const FakeEntry *E = LOOKUP(Fake.StdinPath);
    if (E) return E->Bytes;
  }
  return Fake.Input;
}

static bool INPUTISREGULAR() {
  if (Fake.StdinPath.empty()) return Fake.Stdin == FAKE_FILE;
  const FakeEntry *E = LOOKUP(Fake.StdinPath);
  return E && E->Kind == FAKE_REGULAR;
}

bool SYSINPUTSEEKABLE() { return INPUTISREGULAR(); }

size_t SYSREADINPUT(unsigned char *Block, size_t Size) {
  const std::string &Bytes = INPUTBYTES();
  const size_t Got = Fake.InputPos < Bytes.size() ? std::min(Size, Bytes.size() - Fake.InputPos) : 0;
  std::copy_n(Bytes.begin() + static_cast<std::ptrdiff_t>(Fake.InputPos), Got, Block);
  Fake.InputPos += Got;
  return Got;
}

void SYSUNREAD(size_t Count) { Fake.InputPos -= std::min(Count, Fake.InputPos); }

// A pause before the next byte: taken, once, by a wait with a timeout, and
// passed over by one without.
static bool PAUSE(int TimeoutMs) {
  const auto At = std::find(Fake.Pauses.begin(), Fake.Pauses.end(), Fake.InputPos);
  if (At == Fake.Pauses.end()) return false;
  Fake.Pauses.erase(At);
  return TimeoutMs >= 0;
}

PlatformRead SYSREADBYTE(unsigned char *Byte, int TimeoutMs) {
  if (Fake.Keyboard && Fake.RedrawDue) {
    Fake.RedrawDue = false;
    return PLATFORM_REDRAW;
  }
  if (PAUSE(TimeoutMs)) return PLATFORM_TIMEOUT;
  const std::string &Bytes = INPUTBYTES();
  if (Fake.InputPos >= Bytes.size()) {
    // A terminal in the tool's mode has no end of input: it went away.
    if (Fake.TerminalHeld) WAYOUT(FAKE_HUNGUP, 128 + 1);
    return PLATFORM_ENDED;
  }
  *Byte = static_cast<unsigned char>(Bytes[Fake.InputPos++]);
  Fake.KeysRead++;
  return PLATFORM_BYTE;
}

// ---- The terminal ----

void PLATFORMARGUMENTS(int *, char ***) {}

void PLATFORMSTART(bool Keys) {
  Fake.Started = true;
  Fake.Keyboard = Keys && Fake.Stdin == FAKE_TERMINAL;
  Fake.TerminalHeld = Fake.Keyboard;
  STARTINPUT(Keys && !Fake.Keyboard);
}

bool PLATFORMKEYBOARD() { return Fake.Keyboard; }
bool PLATFORMSTDOUTTERMINAL() { return Fake.Stdout == FAKE_TERMINAL; }
bool PLATFORMSTDOUTONKEYBOARD() { return Fake.Keyboard && Fake.Stdout == FAKE_TERMINAL; }
bool PLATFORMSTDERRONKEYBOARD() { return Fake.Keyboard && Fake.Stderr == FAKE_TERMINAL; }

void PLATFORMDRAW(const char *Bytes, size_t Len) {
  if (Fake.Keyboard) SHOW(Bytes, Len);
}

int PLATFORMWIDTH() {
  // The last resize already passed.
  const auto Last = std::find_if(Fake.Resizes.rbegin(), Fake.Resizes.rend(),
                                 [](const FakeResize &R) { return Fake.KeysRead > R.AfterKeys; });
  const int Width = Last == Fake.Resizes.rend() ? Fake.Width : Last->Width;
  return Width > 0 ? Width : 80;
}

int PLATFORMCOLUMNS(unsigned long CodePoint) {
  const auto At = Fake.Columns.find(CodePoint);
  return At == Fake.Columns.end() ? 1 : At->second;
}

void PLATFORMGIVEBACK() { Fake.TerminalHeld = false; }

bool PLATFORMSTOP() {
  if (!Fake.JobControl || !Fake.TerminalHeld) return false;
  Fake.Stops++;
  Fake.RedrawDue = true;
  return true;
}

// ---- The ways out ----

// As the real ones do before the process ends: the terminal back, the
// unfinished file removed.
static void WAYOUT(FakeEnd End, int Status) {
  PLATFORMGIVEBACK();
  PLATFORMDISCARDFILE();
  Fake.HeldAtEnd = Fake.Held;
  throw FakeWayOut{End, Status};
}

void PLATFORMEXIT(int Status) { WAYOUT(FAKE_EXITED, Status); }
void PLATFORMINTERRUPT() { WAYOUT(FAKE_INTERRUPTED, 128 + 2); }
void PLATFORMABORT(int Status) { WAYOUT(FAKE_ABORTED, Status); }
