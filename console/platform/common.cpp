// The platform's rules that every system shares, over its system calls
// (system.h): the output file, and standard input read ahead.
#include <atomic>
#include <cstring>

#include "platform.h"
#include "system.h"

static const char *Reason = "";

static bool FAILED() {
  Reason = SYSREASON();
  return false;
}

static bool REFUSED(const char *Why) {
  Reason = Why;
  return false;
}

const char *PLATFORMREASON() { return Reason; }

// ---- Standard input ----

// A regular file as standard input is read in blocks, and what was not used
// is given back at the end (PLATFORMENDINPUT): byte by byte, 1 GB of blanks
// before a number would take a quarter of an hour.
static bool InputInBlocks;
static unsigned char InputBlock[1 << 16];
static size_t InputLen, InputPos;

void STARTINPUT(bool Reads) {
  InputInBlocks = Reads && SYSINPUTSEEKABLE();
  InputLen = InputPos = 0;
}

PlatformRead PLATFORMREADBYTE(unsigned char *Byte, int TimeoutMs) {
  if (!InputInBlocks) return SYSREADBYTE(Byte, TimeoutMs);
  if (InputPos == InputLen) {
    InputLen = SYSREADINPUT(InputBlock, sizeof InputBlock);
    InputPos = 0;
    if (InputLen == 0) return PLATFORM_ENDED;
  }
  *Byte = InputBlock[InputPos++];
  return PLATFORM_BYTE;
}

void PLATFORMENDINPUT() {
  if (InputInBlocks && InputPos < InputLen) SYSUNREAD(InputLen - InputPos);
  InputInBlocks = false;
  InputLen = InputPos = 0;
}

// ---- The output file ----

// A regular file is written whole under a hidden name of its own in the
// same folder and put in its name's place only once complete and closed, so
// a run that fails or is killed leaves an earlier file as it was. The walk
// to that folder follows each link from the folder it stands in, and the
// folder is then held open: the rename and a removal happen there, whatever
// becomes of the path meanwhile, and a path's length changes nothing. Where
// a rename cannot serve (a device, a FIFO, a terminal, a name for an open
// file, a file the rename cannot replace or in a folder we may not write),
// the name itself is written.
//
// The file being written: who it is, so that it is removed only while it is
// still ours, and whether it is unfinished (read by a signal handler, or a
// control event's thread: lock-free).
static SysFile FileId;
static std::atomic<bool> FileUnfinished;
// The name the finished file takes in the held folder, empty when the name
// itself is written, and whether an earlier file stands there.
constexpr size_t PATH_BYTES = 4096;
static char FileTarget[PATH_BYTES];
static bool FileReplaces;
// A file written in place is emptied only at the first write: until then it
// is the earlier file, untouched, and not ours to remove.
static bool FileEmptyFirst;
// The file is finished: the hold is kept from then on, so that nothing that
// arrives can end the run otherwise than as it chose.
static bool FileFinished;

static const char *const OWNINPUT = "it is standard input";
static const char *const APPENDONLY = "its folder is append-only: a file made there could not be removed";

static bool STANDARDINPUTS(const SysFile *File) {
  return (File->Kind == SYS_FIFO || File->Kind == SYS_REGULAR) && SYSISSTANDARD(0, File);
}

// The name itself is written, opened as Opened; a file this run made is ours
// at once, an earlier one only once emptied.
static bool INPLACE(const SysFile *Opened, bool Created) {
  // Standard input's own pipe would fill up and the run wait on itself for
  // ever; its own file would be emptied while it is still read.
  if (STANDARDINPUTS(Opened)) {
    SYSCLOSE();
    return REFUSED(OWNINPUT);
  }
  FileId = *Opened;
  if (Opened->Kind == SYS_REGULAR) {
    FileUnfinished = Created;
    FileEmptyFirst = !Created;
  }
  return true;
}

// The earlier file Name in the held folder, written in place.
static bool OPENAT(const char *Name) {
  SysFile Opened = {};
  return SYSOPENAT(Name, &Opened) ? INPLACE(&Opened, false) : FAILED();
}

// Path as the system opens it, written in place. Only a file it may make
// need be waited for: a signal ends the wait of a FIFO's open.
static bool OPENPATH(const char *Path, bool Create) {
  SysFile Opened = {};
  bool Created = false;
  if (Create) SYSHOLD();
  const bool Open = SYSOPENPATH(Path, Create, &Opened, &Created) ? INPLACE(&Opened, Created) : FAILED();
  if (Create) SYSFREE();
  return Open;
}

// Links the walk follows at most: more than a system follows in one path
// (Linux 40, macOS 32), as the lookup of the whole path has let through only
// what the system follows. A loop made meanwhile ends the walk.
constexpr int LINKS_MAX = 64;

enum Place { PLACE_FOUND, PLACE_BYPATH, PLACE_FAILED };

// Where Path leads, each link followed from the folder it stands in: that
// folder held open, the name in it into Name (PATH_BYTES), what stands there
// into At. PLACE_BYPATH where the name is opened by its path as the system
// opens it: no name to put a file beside ("", "dir/", ".."), names that
// stand for open files (/dev/fd/N), a link whose end cannot be told.
static Place FINDNAME(const char *Path, char *Name, SysFolder *Folder, SysFile *At) {
  char Link[PATH_BYTES];
  const char *Rest = Path;
  for (int Hops = 0;; Hops++) {
    size_t NameAt = 0;
    if (!SYSENTER(Rest, &NameAt, Folder)) return PLACE_FAILED;
    const size_t Len = std::strlen(Rest + NameAt);
    if (Len >= PATH_BYTES) return PLACE_BYPATH;
    std::memcpy(Name, Rest + NameAt, Len + 1);
    if (Folder->Virtual || Len == 0 || std::strcmp(Name, ".") == 0 || std::strcmp(Name, "..") == 0)
      return PLACE_BYPATH;
    *At = SYSLOOKUPAT(Name);
    if (At->Kind != SYS_LINK) return PLACE_FOUND;
    if (Hops == LINKS_MAX || !SYSREADLINK(Name, Link, sizeof Link)) return PLACE_BYPATH;
    Rest = Link;
  }
}

static bool ISCONT(char Byte) { return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80; }

// A new file beside Name in the held folder, at a hidden name no one else
// has (".ball.c.x7Qa2k"). Where the folder could not hold that name whole,
// the part taken from Name is shortened, never inside a character.
static SysCreate CREATEHIDDEN(const char *Name) {
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  char Hidden[PATH_BYTES + 8];
  size_t Part = std::strlen(Name);
  unsigned long long Mix = SYSSEED();
  SysCreate Made = SYS_TAKEN;
  for (int Tries = 0; Tries < 100 && Made == SYS_TAKEN; Tries++) {
    for (;;) {
      Hidden[0] = '.';
      std::memcpy(Hidden + 1, Name, Part);
      Hidden[Part + 1] = '.';
      for (size_t i = Part + 2; i < Part + 8; i++) {
        Mix = Mix * 6364136223846793005u + 1442695040888963407u;
        Hidden[i] = Letters[(Mix >> 33) % (sizeof Letters - 1)];
      }
      Hidden[Part + 8] = 0;
      if (Part == 0 || SYSNAMEFITS(Hidden, Part + 8)) break;
      do Part--;
      while (Part > 0 && ISCONT(Name[Part]));
    }
    Made = SYSCREATENEW(Hidden, &FileId);
  }
  return Made;
}

// A regular file at Path, or none yet (Named: what the system says stands
// there): written whole beside its name, to be put in its place at the
// close, or in place where no rename can serve.
static bool WRITEBESIDE(const char *Path, const SysFile *Named) {
  SysFolder Folder = {};
  SysFile At = {};
  char Name[PATH_BYTES];
  const Place Found = FINDNAME(Path, Name, &Folder, &At);
  if (Found == PLACE_FAILED) return FAILED();
  if (Found == PLACE_BYPATH) return OPENPATH(Path, Named->Kind == SYS_MISSING);
  // A name the folder cannot hold is refused before anything is written.
  if (!SYSNAMEFITS(Name, std::strlen(Name))) return FAILED();
  // What stands there now is no regular file: the system opens it.
  if (At.Kind != SYS_MISSING && At.Kind != SYS_REGULAR) return OPENPATH(Path, false);
  const bool Existing = At.Kind == SYS_REGULAR;
  if (Existing && !SYSMAYWRITE(Name)) return FAILED();
  // A rename could not replace it, nor a file made beside it be removed.
  if (Existing && (At.Pinned || Folder.AppendOnly)) return OPENAT(Name);
  if (Folder.AppendOnly) return REFUSED(APPENDONLY);
  // From the file's creation until it is known to be ours, a way out would
  // leave it behind: it waits until then.
  SYSHOLD();
  const SysCreate Made = CREATEHIDDEN(Name);
  if (Made == SYS_CREATED && Existing && !SYSTAKELIKE(Name)) {
    FAILED();
    SYSCLOSE();
    SYSREMOVE(&FileId);
    SYSFREE();
    return false;
  }
  if (Made == SYS_CREATED) {
    std::memcpy(FileTarget, Name, std::strlen(Name) + 1);
    FileReplaces = Existing;
    FileUnfinished = true;
  }
  SYSFREE();
  if (Made == SYS_CREATED) return true;
  // A folder we may not write, holding a file we may: the file is written.
  if (Made == SYS_DENIED && Existing) return OPENAT(Name);
  return FAILED();
}

// A file anew: nothing of one before (a process of the tests' may run many).
static void FILEANEW() {
  FileTarget[0] = 0;
  FileEmptyFirst = false;
  FileReplaces = false;
  FileFinished = false;
}

bool PLATFORMCREATEFILE(const char *Path) {
  FILEANEW();
  const SysFile Named = SYSLOOKUP(Path);
  if (STANDARDINPUTS(&Named)) return REFUSED(OWNINPUT);
  // Standard output's own file is written where it stands: opened afresh,
  // it would be emptied under the prompts, or fail (a socket).
  if (Named.Kind != SYS_MISSING && SYSISSTANDARD(1, &Named)) {
    PLATFORMOPENSTDOUT();
    return true;
  }
  // No file to replace by a rename (a device, a FIFO, a terminal, a folder,
  // or what cannot be asked, as too many links): the system opens it, or
  // says why it cannot.
  if (Named.Kind != SYS_MISSING && Named.Kind != SYS_REGULAR) return OPENPATH(Path, false);
  return WRITEBESIDE(Path, &Named);
}

void PLATFORMOPENSTDOUT() {
  FILEANEW();
  SYSUSESTDOUT();
}

// The file in place, emptied now that the mesh reaches it, and ours from
// here on: a failure removes it.
static bool EMPTYFIRST() {
  FileEmptyFirst = false;
  SYSHOLD();
  const bool Emptied = SYSEMPTY();
  if (Emptied) FileUnfinished = true;
  SYSFREE();
  return Emptied || FAILED();
}

bool PLATFORMWRITE(int Stream, const char *Bytes, size_t Len) {
  if (Stream == PLATFORM_FILE && FileEmptyFirst && !EMPTYFIRST()) return false;
  return SYSWRITE(Stream, Bytes, Len) || FAILED();
}

PlatformClosed PLATFORMCLOSEFILE() {
  // Complete from here: a signal waits for the close and the rename, and
  // once the file is finished for good, so that a run with its file in place
  // never dies of one.
  SYSHOLD();
  PlatformClosed Closed = PLATFORM_FINISHED;
  if (!SYSCLOSE())
    Closed = PLATFORM_UNWRITTEN;
  else if (FileTarget[0] != 0 && !SYSPUTINPLACE(FileTarget, FileReplaces))
    Closed = FileReplaces ? PLATFORM_KEPT : PLATFORM_UNPLACED;
  if (Closed != PLATFORM_FINISHED) {
    FAILED();
    SYSFREE();
    return Closed;
  }
  FileUnfinished = false;
  FileFinished = true;
  return Closed;
}

void DISCARDHELD() {
  if (!FileUnfinished) return;
  FileUnfinished = false;
  SYSCLOSE();
  SYSREMOVE(&FileId);
}

void PLATFORMDISCARDFILE() {
  // Finished, the file is not ours to remove, and the hold is already ours.
  if (FileFinished) return;
  SYSHOLD();
  DISCARDHELD();
  SYSFREE();
}
