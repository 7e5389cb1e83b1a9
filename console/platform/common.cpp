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
// a run that fails or is killed leaves an earlier file as it was. Where that
// cannot serve (a device, a FIFO, a terminal, a file we may write in a
// folder we may not), the name itself is written.
//
// The file being written: where it stands (the hidden one, or the name
// itself with its links followed, so that removing it never removes a link
// instead), who it is, so that it is removed only while it is still ours,
// and whether it is unfinished (read by a signal handler, or a control
// event's thread: lock-free).
static char FilePath[4096];
static SysFile FileId;
static std::atomic<bool> FileUnfinished;
// Where the finished file goes, empty when the name itself is written, and
// whether an earlier file stands there.
static char FileTarget[4096];
static bool FileReplaces;
// A file written in place is emptied only at the first write: until then it
// is the earlier file, untouched, and not ours to remove.
static bool FileEmptyFirst;

static const char *const OWNINPUT = "it is standard input";

static bool STANDARDINPUTS(const SysFile *File) {
  return (File->Kind == SYS_FIFO || File->Kind == SYS_REGULAR) && SYSISSTANDARD(0, File);
}

// The name itself is written; Existing: a file stood there (it becomes ours
// only once emptied), else one created now is ours at once.
static bool OPENINPLACE(const char *Path, bool Existing) {
  FileTarget[0] = 0;
  bool Created = false;
  if (!SYSOPENINPLACE(Path, !Existing, &FileId, &Created, FilePath, sizeof FilePath)) return FAILED();
  // Standard input's own pipe would fill up and the run wait on itself for
  // ever; its own file would be emptied while it is still read.
  if (STANDARDINPUTS(&FileId)) {
    SYSCLOSE();
    return REFUSED(OWNINPUT);
  }
  if (FileId.Kind == SYS_REGULAR) {
    FileUnfinished = Created;
    FileEmptyFirst = !Created;
  }
  return true;
}

// The last part of a path, after its last separator.
static const char *NAMEOF(const char *Path) {
  const char *Name = Path;
  for (const char *At = Path; *At != 0; At++)
    if (*At == '/' || *At == '\\') Name = At + 1;
  return Name;
}

// The length of the name's part in a hidden name beside it: short enough
// for any folder whatever the name's length, and never cut inside a
// character.
static size_t HIDDENPART(const char *Name) {
  size_t Len = std::strlen(Name);
  if (Len > 200) {
    Len = 200;
    while (Len > 0 && (static_cast<unsigned char>(Name[Len]) & 0xC0) == 0x80) Len--;
  }
  return Len;
}

// Whether a hidden name beside Target fits where it is kept.
static bool HIDDENFITS(const char *Target) {
  const char *Name = NAMEOF(Target);
  return static_cast<size_t>(Name - Target) + HIDDENPART(Name) + 9 <= sizeof FilePath;
}

// A new file beside Target, at a hidden name no one else has
// (".ball.c.x7Qa2k"), into FilePath.
static SysCreate CREATEHIDDEN(const char *Target) {
  const char *Name = NAMEOF(Target);
  const size_t FolderLen = static_cast<size_t>(Name - Target);
  const size_t NameLen = HIDDENPART(Name);
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned long long Mix = SYSSEED();
  SysCreate Made = SYS_TAKEN;
  for (int Tries = 0; Tries < 100 && Made == SYS_TAKEN; Tries++) {
    char *At = FilePath;
    std::memcpy(At, Target, FolderLen);
    At += FolderLen;
    *At++ = '.';
    std::memcpy(At, Name, NameLen);
    At += NameLen;
    *At++ = '.';
    for (int i = 0; i < 6; i++) {
      Mix = Mix * 6364136223846793005u + 1442695040888963407u;
      *At++ = Letters[(Mix >> 33) % (sizeof Letters - 1)];
    }
    *At = 0;
    Made = SYSCREATENEW(FilePath, &FileId);
  }
  return Made;
}

// A regular file (an earlier one at Path, or none yet) written whole beside
// its name, to be put in its place at the close.
static bool WRITEBESIDE(const char *Path, bool Existing) {
  if (Existing && !SYSMAYWRITE(Path)) return FAILED();
  if (!SYSTARGET(Path, Existing, FileTarget, sizeof FileTarget)) return OPENINPLACE(Path, Existing);
  // No name to put a file beside ("", "dir/", ".."), or no room for one:
  // the name itself, and the system says why it cannot be.
  const char *Name = NAMEOF(FileTarget);
  if (*Name == 0 || std::strcmp(Name, ".") == 0 || std::strcmp(Name, "..") == 0 || !HIDDENFITS(FileTarget))
    return OPENINPLACE(Path, Existing);
  const SysCreate Made = CREATEHIDDEN(FileTarget);
  // A folder we may not write, holding a file we may: the file is written.
  if (Made == SYS_DENIED && Existing) return OPENINPLACE(Path, true);
  if (Made != SYS_CREATED) return FAILED();
  if (Existing && !SYSTAKELIKE(Path)) {
    FAILED();
    SYSCLOSE();
    SYSREMOVE(FilePath, &FileId);
    return false;
  }
  FileReplaces = Existing;
  FileUnfinished = true;
  return true;
}

bool PLATFORMCREATEFILE(const char *Path) {
  FileTarget[0] = 0;
  FileEmptyFirst = false;
  const SysFile Named = SYSLOOKUP(Path);
  if (STANDARDINPUTS(&Named)) return REFUSED(OWNINPUT);
  // Standard output's own file is written where it stands: opened afresh,
  // it would be emptied under the prompts, or fail (a socket).
  if (Named.Kind != SYS_MISSING && SYSISSTANDARD(1, &Named)) {
    PLATFORMOPENSTDOUT();
    return true;
  }
  // Not a file to remove, so nothing need wait: a signal ends the wait of a
  // FIFO's open for its reader.
  if (Named.Kind != SYS_MISSING && Named.Kind != SYS_REGULAR) return OPENINPLACE(Path, true);
  // From the file's creation until it is known to be ours, a way out would
  // leave it behind: it waits until then.
  SYSHOLD();
  const bool Made = WRITEBESIDE(Path, Named.Kind == SYS_REGULAR);
  SYSFREE();
  return Made;
}

void PLATFORMOPENSTDOUT() {
  FileTarget[0] = 0;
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

bool PLATFORMCLOSEFILE() {
  if (!SYSCLOSE()) return FAILED();
  if (FileTarget[0] == 0) {
    FileUnfinished = false;
    return true;
  }
  SYSHOLD();
  // Complete: it takes the name, or the name keeps what it had.
  const bool Named = SYSPUTINPLACE(FilePath, FileTarget, FileReplaces);
  if (Named) FileUnfinished = false;
  SYSFREE();
  return Named || FAILED();
}

void DISCARDHELD() {
  if (!FileUnfinished) return;
  FileUnfinished = false;
  SYSCLOSE();
  SYSREMOVE(FilePath, &FileId);
}

void PLATFORMDISCARDFILE() {
  SYSHOLD();
  DISCARDHELD();
  SYSFREE();
}
