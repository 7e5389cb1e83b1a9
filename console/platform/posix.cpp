// The platform on POSIX systems: termios for the terminal, signals for the
// ways out, poll and read for keys, and the system calls of the common
// rules (system.h): for each output file, the folder held open as a
// descriptor, and openat, write, renameat, linkat and unlinkat in it; read
// and lseek for standard input. Beyond POSIX.1-2008 it uses, where a build check finds
// them (none in SPHEREGEN_POSIX_BASELINE builds): ppoll (else pselect),
// FIONREAD (else the keys already typed are read at the start),
// F_SETPIPE_SZ (else a pipe keeps its size), flock to lock a folder (else
// fcntl's lock on a file made in it for the purpose, removed after), and on
// Linux O_PATH to hold a folder that may not be read (else O_SEARCH or
// O_RDONLY), FS_IOC_GETFLAGS for an append-only folder or file, statx for a
// mount point on its own file system, fstatfs for /proc's names of open
// files, and renameat2 to swap two names in one step (its system call where
// the C library has no wrapper, as musl before 1.2.5; else there is no swap).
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
#if SPHEREGEN_HAVE_FS_IOC_GETFLAGS
#include <linux/fs.h>
#endif
#if SPHEREGEN_HAVE_PROC_SUPER_MAGIC
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#if SPHEREGEN_HAVE_FLOCK
#include <sys/file.h>
#endif
#if !SPHEREGEN_HAVE_RENAMEAT2 && SPHEREGEN_HAVE_SYS_RENAMEAT2
#include <linux/fs.h>
#include <sys/syscall.h>
#endif

#include "platform.h"
#include "system.h"

// The terminal: its settings as found and the tool's own mode. gModeSet says
// the tool's mode is on now; gWanted that the dialogue is not over, so a
// continue after a stop takes the terminal again.
static termios gFound, gMode;
static volatile sig_atomic_t gModeSet, gWanted;
static volatile sig_atomic_t gContinued;
static bool gUtf8;
static int gEchoFd = -1;
// Bytes already queued when the tool took the terminal: typed into its
// normal mode, which turned each Enter into LF. Where they cannot be
// counted, they are read at the start into gEarly.
static int gTypedAhead;
#if !SPHEREGEN_HAVE_FIONREAD
static unsigned char gEarly[4096];
static int gEarlyLen, gEarlyPos;
#endif

// Why the last call failed.
static const char *gSysReason = "";

static bool ERRNOFAILS() {
  gSysReason = std::strerror(errno);
  return false;
}

const char *SYSREASON() { return gSysReason; }

// Every catchable signal whose default ends the process: each gives the
// terminal back and removes an unfinished file first. A crash signal runs
// its handler on a stack of its own, so a stack overflow is caught too.
static const int kSignals[] = {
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
static sigset_t gHandled;   // the signals above that the tool handles, and TSTP
static sigset_t gStopKeys;  // TSTP and CONT: taken only while waiting for a key
static bool gStopHandled;
static char gAltStack[1 << 16];

// The terminal's settings put back, the dialogue not yet over.
static void RESTOREMODE() {
  if (gModeSet) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gFound);
    gModeSet = 0;
  }
}

// Whoever had the terminal while the run was stopped (a shell, after a
// SIGSTOP that could not be caught) may have set it back: it is set anew.
static void TAKEMODE() {
  if (gWanted && tcsetattr(STDIN_FILENO, TCSANOW, &gMode) == 0) gModeSet = 1;
}

static void LATESTOPS();

void SYSGIVEBACK() {
  gWanted = 0;
  RESTOREMODE();
  // The dialogue is over: a stop is an ordinary stop from here on, but for
  // what the run draws on standard error, which it erases first.
  if (gStopHandled) {
    LATESTOPS();
    gStopHandled = false;
  }
  sigprocmask(SIG_UNBLOCK, &gStopKeys, nullptr);
}

// After the dialogue: the progress erased, then stopped as the system's
// default stops; once continued, drawn again at its next turn.
static void ONLATESTOP(int) {
  const int Saved = errno;
  PLATFORMERASEHELD();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, SIGTSTP);
  // Stopped here; the handler is ours again for the next stop.
  sigprocmask(SIG_UNBLOCK, &Stop, nullptr);
  sigprocmask(SIG_BLOCK, &Stop, nullptr);
  LATESTOPS();
  errno = Saved;
}

static void LATESTOPS() {
  struct sigaction Action = {};
  Action.sa_flags = SA_RESTART;
  Action.sa_mask = gHandled;
  Action.sa_handler = ONLATESTOP;
  sigaction(SIGTSTP, &Action, nullptr);
}

static void RELEASELOCKS();

static void ONSIGNAL(int Signal) {
  const int Saved = errno;
  PLATFORMERASEHELD();
  RESTOREMODE();
  // The handled signals wait while this runs: the file is not half done.
  PLATFORMDISCARDHELD();
  RELEASELOCKS();
  errno = Saved;
  // The handler was reset on entry: the signal, once unblocked, ends us (a
  // fault comes again once the handler returns, and ends us as well).
  raise(Signal);
}

static void ONSTOP(int);
static void ONCONTINUE(int);

// Stops the run now by the TSTP waiting, blocked (raised first if Raise), as
// the system's default for it would, once the terminal is given back;
// continued, the handlers are ours again, and the key reader takes the
// terminal back and draws afresh. A continue that came before leaves no stop
// to take. With no shell to continue it (an orphaned process group) the
// system drops the stop, and the terminal is taken back all the same. Safe
// in a signal handler.
static void STOPNOW(bool Raise) {
  signal(SIGTSTP, SIG_DFL);
  if (Raise) raise(SIGTSTP);
  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &Stop, nullptr);
  // Stopped here.
  sigprocmask(SIG_BLOCK, &Stop, nullptr);
  struct sigaction Action = {};
  Action.sa_flags = SA_RESTART;
  sigfillset(&Action.sa_mask);
  Action.sa_handler = ONSTOP;
  sigaction(SIGTSTP, &Action, nullptr);
  // The continue's own signal, still waiting, would ask for the same redraw
  // once more: ignoring it discards it.
  Action.sa_handler = SIG_IGN;
  sigaction(SIGCONT, &Action, nullptr);
  Action.sa_handler = ONCONTINUE;
  sigaction(SIGCONT, &Action, nullptr);
  gContinued = 1;
}

static void ONSTOP(int) {
  const int Saved = errno;
  RESTOREMODE();
  // A continue that came while this ran (a shell's fg, quicker than this
  // handler under load) came after the stop it answers: stopping now would
  // hold for good, as a stop discards a continue still waiting.
  sigset_t Pending;
  if (sigpending(&Pending) == 0 && sigismember(&Pending, SIGCONT) == 1) {
    gContinued = 1;
  } else {
    STOPNOW(true);
  }
  errno = Saved;
}

static void ONCONTINUE(int) { gContinued = 1; }

// A descriptor of the tool's own, above the standard three: with one of those
// closed, a file the tool opens must not take its number (the mesh would go
// where a closed standard output was, or a name for it be written).
static int ABOVESTANDARD(int Fd) {
  if (Fd < 0 || Fd > STDERR_FILENO) return Fd;
  const int High = fcntl(Fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int Saved = errno;
  close(Fd);
  errno = Saved;
  return High;
}

static bool SAMETERMINAL(int A, int B) {
  struct stat Sa, Sb;
  return fstat(A, &Sa) == 0 && fstat(B, &Sb) == 0 && S_ISCHR(Sa.st_mode) && Sa.st_rdev == Sb.st_rdev;
}

static void SETMODE() {
  if (tcgetattr(STDIN_FILENO, &gFound) != 0) return;
  // What was typed before now passed through the found settings: there, an
  // Enter became LF when they turn CR into LF.
  const bool Translated = (gFound.c_iflag & ICRNL) && !(gFound.c_iflag & IGNCR);
#if SPHEREGEN_HAVE_FIONREAD
  int Queued = 0;
  if (Translated && ioctl(STDIN_FILENO, FIONREAD, &Queued) == 0) gTypedAhead = Queued;
#endif
  gMode = gFound;
  gMode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  gMode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | INPCK);
  gMode.c_cc[VTIME] = 0;
  gWanted = 1;
#if !SPHEREGEN_HAVE_FIONREAD
  // Uncounted, what waits is read now: with VMIN 0 a read takes what is
  // there and returns.
  gMode.c_cc[VMIN] = 0;
  TAKEMODE();
  for (ssize_t Got; gModeSet && gEarlyLen < static_cast<int>(sizeof gEarly) &&
                    (Got = read(STDIN_FILENO, gEarly + gEarlyLen, sizeof gEarly - static_cast<size_t>(gEarlyLen))) > 0;)
    gEarlyLen += static_cast<int>(Got);
  gTypedAhead = Translated ? gEarlyLen : 0;
#endif
  gMode.c_cc[VMIN] = 1;
  // TCSANOW, not TCSAFLUSH: keys typed ahead are the user's and must stay.
  TAKEMODE();
  gWanted = gModeSet;
}

// Echo goes to the terminal itself: standard input when it was opened for
// writing too, else the same terminal opened afresh.
static void OPENECHO() {
  const int Access = fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE;
  if (Access == O_RDWR || Access == O_WRONLY) {
    gEchoFd = STDIN_FILENO;
    return;
  }
  const char *Name = ttyname(STDIN_FILENO);
  gEchoFd = Name ? ABOVESTANDARD(open(Name, O_WRONLY | O_NOCTTY | O_CLOEXEC)) : -1;
}

static bool IGNOREDATSTART(int Signal) {
  struct sigaction Now;
  return sigaction(Signal, nullptr, &Now) == 0 && Now.sa_handler == SIG_IGN;
}

// A signal ignored when the run started stays ignored (nohup).
static void STARTSIGNALS() {
  stack_t Stack = {};
  Stack.ss_sp = gAltStack;
  Stack.ss_size = sizeof gAltStack;
  sigaltstack(&Stack, nullptr);
  sigemptyset(&gHandled);
  for (int Signal : kSignals)
    if (!IGNOREDATSTART(Signal)) sigaddset(&gHandled, Signal);
#ifdef SIGRTMIN
  for (int Signal = SIGRTMIN; Signal <= SIGRTMAX; Signal++)
    if (!IGNOREDATSTART(Signal)) sigaddset(&gHandled, Signal);
#endif
  gStopHandled = !IGNOREDATSTART(SIGTSTP);
  sigemptyset(&gStopKeys);
  sigaddset(&gStopKeys, SIGTSTP);
  sigaddset(&gStopKeys, SIGCONT);

  struct sigaction Action = {};
  Action.sa_handler = ONSIGNAL;
  Action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  // One handler at a time: a second signal waits, and ends us once the
  // first one's handler lets it through.
  Action.sa_mask = gHandled;
  sigaddset(&Action.sa_mask, SIGTSTP);
  for (int Signal = 1; Signal < NSIG; Signal++)
    if (sigismember(&gHandled, Signal) == 1) sigaction(Signal, &Action, nullptr);
  // These two return: a call they break into goes on (the wait for a key
  // is broken off all the same, and sees gContinued).
  struct sigaction Stop = {};
  Stop.sa_flags = SA_RESTART;
  sigfillset(&Stop.sa_mask);
  if (gStopHandled) {
    Stop.sa_handler = ONSTOP;
    sigaction(SIGTSTP, &Stop, nullptr);
    sigaddset(&gHandled, SIGTSTP);
  }
  Stop.sa_handler = ONCONTINUE;
  sigaction(SIGCONT, &Stop, nullptr);
}

void SYSARGUMENTS(int *, char ***) {}

void SYSSTART() {
  // A closed standard stream stays closed (ABOVESTANDARD), so that a run
  // told to write it fails as a write to it fails. A reader that went away,
  // or a file-size limit, is a failed write, not a silent death.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  STARTSIGNALS();
}

bool SYSTERMINAL(int Which) { return isatty(Which) == 1; }
bool SYSONKEYBOARD(int Which) { return SAMETERMINAL(STDIN_FILENO, Which); }

void SYSTAKEKEYBOARD() {
  // Characters are measured as the user's locale has them.
  std::setlocale(LC_CTYPE, "");
  gUtf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // A stop or a continue is taken while the tool waits for a key.
  sigprocmask(SIG_BLOCK, &gStopKeys, nullptr);
  OPENECHO();
  SETMODE();
}

// ---- Keys ----

// A pipe, or anything else that is not the keyboard: one read a byte, a wait
// only when asked for or when the descriptor would not block.
SysRead SYSREADBYTE(unsigned char *Byte, int TimeoutMs) {
  pollfd P = {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    if (TimeoutMs >= 0) {
      const int Ready = poll(&P, 1, TimeoutMs);
      if (Ready == 0) return kSysTimeout;
      if (Ready < 0 && errno == EINTR) continue;
      if (Ready < 0) return kSysEnded;
    }
    // One byte at a time: whatever follows belongs to whoever reads next.
    const ssize_t Got = read(STDIN_FILENO, Byte, 1);
    if (Got == 1) return kSysByte;
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (poll(&P, 1, -1) < 0 && errno != EINTR) return kSysEnded;
      continue;
    }
    return kSysEnded;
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
  if (gEarlyPos < gEarlyLen) {
    *Byte = gEarly[gEarlyPos++];
    return 1;
  }
#endif
  return read(STDIN_FILENO, Byte, 1);
}

SysRead SYSREADKEY(unsigned char *Byte, int TimeoutMs) {
  sigset_t Waiting;
  sigprocmask(SIG_SETMASK, nullptr, &Waiting);
  sigdelset(&Waiting, SIGTSTP);
  sigdelset(&Waiting, SIGCONT);
  for (;;) {
    if (gContinued) {
      gContinued = 0;
      if (gWanted) {
        // Continued in the background, this waits for the foreground.
        TAKEMODE();
        return kSysRedraw;
      }
    }
#if !SPHEREGEN_HAVE_FIONREAD
    const bool Waits = gEarlyPos == gEarlyLen;
#else
    const bool Waits = true;
#endif
    // The wait is where a stop or a continue comes in; a descriptor that
    // does not block waits here too.
    const int Ready = Waits ? WAITKEY(TimeoutMs, &Waiting) : 1;
    if (Ready == 0) return kSysTimeout;
    if (Ready < 0 && errno == EINTR) continue;
    ssize_t Got = -1;
    if (Ready > 0) {
      Got = READKEY(Byte);
      if (Got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    }
    if (Got == 1) {
      if (gTypedAhead > 0) {
        gTypedAhead--;
        if (*Byte == '\n') *Byte = '\r';
      }
      return kSysByte;
    }
    // In the tool's mode a terminal has no end of input: nothing more will
    // come from it.
    return gWanted ? kSysGone : kSysEnded;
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

static bool WRITEFD(int Fd, const char *Bytes, size_t Len) {
  while (Len > 0) {
    const ssize_t Put = write(Fd, Bytes, Len);
    if (Put < 0 && errno == EINTR) continue;
    if (Put <= 0) {
      gSysReason = std::strerror(Put < 0 ? errno : EIO);
      return false;
    }
    Bytes += Put;
    Len -= static_cast<size_t>(Put);
  }
  return true;
}

// Each output file: its descriptor, the folder held open (-1: none) as
// found when it was opened, the longest name that folder takes (0: no limit
// told), and the file's name in it (empty when the file was opened by its
// path: never removed). The descriptors stand apart, so that the rest is
// zero at the start and takes no room in the program's data.
struct PosixOutput {
  struct stat FolderSt;
  long NameMax;
  char FileName[PATH_MAX];
};
static int gFileFds[kSysFiles] = {-1, -1};
static int gFolderFds[kSysFiles] = {-1, -1};
static PosixOutput gOutputs[kSysFiles];

static PosixOutput *POSIXOUT(int File) { return &gOutputs[File - kPlatformFile]; }
static int &FILEFD(int File) { return gFileFds[File - kPlatformFile]; }
static int &FOLDERFD(int File) { return gFolderFds[File - kPlatformFile]; }

bool SYSWRITE(int Stream, const char *Bytes, size_t Len) {
  return WRITEFD(Stream == kPlatformFile || Stream == kPlatformHeader ? FILEFD(Stream) : Stream, Bytes, Len);
}

void SYSDRAW(const char *Bytes, size_t Len) {
  if (gEchoFd >= 0) WRITEFD(gEchoFd, Bytes, Len);
}

int SYSCOLUMNS(unsigned long CodePoint) { return gUtf8 ? wcwidth(static_cast<wchar_t>(CodePoint)) : -1; }

int SYSWIDTH() {
  winsize Size = {};
  return gEchoFd >= 0 && ioctl(gEchoFd, TIOCGWINSZ, &Size) == 0 ? Size.ws_col : 0;
}

// ---- The file ----

static SysFile WHOSTAT(const struct stat *St) {
  SysFile File = {};
  File.Kind = S_ISREG(St->st_mode)   ? kSysRegular
              : S_ISFIFO(St->st_mode) ? kSysFifo
              : S_ISDIR(St->st_mode)  ? kSysDirectory
              : S_ISLNK(St->st_mode)  ? kSysLink
                                      : kSysOther;
  File.Device = static_cast<unsigned long long>(St->st_dev);
  File.Index = static_cast<unsigned long long>(St->st_ino);
  File.ReadOnly = S_ISREG(St->st_mode) && (St->st_mode & 0222) == 0;
  return File;
}

SysFile SYSLOOKUP(const char *Path) {
  struct stat St;
  if (stat(Path, &St) == 0) return WHOSTAT(&St);
  SysFile Unknown = {};
  // A name through a missing folder or file is nothing there; anything else
  // (too many links, a name too long, a folder we may not search) is for the
  // open to tell.
  if (errno != ENOENT) Unknown.Kind = kSysOther;
  return Unknown;
}

SysFile SYSSTANDARD(int Which) {
  struct stat St;
  return fstat(Which, &St) == 0 ? WHOSTAT(&St) : SysFile{};
}

unsigned long long SYSSEED() {
  timespec Now = {};
  clock_gettime(CLOCK_REALTIME, &Now);
  return static_cast<unsigned long long>(getpid()) << 32 ^ static_cast<unsigned long long>(Now.tv_sec) * 1000003u ^
         static_cast<unsigned long long>(Now.tv_nsec);
}

// A folder is held only to search it and to make, rename and remove names in
// it, which a folder we may not read allows.
#if SPHEREGEN_HAVE_O_PATH
constexpr int kFolderAccess = O_PATH;
#elif defined(O_SEARCH)
constexpr int kFolderAccess = O_SEARCH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

static int ATFOLDER(int File) { return FOLDERFD(File) >= 0 ? FOLDERFD(File) : AT_FDCWD; }

// What the file Name in the folder Folder ("" the folder itself, St what
// stat says of it) tells beyond stat: whether it may only be appended to,
// or not changed at all (then no name in it, or it, may be removed or
// replaced; Immutable: nor made), and whether a mount stands there. statx
// tells all at once where the file system says; else the flags are asked
// of a descriptor that reads.
struct Beyond {
  bool AppendOnly, Immutable, Mounted;
};
static Beyond ASKBEYOND(int Folder, const char *Name, const struct stat *St) {
  Beyond Told = {};
  // Not every system's way below asks them.
  (void)Folder;
  (void)Name;
  (void)St;
#if SPHEREGEN_HAVE_STATX
  struct statx X;
  const unsigned long long Fixed = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
  if (statx(Folder, Name, Name[0] != 0 ? AT_SYMLINK_NOFOLLOW : AT_EMPTY_PATH, STATX_TYPE, &X) == 0) {
    Told.Mounted = (X.stx_attributes_mask & X.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    if ((X.stx_attributes_mask & Fixed) == Fixed) {
      Told.AppendOnly = (X.stx_attributes & Fixed) != 0;
      Told.Immutable = (X.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
      return Told;
    }
  }
#endif
#if SPHEREGEN_HAVE_FS_IOC_GETFLAGS
  // One that cannot be opened so is taken as having none.
  const int Fd = openat(Folder, Name[0] != 0 ? Name : ".", O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  int Flags = 0;
  if (Fd >= 0 && ioctl(Fd, FS_IOC_GETFLAGS, &Flags) == 0) {
    Told.AppendOnly = (Flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
    Told.Immutable = (Flags & FS_IMMUTABLE_FL) != 0;
  }
  if (Fd >= 0) close(Fd);
#elif defined(UF_APPEND) && defined(SF_APPEND)
  Told.AppendOnly = (St->st_flags & (UF_APPEND | SF_APPEND | UF_IMMUTABLE | SF_IMMUTABLE)) != 0;
  Told.Immutable = (St->st_flags & (UF_IMMUTABLE | SF_IMMUTABLE)) != 0;
#endif
  return Told;
}

// What the held folder's file system tells of it: the longest name (asked
// once), and whether its names stand for what the system makes of them
// (/proc, whose links name a process's open files by what they once were).
static bool ASKFOLDER(int File) {
  PosixOutput *O = POSIXOUT(File);
#if SPHEREGEN_HAVE_PROC_SUPER_MAGIC
  struct statfs Fs;
  const bool Known = fstatfs(FOLDERFD(File), &Fs) == 0;
  O->NameMax = Known ? static_cast<long>(Fs.f_namelen) : 0;
  return Known && Fs.f_type == PROC_SUPER_MAGIC;
#else
  O->NameMax = fpathconf(FOLDERFD(File), _PC_NAME_MAX);
  return false;
#endif
}

bool SYSENTER(int File, const char *Path, size_t *NameAt, SysFolder *Folder) {
  PosixOutput *O = POSIXOUT(File);
  const char *Slash = std::strrchr(Path, '/');
  const size_t Len = Slash ? static_cast<size_t>(Slash - Path) + 1 : 0;
  char Dir[PATH_MAX];
  if (Len >= sizeof Dir) {
    errno = ENAMETOOLONG;
    return ERRNOFAILS();
  }
  std::memcpy(Dir, Len > 0 ? Path : ".", Len > 0 ? Len : 1);
  Dir[Len > 0 ? Len : 1] = 0;
  const int Fd = ABOVESTANDARD(openat(ATFOLDER(File), Dir, kFolderAccess | O_DIRECTORY | O_CLOEXEC));
  struct stat St;
  if (Fd < 0 || fstat(Fd, &St) != 0) {
    ERRNOFAILS();
    if (Fd >= 0) close(Fd);
    return false;
  }
  if (FOLDERFD(File) >= 0) close(FOLDERFD(File));
  FOLDERFD(File) = Fd;
  O->FolderSt = St;
  *NameAt = Len;
  const Beyond Told = ASKBEYOND(Fd, "", &St);
  Folder->AppendOnly = Told.AppendOnly;
  Folder->Immutable = Told.Immutable;
  Folder->Virtual = ASKFOLDER(File);
  Folder->Device = static_cast<unsigned long long>(St.st_dev);
  Folder->Index = static_cast<unsigned long long>(St.st_ino);
  return true;
}

void SYSLEAVE(int File) {
  if (FOLDERFD(File) >= 0) close(FOLDERFD(File));
  FOLDERFD(File) = -1;
  POSIXOUT(File)->NameMax = 0;
}

// Whether a rename over the regular file Name (St) in O's held folder must
// fail, as can be told before trying.
static bool PINNED(int File, const char *Name, const struct stat *St) {
  const PosixOutput *O = POSIXOUT(File);
  // Another's file in a sticky folder not ours: only its owner, the
  // folder's, or a privileged user may replace it.
  const uid_t Me = geteuid();
  if ((O->FolderSt.st_mode & S_ISVTX) && St->st_uid != Me && O->FolderSt.st_uid != Me && Me != 0) return true;
  // A mount point: another file system's, or one of this one's mounted on
  // its own; or a file that may only be appended to.
  if (St->st_dev != O->FolderSt.st_dev) return true;
  const Beyond Told = ASKBEYOND(FOLDERFD(File), Name, St);
  return Told.Mounted || Told.AppendOnly;
}

SysFile SYSLOOKUPAT(int File, const char *Name) {
  struct stat St;
  if (fstatat(FOLDERFD(File), Name, &St, AT_SYMLINK_NOFOLLOW) != 0) return SysFile{};
  SysFile There = WHOSTAT(&St);
  There.Pinned = There.Kind == kSysRegular && PINNED(File, Name, &St);
  return There;
}

bool SYSREADLINK(int File, const char *Name, char *Text, size_t Size) {
  const int Folder = FOLDERFD(File);
  const ssize_t Len = readlinkat(Folder, Name, Text, Size - 1);
  if (Len < 0 || static_cast<size_t>(Len) >= Size - 1) return false;
  Text[Len] = 0;
  // A link that leads elsewhere than its text (a name for an open file, as
  // /proc has them) is no link to follow by its text.
  struct stat Leads, Says;
  const bool LeadsThere = fstatat(Folder, Name, &Leads, 0) == 0;
  const bool SaysThere = fstatat(Folder, Text, &Says, 0) == 0;
  return LeadsThere == SaysThere && (!LeadsThere || (Leads.st_dev == Says.st_dev && Leads.st_ino == Says.st_ino));
}

bool SYSNAMEFITS(int File, const char *, size_t Len) {
  const long Most = POSIXOUT(File)->NameMax;
  if (Most <= 0 || Len <= static_cast<size_t>(Most)) return true;
  errno = ENAMETOOLONG;
  return ERRNOFAILS();
}

bool SYSMAYWRITE(int File, const char *Name) { return faccessat(FOLDERFD(File), Name, W_OK, 0) == 0 || ERRNOFAILS(); }

void SYSDENY() {
  errno = EACCES;
  ERRNOFAILS();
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

static void KEEPNAME(PosixOutput *O, const char *Name) {
  const size_t Len = std::strlen(Name);
  if (Len < sizeof O->FileName) std::memcpy(O->FileName, Name, Len + 1);
}

SysCreate SYSCREATENEW(int File, const char *Name, SysFile *Made) {
  PosixOutput *O = POSIXOUT(File);
  O->FileName[0] = 0;
  const int Made0 = openat(FOLDERFD(File), Name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (Made0 < 0) {
    const int Error = errno;
    ERRNOFAILS();
    if (Error == EEXIST) return kSysTaken;
    return Error == EACCES || Error == EPERM || Error == EROFS ? kSysDenied : kSysFailed;
  }
  const int Fd = ABOVESTANDARD(Made0);
  struct stat St;
  if (Fd < 0 || fstat(Fd, &St) != 0) {
    ERRNOFAILS();
    if (Fd >= 0) close(Fd);
    unlinkat(FOLDERFD(File), Name, 0);
    return kSysFailed;
  }
  FILEFD(File) = Fd;
  KEEPNAME(O, Name);
  *Made = WHOSTAT(&St);
  return kSysCreated;
}

// The file just opened as Fd, to be written in place as File.
static bool OPENEDFD(int File, int Fd, SysFile *Opened) {
  struct stat St;
  if (Fd < 0 || fstat(Fd, &St) != 0) {
    ERRNOFAILS();
    if (Fd >= 0) close(Fd);
    return false;
  }
  WIDENPIPE(Fd);
  FILEFD(File) = Fd;
  *Opened = WHOSTAT(&St);
  return true;
}

bool SYSOPENAT(int File, const char *Name, SysFile *Opened) {
  PosixOutput *O = POSIXOUT(File);
  O->FileName[0] = 0;
  if (!OPENEDFD(File, ABOVESTANDARD(openat(FOLDERFD(File), Name, O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY)), Opened))
    return false;
  KEEPNAME(O, Name);
  return true;
}

bool SYSOPENPATH(int File, const char *Path, bool, SysFile *Opened, bool *Created) {
  // Every link here is followed by the common walk: a name with no file is
  // for the system to refuse.
  POSIXOUT(File)->FileName[0] = 0;
  *Created = false;
  return OPENEDFD(File, ABOVESTANDARD(open(Path, O_WRONLY | O_CLOEXEC | O_NOCTTY)), Opened);
}

void SYSUSESTDOUT(int File) {
  POSIXOUT(File)->FileName[0] = 0;
  FILEFD(File) = STDOUT_FILENO;
  WIDENPIPE(STDOUT_FILENO);
}

bool SYSTAKELIKE(int File, const char *Earlier) {
  const int Fd = FILEFD(File);
  struct stat St;
  if (fstatat(FOLDERFD(File), Earlier, &St, 0) != 0) return ERRNOFAILS();
  // The owner where it can be given: a user may give only a group of their
  // own, and not always that.
  if (fchown(Fd, St.st_uid, St.st_gid) != 0 && fchown(Fd, static_cast<uid_t>(-1), St.st_gid) != 0) errno = 0;
  return fchmod(Fd, St.st_mode & 07777) == 0 || ERRNOFAILS();
}

bool SYSEMPTY(int File) { return ftruncate(FILEFD(File), 0) == 0 || ERRNOFAILS(); }

bool SYSCLOSE(int File) {
  const int Fd = FILEFD(File);
  FILEFD(File) = -1;
  return Fd < 0 || close(Fd) == 0 || ERRNOFAILS();
}

bool SYSPUTINPLACE(int File, const char *To) {
  PosixOutput *O = POSIXOUT(File);
  if (renameat(FOLDERFD(File), O->FileName, FOLDERFD(File), To) != 0) return ERRNOFAILS();
  KEEPNAME(O, To);
  return true;
}

#if !SPHEREGEN_HAVE_RENAMEAT2 && SPHEREGEN_HAVE_SYS_RENAMEAT2
// The C library's wrapper where it has none: weak, so that a program that
// brings its own (a test's hook, linked in) has that one.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" __attribute__((weak)) int renameat2(int FromFolder, const char *From, int ToFolder, const char *To,
                                               unsigned Flags) {
  return static_cast<int>(syscall(SYS_renameat2, FromFolder, From, ToFolder, To, Flags));
}
#endif

SysSwap SYSSWAPINPLACE(int File, const char *To) {
#if SPHEREGEN_HAVE_RENAMEAT2 || SPHEREGEN_HAVE_SYS_RENAMEAT2
  PosixOutput *O = POSIXOUT(File);
  if (renameat2(FOLDERFD(File), O->FileName, FOLDERFD(File), To, RENAME_EXCHANGE) == 0) {
    KEEPNAME(O, To);
    return kSysSwapped;
  }
  const int Error = errno;
  ERRNOFAILS();
  // A file system without the swap (FAT, NFS), a kernel before it, or
  // nothing at To to swap with.
  return Error == EINVAL || Error == ENOSYS || Error == ENOTSUP || Error == EOPNOTSUPP || Error == ENOENT
             ? kSysSwapNone
             : kSysSwapFailed;
#else
  (void)File;
  (void)To;
  return kSysSwapNone;
#endif
}

SysFile SYSATOWNNAME(int File) {
  const char *Name = POSIXOUT(File)->FileName;
  const int Folder = FOLDERFD(File);
  struct stat St;
  if (Name[0] == 0 || Folder < 0 || fstatat(Folder, Name, &St, AT_SYMLINK_NOFOLLOW) != 0) return SysFile{};
  return WHOSTAT(&St);
}

bool SYSREMOVE(int File) { return unlinkat(FOLDERFD(File), POSIXOUT(File)->FileName, 0) == 0; }

SysCreate SYSLINKAT(int File, const char *Name, const char *Link) {
  const int Folder = FOLDERFD(File);
  if (linkat(Folder, Name, Folder, Link, 0) == 0) return kSysCreated;
  const int Error = errno;
  ERRNOFAILS();
  return Error == EEXIST ? kSysTaken : kSysFailed;
}

bool SYSRENAMEAT(int File, const char *Name, const char *To) {
  const int Folder = FOLDERFD(File);
  return renameat(Folder, Name, Folder, To) == 0 || ERRNOFAILS();
}

bool SYSUNLINKAT(int File, const char *Name) { return unlinkat(FOLDERFD(File), Name, 0) == 0 || ERRNOFAILS(); }

// ---- The lock on a folder ----

// Each output file's lock on its folder: the descriptor that holds it (the
// folder's own, or the file made for fcntl's lock); -1 for none.
static int gLockFds[kSysFiles] = {-1, -1};
static int &LOCKFD(int File) { return gLockFds[File - kPlatformFile]; }

#if !SPHEREGEN_HAVE_FLOCK
// The file made for fcntl's lock, removed by whoever holds it as it lets it
// go: one that a killed run leaves is locked and removed by the next.
static const char kLockName[] = ".spheregen-lock";

// Whether Fd is the file at kLockName in Folder still, not one removed by
// the run that held it before.
static bool LOCKFILESTANDS(int Folder, int Fd) {
  struct stat Held, Named;
  return fstat(Fd, &Held) == 0 && fstatat(Folder, kLockName, &Named, AT_SYMLINK_NOFOLLOW) == 0 &&
         Held.st_dev == Named.st_dev && Held.st_ino == Named.st_ino;
}
#endif

SysLock SYSTRYLOCK(int File) {
#if SPHEREGEN_HAVE_FLOCK
  // The folder itself, opened to read: the one held may be a path alone.
  const int Fd = ABOVESTANDARD(openat(FOLDERFD(File), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (Fd < 0) return kSysLockNone;
  if (flock(Fd, LOCK_EX | LOCK_NB) == 0) {
    LOCKFD(File) = Fd;
    return kSysLocked;
  }
  const bool Held = errno == EWOULDBLOCK || errno == EINTR;
  close(Fd);
  return Held ? kSysLockBusy : kSysLockNone;
#else
  // Made, locked and known to be held in one step as far as signals go: a
  // run that one ends leaves no lock file behind (ONSIGNAL removes the ones
  // it holds).
  SYSHOLD();
  const int Fd =
      ABOVESTANDARD(openat(FOLDERFD(File), kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
  struct flock Whole = {};
  Whole.l_type = F_WRLCK;
  Whole.l_whence = SEEK_SET;
  const bool Taken = Fd >= 0 && fcntl(Fd, F_SETLK, &Whole) == 0;
  const bool Held = Fd >= 0 && !Taken && (errno == EACCES || errno == EAGAIN || errno == EINTR);
  // The file its name stands for still, not one that the run that held it
  // removed as it let it go: that one is busy, to be tried afresh.
  if (Taken && LOCKFILESTANDS(FOLDERFD(File), Fd)) {
    LOCKFD(File) = Fd;
    SYSFREE();
    return kSysLocked;
  }
  if (Fd >= 0) close(Fd);
  SYSFREE();
  return Taken || Held ? kSysLockBusy : kSysLockNone;
#endif
}

void SYSUNLOCK(int File) {
  const int Fd = LOCKFD(File);
  if (Fd < 0) return;
#if !SPHEREGEN_HAVE_FLOCK
  if (LOCKFILESTANDS(FOLDERFD(File), Fd)) unlinkat(FOLDERFD(File), kLockName, 0);
#endif
  close(Fd);
  LOCKFD(File) = -1;
}

// Every lock held let go, on a way out that a signal takes: fcntl's lock
// file is removed. Safe in a signal handler.
static void RELEASELOCKS() {
  for (int File = kPlatformFile; File < kPlatformFile + kSysFiles; File++) SYSUNLOCK(File);
}

static sigset_t gBeforeHold;

void SYSHOLD() { sigprocmask(SIG_BLOCK, &gHandled, &gBeforeHold); }
void SYSFREE() { sigprocmask(SIG_SETMASK, &gBeforeHold, nullptr); }

// ---- The ways out ----

bool SYSSTOP() {
  if (!gStopHandled || !gModeSet) return false;
  // The whole job stops, as it does for the system's own stop key: a
  // program waiting for the tool in the same job (make, a script) stops too,
  // and the shell takes the terminal back. The tool stops with it, in this
  // call: its own stop, left for later, could come after the shell's fg had
  // already continued the job, and then hold for good.
  // (TSTP is blocked outside the key reader's wait.) The terminal is given
  // back first, for the shell that takes it.
  RESTOREMODE();
  kill(0, SIGTSTP);
  STOPNOW(false);
  return true;
}

// ---- What progress needs ----

unsigned long long SYSMILLISECONDS() {
  timespec Now = {};
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<unsigned long long>(Now.tv_sec) * 1000u + static_cast<unsigned long long>(Now.tv_nsec) / 1000000u;
}

void SYSNAP(unsigned Ms) {
  const timespec Wait = {static_cast<time_t>(Ms / 1000), static_cast<long>(Ms % 1000) * 1000000L};
  nanosleep(&Wait, nullptr);
}

// A terminal that is not the run's own (no foreground to ask) has no job
// of a shell's to meet.
bool SYSFOREGROUND() {
  const pid_t Group = tcgetpgrp(STDERR_FILENO);
  return Group < 0 || Group == getpgrp();
}

bool SYSFILETERMINAL(int File) { return FILEFD(File) >= 0 && isatty(FILEFD(File)) == 1; }

// A signal's handler runs in the thread it breaks into, and ends the run
// itself: no way out waits for another here.
void SYSENDBEGINS() {}

// The process ended by Signal, as its default does: unblocked, so that it
// is not left waiting behind a hold; the status a shell gives it if it
// does not end the process.
[[noreturn]] static void ENDBYSIGNAL(int Signal) {
  signal(Signal, SIG_DFL);
  sigset_t Only;
  sigemptyset(&Only);
  sigaddset(&Only, Signal);
  sigprocmask(SIG_UNBLOCK, &Only, nullptr);
  raise(Signal);
  _exit(128 + Signal);
}

void SYSEND(SysEnd How, int Status) {
  if (How == kSysExit) std::exit(Status);
  if (How == kSysInterrupt) ENDBYSIGNAL(SIGINT);
  if (How == kSysHangup) ENDBYSIGNAL(SIGHUP);
  _exit(Status);
}
