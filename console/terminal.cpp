/*
 * Takes over the terminal on standard input for the run and gives it back at the end.
 * PLATFORMSTART saves the settings in Found before changing them, and ModeSet records that there
 * is something to undo, so normal exits and the signal handler share one restore. Echo bypasses
 * StdOut through EchoFd, while Column is moved only by the callers' tracking calls, not by the
 * writes themselves.
 */
#include "terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "keyboard.h"
#include "outstream.h"

static termios Found;
static volatile sig_atomic_t ModeSet;
static int EchoFd = -1;
static int Column;
static const OutStream *Discard;

static const int Signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// ModeSet guards Found: before a successful SETMODE, or on a second call, this does nothing.
void TERMINALRESTORE() {
  if (ModeSet) {
    tcsetattr(STDIN_FILENO, TCSANOW, &Found);
    ModeSet = 0;
  }
}

// SIGNALDISCARDS chooses the stream dropped here; null means none. The raised signal stays pending
// until the handler returns, then its default action applies.
static void ONSIGNAL(int Signal) {
  const int Saved = errno;
  TERMINALRESTORE();
  if (Discard) OSDISCARD(Discard);
  errno = Saved;
  // The handler was reset on entry: the signal, once unblocked, ends us.
  raise(Signal);
}

// open takes the lowest free descriptor, so Null may already be Fd; closing it then would undo the
// repair.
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
  // A read waits for one byte, with no timeout.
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
  KEEPOPEN(STDIN_FILENO);
  KEEPOPEN(STDOUT_FILENO);
  KEEPOPEN(STDERR_FILENO);
  // A reader that went away is a failed write, not a silent death.
  signal(SIGPIPE, SIG_IGN);
  struct sigaction Action = {};
  Action.sa_handler = ONSIGNAL;
  Action.sa_flags = SA_RESETHAND;
  sigemptyset(&Action.sa_mask);
  // Blocking all four keeps a second signal from interrupting the restore.
  for (int Signal : Signals) sigaddset(&Action.sa_mask, Signal);
  for (int Signal : Signals) sigaction(Signal, &Action, nullptr);

  const bool Terminal = isatty(STDIN_FILENO);
  OSSTARTSTDOUT(isatty(STDOUT_FILENO), Terminal && SAMETERMINAL(STDIN_FILENO, STDOUT_FILENO));
  KEYBOARDSTART(Terminal);
  if (Terminal) {
    OPENECHO();
    SETMODE();
  }
}

void PROCESSEXIT(int Status) {
  OSFLUSH(&StdOut);
  TERMINALRESTORE();
  std::exit(Status);
}

void TERMINALINTERRUPT() {
  OSFLUSH(&StdOut);
  TERMINALRESTORE();
  signal(SIGINT, SIG_DFL);
  raise(SIGINT);
  // Reached only if the raise did not end the process; 130 is 128 plus SIGINT's 2.
  std::_Exit(130);
}

void SIGNALDISCARDS(const OutStream *Stream) { Discard = Stream; }

void TERMINALWRITE(const char *Bytes, size_t Len) {
  // Short writes continue where they stopped; an error other than EINTR drops the rest.
  while (EchoFd >= 0 && Len > 0) {
    const ssize_t Put = write(EchoFd, Bytes, Len);
    if (Put < 0 && errno == EINTR) continue;
    if (Put <= 0) return;
    Bytes += Put;
    Len -= static_cast<size_t>(Put);
  }
}

int TERMINALCOLUMN() { return Column; }
void TERMINALSETCOLUMN(int NewColumn) { Column = NewColumn; }

void TERMINALTRACK(const char *Bytes, size_t Len) {
  for (size_t i = 0; i < Len; i++) {
    const unsigned char Byte = static_cast<unsigned char>(Bytes[i]);
    if (Byte == '\n' || Byte == '\r') {
      Column = 0;
    } else if (Byte == '\t') {
      // To the next multiple of 8: from column 10, 8 - 2 = 6 gives 16; from 8, a full 8 gives 16.
      Column += 8 - Column % 8;
    } else if (Byte == '\b') {
      Column -= Column > 0;
    } else if (Byte >= 0x20 && (Byte & 0xC0) != 0x80) {
      Column++;
    }
  }
}

int TERMINALWIDTH() {
  winsize Size = {};
  if (EchoFd >= 0 && ioctl(EchoFd, TIOCGWINSZ, &Size) == 0 && Size.ws_col > 0) return Size.ws_col;
  return 80;
}
