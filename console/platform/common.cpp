// The platform's rules that every system shares, over its system calls
// (system.h): the run's start and its ways out, standard input read ahead,
// the keyboard's screen, and the output files.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform.h"
#include "system.h"
#include "utf8.h"

static const char *gPlatformReason = "";

void PLATFORMKEEPREASON(char Kept[kPlatformReasonMax], const char *Words) {
  const size_t Len = std::min(std::strlen(Words), kPlatformReasonMax - 1);
  std::memmove(Kept, Words, Len);
  Kept[Len] = 0;
}

// The system's words, kept: what is done after a failure (a file taken
// back) may fail too and say other words.
static char gKeptSysReason[kPlatformReasonMax];

static bool REFUSEDBYSYSTEM() {
  PLATFORMKEEPREASON(gKeptSysReason, SYSREASON());
  gPlatformReason = gKeptSysReason;
  return false;
}

static bool REFUSEDBYRULE(const char *Why) {
  gPlatformReason = Why;
  return false;
}

const char *PLATFORMREASON() { return gPlatformReason; }

// ---- The run: its start and its ways out ----

// What standard input and the standard streams were found to be at the
// start.
static bool gKeyboard, gStdoutTerminal, gStdoutOnKeyboard, gStderrOnKeyboard, gStderrTerminal;

// A regular file as standard input is read in blocks, and what was not used
// is given back at the end (PLATFORMENDINPUT): byte by byte, 1 GB of blanks
// before a number would take a quarter of an hour.
static bool gInputInBlocks;
static unsigned char gInputBlock[1 << 16];
static size_t gInputLen, gInputPos;

void PLATFORMARGUMENTS(int *Argc, char ***Argv) { SYSARGUMENTS(Argc, Argv); }

void PLATFORMSTART(bool Keys) {
  SYSSTART();
  gKeyboard = Keys && SYSTERMINAL(0);
  gStdoutTerminal = SYSTERMINAL(1);
  gStdoutOnKeyboard = gKeyboard && SYSONKEYBOARD(1);
  gStderrOnKeyboard = gKeyboard && SYSONKEYBOARD(2);
  gStderrTerminal = SYSTERMINAL(2);
  if (gKeyboard) SYSTAKEKEYBOARD();
  gInputInBlocks = Keys && !gKeyboard && SYSINPUTSEEKABLE();
  gInputLen = gInputPos = 0;
}

bool PLATFORMKEYBOARD() { return gKeyboard; }
bool PLATFORMSTDOUTTERMINAL() { return gStdoutTerminal; }
bool PLATFORMSTDOUTONKEYBOARD() { return gStdoutOnKeyboard; }
bool PLATFORMSTDERRONKEYBOARD() { return gStderrOnKeyboard; }
bool PLATFORMSTDERRTERMINAL() { return gStderrTerminal; }

void PLATFORMGIVEBACK() { SYSGIVEBACK(); }
bool PLATFORMSTOP() { return gKeyboard && SYSSTOP(); }

// Every way out, in the one order: the terminal given back (for the shell
// that takes it, however long the rest takes), the unfinished files
// removed, the process ended. The handlers of signals and control events
// keep the same order (PLATFORMDISCARDHELD).
[[noreturn]] static void ENDRUNAS(SysEnd How, int Status) {
  SYSENDBEGINS();
  PLATFORMHIDEPROGRESS();
  SYSGIVEBACK();
  PLATFORMDISCARDFILE();
  SYSEND(How, Status);
}

void PLATFORMEXIT(int Status) { ENDRUNAS(kSysExit, Status); }
void PLATFORMINTERRUPT() { ENDRUNAS(kSysInterrupt, 0); }
void PLATFORMABORT(int Status) { ENDRUNAS(kSysAbort, Status); }

// ---- Standard input and the keyboard's screen ----

// The system's read as the tool's: a keyboard that went away ends the run
// as a hang-up does.
static PlatformRead READOF(SysRead Got) {
  if (Got == kSysGone) ENDRUNAS(kSysHangup, 0);
  return Got == kSysByte      ? kPlatformByte
         : Got == kSysTimeout ? kPlatformTimeout
         : Got == kSysRedraw  ? kPlatformRedraw
                              : kPlatformEnded;
}

PlatformRead PLATFORMREADBYTE(unsigned char *Byte, int TimeoutMs) {
  if (!gInputInBlocks) return READOF(gKeyboard ? SYSREADKEY(Byte, TimeoutMs) : SYSREADBYTE(Byte, TimeoutMs));
  if (gInputPos == gInputLen) {
    gInputLen = SYSREADINPUT(gInputBlock, sizeof gInputBlock);
    gInputPos = 0;
    if (gInputLen == 0) return kPlatformEnded;
  }
  *Byte = gInputBlock[gInputPos++];
  return kPlatformByte;
}

void PLATFORMENDINPUT() {
  if (gInputInBlocks && gInputPos < gInputLen) SYSUNREAD(gInputLen - gInputPos);
  gInputInBlocks = false;
  gInputLen = gInputPos = 0;
}

void PLATFORMDRAW(const char *Bytes, size_t Len) {
  PLATFORMHIDEPROGRESS();
  SYSDRAW(Bytes, Len);
}

int PLATFORMWIDTH() {
  const int Width = SYSWIDTH();
  return Width > 0 ? Width : kPlatformDefaultWidth;
}

int PLATFORMCOLUMNS(unsigned long CodePoint) {
  const int Columns = SYSCOLUMNS(CodePoint);
  return Columns < 0 ? 1 : Columns;
}

// ---- The output files ----

// A regular file is written whole under a hidden name of its own in the
// same folder and put in its name's place only once complete and closed, so
// a run that fails or is killed leaves an earlier file as it was. The walk
// to that folder follows each link from the folder it stands in, and the
// folder is then held open: the rename and a removal happen there, whatever
// becomes of the path meanwhile, and a path's length changes nothing. Where
// a rename cannot serve (a device, a FIFO, a terminal, a name for an open
// file, a file the rename cannot replace or in a folder we may not write),
// the name itself is written. Two files (the mesh and its header) are
// written so together: both closed before either is renamed, the first
// taken back if the second's rename fails, and the two renames one step to
// every other run that puts a pair in place in the same folders.
//
// Each file being written: who it is, so that it is removed only while it
// is still ours, and whether it is unfinished (read by a signal handler, or
// a control event's thread: lock-free).
constexpr size_t kPathBytes = 4096;
struct CommonOutput {
  SysFile Named;   // what its path led to when it was opened
  SysFile Id;      // the file being written
  // The folder held open, where the finished file takes the name Target
  // (below).
  SysFolder Folder;
  // While the files are put in place: who the earlier file it replaces is,
  // and whether it has a second name (Keep, below), so that it can be put
  // back; Swapped when that name is the one the file was made under, the
  // earlier file swapped out to it as the file took its place.
  SysFile Earlier;
  bool Keeps, Swapped;
  bool Open;       // created, and not yet closed
  bool Renames;    // closed with the others, to take the name Target
  bool Standard;   // standard output itself
  std::atomic<bool> Unfinished;
  // A file written in place is emptied only at the first write: until then
  // it is the earlier file, untouched, and not ours to remove.
  bool EmptyFirst;
  // Whether an earlier file stands at Target.
  bool Replaces;
  // The name the finished file takes, empty when the name itself is
  // written.
  char Target[kPathBytes];
  char Hidden[kPathBytes + 8];  // the name it was made under
  char Keep[kPathBytes + 8];
};
static CommonOutput gFiles[kSysFiles];
// The files are finished: the hold is kept from then on, so that nothing
// that arrives can end the run otherwise than as it chose.
static bool gFilesFinished;

static CommonOutput *FILEOF(int File) { return &gFiles[File - kPlatformFile]; }
static int STREAMOF(const CommonOutput *F) { return kPlatformFile + static_cast<int>(F - gFiles); }

static const char *const kOwnInput = "it is standard input";
static const char *const kAppendOnly = "its folder is append-only: a file made there could not be removed";
static const char *const kImmutable = "its folder is immutable: no file can be made there";
static const char *const kMeshsFile = "it is the file the mesh is written to";

// One file, known by who it is (not a name with nothing there, nor one that
// could not be asked).
static bool SAMEFILE(const SysFile *A, const SysFile *B) {
  return A->Kind != kSysMissing && B->Kind != kSysMissing && (A->Device != 0 || A->Index != 0) &&
         A->Device == B->Device && A->Index == B->Index;
}

// F's file removed from its own name while that still holds it, never what
// has taken the name since; false where the system refused. Safe in a
// signal handler.
static bool REMOVEIFOURS(const CommonOutput *F) {
  const SysFile There = SYSATOWNNAME(STREAMOF(F));
  return !SAMEFILE(&There, &F->Id) || SYSREMOVE(STREAMOF(F));
}

// Whether File is standard output's own file, or standard input's own pipe
// or file (what else it reads from, a terminal, is no file to write).
static bool ISSTANDARDOUTPUT(const SysFile *File) {
  const SysFile Standard = SYSSTANDARD(1);
  return SAMEFILE(&Standard, File);
}
static bool ISSTANDARDINPUT(const SysFile *File) {
  const SysFile Standard = SYSSTANDARD(0);
  return (File->Kind == kSysFifo || File->Kind == kSysRegular) && SAMEFILE(&Standard, File);
}

// A file that nobody may write is refused even where the system would let
// this user through (root, or Wine run by root): the rights say it is not
// to be written.
static bool REFUSEDREADONLY() {
  SYSDENY();
  return REFUSEDBYSYSTEM();
}

// Whether the file Named, or the name Name in Folder (nullptr: none yet
// told), is one that another open output file writes: the same file, or the
// same name in the same folder, both yet to be made. Two files by one name
// would leave one of them, and a status that says both were made.
static bool TAKENBYOTHER(const CommonOutput *F, const SysFile *Named, const SysFolder *Folder, const char *Name) {
  for (const CommonOutput &Other : gFiles) {
    if (&Other == F || !Other.Open) continue;
    if (Other.Standard && ISSTANDARDOUTPUT(Named)) return true;
    // The earlier file at a name the other replaces is asked again: another
    // run may have replaced it since, and its number be a new file's now.
    const SysFile Earlier = Other.Target[0] != 0 ? SYSLOOKUPAT(STREAMOF(&Other), Other.Target) : Other.Named;
    if (SAMEFILE(&Earlier, Named) || SAMEFILE(&Other.Id, Named)) return true;
    if (Folder && Other.Target[0] != 0 && Other.Folder.Device == Folder->Device &&
        Other.Folder.Index == Folder->Index && std::strcmp(Other.Target, Name) == 0)
      return true;
  }
  return false;
}

// The name itself is written, opened as Opened; a file this run made is ours
// at once, an earlier one only once emptied.
static bool WRITEINPLACE(CommonOutput *F, const SysFile *Opened, bool Created) {
  if (Opened->ReadOnly && !Created) {
    SYSCLOSE(STREAMOF(F));
    return REFUSEDREADONLY();
  }
  // Standard input's own pipe would fill up and the run wait on itself for
  // ever; its own file would be emptied while it is still read.
  const bool Input = ISSTANDARDINPUT(Opened);
  if (Input || TAKENBYOTHER(F, Opened, nullptr, nullptr)) {
    SYSCLOSE(STREAMOF(F));
    return REFUSEDBYRULE(Input ? kOwnInput : kMeshsFile);
  }
  F->Id = *Opened;
  F->Open = true;
  if (Opened->Kind == kSysRegular) {
    F->Unfinished = Created;
    F->EmptyFirst = !Created;
  }
  return true;
}

// The earlier file Name in the held folder, written in place.
static bool OPENEARLIER(CommonOutput *F, const char *Name) {
  SysFile Opened = {};
  return SYSOPENAT(STREAMOF(F), Name, &Opened) ? WRITEINPLACE(F, &Opened, false) : REFUSEDBYSYSTEM();
}

// Path as the system opens it, written in place. Only a file it may make
// need be waited for: a signal ends the wait of a FIFO's open.
static bool OPENBYPATH(CommonOutput *F, const char *Path, bool Create) {
  SysFile Opened = {};
  bool Created = false;
  if (Create) SYSHOLD();
  const bool Open = SYSOPENPATH(STREAMOF(F), Path, Create, &Opened, &Created) ? WRITEINPLACE(F, &Opened, Created)
                                                                              : REFUSEDBYSYSTEM();
  if (Create) SYSFREE();
  return Open;
}

// Links the walk follows at most: more than a system follows in one path
// (Linux 40, macOS 32), as the lookup of the whole path has let through only
// what the system follows. A loop made meanwhile ends the walk.
constexpr int kLinksMax = 64;

enum Place { kPlaceFound, kPlaceByPath, kPlaceFailed };

// Where Path leads, each link followed from the folder it stands in: that
// folder held open as File's, the name in it into Name (kPathBytes), what
// stands there into At. kPlaceByPath where the name is opened by its path as
// the system opens it: no name to put a file beside ("", "dir/", ".."), names
// that stand for open files (/dev/fd/N), a link whose end cannot be told.
static Place FINDNAME(int File, const char *Path, char *Name, SysFolder *Folder, SysFile *At) {
  char Link[kPathBytes];
  const char *Rest = Path;
  for (int Hops = 0;; Hops++) {
    size_t NameAt = 0;
    if (!SYSENTER(File, Rest, &NameAt, Folder)) return kPlaceFailed;
    const size_t Len = std::strlen(Rest + NameAt);
    if (Len >= kPathBytes) return kPlaceByPath;
    std::memcpy(Name, Rest + NameAt, Len + 1);
    if (Folder->Virtual || Len == 0 || std::strcmp(Name, ".") == 0 || std::strcmp(Name, "..") == 0)
      return kPlaceByPath;
    *At = SYSLOOKUPAT(File, Name);
    if (At->Kind != kSysLink) return kPlaceFound;
    if (Hops == kLinksMax || !SYSREADLINK(File, Name, Link, sizeof Link)) return kPlaceByPath;
    Rest = Link;
  }
}

// A hidden name beside Name in File's held folder that no one else has
// (".ball.c.x7Qa2k"), into Hidden (kPathBytes + 8): a new file made there,
// or with Link a second name of the file at Name. Where the folder could not
// hold that name whole, the part taken from Name is shortened, never inside
// a character.
static SysCreate MAKEHIDDEN(CommonOutput *F, const char *Name, bool Link, char *Hidden) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const int File = STREAMOF(F);
  size_t Part = std::strlen(Name);
  unsigned long long Mix = SYSSEED();
  SysCreate Made = kSysTaken;
  for (int Tries = 0; Tries < 100 && Made == kSysTaken; Tries++) {
    for (;;) {
      Hidden[0] = '.';
      std::memcpy(Hidden + 1, Name, Part);
      Hidden[Part + 1] = '.';
      for (size_t i = Part + 2; i < Part + 8; i++) {
        Mix = Mix * 6364136223846793005u + 1442695040888963407u;
        Hidden[i] = kLetters[(Mix >> 33) % (sizeof kLetters - 1)];
      }
      Hidden[Part + 8] = 0;
      if (Part == 0 || SYSNAMEFITS(File, Hidden, Part + 8)) break;
      do Part--;
      while (Part > 0 && UTF8ISCONT(static_cast<unsigned char>(Name[Part])));
    }
    Made = Link ? SYSLINKAT(File, Name, Hidden) : SYSCREATENEW(File, Hidden, &F->Id);
  }
  return Made;
}

// A regular file at Path, or none yet (Named: what the system says stands
// there): written whole beside its name, to be put in its place at the
// close, or in place where no rename can serve.
static bool WRITEBESIDE(CommonOutput *F, const char *Path, const SysFile *Named) {
  const int File = STREAMOF(F);
  SysFolder Folder = {};
  SysFile At = {};
  char Name[kPathBytes];
  const Place Found = FINDNAME(File, Path, Name, &Folder, &At);
  if (Found == kPlaceFailed) return REFUSEDBYSYSTEM();
  if (Found == kPlaceByPath) return OPENBYPATH(F, Path, Named->Kind == kSysMissing);
  // A name the folder cannot hold is refused before anything is written.
  if (!SYSNAMEFITS(File, Name, std::strlen(Name))) return REFUSEDBYSYSTEM();
  // What stands there now is no regular file: the system opens it.
  if (At.Kind != kSysMissing && At.Kind != kSysRegular) return OPENBYPATH(F, Path, false);
  if (TAKENBYOTHER(F, &At, &Folder, Name)) return REFUSEDBYRULE(kMeshsFile);
  bool Existing = At.Kind == kSysRegular;
  if (Existing && At.ReadOnly) return REFUSEDREADONLY();
  if (Existing && !SYSMAYWRITE(File, Name)) return REFUSEDBYSYSTEM();
  // A rename could not replace it, nor a file made beside it be removed.
  if (Existing && (At.Pinned || Folder.AppendOnly)) return OPENEARLIER(F, Name);
  if (Folder.AppendOnly) return REFUSEDBYRULE(Folder.Immutable ? kImmutable : kAppendOnly);
  // From the file's creation until it is known to be ours, a way out would
  // leave it behind: it waits until then.
  SYSHOLD();
  const SysCreate Made = MAKEHIDDEN(F, Name, false, F->Hidden);
  bool Liked = Made != kSysCreated || !Existing || SYSTAKELIKE(File, Name);
  if (!Liked) {
    REFUSEDBYSYSTEM();
    // An earlier file that another run has taken away since leaves a new name.
    Liked = SYSLOOKUPAT(File, Name).Kind == kSysMissing;
    Existing = !Liked;
  }
  if (!Liked) {
    SYSCLOSE(File);
    REMOVEIFOURS(F);
    SYSFREE();
    return false;
  }
  if (Made == kSysCreated) {
    std::memcpy(F->Target, Name, std::strlen(Name) + 1);
    F->Folder = Folder;
    F->Replaces = Existing;
    F->Open = true;
    F->Unfinished = true;
  }
  SYSFREE();
  if (Made == kSysCreated) return true;
  // A folder we may not write, holding a file we may: the file is written.
  if (Made == kSysDenied && Existing) return OPENEARLIER(F, Name);
  return REFUSEDBYSYSTEM();
}

// A file anew: nothing of one before (a process of the tests' may run
// many), its folder let go so that its path is read from the run's own.
static void FILEANEW(CommonOutput *F) {
  SYSLEAVE(STREAMOF(F));
  F->Open = F->Standard = F->Replaces = F->EmptyFirst = F->Keeps = F->Swapped = F->Renames = false;
  F->Named = F->Id = F->Earlier = SysFile{};
  F->Unfinished = false;
  F->Target[0] = F->Hidden[0] = 0;
  F->Folder = SysFolder{};
  gFilesFinished = false;
}

bool PLATFORMCREATEFILE(int File, const char *Path) {
  CommonOutput *F = FILEOF(File);
  FILEANEW(F);
  const SysFile Named = SYSLOOKUP(Path);
  if (ISSTANDARDINPUT(&Named)) return REFUSEDBYRULE(kOwnInput);
  if (TAKENBYOTHER(F, &Named, nullptr, nullptr)) return REFUSEDBYRULE(kMeshsFile);
  // Standard output's own file is written where it stands: opened afresh,
  // it would be emptied under the prompts, or fail (a socket).
  if (ISSTANDARDOUTPUT(&Named)) {
    PLATFORMOPENSTDOUT(File);
    F->Named = Named;
    return true;
  }
  F->Named = Named;
  // No file to replace by a rename (a device, a FIFO, a terminal, a folder,
  // or what cannot be asked, as too many links): the system opens it, or
  // says why it cannot.
  if (Named.Kind != kSysMissing && Named.Kind != kSysRegular) return OPENBYPATH(F, Path, false);
  return WRITEBESIDE(F, Path, &Named);
}

void PLATFORMOPENSTDOUT(int File) {
  CommonOutput *F = FILEOF(File);
  FILEANEW(F);
  SYSUSESTDOUT(File);
  F->Open = F->Standard = true;
}

// The file in place, emptied now that the mesh reaches it, and ours from
// here on: a failure removes it.
static bool EMPTYATFIRSTWRITE(CommonOutput *F) {
  F->EmptyFirst = false;
  SYSHOLD();
  const bool Emptied = SYSEMPTY(STREAMOF(F));
  if (Emptied) F->Unfinished = true;
  SYSFREE();
  return Emptied || REFUSEDBYSYSTEM();
}

bool PLATFORMWRITE(int Stream, const char *Bytes, size_t Len) {
  if (Stream == kPlatformStdout || Stream == kPlatformStderr) PLATFORMHIDEPROGRESS();
  if ((Stream == kPlatformFile || Stream == kPlatformHeader) && FILEOF(Stream)->EmptyFirst &&
      !EMPTYATFIRSTWRITE(FILEOF(Stream)))
    return false;
  return SYSWRITE(Stream, Bytes, Len) || REFUSEDBYSYSTEM();
}

// Whether a file written beside its name follows F's, to be put in place
// after it.
static bool RENAMEFOLLOWS(const CommonOutput *F) {
  for (const CommonOutput *Next = F + 1; Next < gFiles + kSysFiles; Next++)
    if (Next->Renames) return true;
  return false;
}

// The second name kept for F's earlier file removed, while it is still
// that file's.
static void DROPKEEP(CommonOutput *F) {
  if (!F->Keeps) return;
  const SysFile There = SYSLOOKUPAT(STREAMOF(F), F->Keep);
  if (SAMEFILE(&There, &F->Earlier)) SYSUNLINKAT(STREAMOF(F), F->Keep);
  F->Keeps = false;
}

// What a failed pair left where (PLATFORMLEFT).
static PlatformLeft gLeft;
static const CommonOutput *gLeftFile;

static void LEAVE(const CommonOutput *F, PlatformLeft How) {
  gLeft = How;
  gLeftFile = F;
}

PlatformLeft PLATFORMLEFT(int *File, const char **EarlierAt) {
  if (gLeft != kPlatformTakenBack) {
    *File = STREAMOF(gLeftFile);
    *EarlierAt = gLeftFile->Keep;
  }
  return gLeft;
}

// F put in its place; false with the system's words. With Keep, its earlier
// file is kept meanwhile, for the take-back that the next file's failure
// would need: swapped out to the name F was made under in the very step
// that puts F in place, or, where the system cannot swap there, given a
// second name beside it first.
static bool PUTINPLACE(CommonOutput *F, bool Keep) {
  const int File = STREAMOF(F);
  if (!Keep) return SYSPUTINPLACE(File, F->Target) || REFUSEDBYSYSTEM();
  const SysSwap Swap = SYSSWAPINPLACE(File, F->Target);
  if (Swap == kSysSwapFailed) return REFUSEDBYSYSTEM();
  if (Swap == kSysSwapped) {
    std::memcpy(F->Keep, F->Hidden, sizeof F->Keep);
    F->Keeps = F->Swapped = F->Replaces = true;
    F->Earlier = SYSLOOKUPAT(File, F->Keep);
    return true;
  }
  F->Keeps = F->Replaces && MAKEHIDDEN(F, F->Target, true, F->Keep) == kSysCreated;
  if (F->Keeps) {
    F->Earlier = SYSLOOKUPAT(File, F->Keep);
  } else if (F->Replaces) {
    // No second name: is an earlier file there still, to be lost to the take-back?
    F->Replaces = SYSLOOKUPAT(File, F->Target).Kind != kSysMissing;
  }
  if (SYSPUTINPLACE(File, F->Target)) return true;
  REFUSEDBYSYSTEM();
  DROPKEEP(F);
  return false;
}

// F, put in place, taken back because another file could not follow it,
// the pair's lock still held: while the name still holds F, the file its
// rename displaced is swapped back (F then removed from the name it takes),
// or renamed back over it from its second name, one step either way, so
// that a reader finds one of the two whole; a new name is removed. Another
// run's file that took the name meanwhile stays, as the last to finish.
// What cannot be taken back stays: a complete file rather than none.
static void TAKEBACK(CommonOutput *F) {
  const int File = STREAMOF(F);
  F->Unfinished = false;
  const SysFile There = SYSLOOKUPAT(File, F->Target);
  if (!SAMEFILE(&There, &F->Id)) {
    DROPKEEP(F);
    return;
  }
  if (F->Keeps) {
    const bool Back = F->Swapped ? SYSSWAPINPLACE(File, F->Keep) == kSysSwapped : SYSRENAMEAT(File, F->Keep, F->Target);
    if (!Back) {
      LEAVE(F, kPlatformLeftEarlierAt);
    } else {
      F->Keeps = false;
      if (F->Swapped) REMOVEIFOURS(F);
    }
  } else if (F->Replaces) {
    LEAVE(F, kPlatformLeftEarlierLost);
  } else if (!REMOVEIFOURS(F)) {
    LEAVE(F, kPlatformLeftNew);
  }
}

// Every file written beside its name put in its place, in order; false with
// the one that failed in *Failed, every one put in place before it taken
// back.
static PlatformClosed PLACEALL(int *Failed) {
  CommonOutput *F = gFiles;
  PlatformClosed Closed = kPlatformFinished;
  for (; F < gFiles + kSysFiles; F++) {
    if (!F->Renames) continue;
    const int File = STREAMOF(F);
    // A name that the file system takes for one put in place already
    // (another case of the same letters) would replace it.
    bool Taken = false;
    for (const CommonOutput *Before = gFiles; Before < F; Before++) {
      if (!Before->Renames) continue;
      const SysFile There = SYSLOOKUPAT(File, F->Target);
      Taken = Taken || SAMEFILE(&There, &Before->Id);
    }
    if (Taken) REFUSEDBYRULE(kMeshsFile);
    if (Taken || !PUTINPLACE(F, RENAMEFOLLOWS(F))) {
      Closed = F->Replaces ? kPlatformKept : kPlatformUnplaced;
      break;
    }
  }
  if (Closed != kPlatformFinished) {
    *Failed = STREAMOF(F);
    for (CommonOutput *Before = F; Before-- > gFiles;)
      if (Before->Renames) TAKEBACK(Before);
    return Closed;
  }
  for (CommonOutput &Placed : gFiles)
    if (Placed.Renames) DROPKEEP(&Placed);
  return Closed;
}

// The folders of the files to be put in place, when there are two or more,
// each locked once, in one order for every run (the lower folder first), so
// that two runs never each wait on the other. The one another run held all
// the wait, or nullptr; a folder that takes no lock goes without.
constexpr unsigned long long kPairWaitMs = 30000;
static const char *const kPairBusy = "another run held its folder for 30 seconds";
static CommonOutput *gLockedFolders[kSysFiles];
static int gLockedCount;

// File's folder locked, tried again and again while another run holds it,
// each wait twice the one before, up to a twentieth of a second, for
// kPairWaitMs in all.
static SysLock LOCKWAITING(int File) {
  const unsigned long long Start = SYSMILLISECONDS();
  for (unsigned Wait = 1;; Wait = std::min(2 * Wait, 50u)) {
    const SysLock Lock = SYSTRYLOCK(File);
    if (Lock != kSysLockBusy || SYSMILLISECONDS() - Start >= kPairWaitMs) return Lock;
    SYSNAP(Wait);
  }
}

static bool FOLDERBEFORE(const CommonOutput *A, const CommonOutput *B) {
  return A->Folder.Device != B->Folder.Device ? A->Folder.Device < B->Folder.Device
                                              : A->Folder.Index < B->Folder.Index;
}

static CommonOutput *LOCKFOLDERS() {
  CommonOutput *Order[kSysFiles];
  int Count = 0;
  for (CommonOutput &F : gFiles)
    if (F.Renames) Order[Count++] = &F;
  if (Count < 2) return nullptr;
  std::sort(Order, Order + Count, FOLDERBEFORE);
  for (int i = 0; i < Count; i++) {
    if (i > 0 && !FOLDERBEFORE(Order[i - 1], Order[i])) continue;
    const SysLock Lock = LOCKWAITING(STREAMOF(Order[i]));
    if (Lock == kSysLockBusy) return Order[i];
    if (Lock == kSysLocked) gLockedFolders[gLockedCount++] = Order[i];
  }
  return nullptr;
}

static void UNLOCKFOLDERS() {
  while (gLockedCount > 0) SYSUNLOCK(STREAMOF(gLockedFolders[--gLockedCount]));
}

PlatformClosed PLATFORMCLOSEFILES(int *Failed) {
  *Failed = kPlatformFile;
  gLeft = kPlatformTakenBack;
  for (CommonOutput &F : gFiles) F.Renames = F.Open && F.Target[0] != 0;
  // A pair waits first for every other run's pair in its folders, with
  // every signal still free: one that ends the wait leaves nothing, as
  // before the closes.
  CommonOutput *Busy = LOCKFOLDERS();
  // Complete from here: a signal waits for the closes and the renames, and
  // once the files are finished for good, so that a run with its files in
  // place never dies of one.
  SYSHOLD();
  PlatformClosed Closed = kPlatformFinished;
  // Every file closed, whatever another's close says; standard output is
  // left open, for whatever the run writes there next.
  for (CommonOutput &F : gFiles) {
    if (!F.Open) continue;
    F.Open = false;
    if (!F.Standard && !SYSCLOSE(STREAMOF(&F)) && Closed == kPlatformFinished) {
      REFUSEDBYSYSTEM();
      Closed = kPlatformUnwritten;
      *Failed = STREAMOF(&F);
    }
  }
  if (Closed == kPlatformFinished && Busy) {
    REFUSEDBYRULE(kPairBusy);
    Closed = Busy->Replaces ? kPlatformKept : kPlatformUnplaced;
    *Failed = STREAMOF(Busy);
  }
  if (Closed == kPlatformFinished) Closed = PLACEALL(Failed);
  UNLOCKFOLDERS();
  if (Closed != kPlatformFinished) {
    SYSFREE();
    return Closed;
  }
  for (CommonOutput &F : gFiles) F.Unfinished = false;
  gFilesFinished = true;
  return Closed;
}

void PLATFORMDISCARDHELD() {
  for (CommonOutput &F : gFiles) {
    F.Open = false;
    if (!F.Unfinished) continue;
    F.Unfinished = false;
    SYSCLOSE(STREAMOF(&F));
    REMOVEIFOURS(&F);
  }
}

void PLATFORMDISCARDFILE() {
  // Finished, the files are not ours to remove, and the hold is already ours.
  if (gFilesFinished) return;
  SYSHOLD();
  PLATFORMDISCARDHELD();
  SYSFREE();
}

// ---- Progress on standard error ----

// What stands of the progress at standard error's cursor: its text, and its
// columns (0: nothing), which a signal's handler reads.
static char gProgressText[kPlatformProgressMax];
static std::atomic<size_t> gProgressColumns;

unsigned long long PLATFORMMILLISECONDS() { return SYSMILLISECONDS(); }

bool PLATFORMPROGRESSROOM() {
  if (!gStderrTerminal || !SYSFOREGROUND()) return false;
  // Drawn among a file's own lines on a terminal, it would be mixed into them.
  for (const CommonOutput &F : gFiles)
    if (F.Open && SYSFILETERMINAL(STREAMOF(&F))) return false;
  return true;
}

void PLATFORMSHOWPROGRESS(const char *Text, size_t Len) {
  Len = std::min(Len, kPlatformProgressMax);
  const size_t Shown = gProgressColumns;
  if (Shown == Len && std::memcmp(gProgressText, Text, Len) == 0) return;
  // The text, spaces over the rest of what stood there, and back to where
  // it began, in one write.
  const size_t Width = std::max(Len, Shown);
  char Draw[2 * kPlatformProgressMax];
  std::memcpy(Draw, Text, Len);
  std::memset(Draw + Len, ' ', Width - Len);
  std::memset(Draw + Width, '\b', Width);
  // Drawn and told together: a signal's handler finds both or neither.
  SYSHOLD();
  SYSWRITE(kPlatformStderr, Draw, 2 * Width);
  std::memcpy(gProgressText, Text, Len);
  gProgressColumns = Width;
  SYSFREE();
}

void PLATFORMERASEHELD() {
  const size_t Shown = gProgressColumns.exchange(0);
  if (Shown == 0) return;
  char Erase[2 * kPlatformProgressMax];
  std::memset(Erase, ' ', Shown);
  std::memset(Erase + Shown, '\b', Shown);
  SYSWRITE(kPlatformStderr, Erase, 2 * Shown);
}

void PLATFORMHIDEPROGRESS() {
  if (gProgressColumns == 0) return;
  // Finished, the files keep the hold for good, and it is already ours.
  if (gFilesFinished) {
    PLATFORMERASEHELD();
    return;
  }
  SYSHOLD();
  PLATFORMERASEHELD();
  SYSFREE();
}
