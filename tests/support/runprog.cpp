#include "runprog.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

std::string SCRATCHDIR() {
  const char *Tmp = std::getenv("TMPDIR");
  std::string Template = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/spheregen-test-XXXXXX";
  if (!mkdtemp(Template.data())) std::abort();
  return Template;
}

Scratch::~Scratch() { std::filesystem::remove_all(Dir); }

RunResult RUNSPHEREGEN(const std::string &Input, const std::string &Dir) {
  int In[2], Out[2], Err[2];
  if (pipe(In) || pipe(Out) || pipe(Err)) std::abort();
  const pid_t Child = fork();
  if (Child == 0) {
    dup2(In[0], 0);
    dup2(Out[1], 1);
    dup2(Err[1], 2);
    for (int Fd : {In[0], In[1], Out[0], Out[1], Err[0], Err[1]}) close(Fd);
    if (chdir(Dir.c_str()) != 0) _exit(126);
    execl(SPHEREGEN_PATH, "spheregen", static_cast<char *>(nullptr));
    _exit(127);
  }
  close(In[0]);
  close(Out[1]);
  close(Err[1]);
  signal(SIGPIPE, SIG_IGN);
  RunResult Result;
  size_t Sent = 0;
  bool InOpen = true;
  if (Input.empty()) {
    close(In[1]);
    InOpen = false;
  }
  int Open = 2;
  while (Open > 0 || InOpen) {
    pollfd P[3] = {{Out[0], POLLIN, 0}, {Err[0], POLLIN, 0}, {InOpen ? In[1] : -1, POLLOUT, 0}};
    if (poll(P, 3, -1) < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    for (int i = 0; i < 2; i++) {
      if (P[i].fd < 0 || !(P[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char Buf[65536];
      const ssize_t Got = read(P[i].fd, Buf, sizeof Buf);
      if (Got > 0) {
        (i == 0 ? Result.Out : Result.Err).append(Buf, static_cast<size_t>(Got));
      } else {
        close(P[i].fd);
        (i == 0 ? Out[0] : Err[0]) = -1;
        Open--;
      }
    }
    if (InOpen && (P[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t Put = write(In[1], Input.data() + Sent, Input.size() - Sent);
      if (Put > 0) Sent += static_cast<size_t>(Put);
      if (Put < 0 || Sent == Input.size()) {
        close(In[1]);
        InOpen = false;
      }
    }
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  Result.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  return Result;
}

std::string READFILE(const std::string &Path) {
  std::ifstream File(Path, std::ios::binary);
  if (!File) return "<missing>";
  std::ostringstream Bytes;
  Bytes << File.rdbuf();
  return Bytes.str();
}

bool FILEEXISTS(const std::string &Path) {
  struct stat St;
  return lstat(Path.c_str(), &St) == 0;
}

void WRITEFILE(const std::string &Path, const std::string &Bytes) {
  std::ofstream File(Path, std::ios::binary);
  File << Bytes;
}

std::string ANSWERS(int Radius, int Bands, const std::string &File, const std::string &Description) {
  return std::to_string(Radius) + "\n" + std::to_string(Bands) + "\n" + File + "\n" + Description + "\n";
}

std::string GENERATE(int Radius, int Bands) {
  const Scratch S;
  const RunResult Run = RUNSPHEREGEN(ANSWERS(Radius, Bands, "mesh.c", "test"), S.Dir);
  return Run.Status == 0 ? READFILE(S / "mesh.c") : "<status " + std::to_string(Run.Status) + ">";
}
