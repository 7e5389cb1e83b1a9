// Preloaded into the program by a test, or linked into a copy of a static
// program, which preloads nothing. Four moments made visible:
// - the moment open() or openat() creates the file named in
//   SIGNAL_AFTER_OPEN, or the hidden file written in its place
//   (".NAME.XXXXXX"), and before the call returns, SIGTERM is raised, as a
//   signal that arrives between the creation and anything after it; for
//   the one named in STOP_AFTER_OPEN the process stops itself (SIGSTOP);
// - with SLOW_TERMINAL_RESTORE set, putting a terminal back into its line
//   mode takes a third of a second, as a loaded machine may make it take,
//   so that what comes meanwhile (a shell's fg) comes in the middle of it;
// - as renameat() or renameat2() is about to put a file in the place of
//   the name in SIGNAL_AT_RENAME, SIGTERM is raised: a signal that arrives
//   as the file is put in place;
// - the run's renames (renameat() and renameat2(), counted from 1): before
//   the one numbered STOP_AT_RENAME the process stops itself (SIGSTOP), to
//   be continued when the test has run what it runs meanwhile; each one
//   numbered in RENAME_FAILS (a list: "2,3") fails with EBUSY, as a rename
//   onto a busy name does.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The system call itself, which no lookup of the next library's open() has
// to find: a static program has none, and its own openat is this file's.
int REALOPENAT(int Folder, const char *Path, int Flags, mode_t Mode) {
  return static_cast<int>(syscall(SYS_openat, Folder, Path, Flags, Mode));
}

// The last part of Path.
const char *BASENAME(const char *Path) {
  const char *Slash = std::strrchr(Path, '/');
  return Slash ? Slash + 1 : Path;
}

// Whether Path names the file Want ("" none), or the hidden file written in
// its place.
bool NAMES(const char *Path, const char *Want) {
  if (!Want) return false;
  const char *Base = BASENAME(Path);
  const size_t WantLen = std::strlen(Want);
  const bool Hidden = Base[0] == '.' && std::strncmp(Base + 1, Want, WantLen) == 0 && Base[1 + WantLen] == '.' &&
                      std::strlen(Base) == WantLen + 8;
  return Hidden || std::strcmp(Base, Want) == 0;
}

int HOOKED(int Folder, const char *Path, int Flags, mode_t Mode) {
  const int Fd = REALOPENAT(Folder, Path, Flags, Mode);
  if (Fd < 0 || !(Flags & O_CREAT)) return Fd;
  if (NAMES(Path, std::getenv("SIGNAL_AFTER_OPEN"))) raise(SIGTERM);
  if (NAMES(Path, std::getenv("STOP_AFTER_OPEN"))) raise(SIGSTOP);
  return Fd;
}

mode_t MODEARG(int Flags, va_list Args) { return (Flags & O_CREAT) ? static_cast<mode_t>(va_arg(Args, int)) : 0; }

}  // namespace

// The system names the parameters its own way.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int open(const char *Path, int Flags, ...) {
  va_list Args;
  va_start(Args, Flags);
  const mode_t Mode = MODEARG(Flags, Args);
  va_end(Args);
  return HOOKED(AT_FDCWD, Path, Flags, Mode);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int open64(const char *Path, int Flags, ...) {
  va_list Args;
  va_start(Args, Flags);
  const mode_t Mode = MODEARG(Flags, Args);
  va_end(Args);
  return HOOKED(AT_FDCWD, Path, Flags, Mode);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int openat(int Folder, const char *Path, int Flags, ...) {
  va_list Args;
  va_start(Args, Flags);
  const mode_t Mode = MODEARG(Flags, Args);
  va_end(Args);
  return HOOKED(Folder, Path, Flags, Mode);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int openat64(int Folder, const char *Path, int Flags, ...) {
  va_list Args;
  va_start(Args, Flags);
  const mode_t Mode = MODEARG(Flags, Args);
  va_end(Args);
  return HOOKED(Folder, Path, Flags, Mode);
}

// The system call itself, as for open(). TCSANOW, TCSADRAIN and TCSAFLUSH
// are TCSETS, TCSETSW and TCSETSF in turn.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int tcsetattr(int Fd, int Action, const termios *Settings) {
  // Read once, at the first call (the tool's start), not in a signal handler.
  static const bool kSlow = std::getenv("SLOW_TERMINAL_RESTORE") != nullptr;
  if (kSlow && (Settings->c_lflag & ICANON)) usleep(300000);
  return ioctl(Fd, TCSETS + Action, Settings);
}

namespace {

// Whether Number stands in the list of numbers List ("2,3").
bool LISTED(const char *List, int Number) {
  for (const char *At = List; At && *At != 0;) {
    char *End = nullptr;
    if (std::strtol(At, &End, 10) == Number) return true;
    At = *End == ',' ? End + 1 : nullptr;
  }
  return false;
}

// The run's next rename, to To: signalled, stopped before or failed as the
// variables say; true when it is to go on.
bool RENAMEGOESON(const char *To) {
  const char *Want = std::getenv("SIGNAL_AT_RENAME");
  if (Want && std::strcmp(BASENAME(To), Want) == 0) raise(SIGTERM);
  static int gRenames;
  const int This = ++gRenames;
  const char *Stop = std::getenv("STOP_AT_RENAME");
  if (Stop && std::strtol(Stop, nullptr, 10) == This) raise(SIGSTOP);
  if (LISTED(std::getenv("RENAME_FAILS"), This)) {
    errno = EBUSY;
    return false;
  }
  return true;
}

}  // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int renameat(int FromFolder, const char *From, int ToFolder, const char *To) {
  if (!RENAMEGOESON(To)) return -1;
#ifdef SYS_renameat
  return static_cast<int>(syscall(SYS_renameat, FromFolder, From, ToFolder, To));
#else
  // Systems that have only its successor (aarch64).
  return static_cast<int>(syscall(SYS_renameat2, FromFolder, From, ToFolder, To, 0));
#endif
}

#ifdef SYS_renameat2
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int renameat2(int FromFolder, const char *From, int ToFolder, const char *To, unsigned Flags) {
  if (!RENAMEGOESON(To)) return -1;
  return static_cast<int>(syscall(SYS_renameat2, FromFolder, From, ToFolder, To, Flags));
}
#endif
