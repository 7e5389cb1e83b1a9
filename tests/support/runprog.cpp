/*
 * Runs the built program, or a shell line, as a child process, carries bytes to and from it, and
 * turns its end into one status number. RUN does the work for RUNSPHEREGEN, RUNSHELL and RUNWITH,
 * which fill a RunOptions and hand it over. STARTSPHEREGEN instead leaves the child running, so
 * that WRITINGSTARTED can catch it in the middle of a write and ENDED can reap it. The other
 * helpers make scratch folders and read, write or inspect the files a run leaves.
 */
#include "runprog.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

std::string SCRATCHDIR(const std::string &Under) {
  const char *Tmp = std::getenv("TMPDIR");
  const std::string Base = !Under.empty() ? Under : Tmp && *Tmp ? Tmp : "/tmp";
  // mkdtemp overwrites the six X's in place, so Template must be writable, and afterwards it holds
  // the name of the folder made.
  std::string Template = Base + "/spheregen-test-XXXXXX";
  if (!mkdtemp(Template.data())) std::abort();
  return Template;
}

Scratch::~Scratch() { std::filesystem::remove_all(Dir); }

// The read system calls of a process that has ended but is not yet reaped.
static long READCALLS(pid_t Child) {
  // The file is a list of "name: value" pairs, so reading a word and a number in turn walks it. If
  // it cannot be opened, the loop does not run and -1 is returned.
  std::ifstream Io("/proc/" + std::to_string(Child) + "/io");
  std::string Name;
  long Value;
  while (Io >> Name >> Value)
    if (Name == "syscr:") return Value;
  return -1;
}

RunResult RUN(const RunOptions &Options) {
  int In[2], Out[2], Err[2];
  const bool ErrMade = Options.ErrWrites ? socketpair(AF_UNIX, SOCK_SEQPACKET, 0, Err) == 0 : pipe(Err) == 0;
  if (pipe(In) || pipe(Out) || !ErrMade) std::abort();
  const pid_t Child = fork();
  if (Child == 0) {
    // Parent and child both set the group, so it exists whichever runs first, and a later kill of
    // -Child finds it.
    setpgid(0, 0);
    if (Options.StdinPath.empty()) {
      dup2(In[0], 0);
    } else {
      const int File = open(Options.StdinPath.c_str(), O_RDONLY);
      if (File < 0) _exit(125);
      dup2(File, 0);
      close(File);
    }
    dup2(Out[1], 1);
    dup2(Err[1], 2);
    // A child that kept In[1] would hold its own standard input open and never see its end.
    for (int Fd : {In[0], In[1], Out[0], Out[1], Err[0], Err[1]}) close(Fd);
    if (chdir(Options.Dir.c_str()) != 0) _exit(126);
    setenv("SPHEREGEN", SPHEREGEN_PATH, 1);
    if (!Options.Shell.empty()) {
      execl("/bin/sh", "sh", "-c", Options.Shell.c_str(), static_cast<char *>(nullptr));
    } else {
      std::vector<char *> Argv = {const_cast<char *>("spheregen")};
      std::transform(Options.Args.begin(), Options.Args.end(), std::back_inserter(Argv),
                     [](const std::string &Arg) { return const_cast<char *>(Arg.c_str()); });
      Argv.push_back(nullptr);
      execv(SPHEREGEN_PATH, Argv.data());
    }
    // Reached only if exec fails. The codes tell the failures apart: 125 for the input file, 126
    // for the folder, 127 for the program.
    _exit(127);
  }
  setpgid(Child, Child);
  // The parent must drop the child's ends: with Out[1] still open here, reading Out[0] would never
  // report the end.
  close(In[0]);
  close(Out[1]);
  close(Err[1]);
  // A child may end without reading its input. The write then fails with EPIPE, handled below,
  // instead of killing the test process.
  signal(SIGPIPE, SIG_IGN);
  RunResult Result;
  size_t Sent = 0;
  bool InOpen = true;
  if (Options.Input.empty()) {
    close(In[1]);
    InOpen = false;
  }
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Options.TimeoutSeconds);
  int Open = 2;
  while (Open > 0 || InOpen) {
    // poll skips a negative descriptor and clears its revents, so a closed stream can keep its
    // place in the array.
    pollfd P[3] = {{Out[0], POLLIN, 0}, {Err[0], POLLIN, 0}, {InOpen ? In[1] : -1, POLLOUT, 0}};
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
    // The time left is worked out anew each round, so the limit covers the whole run and not each
    // wait. A negative value must not reach poll, which would wait without end.
    const int Ready = Left.count() > 0 ? poll(P, 3, static_cast<int>(Left.count())) : 0;
    if (Ready == 0) {
      Result.TimedOut = true;
      // The negative pid signals the whole group, so what a shell line started dies with the
      // shell.
      kill(-Child, SIGKILL);
      break;
    }
    if (Ready < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    for (int i = 0; i < 2; i++) {
      // A hang-up is read too: bytes may still be waiting after the writer has closed, and only a
      // read of 0 marks the end.
      if (P[i].fd < 0 || !(P[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char Buf[65536];
      const ssize_t Got = read(P[i].fd, Buf, sizeof Buf);
      if (Got > 0) {
        (i == 0 ? Result.Out : Result.Err).append(Buf, static_cast<size_t>(Got));
        // On the packet socket one read returns one write, so each piece is an entry of its own.
        if (i == 1 && Options.ErrWrites) Result.ErrWrites.emplace_back(Buf, static_cast<size_t>(Got));
      } else {
        close(P[i].fd);
        (i == 0 ? Out[0] : Err[0]) = -1;
        Open--;
      }
    }
    if (InOpen && (P[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t Put = write(In[1], Options.Input.data() + Sent, Options.Input.size() - Sent);
      if (Put > 0) Sent += static_cast<size_t>(Put);
      if (Put < 0 || Sent == Options.Input.size()) {
        close(In[1]);
        InOpen = false;
      }
    }
  }
  for (int Fd : {Out[0], Err[0], InOpen ? In[1] : -1})
    if (Fd >= 0) close(Fd);
  siginfo_t Info = {};
  // WNOWAIT leaves the ended child unreaped, so its /proc entry can still be read. The waitpid
  // after READCALLS then removes it.
  waitid(P_PID, static_cast<id_t>(Child), &Info, WEXITED | WNOWAIT);
  Result.ReadCalls = READCALLS(Child);
  int Status = 0;
  waitpid(Child, &Status, 0);
  Result.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  return Result;
}

RunResult RUNSPHEREGEN(const std::string &Input, const std::string &Dir) {
  RunOptions Options;
  Options.Input = Input;
  Options.Dir = Dir;
  return RUN(Options);
}

int STARTSPHEREGEN(const std::string &Dir, const std::string &Input, const std::vector<std::string> &Args) {
  int In[2];
  // The input is written before there is a reader, so more than the pipe holds would block here
  // for good.
  if (pipe(In) != 0 || write(In[1], Input.data(), Input.size()) != static_cast<ssize_t>(Input.size())) std::abort();
  close(In[1]);
  const pid_t Child = fork();
  if (Child == 0) {
    const int Null = open("/dev/null", O_WRONLY);
    dup2(In[0], 0);
    dup2(Null, 1);
    dup2(Null, 2);
    if (chdir(Dir.c_str()) != 0) _exit(126);
    // The program's name, the arguments, then a null pointer, as main is given them.
    std::vector<char *> Argv(Args.size() + 2, nullptr);
    Argv[0] = const_cast<char *>("spheregen");
    for (size_t i = 0; i < Args.size(); i++) Argv[i + 1] = const_cast<char *>(Args[i].c_str());
    execv(SPHEREGEN_PATH, Argv.data());
    _exit(127);
  }
  close(In[0]);
  return Child;
}

// Blocks until the child ends, and reaps it, so call it once for each pid. A child ended by
// SIGKILL (9) gives 137.
int ENDED(int Child) {
  int Status = 0;
  waitpid(Child, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

std::string READFILE(const std::string &Path) {
  std::ifstream File(Path, std::ios::binary);
  if (!File) return "<missing>";
  std::ostringstream Bytes;
  Bytes << File.rdbuf();
  return Bytes.str();
}

std::string FIRSTLINES(const std::string &Path, int Lines) {
  const std::string Mesh = READFILE(Path);
  size_t End = 0;
  for (int i = 0; i < Lines && End != std::string::npos; i++) End = Mesh.find("\r\n", End ? End + 2 : 0);
  return Mesh.substr(0, End);
}

// How many of the files being written as Name in Dir hold For.Bytes: the
// hidden ones beside it, and Name itself where that may count.
static int WRITINGNOW(const std::string &Dir, const std::string &Name, const Writing &For) {
  const std::string Hidden = "." + Name + ".";
  int Count = 0;
  std::error_code Error;
  for (const auto &Entry : std::filesystem::directory_iterator(Dir, Error)) {
    const std::string Found = Entry.path().filename();
    // For Name "m.c" the prefix is ".m.c." and a match has 11 characters: those 5 and 6 more.
    const bool IsHidden = Found.size() == Hidden.size() + 6 && Found.compare(0, Hidden.size(), Hidden) == 0;
    struct stat St;
    if ((IsHidden || (!For.Hidden && Found == Name)) && stat(Entry.path().c_str(), &St) == 0 && St.st_size >= For.Bytes)
      Count++;
  }
  return Count;
}

// Whether Child has ended, left to be reaped.
static bool HASENDED(int Child) {
  siginfo_t Ended = {};
  // With WNOHANG, waitid also returns 0 when nothing has ended, leaving si_pid at 0, so the pid is
  // compared as well.
  return waitid(P_PID, static_cast<id_t>(Child), &Ended, WEXITED | WNOHANG | WNOWAIT) == 0 && Ended.si_pid == Child;
}

bool WRITINGSTARTED(const std::string &Dir, const std::string &Name, const Writing &For) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(For.Seconds);
  for (;;) {
    // The files are counted before the child is checked, so a file already large enough counts
    // even if its writer has just ended.
    if (WRITINGNOW(Dir, Name, For) >= For.Files) return true;
    if ((For.Child > 0 && HASENDED(For.Child)) || std::chrono::steady_clock::now() > Deadline) return false;
    if (!For.Aimed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool FILEEXISTS(const std::string &Path) {
  struct stat St;
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  return lstat(Path.c_str(), &St) == 0;
}

std::vector<std::string> ENTRIES(const std::string &Dir) {
  std::vector<std::string> Names;
  const std::filesystem::directory_iterator Folder(Dir);
  std::transform(begin(Folder), end(Folder), std::back_inserter(Names),
                 [](const std::filesystem::directory_entry &Entry) { return Entry.path().filename().string(); });
  std::sort(Names.begin(), Names.end());
  return Names;
}

RunResult RUNSHELL(const std::string &Dir, const std::string &Command, const std::string &Input) {
  RunOptions Options;
  Options.Shell = Command;
  Options.Input = Input;
  Options.Dir = Dir;
  return RUN(Options);
}

RunResult RUNWITH(const std::vector<std::string> &Args, const std::string &Dir, const std::string &Input) {
  RunOptions Options;
  Options.Args = Args;
  Options.Input = Input;
  Options.Dir = Dir;
  return RUN(Options);
}

unsigned long long INODEOF(const std::string &Path) {
  struct stat St = {};
  return lstat(Path.c_str(), &St) == 0 ? St.st_ino : 0;
}

void WRITEFILE(const std::string &Path, const std::string &Bytes) {
  std::ofstream File(Path, std::ios::binary);
  File << Bytes;
}

std::string ANSWERS(int Radius, int Bands, const std::string &File, const std::string &Description) {
  return std::to_string(Radius) + "\n" + std::to_string(Bands) + "\n" + File + "\n" + Description + "\n";
}

unsigned TESTSEED() {
  const char *Given = std::getenv("SPHEREGEN_TEST_SEED");
  return Given && *Given ? static_cast<unsigned>(std::strtoul(Given, nullptr, 10)) : std::random_device{}();
}

std::string GENERATE(int Radius, int Bands) {
  const Scratch S;
  const RunResult Run = RUNSPHEREGEN(ANSWERS(Radius, Bands, "mesh.c", "test"), S.Dir);
  // The file is read into the result before S removes the folder. A failed run gives text such as
  // "<status 1>", which shows up in a comparison.
  return Run.Status == 0 ? READFILE(S / "mesh.c") : "<status " + std::to_string(Run.Status) + ">";
}
