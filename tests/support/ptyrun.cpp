/*
 * Runs a program on a pseudo-terminal as a person at the keyboard would: PTYSTART makes the
 * terminal pair and forks the program onto the slave side, and the test types and reads through
 * the master. READSOME appends what arrives to Run->Screen, which keeps the whole run's output for
 * the waits to search. PTYFINISH reaps the child and drains the rest. The parent keeps its own
 * slave descriptor open, so the settings can still be read once the program has ended.
 */
#include "ptyrun.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Reads what is there within TimeoutMs; false when nothing came.
static bool READSOME(PtyRun *Run, int TimeoutMs) {
  // After PTYHANGUP this returns at once, without waiting out TimeoutMs.
  if (Run->Master < 0) return false;
  pollfd P = {Run->Master, POLLIN, 0};
  if (poll(&P, 1, TimeoutMs) <= 0) return false;
  char Buf[4096];
  const ssize_t Got = read(Run->Master, Buf, sizeof Buf);
  if (Got <= 0) return false;
  Run->Screen.append(Buf, static_cast<size_t>(Got));
  return true;
}

// A terminal pair made with POSIX's own calls, where openpty is a system's
// extra.
static void OPENTERMINAL(PtyRun *Run, const winsize *Size) {
  Run->Master = posix_openpt(O_RDWR | O_NOCTTY);
  if (Run->Master < 0 || grantpt(Run->Master) != 0 || unlockpt(Run->Master) != 0) std::abort();
  const char *Name = ptsname(Run->Master);
  Run->Slave = Name ? open(Name, O_RDWR | O_NOCTTY) : -1;
  if (Run->Slave < 0 || ioctl(Run->Slave, TIOCSWINSZ, Size) != 0) std::abort();
}

PtyRun PTYSTART(const std::string &Dir, const std::string &StdoutPath) {
  PtyOptions Options;
  Options.StdoutPath = StdoutPath;
  return PTYSTART(Dir, Options);
}

PtyRun PTYSTART(const std::string &Dir, const PtyOptions &Options) {
  PtyRun Run;
  winsize Size = {};
  Size.ws_row = 24;
  Size.ws_col = 80;
  OPENTERMINAL(&Run, &Size);
  // Taken before the fork, since the program may change the settings as soon as it runs;
  // PTYSETTINGSRESTORED compares with these.
  tcgetattr(Run.Slave, &Run.Before);
  if (!Options.TypedBefore.empty()) {
    // Typed into the terminal's normal mode, which echoes them and turns
    // each CR into LF, before the program is there to read them.
    PTYTYPE(&Run, Options.TypedBefore);
    PTYSETTLE(&Run);
  }
  std::vector<std::string> Args = Options.Argv;
  if (Args.empty()) Args.emplace_back(SPHEREGEN_PATH);
  // One element more than Args: execv needs the null at the end. The pointers lead into Args,
  // which must stay unchanged until then.
  std::vector<char *> Argv(Args.size() + 1, nullptr);
  std::transform(Args.begin(), Args.end(), Argv.begin(), [](std::string &Arg) { return Arg.data(); });
  Run.Child = fork();
  if (Run.Child == 0) {
    // A new session has no controlling terminal, which TIOCSCTTY requires.
    setsid();
    if (Options.ControllingTerminal) ioctl(Run.Slave, TIOCSCTTY, 0);
    dup2(Run.Slave, 0);
    dup2(Run.Slave, 2);
    if (Options.StdoutPath.empty()) {
      dup2(Run.Slave, 1);
    } else {
      // Opened before the chdir below, so a relative path counts from the test's folder, not from
      // Dir.
      const int Out = open(Options.StdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(Out, 1);
      close(Out);
    }
    // A master left open here would keep the terminal alive after PTYHANGUP closes the parent's.
    close(Run.Master);
    close(Run.Slave);
    if (Options.NonBlocking) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
    if (Options.FileSizeLimit >= 0) {
      const rlimit Limit = {static_cast<rlim_t>(Options.FileSizeLimit), static_cast<rlim_t>(Options.FileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &Limit);
    }
    // An ignored signal stays ignored across execv, where a handler would not.
    for (int Signal : Options.Ignored) signal(Signal, SIG_IGN);
    for (const std::string &Var : Options.Env) putenv(strdup(Var.c_str()));
    if (chdir(Dir.c_str()) != 0) _exit(126);
    execv(Argv[0], Argv.data());
    _exit(127);
  }
  return Run;
}

void PTYTYPE(PtyRun *Run, const std::string &Keys) {
  size_t Sent = 0;
  while (Run->Master >= 0 && Sent < Keys.size()) {
    const ssize_t Put = write(Run->Master, Keys.data() + Sent, Keys.size() - Sent);
    if (Put <= 0) return;
    Sent += static_cast<size_t>(Put);
  }
}

bool PTYWAITFOR(PtyRun *Run, const std::string &Text, size_t From, int TimeoutMs) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (Run->Screen.find(Text, From) == std::string::npos) {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
    if (Left.count() <= 0) return false;
    READSOME(Run, static_cast<int>(Left.count()));
  }
  return true;
}

// The quiet time starts anew with each piece read: with QuietMs 20, output every 15 ms keeps it
// waiting.
void PTYSETTLE(PtyRun *Run, int QuietMs) {
  while (READSOME(Run, QuietMs)) {
  }
}

void PTYHANGUP(PtyRun *Run) {
  PTYSETTLE(Run, 20);
  close(Run->Master);
  Run->Master = -1;
}

// Reads while it waits, because a program blocked on a full terminal buffer would never exit. One
// killed by a signal gives 128 plus its number: SIGTERM, 15, gives 143.
int PTYFINISH(PtyRun *Run) {
  int Status = 0;
  for (int Waited = 0; waitpid(Run->Child, &Status, WNOHANG) == 0; Waited++) {
    if (Waited > 1000) {  // ten seconds: it hangs
      kill(Run->Child, SIGKILL);
      waitpid(Run->Child, &Status, 0);
      break;
    }
    // With the master closed READSOME does not wait, so the sleep keeps each round at ten
    // milliseconds.
    if (!READSOME(Run, 10) && Run->Master < 0) usleep(10000);
  }
  while (READSOME(Run, 20)) {
  }
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

bool PTYSETTINGSRESTORED(const PtyRun *Run) {
  // Cleared as Before was: musl's tcgetattr fills only the control
  // characters the kernel has, and leaves the rest of c_cc as it was.
  termios Now = {};
  if (tcgetattr(Run->Slave, &Now) != 0) return false;
  return Now.c_iflag == Run->Before.c_iflag && Now.c_oflag == Run->Before.c_oflag &&
         Now.c_cflag == Run->Before.c_cflag && Now.c_lflag == Run->Before.c_lflag &&
         std::memcmp(Now.c_cc, Run->Before.c_cc, sizeof Now.c_cc) == 0;
}
