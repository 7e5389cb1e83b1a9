// The platform on POSIX systems: termios for the terminal, signals for the
// ways out, poll and read for keys, open, write and unlink for the file.
#include "platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static termios Found;
static volatile sig_atomic_t ModeSet;
static bool Keyboard, StdoutTerminal, StdoutOnKeyboard;
static int EchoFd = -1;

// The output file while it is unfinished; its path is the caller's and
// lives for the whole run.
static int FileFd = -1;
static const char *FilePath;
static volatile sig_atomic_t FileUnfinished;
static dev_t FileDev;
static ino_t FileIno;

static const char *Reason = "";

static const int Signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void PLATFORMGIVEBACK() {
  if (ModeSet) {
    tcsetattr(STDIN_FILENO, TCSANOW, &Found);
    ModeSet = 0;
  }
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
  PLATFORMGIVEBACK();
  PLATFORMDISCARDFILE();
  errno = Saved;
  // The handler was reset on entry: the signal, once unblocked, ends us.
  raise(Signal);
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
  termios Mode = Found;
  Mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  Mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | INPCK);
  Mode.c_cc[VMIN] = 1;
  Mode.c_cc[VTIME] = 0;
  // TCSANOW, not TCSAFLUSH: keys typed ahead are the user's and must stay.
  if (tcsetattr(STDIN_FILENO, TCSANOW, &Mode) == 0) ModeSet = 1;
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

void PLATFORMSTART() {
  // With 0, 1 or 2 closed, the output file could become one of them.
  KEEPOPEN(STDIN_FILENO);
  KEEPOPEN(STDOUT_FILENO);
  KEEPOPEN(STDERR_FILENO);
  // A reader that went away is a failed write, not a silent death.
  signal(SIGPIPE, SIG_IGN);
  struct sigaction Action = {};
  Action.sa_handler = ONSIGNAL;
  Action.sa_flags = SA_RESETHAND;
  sigemptyset(&Action.sa_mask);
  for (int Signal : Signals) sigaddset(&Action.sa_mask, Signal);
  for (int Signal : Signals) sigaction(Signal, &Action, nullptr);

  Keyboard = isatty(STDIN_FILENO);
  StdoutTerminal = isatty(STDOUT_FILENO);
  StdoutOnKeyboard = Keyboard && SAMETERMINAL(STDIN_FILENO, STDOUT_FILENO);
  if (Keyboard) {
    OPENECHO();
    SETMODE();
  }
}

bool PLATFORMKEYBOARD() { return Keyboard; }
bool PLATFORMSTDOUTTERMINAL() { return StdoutTerminal; }
bool PLATFORMSTDOUTONKEYBOARD() { return StdoutOnKeyboard; }

int PLATFORMREADBYTE(unsigned char *Byte, int TimeoutMs) {
  for (;;) {
    if (TimeoutMs >= 0) {
      pollfd P = {STDIN_FILENO, POLLIN, 0};
      const int Ready = poll(&P, 1, TimeoutMs);
      if (Ready == 0) return -1;
      if (Ready < 0 && errno != EINTR) return 0;
      if (Ready < 0) continue;
    }
    // One byte at a time: whatever follows belongs to whoever reads next.
    const ssize_t Got = read(STDIN_FILENO, Byte, 1);
    if (Got == 1) return 1;
    if (Got < 0 && errno == EINTR) continue;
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

int PLATFORMWIDTH() {
  winsize Size = {};
  if (EchoFd >= 0 && ioctl(EchoFd, TIOCGWINSZ, &Size) == 0 && Size.ws_col > 0) return Size.ws_col;
  return 80;
}

bool PLATFORMWRITE(int Stream, const char *Bytes, size_t Len) {
  return WRITEALL(Stream == PLATFORM_FILE ? FileFd : Stream, Bytes, Len);
}

static bool FAILED() {
  Reason = std::strerror(errno);
  return false;
}

static bool ISREADONLY(const struct stat *St) { return S_ISREG(St->st_mode) && (St->st_mode & 0222) == 0; }

bool PLATFORMCREATEFILE(const char *Path) {
  const int Flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
  // Create it new if we can; only then do we know it was ours to begin with.
  bool Created = true;
  int Fd = open(Path, Flags | O_CREAT | O_EXCL, 0666);
  if (Fd < 0 && errno == EEXIST) {
    Created = false;
    Fd = open(Path, Flags);
    // A link to nowhere: create what it names, as any writer would.
    if (Fd < 0 && errno == ENOENT) {
      Created = true;
      Fd = open(Path, Flags | O_CREAT, 0666);
    }
  }
  if (Fd < 0) return FAILED();
  struct stat St;
  if (fstat(Fd, &St) != 0) {
    FAILED();
    close(Fd);
    return false;
  }
  if (!Created && ISREADONLY(&St)) {
    close(Fd);
    Reason = std::strerror(EACCES);
    return false;
  }
  if (!Created && S_ISREG(St.st_mode) && ftruncate(Fd, 0) != 0) {
    FAILED();
    close(Fd);
    return false;
  }
  // A pipe's reader takes large writes in fewer wake-ups.
#ifdef F_SETPIPE_SZ
  if (S_ISFIFO(St.st_mode)) fcntl(Fd, F_SETPIPE_SZ, 1 << 20);
#endif
  FileFd = Fd;
  FilePath = Path;
  FileDev = St.st_dev;
  FileIno = St.st_ino;
  FileUnfinished = S_ISREG(St.st_mode);
  return true;
}

bool PLATFORMCLOSEFILE() {
  const int Fd = FileFd;
  FileFd = -1;
  if (close(Fd) != 0) return FAILED();
  FileUnfinished = 0;
  return true;
}

const char *PLATFORMREASON() { return Reason; }

void PLATFORMEXIT(int Status) {
  PLATFORMGIVEBACK();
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
  _exit(Status);
}
