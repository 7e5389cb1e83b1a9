// The fake system's side of system.h: the calls posix.cpp makes, over the
// plain data of fakesystem.h. All of platform.h is the common rules'
// (common.cpp), carried out over these, as over the real systems' files.
#include "fakesystem.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform.h"
#include "system.h"

FakeSystem gFake;

void FAKERESET() { gFake = FakeSystem{}; }

FakeEntry *FAKEENTRY(const std::string &Path) {
  const auto At =
      std::find_if(gFake.Files.begin(), gFake.Files.end(), [&Path](const FakeEntry &E) { return E.Path == Path; });
  return At == gFake.Files.end() ? nullptr : &*At;
}

FakeEntry *FAKEPUT(const std::string &Path, const std::string &Bytes, FakeKind Kind) {
  FakeEntry *E = FAKEENTRY(Path);
  if (!E) {
    gFake.Files.emplace_back();
    E = &gFake.Files.back();
    E->Index = gFake.NextIndex++;
  }
  E->Path = Path;
  E->Kind = Kind;
  E->Bytes = Bytes;
  return E;
}

FakeEntry *FAKEHARDLINK(const std::string &Path, const std::string &Of) {
  FakeEntry Second = *FAKEENTRY(Of);
  Second.Path = Path;
  gFake.Files.push_back(Second);
  return &gFake.Files.back();
}

std::string FAKEREAD(const std::string &Path) {
  const FakeEntry *E = FAKEENTRY(Path);
  return E && E->Kind == kFakeRegular ? E->Bytes : "<missing>";
}

std::vector<std::string> FAKEPATHS() {
  std::vector<std::string> Paths(gFake.Files.size());
  std::transform(gFake.Files.begin(), gFake.Files.end(), Paths.begin(), [](const FakeEntry &E) { return E.Path; });
  return Paths;
}

// ---- The ways out ----

// As the real system ends a process: what the common rules did before is
// done, and how it ends is recorded instead.
[[noreturn]] static void FAKEENDS(FakeEnd End, int Status) {
  gFake.HeldAtEnd = gFake.Held;
  throw FakeWayOut{End, Status};
}

void SYSENDBEGINS() {}

void SYSEND(SysEnd How, int Status) {
  if (How == kSysExit) FAKEENDS(kFakeExited, Status);
  if (How == kSysAbort) FAKEENDS(kFakeAborted, Status);
  if (How == kSysInterrupt) FAKEENDS(kFakeInterrupted, 128 + 2);
  FAKEENDS(kFakeHungup, 128 + 1);
}

// A signal that ends the run, taken as posix.cpp's handler takes it (its
// signals waiting meanwhile, as the hold has them wait): the terminal given
// back, the unfinished files removed, the process ended by the signal.
[[noreturn]] static void FAKESIGNAL() {
  PLATFORMERASEHELD();
  SYSGIVEBACK();
  PLATFORMDISCARDHELD();
  FAKEENDS(kFakeSignalled, 128 + 15);
}

// ---- The file system ----

// Who standard input and output are when no entry is: a pipe or terminal
// of their own.
constexpr unsigned long long kStdinIndex = 1, kStdoutIndex = 2;
constexpr unsigned long long kFakeDeviceNumber = 7;

// A call fails with the words Why.
static bool FAKEFAILS(const char *Why) {
  gFake.Reason = Why;
  return false;
}

// The words of the C library the tests are built with for Error, as
// posix.cpp's are, so that a case run both over the fake and through the
// built program expects one line.
static bool FAKEFAILS(int Error) { return FAKEFAILS(std::strerror(Error)); }

static FakeEntry *FAKEBYINDEX(unsigned long long Index) {
  const auto At =
      std::find_if(gFake.Files.begin(), gFake.Files.end(), [Index](const FakeEntry &E) { return E.Index == Index; });
  return At == gFake.Files.end() ? nullptr : &*At;
}

static std::string FAKEFOLDEROF(const std::string &Path) {
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? "" : Path.substr(0, Slash);
}

static std::string FAKENAMEIN(const std::string &Path) {
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// The run's folder, "/", and a name ending in "", "." or "..": a folder
// that is always there.
static bool FAKEALWAYSFOLDER(const std::string &Path) {
  const std::string Name = FAKENAMEIN(Path);
  return Path == "/" || (!Path.empty() && (Name.empty() || Name == "." || Name == ".."));
}

// The folder a file at Path would stand in: whether it is there, and
// whether a name may be made in it, and one removed or renamed away.
struct FakeFolderRights {
  bool There, Makes, Removes;
};
static FakeFolderRights FAKEFOLDERRIGHTS(const std::string &Path) {
  const std::string Folder = FAKEFOLDEROF(Path);
  if (Folder.empty() || FAKEALWAYSFOLDER(Folder)) return {true, true, true};
  const FakeEntry *F = FAKEENTRY(Folder);
  if (!F || F->Kind != kFakeDirectory) return {false, false, false};
  return {true, !F->ReadOnly && !F->NoNewNames && !F->Immutable, !F->ReadOnly && !F->AppendOnly && !F->Immutable};
}

// Path read from the folder From ("" the run's own).
static std::string FAKEJOIN(const std::string &From, const std::string &Path) {
  return Path[0] == '/' || From.empty() ? Path : From + "/" + Path;
}

// Where Path leads, its links followed, each from its own folder; false for
// a loop, or more links than Linux follows.
static bool FAKEFOLLOW(const std::string &Path, std::string *Where) {
  *Where = Path;
  for (int Hops = 0; Hops <= 40; Hops++) {
    const FakeEntry *E = FAKEENTRY(*Where);
    if (!E || E->Kind != kFakeLink) return true;
    *Where = FAKEJOIN(FAKEFOLDEROF(*Where), E->Bytes);
  }
  return FAKEFAILS(ELOOP);
}

static SysFile FAKEWHO(const FakeEntry *E) {
  SysFile File = {};
  File.Kind = E->Kind == kFakeRegular ? kSysRegular : E->Kind == kFakeFifo ? kSysFifo
              : E->Kind == kFakeDirectory ? kSysDirectory : E->Kind == kFakeLink ? kSysLink : kSysOther;
  File.Device = kFakeDeviceNumber;
  File.Index = E->Index;
  File.Pinned = E->Mounted;
  File.ReadOnly = E->Kind == kFakeRegular && E->ReadOnly;
  return File;
}

// The entry Path leads to, or nullptr.
static FakeEntry *FAKELOOKUP(const std::string &Path) {
  std::string Where;
  return FAKEFOLLOW(Path, &Where) ? FAKEENTRY(Where) : nullptr;
}

SysFile SYSLOOKUP(const char *Path) {
  if (FAKEALWAYSFOLDER(Path)) return SysFile{kSysDirectory, kFakeDeviceNumber, 0, false, false};
  std::string Where;
  if (!FAKEFOLLOW(Path, &Where)) return SysFile{kSysOther, 0, 0, false, false};
  const FakeEntry *E = FAKEENTRY(Where);
  return E ? FAKEWHO(E) : SysFile{};
}

SysFile SYSSTANDARD(int Which) {
  const std::string &Path = Which == 0 ? gFake.StdinPath : gFake.StdoutPath;
  const bool Named = Which == 0 ? !gFake.StdinPath.empty() : gFake.Stdout == kFakeFile && !gFake.StdoutPath.empty();
  const FakeEntry *E = Named ? FAKELOOKUP(Path) : nullptr;
  if (E) return FAKEWHO(E);
  return SysFile{kSysOther, kFakeDeviceNumber, Which == 0 ? kStdinIndex : kStdoutIndex, false, false};
}

unsigned long long SYSSEED() { return gFake.Seed; }

void SYSDENY() { FAKEFAILS(EACCES); }

// ---- The folder held open ----

static FakeOutput *FAKEOUT(int File) { return &gFake.Outputs[File - kPlatformFile]; }

// The path of Name in File's held folder.
static std::string FAKEHERE(int File, const char *Name) { return FAKEJOIN(FAKEOUT(File)->Folder, Name); }

bool SYSENTER(int File, const char *Path, size_t *NameAt, SysFolder *Folder) {
  FakeOutput *O = FAKEOUT(File);
  const std::string Whole = Path;
  const size_t Slash = Whole.rfind('/');
  *NameAt = Slash == std::string::npos ? 0 : Slash + 1;
  std::string Dir = O->Folder;
  if (Slash != std::string::npos) {
    if (!FAKEFOLLOW(FAKEJOIN(O->Folder, Slash == 0 ? "/" : Whole.substr(0, Slash)), &Dir)) return false;
    const FakeEntry *E = FAKEENTRY(Dir);
    if (!FAKEALWAYSFOLDER(Dir) && (!E || E->Kind != kFakeDirectory)) return FAKEFAILS(E ? ENOTDIR : ENOENT);
  }
  const FakeEntry *E = FAKEENTRY(Dir);
  O->Folder = Dir;
  Folder->AppendOnly = E && (E->AppendOnly || E->Immutable);
  Folder->Immutable = E && E->Immutable;
  Folder->Virtual = false;
  // A folder is who its path says (no "." or ".." is resolved).
  Folder->Device = kFakeDeviceNumber;
  Folder->Index = std::hash<std::string>{}(Dir);
  return true;
}

void SYSLEAVE(int File) { FAKEOUT(File)->Folder.clear(); }

SysFile SYSLOOKUPAT(int File, const char *Name) {
  const FakeEntry *E = FAKEENTRY(FAKEHERE(File, Name));
  return E ? FAKEWHO(E) : SysFile{};
}

bool SYSREADLINK(int File, const char *Name, char *Text, size_t Size) {
  const FakeEntry *E = FAKEENTRY(FAKEHERE(File, Name));
  if (!E || E->Kind != kFakeLink || E->Bytes.size() >= Size) return false;
  std::memcpy(Text, E->Bytes.c_str(), E->Bytes.size() + 1);
  return true;
}

bool SYSNAMEFITS(int, const char *, size_t Len) { return Len <= gFake.NameMax || FAKEFAILS(ENAMETOOLONG); }

// The fake lets this run write any file, as the system lets root: a
// read-only one is the common rules' to refuse.
bool SYSMAYWRITE(int File, const char *Name) { return FAKELOOKUP(FAKEHERE(File, Name)) || FAKEFAILS(ENOENT); }

static void FAKEOPENED(int File, const FakeEntry *E, const std::string &Removable) {
  FakeOutput *O = FAKEOUT(File);
  O->Open = true;
  O->IsStdout = false;
  O->Index = E->Index;
  O->Path = Removable;
}

SysCreate SYSCREATENEW(int File, const char *Name, SysFile *Made) {
  const std::string Path = FAKEHERE(File, Name);
  const FakeFolderRights Rights = FAKEFOLDERRIGHTS(Path);
  if (!Rights.There) {
    FAKEFAILS(ENOENT);
    return kSysFailed;
  }
  if (FAKEENTRY(Path)) {
    FAKEFAILS(EEXIST);
    return kSysTaken;
  }
  if (!Rights.Makes) {
    FAKEFAILS(EACCES);
    return kSysDenied;
  }
  const FakeEntry *E = FAKEPUT(Path, "");
  gFake.Created.push_back(Path);
  FAKEOPENED(File, E, Path);
  *Made = FAKEWHO(E);
  return kSysCreated;
}

bool SYSOPENAT(int File, const char *Name, SysFile *Opened) {
  const std::string Path = FAKEHERE(File, Name);
  const FakeEntry *E = FAKEENTRY(Path);
  if (!E) return FAKEFAILS(ENOENT);
  if (E->Kind == kFakeDirectory) return FAKEFAILS(EISDIR);
  FAKEOPENED(File, E, Path);
  *Opened = FAKEWHO(E);
  return true;
}

bool SYSOPENPATH(int File, const char *Path, bool Create, SysFile *Opened, bool *Created) {
  std::string To;
  *Created = false;
  if (!FAKEFOLLOW(Path, &To)) return false;
  if (FAKEALWAYSFOLDER(To)) return FAKEFAILS(EISDIR);
  if (To.empty()) return FAKEFAILS(ENOENT);
  FakeEntry *E = FAKEENTRY(To);
  if (!E && Create) {
    const FakeFolderRights Rights = FAKEFOLDERRIGHTS(To);
    if (!Rights.There) return FAKEFAILS(ENOENT);
    if (!Rights.Makes) return FAKEFAILS(EACCES);
    E = FAKEPUT(To, "");
    *Created = true;
  }
  if (!E) return FAKEFAILS(ENOENT);
  if (E->Kind == kFakeDirectory) return FAKEFAILS(EISDIR);
  FAKEOPENED(File, E, *Created ? To : "");
  *Opened = FAKEWHO(E);
  return true;
}

void SYSUSESTDOUT(int File) {
  FakeOutput *O = FAKEOUT(File);
  O->Open = true;
  O->IsStdout = true;
  O->Path.clear();
}

bool SYSTAKELIKE(int File, const char *Earlier) {
  const FakeEntry *From = FAKELOOKUP(FAKEHERE(File, Earlier));
  FakeEntry *Made = FAKEBYINDEX(FAKEOUT(File)->Index);
  if (!From || !Made) return FAKEFAILS(ENOENT);
  Made->Mode = From->Mode;
  return true;
}

// Appends to an entry as far as its room and the file-size limit let it.
static bool FAKEAPPEND(FakeEntry *E, const char *Bytes, size_t Len) {
  size_t Fits = Len;
  int Error = 0;
  if (E->Room >= 0 && static_cast<long long>(Fits) > E->Room) {
    Fits = static_cast<size_t>(E->Room);
    Error = ENOSPC;
  }
  const long long Have = static_cast<long long>(E->Bytes.size());
  if (E->Kind == kFakeRegular && gFake.FileLimit >= 0 && Have + static_cast<long long>(Fits) > gFake.FileLimit) {
    Fits = static_cast<size_t>(std::max(0LL, gFake.FileLimit - Have));
    Error = EFBIG;
  }
  E->Bytes.append(Bytes, Fits);
  if (E->Room >= 0) E->Room -= static_cast<long long>(Fits);
  return Error == 0 || FAKEFAILS(Error);
}

// What reaches the terminal's screen: its output processing is on in the
// tool's mode too, so each LF comes as CR LF.
static void FAKESHOW(const char *Bytes, size_t Len) {
  for (size_t i = 0; i < Len; i++) {
    if (Bytes[i] == '\n') gFake.Screen += '\r';
    gFake.Screen += Bytes[i];
  }
}

static bool FAKEWRITESTDOUT(const char *Bytes, size_t Len) {
  if (!gFake.StdoutFails.empty()) return FAKEFAILS(gFake.StdoutFails.c_str());
  gFake.Out.append(Bytes, Len);
  if (gFake.Stdout == kFakeTerminal && gFake.Keyboard) FAKESHOW(Bytes, Len);
  if (gFake.Stdout != kFakeFile) return true;
  FakeEntry *E = FAKELOOKUP(gFake.StdoutPath);
  return !E || FAKEAPPEND(E, Bytes, Len);
}

bool SYSWRITE(int Stream, const char *Bytes, size_t Len) {
  if (Stream == kPlatformStdout) return FAKEWRITESTDOUT(Bytes, Len);
  if (Stream == kPlatformStderr) {
    gFake.Err.append(Bytes, Len);
    if (gFake.Stderr == kFakeTerminal && gFake.Keyboard) FAKESHOW(Bytes, Len);
    return true;
  }
  const FakeOutput *O = FAKEOUT(Stream);
  if (!O->Open) return FAKEFAILS(EBADF);
  gFake.Clock += gFake.MsPerFileWrite;
  if (O->IsStdout) return FAKEWRITESTDOUT(Bytes, Len);
  FakeEntry *E = FAKEBYINDEX(O->Index);
  if (!E) return FAKEFAILS(ESTALE);
  const bool Put = FAKEAPPEND(E, Bytes, Len);
  if (gFake.SignalAtFileBytes >= 0 && static_cast<long long>(E->Bytes.size()) >= gFake.SignalAtFileBytes &&
      !gFake.Held) {
    gFake.SignalAtFileBytes = -1;
    FAKESIGNAL();
  }
  return Put;
}

bool SYSEMPTY(int File) {
  const FakeOutput *O = FAKEOUT(File);
  FakeEntry *E = FAKEBYINDEX(O->Index);
  if (!O->Open || O->IsStdout || !E) return FAKEFAILS(EINVAL);
  E->Bytes.clear();
  return true;
}

bool SYSCLOSE(int File) {
  FakeOutput *O = FAKEOUT(File);
  const bool Fails = O->Open && !gFake.CloseFails.empty();
  O->Open = false;
  O->IsStdout = false;
  return !Fails || FAKEFAILS(gFake.CloseFails.c_str());
}

static void FAKEERASE(const std::string &Path) {
  gFake.Files.erase(std::remove_if(gFake.Files.begin(), gFake.Files.end(),
                                   [&Path](const FakeEntry &E) { return E.Path == Path; }),
                    gFake.Files.end());
}

// Whether the system lets the entry at From take the name To, over what
// stands there: a rename tried, refused as the system refuses it.
static bool FAKERENAMES(const std::string &From, const std::string &To) {
  const auto &At = gFake.RenameFailsAt;
  const int This = gFake.Renames++;
  if (gFake.LocksHeld == 0) gFake.UnlockedRenames++;
  if (!gFake.RenameFails.empty() && (At.empty() || std::find(At.begin(), At.end(), This) != At.end()))
    return FAKEFAILS(gFake.RenameFails.c_str());
  const FakeEntry *Moved = FAKEENTRY(From);
  const FakeFolderRights Rights = FAKEFOLDERRIGHTS(To);
  if (!Moved || !Rights.There) return FAKEFAILS(ENOENT);
  if (!Rights.Makes || !Rights.Removes) return FAKEFAILS(Rights.Makes ? EPERM : EACCES);
  const FakeEntry *There = FAKEENTRY(To);
  if (There && There->Kind == kFakeDirectory) return FAKEFAILS(EISDIR);
  if (There && There->Mounted) return FAKEFAILS(EBUSY);
  return true;
}

// The entry at From takes the name To, over what stood there: one rename.
static bool FAKERENAME(const std::string &From, const std::string &To) {
  if (!FAKERENAMES(From, To)) return false;
  if (From == To) return true;
  FAKEERASE(To);
  FAKEENTRY(From)->Path = To;
  return true;
}

// A signal that comes as the file is put in place waits for the hold to be
// let go; not held, it ends the run before the rename, as a handler would.
static void FAKEATRENAME() {
  if (!gFake.SignalAtRename) return;
  gFake.SignalAtRename = false;
  if (!gFake.Held) FAKESIGNAL();
  gFake.SignalPending = true;
}

bool SYSPUTINPLACE(int File, const char *To) {
  FAKEATRENAME();
  FakeOutput *O = FAKEOUT(File);
  const std::string Target = FAKEHERE(File, To);
  if (!FAKERENAME(O->Path, Target)) return false;
  O->Path = Target;
  return true;
}

SysSwap SYSSWAPINPLACE(int File, const char *To) {
  FakeOutput *O = FAKEOUT(File);
  const std::string Target = FAKEHERE(File, To);
  FakeEntry *Ours = FAKEENTRY(O->Path), *There = FAKEENTRY(Target);
  if (gFake.NoSwap || !There) {
    FAKEFAILS(gFake.NoSwap ? EINVAL : ENOENT);
    return kSysSwapNone;
  }
  FAKEATRENAME();
  // Refused where either of the two renames it makes in one would be.
  if (!FAKERENAMES(O->Path, Target) || !FAKEFOLDERRIGHTS(O->Path).Removes) return kSysSwapFailed;
  std::swap(Ours->Path, There->Path);
  O->Path = Target;
  return kSysSwapped;
}

SysFile SYSATOWNNAME(int File) {
  const std::string &Path = FAKEOUT(File)->Path;
  const FakeEntry *There = Path.empty() ? nullptr : FAKEENTRY(Path);
  return There ? FAKEWHO(There) : SysFile{};
}

bool SYSREMOVE(int File) {
  const std::string Path = FAKEOUT(File)->Path;
  const FakeEntry *There = FAKEENTRY(Path);
  if (!There || There->Mounted || !FAKEFOLDERRIGHTS(Path).Removes || Path == gFake.CannotRemove)
    return FAKEFAILS(EPERM);
  if (gFake.TerminalHeld) gFake.RemovedWhileTerminalHeld = true;
  FAKEERASE(Path);
  return true;
}

SysCreate SYSLINKAT(int File, const char *Name, const char *Link) {
  const std::string Path = FAKEHERE(File, Link);
  const FakeEntry *Of = FAKEENTRY(FAKEHERE(File, Name));
  if (!Of || Of->Kind != kFakeRegular) {
    FAKEFAILS(ENOENT);
    return kSysFailed;
  }
  if (!gFake.LinkFails.empty()) {
    FAKEFAILS(gFake.LinkFails.c_str());
    return kSysFailed;
  }
  if (FAKEENTRY(Path)) {
    FAKEFAILS(EEXIST);
    return kSysTaken;
  }
  FAKEHARDLINK(Path, Of->Path);
  return kSysCreated;
}

bool SYSRENAMEAT(int File, const char *Name, const char *To) {
  return FAKERENAME(FAKEHERE(File, Name), FAKEHERE(File, To));
}

bool SYSUNLINKAT(int File, const char *Name) {
  const std::string Path = FAKEHERE(File, Name);
  if (!FAKEENTRY(Path)) return FAKEFAILS(ENOENT);
  FAKEERASE(Path);
  return true;
}

SysLock SYSTRYLOCK(int) {
  if (gFake.Held) gFake.LockedWhileHeld = true;
  if (gFake.LockBusy) return kSysLockBusy;
  gFake.Locks++;
  gFake.LocksHeld++;
  return kSysLocked;
}

void SYSUNLOCK(int) { gFake.LocksHeld--; }

void SYSHOLD() {
  if (gFake.Held) gFake.HeldTwice = true;
  gFake.Held = true;
}

void SYSFREE() {
  gFake.Held = false;
  if (gFake.SignalPending) {
    gFake.SignalPending = false;
    FAKESIGNAL();
  }
}

const char *SYSREASON() { return gFake.Reason.c_str(); }

// ---- Standard input ----

static const std::string &FAKEINPUTBYTES() {
  if (!gFake.StdinPath.empty()) {
    const FakeEntry *E = FAKELOOKUP(gFake.StdinPath);
    if (E) return E->Bytes;
  }
  return gFake.Input;
}

bool SYSINPUTSEEKABLE() {
  if (gFake.StdinPath.empty()) return gFake.Stdin == kFakeFile;
  const FakeEntry *E = FAKELOOKUP(gFake.StdinPath);
  return E && E->Kind == kFakeRegular;
}

size_t SYSREADINPUT(unsigned char *Block, size_t Size) {
  const std::string &Bytes = FAKEINPUTBYTES();
  const size_t Got = gFake.InputPos < Bytes.size() ? std::min(Size, Bytes.size() - gFake.InputPos) : 0;
  std::copy_n(Bytes.begin() + static_cast<std::ptrdiff_t>(gFake.InputPos), Got, Block);
  gFake.InputPos += Got;
  return Got;
}

void SYSUNREAD(size_t Count) { gFake.InputPos -= std::min(Count, gFake.InputPos); }

// A pause before the next byte: taken, once, by a wait with a timeout, and
// passed over by one without.
static bool FAKEPAUSE(int TimeoutMs) {
  const auto At = std::find(gFake.Pauses.begin(), gFake.Pauses.end(), gFake.InputPos);
  if (At == gFake.Pauses.end()) return false;
  gFake.Pauses.erase(At);
  return TimeoutMs >= 0;
}

SysRead SYSREADBYTE(unsigned char *Byte, int TimeoutMs) {
  if (FAKEPAUSE(TimeoutMs)) return kSysTimeout;
  const std::string &Bytes = FAKEINPUTBYTES();
  if (gFake.InputPos >= Bytes.size()) return kSysEnded;
  *Byte = static_cast<unsigned char>(Bytes[gFake.InputPos++]);
  gFake.KeysRead++;
  return kSysByte;
}

SysRead SYSREADKEY(unsigned char *Byte, int TimeoutMs) {
  if (gFake.RedrawDue) {
    gFake.RedrawDue = false;
    return kSysRedraw;
  }
  const SysRead Got = SYSREADBYTE(Byte, TimeoutMs);
  // A terminal in the tool's mode has no end of input: it went away.
  return Got == kSysEnded && gFake.TerminalHeld ? kSysGone : Got;
}

// ---- The process and its terminal ----

void SYSARGUMENTS(int *, char ***) {}

void SYSSTART() { gFake.Started = true; }

bool SYSTERMINAL(int Which) {
  return (Which == 0 ? gFake.Stdin : Which == 1 ? gFake.Stdout : gFake.Stderr) == kFakeTerminal;
}

// A terminal is the keyboard's own.
bool SYSONKEYBOARD(int Which) { return SYSTERMINAL(Which); }

void SYSTAKEKEYBOARD() {
  gFake.Keyboard = true;
  gFake.TerminalHeld = true;
}

void SYSDRAW(const char *Bytes, size_t Len) {
  if (gFake.Keyboard) FAKESHOW(Bytes, Len);
}

int SYSWIDTH() {
  // The last resize already passed.
  const auto Last = std::find_if(gFake.Resizes.rbegin(), gFake.Resizes.rend(),
                                 [](const FakeResize &R) { return gFake.KeysRead > R.AfterKeys; });
  return Last == gFake.Resizes.rend() ? gFake.Width : Last->Width;
}

int SYSCOLUMNS(unsigned long CodePoint) {
  const auto At = gFake.Columns.find(CodePoint);
  return At == gFake.Columns.end() ? 1 : At->second;
}

void SYSGIVEBACK() { gFake.TerminalHeld = false; }

unsigned long long SYSMILLISECONDS() { return gFake.Clock; }
void SYSNAP(unsigned Ms) { gFake.Clock += Ms; }
bool SYSFOREGROUND() { return !gFake.Background; }
bool SYSFILETERMINAL(int File) { return FAKEOUT(File)->IsStdout && gFake.Stdout == kFakeTerminal; }

bool SYSSTOP() {
  if (!gFake.JobControl || !gFake.TerminalHeld) return false;
  gFake.Stops++;
  gFake.RedrawDue = true;
  return true;
}
