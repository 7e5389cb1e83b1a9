// The platform on POSIX systems: termios for the terminal, signals for the
// ways out, poll and read for keys, and the system calls of the common
// rules (system.h): open, write, rename and unlink for the file, read and
// lseek for standard input. Beyond POSIX.1-2008 it uses, where a build
// check finds them (none in SPHEREGEN_POSIX_BASELINE builds): ppoll (else
// pselect), FIONREAD (else the keys already typed are read at the start)
// and F_SETPIPE_SZ (else a pipe keeps its size).
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <wchar.h>

#include "platform.h"
#include "system.h"

// The terminal: its settings as found and the tool's own mode. ModeSet says
// the tool's mode is on now; Wanted that the dialogue is not over, so a
// continue after a stop takes the terminal again.
static termios Found, Mode;
static volatile sig_atomic_t ModeSet, Wanted;
static volatile sig_atomic_t Continued;
static bool Keyboard, StdoutTerminal, StdoutOnKeyboard, StderrOnKeyboard, Utf8;
static int EchoFd = -1;
// Bytes already queued when the tool took the terminal: typed into its
// normal mode, which turned each Enter into LF. Where they cannot be
// counted, they are read at the start into Early.
static int TypedAhead;
#if !SPHEREGEN_HAVE_FIONREAD
static unsigned char Early[4096];
static int EarlyLen, EarlyPos;
#endif

// The output file, and why the last call failed.
static int FileFd = -1;
static const char *Reason = "";

static bool FAILED() {
  Reason = std::strerror(errno);
  return false;
}

const char *SYSREASON() { return Reason; }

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

static void ONSIGNAL(int Signal) {
  const int Saved = errno;
  RESTOREMODE();
  // The handled signals wait while this runs: the file is not half done.
  DISCARDHELD();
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
  const bool Translated = (Found.c_iflag & ICRNL) && !(Found.c_iflag & IGNCR);
#if SPHEREGEN_HAVE_FIONREAD
  int Queued = 0;
  if (Translated && ioctl(STDIN_FILENO, FIONREAD, &Queued) == 0) TypedAhead = Queued;
#endif
  Mode = Found;
  Mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  Mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | INPCK);
  Mode.c_cc[VTIME] = 0;
  Wanted = 1;
#if !SPHEREGEN_HAVE_FIONREAD
  // Uncounted, what waits is read now: with VMIN 0 a read takes what is
  // there and returns.
  Mode.c_cc[VMIN] = 0;
  TAKEMODE();
  for (ssize_t Got; ModeSet && EarlyLen < static_cast<int>(sizeof Early) &&
                    (Got = read(STDIN_FILENO, Early + EarlyLen, sizeof Early - static_cast<size_t>(EarlyLen))) > 0;)
    EarlyLen += static_cast<int>(Got);
  TypedAhead = Translated ? EarlyLen : 0;
#endif
  Mode.c_cc[VMIN] = 1;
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
  StderrOnKeyboard = Keyboard && SAMETERMINAL(STDIN_FILENO, STDERR_FILENO);
  if (Keyboard) {
    // Characters are measured as the user's locale has them.
    std::setlocale(LC_CTYPE, "");
    Utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // A stop or a continue is taken while the tool waits for a key.
    sigprocmask(SIG_BLOCK, &StopKeys, nullptr);
    OPENECHO();
    SETMODE();
  }
  STARTINPUT(Keys && !Keyboard);
}

bool PLATFORMKEYBOARD() { return Keyboard; }
bool PLATFORMSTDOUTTERMINAL() { return StdoutTerminal; }
bool PLATFORMSTDOUTONKEYBOARD() { return StdoutOnKeyboard; }
bool PLATFORMSTDERRONKEYBOARD() { return StderrOnKeyboard; }

// ---- Keys ----

// A pipe, or anything else that is not the keyboard: one read a byte, a wait
// only when asked for or when the descriptor would not block.
static PlatformRead READPIPE(unsigned char *Byte, int TimeoutMs) {
  pollfd P = {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    if (TimeoutMs >= 0) {
      const int Ready = poll(&P, 1, TimeoutMs);
      if (Ready == 0) return PLATFORM_TIMEOUT;
      if (Ready < 0 && errno == EINTR) continue;
      if (Ready < 0) return PLATFORM_ENDED;
    }
    // One byte at a time: whatever follows belongs to whoever reads next.
    const ssize_t Got = read(STDIN_FILENO, Byte, 1);
    if (Got == 1) return PLATFORM_BYTE;
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (poll(&P, 1, -1) < 0 && errno != EINTR) return PLATFORM_ENDED;
      continue;
    }
    return PLATFORM_ENDED;
  }
}

// Waits for the terminal's next byte, or TimeoutMs (< 0: for ever), taking
// the signals of Waiting meanwhile: > 0 ready, 0 the time passed, < 0 broken
// off (errno).
static int WAITKEY(int TimeoutMs, const sigset_t *Waiting) {
  const timespec Timeout = {TimeoutMs / 1000, (TimeoutMs % 1000) * 1000000L};
#if SPHEREGEN_HAVE_PPOLL
  pollfd P = {STDIN_FILENO, POLLIN, 0};
  return ppoll(&P, 1, TimeoutMs >= 0 ? &Timeout : nullptr, Waiting);
#else
  fd_set Ready;
  FD_ZERO(&Ready);
  FD_SET(STDIN_FILENO, &Ready);
  return pselect(STDIN_FILENO + 1, &Ready, nullptr, nullptr, TimeoutMs >= 0 ? &Timeout : nullptr, Waiting);
#endif
}

// The terminal's next byte, or one of those read at the start.
static ssize_t READKEY(unsigned char *Byte) {
#if !SPHEREGEN_HAVE_FIONREAD
  if (EarlyPos < EarlyLen) {
    *Byte = Early[EarlyPos++];
    return 1;
  }
#endif
  return read(STDIN_FILENO, Byte, 1);
}

PlatformRead SYSREADBYTE(unsigned char *Byte, int TimeoutMs) {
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
        return PLATFORM_REDRAW;
      }
    }
#if !SPHEREGEN_HAVE_FIONREAD
    const bool Waits = EarlyPos == EarlyLen;
#else
    const bool Waits = true;
#endif
    // The wait is where a stop or a continue comes in; a descriptor that
    // does not block waits here too.
    const int Ready = Waits ? WAITKEY(TimeoutMs, &Waiting) : 1;
    if (Ready == 0) return PLATFORM_TIMEOUT;
    if (Ready < 0 && errno == EINTR) continue;
    ssize_t Got = -1;
    if (Ready > 0) {
      Got = READKEY(Byte);
      if (Got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    }
    if (Got == 1) {
      if (TypedAhead > 0) {
        TypedAhead--;
        if (*Byte == '\n') *Byte = '\r';
      }
      return PLATFORM_BYTE;
    }
    // In the tool's mode a terminal has no end of input: nothing more will
    // come from it.
    if (Wanted) HANGUP();
    return PLATFORM_ENDED;
  }
}

bool SYSINPUTSEEKABLE() {
  struct stat St;
  return fstat(STDIN_FILENO, &St) == 0 && S_ISREG(St.st_mode) && lseek(STDIN_FILENO, 0, SEEK_CUR) != -1;
}

size_t SYSREADINPUT(unsigned char *Block, size_t Size) {
  ssize_t Got;
  do {
    Got = read(STDIN_FILENO, Block, Size);
  } while (Got < 0 && errno == EINTR);
  return Got > 0 ? static_cast<size_t>(Got) : 0;
}

void SYSUNREAD(size_t Count) { lseek(STDIN_FILENO, -static_cast<off_t>(Count), SEEK_CUR); }

// ---- Writing ----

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

bool SYSWRITE(int Stream, const char *Bytes, size_t Len) {
  return WRITEALL(Stream == PLATFORM_FILE ? FileFd : Stream, Bytes, Len);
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

// ---- The file ----

static SysFile WHO(const struct stat *St) {
  SysFile File = {};
  File.Kind = S_ISREG(St->st_mode)   ? SYS_REGULAR
              : S_ISFIFO(St->st_mode) ? SYS_FIFO
              : S_ISDIR(St->st_mode)  ? SYS_DIRECTORY
                                      : SYS_OTHER;
  File.Device = static_cast<unsigned long long>(St->st_dev);
  File.Index = static_cast<unsigned long long>(St->st_ino);
  return File;
}

SysFile SYSLOOKUP(const char *Path) {
  struct stat St;
  if (stat(Path, &St) != 0) return SysFile{};
  return WHO(&St);
}

bool SYSISSTANDARD(int Which, const SysFile *File) {
  struct stat St;
  if (fstat(Which, &St) != 0) return false;
  const SysFile Open = WHO(&St);
  return Open.Device == File->Device && Open.Index == File->Index;
}

bool SYSMAYWRITE(const char *Path) {
  struct stat St;
  if (stat(Path, &St) != 0) return FAILED();
  // Refused even to a user the system lets through (root).
  if (S_ISREG(St.st_mode) && (St.st_mode & 0222) == 0) {
    errno = EACCES;
    return FAILED();
  }
  return access(Path, W_OK) == 0 || FAILED();
}

bool SYSTARGET(const char *Path, bool, char *Where, size_t Size) {
  const size_t Len = std::strlen(Path);
  if (Len >= Size) {
    errno = ENAMETOOLONG;
    return FAILED();
  }
  std::memcpy(Where, Path, Len + 1);
  for (int Hops = 0; Hops < 40; Hops++) {
    struct stat St;
    char Link[PATH_MAX];
    const ssize_t LinkLen = lstat(Where, &St) == 0 && S_ISLNK(St.st_mode) ? readlink(Where, Link, sizeof Link) : -1;
    if (LinkLen < 0) return true;
    // A relative link is read from the folder the link stands in.
    const char *Slash = std::strrchr(Where, '/');
    const size_t Keep = Link[0] != '/' && Slash ? static_cast<size_t>(Slash + 1 - Where) : 0;
    if (Keep + static_cast<size_t>(LinkLen) >= Size) {
      errno = ENAMETOOLONG;
      return FAILED();
    }
    std::memcpy(Where + Keep, Link, static_cast<size_t>(LinkLen));
    Where[Keep + static_cast<size_t>(LinkLen)] = 0;
  }
  errno = ELOOP;
  return FAILED();
}

unsigned long long SYSSEED() {
  timespec Now = {};
  clock_gettime(CLOCK_REALTIME, &Now);
  return static_cast<unsigned long long>(getpid()) << 32 ^ static_cast<unsigned long long>(Now.tv_sec) * 1000003u ^
         static_cast<unsigned long long>(Now.tv_nsec);
}

// A pipe's reader takes large writes in fewer wake-ups.
static void WIDENPIPE(int Fd) {
#if SPHEREGEN_HAVE_F_SETPIPE_SZ
  struct stat St;
  if (fstat(Fd, &St) == 0 && S_ISFIFO(St.st_mode)) fcntl(Fd, F_SETPIPE_SZ, 1 << 20);
#else
  (void)Fd;
#endif
}

SysCreate SYSCREATENEW(const char *Path, SysFile *Made) {
  const int Fd = open(Path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  struct stat St;
  if (Fd >= 0 && fstat(Fd, &St) == 0) {
    FileFd = Fd;
    *Made = WHO(&St);
    return SYS_CREATED;
  }
  const int Error = errno;
  FAILED();
  if (Fd >= 0) {
    close(Fd);
    unlink(Path);
    return SYS_FAILED;
  }
  if (Error == EEXIST) return SYS_TAKEN;
  return Error == EACCES || Error == EPERM || Error == EROFS ? SYS_DENIED : SYS_FAILED;
}

bool SYSOPENINPLACE(const char *Path, bool Create, SysFile *Opened, bool *Created, char *Where, size_t Size) {
  const int Fd = open(Path, O_WRONLY | O_CLOEXEC | O_NOCTTY | (Create ? O_CREAT | O_EXCL : 0), 0666);
  if (Fd < 0) return FAILED();
  struct stat St;
  if (fstat(Fd, &St) != 0) {
    FAILED();
    close(Fd);
    return false;
  }
  if (!Create && S_ISREG(St.st_mode) && (St.st_mode & 0222) == 0) {
    errno = EACCES;
    FAILED();
    close(Fd);
    return false;
  }
  WIDENPIPE(Fd);
  FileFd = Fd;
  *Opened = WHO(&St);
  *Created = Create;
  // Where a link led, the file is removed there.
  char Real[PATH_MAX];
  const char *At = realpath(Path, Real) ? Real : Path;
  if (std::strlen(At) < Size) std::memcpy(Where, At, std::strlen(At) + 1);
  return true;
}

void SYSUSESTDOUT() {
  FileFd = STDOUT_FILENO;
  WIDENPIPE(STDOUT_FILENO);
}

bool SYSTAKELIKE(const char *Earlier) {
  struct stat St;
  if (stat(Earlier, &St) != 0) return FAILED();
  // The owner where it can be given: a user may give only a group of their
  // own, and not always that.
  if (fchown(FileFd, St.st_uid, St.st_gid) != 0 && fchown(FileFd, static_cast<uid_t>(-1), St.st_gid) != 0) errno = 0;
  return fchmod(FileFd, St.st_mode & 07777) == 0 || FAILED();
}

bool SYSEMPTY() { return ftruncate(FileFd, 0) == 0 || FAILED(); }

bool SYSCLOSE() {
  const int Fd = FileFd;
  FileFd = -1;
  if (Fd < 0 || Fd == STDOUT_FILENO) return true;
  return close(Fd) == 0 || FAILED();
}

bool SYSPUTINPLACE(const char *From, const char *To, bool) { return std::rename(From, To) == 0 || FAILED(); }

void SYSREMOVE(const char *Path, const SysFile *Which) {
  // Only the file we wrote: never one that has taken its name since.
  struct stat St;
  if (lstat(Path, &St) != 0) return;
  const SysFile There = WHO(&St);
  if (There.Device == Which->Device && There.Index == Which->Index) unlink(Path);
}

static sigset_t BeforeHold;

void SYSHOLD() { sigprocmask(SIG_BLOCK, &Handled, &BeforeHold); }
void SYSFREE() { sigprocmask(SIG_SETMASK, &BeforeHold, nullptr); }

// ---- The ways out ----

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
