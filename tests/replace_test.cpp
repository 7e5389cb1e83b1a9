// An earlier file is replaced whole or not at all: the mesh is written to a
// hidden file beside it and takes its name only once complete, so whatever
// ends a run early leaves the earlier file, its other links and its folder
// as they were. Names that no rename can serve (standard output's own file,
// a FIFO, a file in a folder that may not be written) are written where they
// stand. The built program through pipes, a socket, FIFOs and links, in a
// scratch folder of its own.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "ptydialogue.h"
#include "ptyrun.h"
#include "runprog.h"

namespace {

const std::string &Prompts = DIALOGUEOUT;

// The names a folder holds, sorted.
std::vector<std::string> ENTRIES(const std::string &Dir) {
  std::vector<std::string> Names;
  for (const auto &Entry : std::filesystem::directory_iterator(Dir)) Names.push_back(Entry.path().filename());
  std::sort(Names.begin(), Names.end());
  return Names;
}

struct stat STAT(const std::string &Path) {
  struct stat St = {};
  EXPECT_EQ(lstat(Path.c_str(), &St), 0) << Path;
  return St;
}

const std::string EarlierMesh = "/* an earlier mesh */\r\n";

// m.c, an earlier file, with a second hard link other.c.
void EARLIERWITHLINK(const Scratch &S) {
  WRITEFILE(S / "m.c", EarlierMesh);
  ASSERT_EQ(link((S / "m.c").c_str(), (S / "other.c").c_str()), 0);
}

void EXPECTEARLIERWITHLINK(const Scratch &S, const std::string &Why) {
  EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.c", "other.c"})) << Why;
  EXPECT_EQ(READFILE(S / "m.c"), EarlierMesh) << Why;
  EXPECT_EQ(READFILE(S / "other.c"), EarlierMesh) << Why;
  EXPECT_EQ(STAT(S / "m.c").st_nlink, 2u) << Why;
}

// A sphere of about 2 GB: seconds of writing, killed long before its end.
const std::string LongWrite = "100\n4000\nm.c\nd\n";

TEST(Replace, ARunKilledMidWriteLeavesTheEarlierFileItsLinkAndTheFolderAsTheyWere) {
  for (int Signal : {SIGTERM, SIGINT, SIGHUP, SIGALRM}) {
    Scratch S;
    EARLIERWITHLINK(S);
    const int Child = STARTSPHEREGEN(S.Dir, LongWrite);
    ASSERT_TRUE(WRITINGSTARTED(S.Dir, "m.c")) << strsignal(Signal);
    kill(Child, Signal);
    EXPECT_EQ(ENDED(Child), 128 + Signal) << strsignal(Signal);
    EXPECTEARLIERWITHLINK(S, strsignal(Signal));
  }
}

TEST(Replace, AReplacedFileKeepsItsModeAndOwnerWhileItsOtherLinksKeepTheOldContent) {
  Scratch S;
  EARLIERWITHLINK(S);
  ASSERT_EQ(chmod((S / "m.c").c_str(), 0640), 0);
  // Only root may give a file away; anyone may keep their own.
  const bool Root = geteuid() == 0;
  if (Root) {
    ASSERT_EQ(chown((S / "m.c").c_str(), 1234, 5678), 0);
  }
  const struct stat Before = STAT(S / "m.c");
  ASSERT_EQ(RUNSPHEREGEN("1\n2\nm.c\ntest\n", S.Dir).Status, 0);
  const struct stat After = STAT(S / "m.c");
  EXPECT_EQ(READFILE(S / "m.c"), READFILE(TESTDATA_DIR "/radius1-bands2.c"));
  EXPECT_EQ(After.st_mode & 07777, 0640u);
  EXPECT_EQ(After.st_uid, Before.st_uid);
  EXPECT_EQ(After.st_gid, Before.st_gid);
  EXPECT_NE(After.st_ino, Before.st_ino) << "a new file took the name";
  EXPECT_EQ(READFILE(S / "other.c"), EarlierMesh) << "the other link keeps the earlier file";
  EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.c", "other.c"}));
}

TEST(Replace, ANewFileGetsTheRightsANewFileGets) {
  Scratch S;
  RunOptions Options;
  Options.Shell = "umask 027 && \"$SPHEREGEN\"";
  Options.Input = "1\n2\nm.c\nd\n";
  Options.Dir = S.Dir;
  ASSERT_EQ(RUN(Options).Status, 0);
  EXPECT_EQ(STAT(S / "m.c").st_mode & 07777, 0640u);
  EXPECT_EQ(ENTRIES(S.Dir), std::vector<std::string>{"m.c"});
}

TEST(Replace, ThroughALinkTheFileItLeadsToIsReplacedAndTheLinkStays) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> Links;  // link, what it holds
    bool TargetExists;
    const char *Why;
  } Cases[] = {
      {{{"link.c", "sub/m.c"}}, true, "a relative link to a file"},
      {{{"link.c", "sub/m.c"}}, false, "a link to nowhere: the file it names is made"},
      {{{"link.c", "sub/hop.c"}, {"sub/hop.c", "m.c"}}, true, "a chain of two, the second relative to its folder"},
      {{{"link.c", "@/sub/m.c"}}, true, "an absolute link"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    std::filesystem::create_directory(S / "sub");
    for (auto [Link, To] : K.Links) {
      if (To[0] == '@') To = S.Dir + To.substr(1);
      ASSERT_EQ(symlink(To.c_str(), (S / Link).c_str()), 0) << K.Why;
    }
    if (K.TargetExists) WRITEFILE(S / "sub/m.c", EarlierMesh);
    ASSERT_EQ(RUNSPHEREGEN("1\n2\nlink.c\ntest\n", S.Dir).Status, 0) << K.Why;
    EXPECT_EQ(READFILE(S / "sub/m.c"), READFILE(TESTDATA_DIR "/radius1-bands2.c")) << K.Why;
    for (const auto &[Link, To] : K.Links) EXPECT_TRUE(std::filesystem::is_symlink(S / Link)) << K.Why << ": " << Link;
    EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"link.c", "sub"})) << K.Why;
    EXPECT_EQ(ENTRIES(S / "sub").size(), K.Links.size()) << K.Why << ": nothing left beside the file";
  }
}

// The hidden files being written in Dir that have their first bytes.
int HIDDENWRITING(const std::string &Dir) {
  int Count = 0;
  for (const std::string &Name : ENTRIES(Dir)) {
    struct stat St;
    if (Name[0] == '.' && stat((Dir + "/" + Name).c_str(), &St) == 0 && St.st_size > 0) Count++;
  }
  return Count;
}

bool WAITFOR(const std::string &Dir, int Hidden) {
  for (int i = 0; i < 10000 && HIDDENWRITING(Dir) < Hidden; i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return HIDDENWRITING(Dir) >= Hidden;
}

TEST(Replace, OfTwoRunsOnOneNameAKilledOneRemovesOnlyItsOwnAndTheOtherIsWhole) {
  Scratch S;
  Scratch Solo;
  ASSERT_EQ(RUNSPHEREGEN("100\n1000\nm.c\nd\n", Solo.Dir).Status, 0);
  EARLIERWITHLINK(S);
  // The first is held still while the second starts writing and is killed.
  const int First = STARTSPHEREGEN(S.Dir, "100\n1000\nm.c\nd\n");
  ASSERT_TRUE(WAITFOR(S.Dir, 1));
  kill(First, SIGSTOP);
  const int Second = STARTSPHEREGEN(S.Dir, LongWrite);
  ASSERT_TRUE(WAITFOR(S.Dir, 2));
  kill(Second, SIGTERM);
  EXPECT_EQ(ENDED(Second), 128 + SIGTERM);
  kill(First, SIGCONT);
  EXPECT_EQ(ENDED(First), 0);
  EXPECT_TRUE(READFILE(S / "m.c") == READFILE(Solo / "m.c")) << "the first run's file, whole";
  EXPECT_EQ(READFILE(S / "other.c"), EarlierMesh);
  EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.c", "other.c"}));
}

TEST(Replace, OfTwoRunsOnOneNameTheLastToFinishWinsWhole) {
  Scratch S;
  Scratch Solo;
  ASSERT_EQ(RUNSPHEREGEN("100\n1000\nm.c\ntest\n", Solo.Dir).Status, 0);
  const int Large = STARTSPHEREGEN(S.Dir, "100\n1000\nm.c\ntest\n");
  ASSERT_TRUE(WAITFOR(S.Dir, 1));
  ASSERT_EQ(RUNSPHEREGEN("100\n3\nm.c\ntest\n", S.Dir).Status, 0);
  EXPECT_EQ(READFILE(S / "m.c"), GENERATE(100, 3)) << "the small run, finished first, whole";
  EXPECT_EQ(ENDED(Large), 0);
  EXPECT_TRUE(READFILE(S / "m.c") == READFILE(Solo / "m.c")) << "the large run, finished last, whole";
  EXPECT_EQ(ENTRIES(S.Dir), std::vector<std::string>{"m.c"});
}

TEST(Replace, RandomlyTimedSignalsLeaveTheEarlierFileOrTheWholeNewOneAndNothingElse) {
  // Each run is ended at a random moment: in the dialogue, at the file's
  // creation, mid-write, at the rename, or not at all.
  Scratch Solo;
  ASSERT_EQ(RUNSPHEREGEN("100\n300\nm.c\nd\n", Solo.Dir).Status, 0);
  const std::string Whole = READFILE(Solo / "m.c");
  const unsigned Seed = std::random_device{}();
  std::mt19937 Random(Seed);
  const int Signals[] = {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGPIPE, SIGXFSZ};
  for (int Run = 0; Run < 40; Run++) {
    Scratch S;
    EARLIERWITHLINK(S);
    const int Signal = Signals[Random() % std::size(Signals)];
    const auto Delay = std::chrono::microseconds(Random() % 25000);
    const int Child = STARTSPHEREGEN(S.Dir, "100\n300\nm.c\nd\n");
    std::this_thread::sleep_for(Delay);
    kill(Child, Signal);
    const int Status = ENDED(Child);
    const std::string Why = "seed " + std::to_string(Seed) + ", run " + std::to_string(Run) + ": " +
                            strsignal(Signal) + " after " + std::to_string(Delay.count()) + " us, status " +
                            std::to_string(Status);
    EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.c", "other.c"})) << Why;
    EXPECT_EQ(READFILE(S / "other.c"), EarlierMesh) << Why;
    const std::string Now = READFILE(S / "m.c");
    if (Now != EarlierMesh) {
      EXPECT_TRUE(Now == Whole) << Why << ": neither the earlier file nor the whole new one";
    }
    // Finished first, or ended by the signal (SIGPIPE and SIGXFSZ only
    // before the start, which ignores them). A signal that comes as the
    // file takes its name waits for the rename, and then ends the run.
    EXPECT_TRUE(Status == 0 || Status == 128 + Signal) << Why;
  }
}

TEST(Replace, AFolderThatCannotBeWrittenHasItsFileWrittenInPlace) {
  // The folder refuses new names but the file may be written: it is
  // written where it stands, emptied only once the mesh reaches it.
  Scratch S;
  std::filesystem::create_directory(S / "ro");
  WRITEFILE(S / "ro/m.c", EarlierMesh);
  ASSERT_EQ(chmod((S / "ro/m.c").c_str(), 0666), 0);
  ASSERT_EQ(chmod((S / "ro").c_str(), 0555), 0);
  ASSERT_EQ(chmod(S.Dir.c_str(), 0755), 0);
  // Root writes any folder: the run is made as nobody.
  const std::string As = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const ino_t Inode = STAT(S / "ro/m.c").st_ino;
  struct Case {
    std::string Answers, Want;
    int Status;
    const char *Why;
  } Cases[] = {
      {"100\n0\nro/m.c\nd\n", EarlierMesh, 3, "Bands 0 stops before anything reaches the file"},
      {"1\n2\nro/m.c\ntest\n", READFILE(TESTDATA_DIR "/radius1-bands2.c"), 0, "a whole file"},
  };
  for (const Case &K : Cases) {
    RunOptions Options;
    Options.Shell = As + "\"$SPHEREGEN\"";
    Options.Input = K.Answers;
    Options.Dir = S.Dir;
    const RunResult R = RUN(Options);
    EXPECT_EQ(R.Status, K.Status) << K.Why << R.Err;
    EXPECT_EQ(READFILE(S / "ro/m.c"), K.Want) << K.Why;
    EXPECT_EQ(STAT(S / "ro/m.c").st_ino, Inode) << K.Why << ": the same file";
    EXPECT_EQ(ENTRIES(S / "ro"), std::vector<std::string>{"m.c"}) << K.Why;
  }
  chmod((S / "ro").c_str(), 0755);
}

TEST(Replace, StandardOutputsOwnFileIsWrittenWhereItStands) {
  const std::string Mesh = READFILE(TESTDATA_DIR "/radius1-bands2.c");
  struct Case {
    std::string Redirect, Name, Before, Why;
  } Cases[] = {
      {"> out.c", "/dev/stdout", "", "the prompts stay before the mesh"},
      {">> out.c", "/dev/stdout", "the log\n", "appended to, the log kept"},
      {"> out.c", "/dev/fd/1", "", "its descriptor's name"},
      {"> out.c", "/proc/self/fd/1", "", "its name in /proc"},
      {"> out.c", "out.c", "", "its own name"},
      {"| cat > out.c", "/dev/stdout", "", "a pipe"},
  };
  for (const Case &K : Cases) {
    if (K.Name.rfind("/proc/", 0) == 0 && !FILEEXISTS("/proc/self/fd")) continue;
    Scratch S;
    WRITEFILE(S / "out.c", K.Before);
    RunOptions Options;
    Options.Shell = "\"$SPHEREGEN\" " + K.Redirect;
    Options.Input = "1\n2\n" + K.Name + "\ntest\n";
    Options.Dir = S.Dir;
    const RunResult R = RUN(Options);
    EXPECT_EQ(R.Status, 0) << K.Why << R.Err;
    EXPECT_EQ(READFILE(S / "out.c"), K.Before + Prompts + Mesh) << K.Why;
    EXPECT_EQ(ENTRIES(S.Dir), std::vector<std::string>{"out.c"}) << K.Why;
  }
}

TEST(Replace, OnASocketAsStandardOutputTheSameBytesArrive) {
  Scratch S;
  int Pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, Pair), 0);
  int In[2];
  ASSERT_EQ(pipe(In), 0);
  const std::string Answers = "1\n2\n/dev/stdout\ntest\n";
  ASSERT_EQ(write(In[1], Answers.data(), Answers.size()), static_cast<ssize_t>(Answers.size()));
  close(In[1]);
  const pid_t Child = fork();
  if (Child == 0) {
    dup2(In[0], 0);
    dup2(Pair[1], 1);
    close(Pair[0]);
    if (chdir(S.Dir.c_str()) != 0) _exit(126);
    execl(SPHEREGEN_PATH, "spheregen", static_cast<char *>(nullptr));
    _exit(127);
  }
  close(In[0]);
  close(Pair[1]);
  std::string Got;
  char Buf[4096];
  for (ssize_t N; (N = read(Pair[0], Buf, sizeof Buf)) > 0;) Got.append(Buf, static_cast<size_t>(N));
  close(Pair[0]);
  EXPECT_EQ(ENDED(Child), 0);
  EXPECT_EQ(Got, Prompts + READFILE(TESTDATA_DIR "/radius1-bands2.c"));
}

TEST(Replace, StandardInputsOwnFileIsRefusedAndTheNextReaderGetsTheRest) {
  struct Case {
    std::string Name, Setup;
  } Cases[] = {
      {"in.txt", ""},
      {"/dev/stdin", ""},
      {"other.txt", "ln in.txt other.txt && "},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const std::string Input = "1\n2\n" + K.Name + "\nd\nthe rest\n";
    WRITEFILE(S / "in.txt", Input);
    RunOptions Options;
    Options.Shell = K.Setup + "{ \"$SPHEREGEN\"; echo \"status $?\"; cat; } < in.txt";
    Options.Dir = S.Dir;
    const RunResult R = RUN(Options);
    EXPECT_EQ(R.Out, Prompts + "Error\nstatus 1\nthe rest\n") << K.Name;
    EXPECT_EQ(R.Err, "spheregen: cannot create '" + K.Name + "': it is standard input\n") << K.Name;
    EXPECT_EQ(READFILE(S / "in.txt"), Input) << K.Name;
  }
}

// Whether the process has ended, within Ms.
bool ENDSWITHIN(pid_t Child, int Ms, int *Status) {
  for (int i = 0; i < Ms; i++) {
    int Raw = 0;
    if (waitpid(Child, &Raw, WNOHANG) == Child) {
      *Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : 128 + WTERMSIG(Raw);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(Replace, ARunWaitingOnAFifoNoOneReadsEndsByAnySignal) {
  for (int Signal : {SIGTERM, SIGINT, SIGHUP}) {
    Scratch S;
    ASSERT_EQ(mkfifo((S / "ff").c_str(), 0600), 0);
    const int Child = STARTSPHEREGEN(S.Dir, "1\n2\nff\nd\n");
    // Long enough to be waiting in the open.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(Child, Signal);
    int Status = -1;
    const bool Ended = ENDSWITHIN(Child, 1000, &Status);
    if (!Ended) {
      kill(Child, SIGKILL);
      ENDED(Child);
    }
    EXPECT_TRUE(Ended) << strsignal(Signal) << " left it waiting";
    EXPECT_EQ(Status, 128 + Signal) << strsignal(Signal);
    EXPECT_EQ(ENTRIES(S.Dir), std::vector<std::string>{"ff"}) << "a FIFO is not a file to remove";
  }
  // At a terminal, Ctrl-C ends the wait as well: the dialogue has given the
  // terminal back.
  Scratch S;
  ASSERT_EQ(mkfifo((S / "ff").c_str(), 0600), 0);
  PtyRun Run = PTYSTART(S.Dir);
  ANSWERATPROMPTS(&Run, {"1\r", "2\r", "ff\r", "d\r"});
  PTYSETTLE(&Run, 200);
  PTYTYPE(&Run, "\x03");
  EXPECT_EQ(PTYFINISH(&Run), 128 + SIGINT);
  EXPECT_TRUE(PTYSETTINGSRESTORED(&Run));
}

}  // namespace
