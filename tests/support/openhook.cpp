// Preloaded into the program by a test: the moment open() or openat()
// creates the file named in SIGNAL_AFTER_OPEN, or the hidden file written in
// its place (".NAME.XXXXXX"), and before the call returns, SIGTERM is
// raised, as a signal that arrives between the creation and anything after
// it. Likewise as renameat() is about to put a file in the place of the
// name in SIGNAL_AT_RENAME: a signal that arrives as the file is put in
// place.
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

using OpenFn = int (*)(const char *, int, ...);
using OpenAtFn = int (*)(int, const char *, int, ...);
using RenameAtFn = int (*)(int, const char *, int, const char *);

// The last part of Path.
const char *BASENAME(const char *Path) {
  const char *Slash = std::strrchr(Path, '/');
  return Slash ? Slash + 1 : Path;
}

// Raises the signal if the file just opened as Fd is the one watched for.
int WATCHED(int Fd, const char *Path, int Flags) {
  const char *Want = std::getenv("SIGNAL_AFTER_OPEN");
  const char *Base = BASENAME(Path);
  const size_t WantLen = Want ? std::strlen(Want) : 0;
  const bool Hidden = Want && Base[0] == '.' && std::strncmp(Base + 1, Want, WantLen) == 0 &&
                      Base[1 + WantLen] == '.' && std::strlen(Base) == WantLen + 8;
  if (Fd >= 0 && Want && (Flags & O_CREAT) && (Hidden || std::strcmp(Base, Want) == 0)) raise(SIGTERM);
  return Fd;
}

int HOOKED(const char *Name, const char *Path, int Flags, mode_t Mode) {
  const auto Real = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, Name));
  return WATCHED(Real(Path, Flags, Mode), Path, Flags);
}

int HOOKEDAT(const char *Name, int Folder, const char *Path, int Flags, mode_t Mode) {
  const auto Real = reinterpret_cast<OpenAtFn>(dlsym(RTLD_NEXT, Name));
  return WATCHED(Real(Folder, Path, Flags, Mode), Path, Flags);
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
  return HOOKED("open", Path, Flags, Mode);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int open64(const char *Path, int Flags, ...) {
  va_list Args;
  va_start(Args, Flags);
  const mode_t Mode = MODEARG(Flags, Args);
  va_end(Args);
  return HOOKED("open64", Path, Flags, Mode);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int openat(int Folder, const char *Path, int Flags, ...) {
  va_list Args;
  va_start(Args, Flags);
  const mode_t Mode = MODEARG(Flags, Args);
  va_end(Args);
  return HOOKEDAT("openat", Folder, Path, Flags, Mode);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int openat64(int Folder, const char *Path, int Flags, ...) {
  va_list Args;
  va_start(Args, Flags);
  const mode_t Mode = MODEARG(Flags, Args);
  va_end(Args);
  return HOOKEDAT("openat64", Folder, Path, Flags, Mode);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int renameat(int FromFolder, const char *From, int ToFolder, const char *To) {
  const char *Want = std::getenv("SIGNAL_AT_RENAME");
  if (Want && std::strcmp(BASENAME(To), Want) == 0) raise(SIGTERM);
  const auto Real = reinterpret_cast<RenameAtFn>(dlsym(RTLD_NEXT, "renameat"));
  return Real(FromFolder, From, ToFolder, To);
}
