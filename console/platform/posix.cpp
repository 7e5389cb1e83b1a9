// The platform on POSIX systems: termios for the terminal, signals for the
// ways out, poll and read for keys, open, write and unlink for the file.
#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <wchar.h>

// The terminal: its settings as found and the tool's own mode. ModeSet says
// the tool's mode is on now; Wanted that the dialogue is not over, so a
// continue after a stop takes the terminal again.
static termios Found, Mode;
static volatile sig_atomic_t ModeSet, Wanted;
static volatile sig_atomic_t Continued;
static bool Keyboard, StdoutTerminal, StdoutOnKeyboard, Utf8;
static int EchoFd = -1;
// Bytes already queued when the tool took the terminal: typed into its
// normal mode, which turned each Enter into LF.
static int TypedAhead;

// The output file. A regular file is written whole under a hidden name of
// its own in the same folder and renamed over its name only once complete
// and closed, so a run that fails or is killed leaves an earlier file as it
// was. Where no rename can serve (a device, a FIFO, a terminal, or a file we
// may write in a folder we may not), the name itself is written.
static int FileFd = -1;
// Where the file being written stands (the hidden one, or the name itself
// with its links followed, so that removing it never removes a link
// instead), whether it is unfinished, and who it is, so that it is removed
// only while it is still ours.
static char FilePath[PATH_MAX];
static volatile sig_atomic_t FileUnfinished;
static dev_t FileDev;
static ino_t FileIno;
// Where the finished file is renamed to; empty when the name is written.
static char FileTarget[PATH_MAX];
// A file written in place is emptied only at the first write: until then it
// is the earlier file, untouched, and not ours to remove.
static bool FileEmptyFirst;

static const char *Reason = "";

// A regular file as standard input is read in blocks, and what was not used
// is given back at the end (PLATFORMENDINPUT): byte by byte, 1 GB of blanks
// before a number would take a quarter of an hour.
static bool InputInBlocks;
static unsigned char InputBlock[1 << 16];
static size_t InputLen, InputPos;

static bool SEEKABLEINPUT() {
  struct stat St;
  return fstat(STDIN_FILENO, &St) == 0 && S_ISREG(St.st_mode) && lseek(STDIN_FILENO, 0, SEEK_CUR) != -1;
}

static int READFROMBLOCK(unsigned char *Byte) {
  if (InputPos == InputLen) {
    ssize_t Got;
    do {
      Got = read(STDIN_FILENO, InputBlock, sizeof InputBlock);
    } while (Got < 0 && errno == EINTR);
    if (Got <= 0) return 0;
    InputLen = static_cast<size_t>(Got);
    InputPos = 0;
  }
  *Byte = InputBlock[InputPos++];
  return 1;
}

void PLATFORMENDINPUT() {
  if (InputInBlocks && InputPos < InputLen) lseek(STDIN_FILENO, -static_cast<off_t>(InputLen - InputPos), SEEK_CUR);
  InputInBlocks = false;
  InputLen = InputPos = 0;
}

// Every catchable signal whose default ends the process: each gives the
// terminal back and removes an unfinished file first. A crash signal runs
// its handler on a stack of its own, so a stack overflow is caught too.
static const int Signals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS, SIGFPE, SIGUSR1,
    SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};
static sigset_t Handled;   // the signals above that the tool handles, and TSTP
static sigset_t StopKeys;  // TSTP and CONT: taken only while waiting for a key
static bool StopHandled;
static char AltStack[1 << 16];

// The terminal's settings put back, the dialogue not yet over.
static void RESTOREMODE() {
  if (ModeSet) {
    tcsetattr(STDIN_FILENO, TCSANOW, &Found);
    ModeSet = 0;
  }
}

// Whoever had the terminal while the run was stopped (a shell, after a
// SIGSTOP that could not be caught) may have set it back: it is set anew.
static void TAKEMODE() {
  if (Wanted && tcsetattr(STDIN_FILENO, TCSANOW, &Mode) == 0) ModeSet = 1;
}

void PLATFORMGIVEBACK() {
  Wanted = 0;
  RESTOREMODE();
  // The dialogue is over: a stop is an ordinary stop from here on.
  if (StopHandled) {
    signal(SIGTSTP, SIG_DFL);
    StopHandled = false;
  }
  sigprocmask(SIG_UNBLOCK, &StopKeys, nullptr);
}

void PLATFORMDISCARDFILE() {
  if (!FileUnfinished) return;
  FileUnfinished = 0;
  // Only the file we wrote: never one that has taken its name since.
  struct stat St;
  if (lstat(FilePath, &St) == 0 && St.st_dev == FileDev && St.st_ino == FileIno) unlink(FilePath);
}

static void ONSIGNAL(int Signal) {
  const int Saved = errno;
  RESTOREMODE();
  PLATFORMDISCARDFILE();
  errno = Saved;
  // The handler was reset on entry: the signal, once unblocked, ends us (a
  // fault comes again once the handler returns, and ends us as well).
  raise(Signal);
}

static void ONSTOP(int) {
  const int Saved = errno;
  RESTOREMODE();
  signal(SIGTSTP, SIG_DFL);
  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &Stop, nullptr);
  // Stopped here. Continued, the handler is ours again; the continue's own
  // handler has the key reader take the terminal back and draw afresh. With
  // no shell to continue it (an orphaned process group) the system drops
  // the stop, and the terminal is taken back all the same.
  sigprocmask(SIG_BLOCK, &Stop, nullptr);
  Continued = 1;
  struct sigaction Action = {};
  Action.sa_handler = ONSTOP;
  Action.sa_flags = SA_RESTART;
  sigfillset(&Action.sa_mask);
  sigaction(SIGTSTP, &Action, nullptr);
  errno = Saved;
}

static void ONCONTINUE(int) { Continued = 1; }

// The terminal went away: the run ends as a hang-up ends it, the terminal
// given back in case it is still there.
[[noreturn]] static void HANGUP() {
  RESTOREMODE();
  PLATFORMDISCARDFILE();
  signal(SIGHUP, SIG_DFL);
  sigset_t Hup;
  sigemptyset(&Hup);
  sigaddset(&Hup, SIGHUP);
  sigprocmask(SIG_UNBLOCK, &Hup, nullptr);
  raise(SIGHUP);
  _exit(128 + SIGHUP);
}

static void KEEPOPEN(int Fd) {
  if (fcntl(Fd, F_GETFD) != -1 || errno != EBADF) return;
  const int Null = open("/dev/null", O_RDWR);
  if (Null >= 0 && Null != Fd) {
    dup2(Null, Fd);
    close(Null);
  }
}

static bool SAMETERMINAL(int A, int B) {
  struct stat Sa, Sb;
  return fstat(A, &Sa) == 0 && fstat(B, &Sb) == 0 && S_ISCHR(Sa.st_mode) && Sa.st_rdev == Sb.st_rdev;
}

static void SETMODE() {
  if (tcgetattr(STDIN_FILENO, &Found) != 0) return;
  // What was typed before now passed through the found settings: there, an
  // Enter became LF when they turn CR into LF.
  int Queued = 0;
  if ((Found.c_iflag & ICRNL) && !(Found.c_iflag & IGNCR) && ioctl(STDIN_FILENO, FIONREAD, &Queued) == 0)
    TypedAhead = Queued;
  Mode = Found;
  Mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  Mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | INPCK);
  Mode.c_cc[VMIN] = 1;
  Mode.c_cc[VTIME] = 0;
  Wanted = 1;
  // TCSANOW, not TCSAFLUSH: keys typed ahead are the user's and must stay.
  TAKEMODE();
  Wanted = ModeSet;
}

// Echo goes to the terminal itself: standard input when it was opened for
// writing too, else the same terminal opened afresh.
static void OPENECHO() {
  const int Access = fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE;
  if (Access == O_RDWR || Access == O_WRONLY) {
    EchoFd = STDIN_FILENO;
    return;
  }
  const char *Name = ttyname(STDIN_FILENO);
  EchoFd = Name ? open(Name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
}

static bool IGNORED(int Signal) {
  struct sigaction Now;
  return sigaction(Signal, nullptr, &Now) == 0 && Now.sa_handler == SIG_IGN;
}

// A signal ignored when the run started stays ignored (nohup).
static void STARTSIGNALS() {
  stack_t Stack = {};
  Stack.ss_sp = AltStack;
  Stack.ss_size = sizeof AltStack;
  sigaltstack(&Stack, nullptr);
  sigemptyset(&Handled);
  for (int Signal : Signals)
    if (!IGNORED(Signal)) sigaddset(&Handled, Signal);
#ifdef SIGRTMIN
  for (int Signal = SIGRTMIN; Signal <= SIGRTMAX; Signal++)
    if (!IGNORED(Signal)) sigaddset(&Handled, Signal);
#endif
  StopHandled = !IGNORED(SIGTSTP);
  sigemptyset(&StopKeys);
  sigaddset(&StopKeys, SIGTSTP);
  sigaddset(&StopKeys, SIGCONT);

  struct sigaction Action = {};
  Action.sa_handler = ONSIGNAL;
  Action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  // One handler at a time: a second signal waits, and ends us once the
  // first one's handler lets it through.
  Action.sa_mask = Handled;
  sigaddset(&Action.sa_mask, SIGTSTP);
  for (int Signal = 1; Signal < NSIG; Signal++)
    if (sigismember(&Handled, Signal) == 1) sigaction(Signal, &Action, nullptr);
  // These two return: a call they break into goes on (the wait for a key
  // is broken off all the same, and sees Continued).
  struct sigaction Stop = {};
  Stop.sa_flags = SA_RESTART;
  sigfillset(&Stop.sa_mask);
  if (StopHandled) {
    Stop.sa_handler = ONSTOP;
    sigaction(SIGTSTP, &Stop, nullptr);
    sigaddset(&Handled, SIGTSTP);
  }
  Stop.sa_handler = ONCONTINUE;
  sigaction(SIGCONT, &Stop, nullptr);
}

void PLATFORMARGUMENTS(int *, char ***) {}

void PLATFORMSTART(bool Keys) {
  // With 0, 1 or 2 closed, the output file could become one of them.
  KEEPOPEN(STDIN_FILENO);
  KEEPOPEN(STDOUT_FILENO);
  KEEPOPEN(STDERR_FILENO);
  // A reader that went away, or a file-size limit, is a failed write, not a
  // silent death.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  STARTSIGNALS();

  Keyboard = Keys && isatty(STDIN_FILENO);
  StdoutTerminal = isatty(STDOUT_FILENO);
  StdoutOnKeyboard = Keyboard && SAMETERMINAL(STDIN_FILENO, STDOUT_FILENO);
  if (Keyboard) {
    // Characters are measured as the user's locale has them.
    std::setlocale(LC_CTYPE, "");
    Utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // A stop or a continue is taken while the tool waits for a key.
    sigprocmask(SIG_BLOCK, &StopKeys, nullptr);
    OPENECHO();
    SETMODE();
  }
  InputInBlocks = Keys && !Keyboard && SEEKABLEINPUT();
}

bool PLATFORMKEYBOARD() { return Keyboard; }
bool PLATFORMSTDOUTTERMINAL() { return StdoutTerminal; }
bool PLATFORMSTDOUTONKEYBOARD() { return StdoutOnKeyboard; }

// A pipe, or anything else that is not the keyboard: one read a byte, a wait
// only when asked for or when the descriptor would not block.
static int READPIPE(unsigned char *Byte, int TimeoutMs) {
  pollfd P = {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    if (TimeoutMs >= 0) {
      const int Ready = poll(&P, 1, TimeoutMs);
      if (Ready == 0) return -1;
      if (Ready < 0 && errno == EINTR) continue;
      if (Ready < 0) return 0;
    }
    // One byte at a time: whatever follows belongs to whoever reads next.
    const ssize_t Got = read(STDIN_FILENO, Byte, 1);
    if (Got == 1) return 1;
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (poll(&P, 1, -1) < 0 && errno != EINTR) return 0;
      continue;
    }
    return 0;
  }
}

int PLATFORMREADBYTE(unsigned char *Byte, int TimeoutMs) {
  if (InputInBlocks) return READFROMBLOCK(Byte);
  if (!Keyboard) return READPIPE(Byte, TimeoutMs);
  sigset_t Waiting;
  sigprocmask(SIG_SETMASK, nullptr, &Waiting);
  sigdelset(&Waiting, SIGTSTP);
  sigdelset(&Waiting, SIGCONT);
  for (;;) {
    if (Continued) {
      Continued = 0;
      if (Wanted) {
        // Continued in the background, this waits for the foreground.
        TAKEMODE();
        return -2;
      }
    }
    // The wait is where a stop or a continue comes in; a descriptor that
    // does not block waits here too.
    pollfd P = {STDIN_FILENO, POLLIN, 0};
    const timespec Timeout = {TimeoutMs / 1000, (TimeoutMs % 1000) * 1000000L};
    const int Ready = ppoll(&P, 1, TimeoutMs >= 0 ? &Timeout : nullptr, &Waiting);
    if (Ready == 0) return -1;
    if (Ready < 0 && errno == EINTR) continue;
    ssize_t Got = -1;
    if (Ready > 0) {
      Got = read(STDIN_FILENO, Byte, 1);
      if (Got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    }
    if (Got == 1) {
      if (TypedAhead > 0) {
        TypedAhead--;
        if (*Byte == '\n') *Byte = '\r';
      }
      return 1;
    }
    // In the tool's mode a terminal has no end of input: nothing more will
    // come from it.
    if (Wanted) HANGUP();
    return 0;
  }
}

static bool WRITEALL(int Fd, const char *Bytes, size_t Len) {
  while (Len > 0) {
    const ssize_t Put = write(Fd, Bytes, Len);
    if (Put < 0 && errno == EINTR) continue;
    if (Put <= 0) {
      Reason = std::strerror(Put < 0 ? errno : EIO);
      return false;
    }
    Bytes += Put;
    Len -= static_cast<size_t>(Put);
  }
  return true;
}

void PLATFORMDRAW(const char *Bytes, size_t Len) {
  if (EchoFd >= 0) WRITEALL(EchoFd, Bytes, Len);
}

int PLATFORMCOLUMNS(unsigned long CodePoint) {
  if (!Utf8) return 1;
  const int Columns = wcwidth(static_cast<wchar_t>(CodePoint));
  return Columns < 0 ? 1 : Columns;
}

int PLATFORMWIDTH() {
  winsize Size = {};
  if (EchoFd >= 0 && ioctl(EchoFd, TIOCGWINSZ, &Size) == 0 && Size.ws_col > 0) return Size.ws_col;
  return 80;
}

static bool FAILED() {
  Reason = std::strerror(errno);
  return false;
}

static bool REFUSED(const char *Why) {
  Reason = Why;
  return false;
}

// From here until the mask is set back, a signal waits: in between, a file
// is ours to remove but not yet known to be.
static sigset_t HOLDSIGNALS() {
  sigset_t Before;
  sigprocmask(SIG_BLOCK, &Handled, &Before);
  return Before;
}

static void FREESIGNALS(const sigset_t *Before) { sigprocmask(SIG_SETMASK, Before, nullptr); }

// The file in place, emptied now that it is written to, and ours from here
// on: a failure removes it.
static bool EMPTYFIRST() {
  FileEmptyFirst = false;
  const sigset_t Before = HOLDSIGNALS();
  const bool Emptied = ftruncate(FileFd, 0) == 0;
  if (Emptied) FileUnfinished = 1;
  FREESIGNALS(&Before);
  return Emptied || FAILED();
}

bool PLATFORMWRITE(int Stream, const char *Bytes, size_t Len) {
  if (Stream != PLATFORM_FILE) return WRITEALL(Stream, Bytes, Len);
  if (FileEmptyFirst && !EMPTYFIRST()) return false;
  return WRITEALL(FileFd, Bytes, Len);
}

static bool ISREADONLY(const struct stat *St) { return S_ISREG(St->st_mode) && (St->st_mode & 0222) == 0; }

static bool SAMEFILE(const struct stat *St, int Fd) {
  struct stat Open;
  return fstat(Fd, &Open) == 0 && Open.st_dev == St->st_dev && Open.st_ino == St->st_ino;
}

// Standard input's own pipe or FIFO would fill up and the run wait on itself
// for ever; its own file would be emptied while it is still read.
static bool STANDARDINPUTS(const struct stat *St) {
  return (S_ISFIFO(St->st_mode) || S_ISREG(St->st_mode)) && SAMEFILE(St, STDIN_FILENO);
}

static const char *const OWNINPUT = "it is standard input";

// A pipe's reader takes large writes in fewer wake-ups.
static void WIDENPIPE(int Fd, const struct stat *St) {
#ifdef F_SETPIPE_SZ
  if (S_ISFIFO(St->st_mode)) fcntl(Fd, F_SETPIPE_SZ, 1 << 20);
#else
  (void)Fd;
  (void)St;
#endif
}

// The file being written is St at Path (where it stands, links followed).
static void WRITING(int Fd, const struct stat *St, const char *Path) {
  FileFd = Fd;
  FileDev = St->st_dev;
  FileIno = St->st_ino;
  if (!realpath(Path, FilePath)) std::snprintf(FilePath, sizeof FilePath, "%s", Path);
}

// The name itself is written. Create: it did not exist, and is ours at once.
static bool OPENINPLACE(const char *Path, bool Create) {
  const int Fd = open(Path, O_WRONLY | O_CLOEXEC | O_NOCTTY | (Create ? O_CREAT | O_EXCL : 0), 0666);
  if (Fd < 0) return FAILED();
  struct stat St;
  if (fstat(Fd, &St) != 0) {
    FAILED();
    close(Fd);
    return false;
  }
  if ((!Create && ISREADONLY(&St)) || STANDARDINPUTS(&St)) {
    Reason = STANDARDINPUTS(&St) ? OWNINPUT : std::strerror(EACCES);
    close(Fd);
    return false;
  }
  WIDENPIPE(Fd, &St);
  WRITING(Fd, &St, Path);
  FileTarget[0] = 0;
  if (S_ISREG(St.st_mode)) {
    FileUnfinished = Create;
    FileEmptyFirst = !Create;
  }
  return true;
}

// Follows the links of Path's last part to the name the file itself has, or
// would have (a link to nowhere names a file to make).
static bool FOLLOWLINKS(const char *Path, char Out[PATH_MAX]) {
  const size_t Len = std::strlen(Path);
  if (Len >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(Out, Path, Len + 1);
  for (int Hops = 0; Hops < 40; Hops++) {
    struct stat St;
    char Link[PATH_MAX];
    const ssize_t LinkLen = lstat(Out, &St) == 0 && S_ISLNK(St.st_mode) ? readlink(Out, Link, sizeof Link) : -1;
    if (LinkLen < 0) return true;
    // A relative link is read from the folder the link stands in.
    const char *Slash = std::strrchr(Out, '/');
    const size_t Keep = Link[0] != '/' && Slash ? static_cast<size_t>(Slash + 1 - Out) : 0;
    if (Keep + static_cast<size_t>(LinkLen) >= PATH_MAX) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::memcpy(Out + Keep, Link, static_cast<size_t>(LinkLen));
    Out[Keep + static_cast<size_t>(LinkLen)] = 0;
  }
  errno = ELOOP;
  return false;
}

// A new file beside Target, at a hidden name no one else has (".ball.c.x7Qa2k"),
// made with the rights a new file gets; its name into Out.
static int CREATEHIDDEN(const char *Target, char Out[PATH_MAX]) {
  const char *Slash = std::strrchr(Target, '/');
  const size_t DirLen = Slash ? static_cast<size_t>(Slash + 1 - Target) : 0;
  const char *Name = Target + DirLen;
  // Short enough for any folder, whatever the name's length.
  const size_t NameLen = std::min<size_t>(std::strlen(Name), 200);
  if (DirLen + NameLen + 9 > PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  timespec Now = {};
  clock_gettime(CLOCK_REALTIME, &Now);
  uint64_t Mix = static_cast<uint64_t>(getpid()) << 32 ^ static_cast<uint64_t>(Now.tv_sec) * 1000003u ^
                 static_cast<uint64_t>(Now.tv_nsec);
  for (int Tries = 0; Tries < 100; Tries++) {
    char *At = Out;
    std::memcpy(At, Target, DirLen);
    At += DirLen;
    *At++ = '.';
    std::memcpy(At, Name, NameLen);
    At += NameLen;
    *At++ = '.';
    for (int i = 0; i < 6; i++) {
      Mix = Mix * 6364136223846793005u + 1442695040888963407u;
      *At++ = Letters[(Mix >> 33) % (sizeof Letters - 1)];
    }
    *At = 0;
    const int Fd = open(Out, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (Fd >= 0 || errno != EEXIST) return Fd;
  }
  return -1;
}

// The replaced file's owner where it can be given (a user may give only a
// group of their own, and not always that), then its rights.
static bool TAKELIKE(int Fd, const struct stat *Earlier) {
  if (fchown(Fd, Earlier->st_uid, Earlier->st_gid) != 0 && fchown(Fd, static_cast<uid_t>(-1), Earlier->st_gid) != 0)
    errno = 0;
  return fchmod(Fd, Earlier->st_mode & 07777) == 0;
}

// A regular file (Earlier, or none yet at Path) written whole beside its
// name, to be renamed over it at the close.
static bool WRITEBESIDE(const char *Path, const struct stat *Earlier) {
  if (Earlier && ISREADONLY(Earlier)) return REFUSED(std::strerror(EACCES));
  if (Earlier && access(Path, W_OK) != 0) return FAILED();
  if (!FOLLOWLINKS(Path, FileTarget)) return FAILED();
  const char *Slash = std::strrchr(FileTarget, '/');
  const char *Name = Slash ? Slash + 1 : FileTarget;
  // No name to put a file beside ("", "dir/", ".."): the system says why.
  if (*Name == 0 || std::strcmp(Name, ".") == 0 || std::strcmp(Name, "..") == 0) return OPENINPLACE(Path, !Earlier);
  char Hidden[PATH_MAX];
  const int Fd = CREATEHIDDEN(FileTarget, Hidden);
  // A folder we may not write, holding a file we may: the file is written.
  if (Fd < 0 && Earlier && (errno == EACCES || errno == EPERM || errno == EROFS)) return OPENINPLACE(Path, false);
  if (Fd < 0) return FAILED();
  struct stat St;
  if ((Earlier && !TAKELIKE(Fd, Earlier)) || fstat(Fd, &St) != 0) {
    FAILED();
    close(Fd);
    unlink(Hidden);
    return false;
  }
  FileFd = Fd;
  FileDev = St.st_dev;
  FileIno = St.st_ino;
  std::memcpy(FilePath, Hidden, sizeof FilePath);
  FileUnfinished = 1;
  return true;
}

bool PLATFORMCREATEFILE(const char *Path) {
  FileEmptyFirst = false;
  FileTarget[0] = 0;
  struct stat Named;
  const bool Exists = stat(Path, &Named) == 0;
  if (Exists && STANDARDINPUTS(&Named)) return REFUSED(OWNINPUT);
  // Standard output's own file is written where it stands: reopened, it
  // would be emptied under the prompts, or fail (a socket).
  if (Exists && SAMEFILE(&Named, STDOUT_FILENO)) {
    PLATFORMOPENSTDOUT();
    return true;
  }
  // Not a file to remove, so nothing need wait: a signal ends the wait of a
  // FIFO's open for its reader.
  if (Exists && !S_ISREG(Named.st_mode)) return OPENINPLACE(Path, false);
  const sigset_t Before = HOLDSIGNALS();
  const bool Made = WRITEBESIDE(Path, Exists ? &Named : nullptr);
  FREESIGNALS(&Before);
  return Made;
}

void PLATFORMOPENSTDOUT() {
  FileFd = STDOUT_FILENO;
  FileTarget[0] = 0;
  struct stat St;
  if (fstat(STDOUT_FILENO, &St) == 0) WIDENPIPE(STDOUT_FILENO, &St);
}

bool PLATFORMCLOSEFILE() {
  const int Fd = FileFd;
  FileFd = -1;
  if (Fd == STDOUT_FILENO) return true;
  if (close(Fd) != 0) return FAILED();
  const sigset_t Before = HOLDSIGNALS();
  // Complete: it takes the name, or the name keeps what it had.
  const bool Named = FileTarget[0] == 0 || rename(FilePath, FileTarget) == 0;
  if (Named) FileUnfinished = 0;
  FREESIGNALS(&Before);
  return Named || FAILED();
}

const char *PLATFORMREASON() { return Reason; }

bool PLATFORMSTOP() {
  if (!StopHandled || !ModeSet) return false;
  // The whole job stops, as it does for the system's own stop key: a
  // program waiting for the tool in the same job (make, a script) stops too,
  // and the shell takes the terminal back. The tool's own TSTP waits,
  // blocked, for the key reader's next wait, where stops are taken.
  kill(0, SIGTSTP);
  return true;
}

void PLATFORMEXIT(int Status) {
  PLATFORMGIVEBACK();
  PLATFORMDISCARDFILE();
  std::exit(Status);
}

void PLATFORMINTERRUPT() {
  PLATFORMGIVEBACK();
  PLATFORMDISCARDFILE();
  signal(SIGINT, SIG_DFL);
  raise(SIGINT);
  std::_Exit(130);
}

void PLATFORMABORT(int Status) {
  PLATFORMGIVEBACK();
  PLATFORMDISCARDFILE();
  _exit(Status);
}
