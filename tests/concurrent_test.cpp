// Runs on one mesh and header at once, through the built program on a disk
// and in memory: a run stopped at a chosen rename (the open hook's
// STOP_AT_RENAME, support/openhook.cpp) while another runs whole, one
// waiting for another's pair, one without -H between a pair's renames, many
// let loose at random moments, and the earlier file replaced or removed by
// another while a run writes (STOP_AFTER_OPEN). Whatever the order, the pair
// left is one run's whole pair, of a run that ended 0, with nothing beside
// it, and no run's finished file is lost to another's take-back. And a
// take-back that fails (the hook's RENAME_FAILS): the line says what is
// where.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "earlierfiles.h"
#include "openhook.h"
#include "runprog.h"

namespace {

struct Pair {
  std::string Mesh, Header;
};

// What a run of Bands writes with -H, and without it (the mesh alone, in
// the form without a header).
std::vector<std::string> PAIRARGS(int Bands) { return {"-r", "100", "-b", std::to_string(Bands), "-d", "d", "-o", "m.c", "-H", "m.h"}; }
std::vector<std::string> MESHARGS(int Bands) { return {"-r", "100", "-b", std::to_string(Bands), "-d", "d", "-o", "m.c"}; }

Pair PAIROF(int Bands) {
  Scratch S;
  EXPECT_EQ(RUNWITH(PAIRARGS(Bands), S.Dir).Status, 0);
  return {READFILE(S / "m.c"), READFILE(S / "m.h")};
}

// A run started in the background in Dir, Env added to its environment, its
// standard error into ErrPath, and standard input empty; or with Feed, a
// pipe whose writing end *Feed is, for the answers it asks.
pid_t START(const std::string &Dir, const HookedTool &Tool, const std::vector<std::string> &Args, const std::string &ErrPath,
            int *Feed = nullptr) {
  int In[2] = {-1, -1};
  if (Feed && pipe(In) != 0) std::abort();
  const pid_t Child = fork();
  if (Child == 0) {
    const int Null = open("/dev/null", O_RDWR);
    const int Err = open(ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(Feed ? In[0] : Null, 0);
    dup2(Null, 1);
    dup2(Err, 2);
    if (Feed) close(In[1]);
    if (chdir(Dir.c_str()) != 0) _exit(126);
    for (const std::string &Entry : Tool.Env) putenv(const_cast<char *>(Entry.c_str()));
    std::vector<char *> Argv = {const_cast<char *>("spheregen")};
    for (const std::string &Arg : Args) Argv.push_back(const_cast<char *>(Arg.c_str()));
    Argv.push_back(nullptr);
    execv(Tool.Program.c_str(), Argv.data());
    _exit(127);
  }
  if (Feed) {
    close(In[0]);
    *Feed = In[1];
  }
  return Child;
}

// Waits up to a minute for Child to stop (true) or end (false).
bool STOPPED(pid_t Child) {
  for (int i = 0; i < 6000; i++) {
    int Status = 0;
    const pid_t Got = waitpid(Child, &Status, WUNTRACED | WNOHANG);
    if (Got == Child) return WIFSTOPPED(Status);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Waits up to a minute for Child's end: its status, or 128 and the signal
// that ended it (a run still going then is killed). Continued first when
// Stopped (and only then: a continue discards the stop that a sanitizer's
// leak check at the end of a run waits for).
int FINISHED(pid_t Child, bool Stopped = false) {
  if (Stopped) kill(Child, SIGCONT);
  for (int i = 0; i < 6000; i++) {
    int Status = 0;
    if (waitpid(Child, &Status, WNOHANG) == Child) return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(Child, SIGKILL);
  int Status = 0;
  waitpid(Child, &Status, 0);
  return 128 + SIGKILL;
}

// The earlier pair in S, an earlier mesh and header, with no other link.
void EARLIERPAIR(const Scratch &S) {
  WRITEFILE(S / "m.c", kEarlierMesh);
  WRITEFILE(S / "m.h", kEarlierHeader);
}

// Which of Known the pair in Dir is: its band count, or 0 when the mesh and
// the header are of no one run.
int WHOSEPAIR(const std::string &Dir, const std::map<int, Pair> &Known) {
  const std::string Mesh = READFILE(Dir + "/m.c"), Header = READFILE(Dir + "/m.h");
  for (const auto &[Bands, Made] : Known)
    if (Mesh == Made.Mesh && Header == Made.Header) return Bands;
  return 0;
}

std::string WHATIS(const std::string &Bytes, const std::map<int, Pair> &Known) {
  for (const auto &[Bands, Made] : Known) {
    if (Bytes == Made.Mesh) return "the mesh of Bands " + std::to_string(Bands);
    if (Bytes == Made.Header) return "the header of Bands " + std::to_string(Bands);
  }
  return Bytes == kEarlierMesh ? "the earlier mesh" : Bytes == kEarlierHeader ? "the earlier header" : "'" + Bytes + "'";
}

TEST(Concurrent, ARunBetweenItsRenamesHoldsOffAnotherAndTheLastToFinishHasItsWholePair) {
  // A stops at one of its renames; B, on the same pair, is let go
  // meanwhile, and waits for A to finish putting its pair in place. Both
  // say what became of them, and the pair left is B's, the last to finish,
  // whole: never one run's mesh beside the other's header, nor a mesh of
  // B's lost to a take-back of A's.
  const std::map<int, Pair> Known = {{20, PAIROF(20)}, {30, PAIROF(30)}};
  struct Case {
    std::vector<std::string> Hook;
    int Status;
    std::string Err;
    const char *Why;
  } Cases[] = {
      {{"STOP_AT_RENAME=1", "RENAME_FAILS=2"}, 1,
       "spheregen: cannot put 'm.h' in place: " + std::string(std::strerror(EBUSY)) + "; the earlier file is kept\n",
       "A stopped before its mesh's rename, its header's to fail: A takes back only what its own rename displaced"},
      {{"STOP_AT_RENAME=2"}, 0, "", "A stopped between its two renames"},
  };
  for (const Case &K : Cases)
    for (const std::string &Under : {kOnDisk, kInMemory}) {
      Scratch S(Under), Logs;
      EARLIERPAIR(S);
      const pid_t A = START(S.Dir, HOOKED(K.Hook), PAIRARGS(20), Logs / "a");
      ASSERT_TRUE(STOPPED(A)) << K.Why << READFILE(Logs / "a");
      auto B = std::async(std::launch::async, [&] { return RUNWITH(PAIRARGS(30), S.Dir); });
      const std::string Why = K.Why + std::string(Under.empty() ? ", on a disk" : ", in memory");
      EXPECT_EQ(B.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
          << Why << ": B waits while A is between its first and its last rename";
      EXPECT_EQ(FINISHED(A, true), K.Status) << Why;
      EXPECT_EQ(READFILE(Logs / "a"), K.Err) << Why;
      const RunResult BRun = B.get();
      EXPECT_EQ(BRun.Status, 0) << Why << BRun.Err;
      EXPECT_EQ(WHOSEPAIR(S.Dir, Known), 30) << Why << ": m.c holds " << WHATIS(READFILE(S / "m.c"), Known)
                                             << ", m.h " << WHATIS(READFILE(S / "m.h"), Known);
      EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.c", "m.h"})) << Why;
    }
}

TEST(Concurrent, ARunWaitingForAnothersPairEndsAtASignalAndLeavesNothing) {
  // B waits for the lock A holds between its renames, every signal free:
  // SIGTERM ends it there, its files unfinished and removed. A then
  // finishes its pair alone.
  const std::map<int, Pair> Known = {{20, PAIROF(20)}};
  Scratch S, Logs;
  EARLIERPAIR(S);
  const pid_t A = START(S.Dir, HOOKED({"STOP_AT_RENAME=1"}), PAIRARGS(20), Logs / "a");
  ASSERT_TRUE(STOPPED(A)) << READFILE(Logs / "a");
  const pid_t B = START(S.Dir, {{}, SPHEREGEN_PATH}, PAIRARGS(30), Logs / "b");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(B, SIGTERM);
  EXPECT_EQ(FINISHED(B), 128 + SIGTERM) << READFILE(Logs / "b");
  EXPECT_EQ(FINISHED(A, true), 0) << READFILE(Logs / "a");
  EXPECT_EQ(WHOSEPAIR(S.Dir, Known), 20) << "m.c holds " << WHATIS(READFILE(S / "m.c"), Known) << ", m.h "
                                         << WHATIS(READFILE(S / "m.h"), Known);
  EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.c", "m.h"}));
}

TEST(Concurrent, ATakeBackPutsBackWhatItsOwnRenameDisplacedEvenARunsWithoutTheHeader) {
  // A run without -H takes no part in a pair's lock: it puts its mesh in
  // place while A stands stopped before its own mesh's rename. A's rename
  // then displaces that mesh, and A's take-back (its header's rename fails)
  // swaps it back: the later run's finished file is never lost.
#if !SPHEREGEN_CAN_SWAP
  GTEST_SKIP() << "this build has no renameat2: its take-back renames back the earlier file it kept";
#endif
  const std::map<int, Pair> Known = {{20, PAIROF(20)}};
  Scratch Solo;
  ASSERT_EQ(RUNWITH(MESHARGS(30), Solo.Dir).Status, 0);
  const std::string Alone = READFILE(Solo / "m.c");
  for (const std::string &Under : {kOnDisk, kInMemory}) {
    Scratch S(Under), Logs;
    EARLIERPAIR(S);
    const pid_t A = START(S.Dir, HOOKED({"STOP_AT_RENAME=1", "RENAME_FAILS=2"}), PAIRARGS(20), Logs / "a");
    ASSERT_TRUE(STOPPED(A)) << READFILE(Logs / "a");
    const RunResult B = RUNWITH(MESHARGS(30), S.Dir);
    const std::string Where = Under.empty() ? "on a disk" : "in memory";
    EXPECT_EQ(B.Status, 0) << Where << B.Err;
    EXPECT_EQ(FINISHED(A, true), 1) << Where;
    EXPECT_TRUE(READFILE(S / "m.c") == Alone) << Where << ": m.c holds " << WHATIS(READFILE(S / "m.c"), Known);
    EXPECT_EQ(READFILE(S / "m.h"), kEarlierHeader) << Where;
    EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.c", "m.h"})) << Where;
  }
}

TEST(Concurrent, ManyRunsLetLooseAtOnceLeaveOneRunsWholePairAndNothingBeside) {
  // Rounds of runs on one pair, each of its own band count (so that its
  // files are its own), all started and waiting for their band count, then
  // let go a random moment apart, on a disk and in memory: each ends 0, and
  // the pair left is one of theirs, whole, with nothing beside it. The seed
  // is SPHEREGEN_TEST_SEED's when it is set.
  constexpr int kRuns = 10, kRounds = 40;
  std::map<int, Pair> Known;
  for (int Bands = 20; Bands < 20 + kRuns; Bands++) Known[Bands] = PAIROF(Bands);
  const unsigned Seed = TESTSEED();
  std::mt19937 Random(Seed);
  const HookedTool Plain = {{}, SPHEREGEN_PATH};
  const std::vector<std::string> AskBands = {"-r", "100", "-d", "d", "-o", "m.c", "-H", "m.h"};
  for (const std::string &Under : {kOnDisk, kInMemory})
    for (int Round = 0; Round < kRounds; Round++) {
      Scratch S(Under), Logs;
      EARLIERPAIR(S);
      std::vector<pid_t> Runs;
      std::vector<int> Feeds;
      for (int Bands = 20; Bands < 20 + kRuns; Bands++) {
        int Feed = -1;
        Runs.push_back(START(S.Dir, Plain, AskBands, Logs / std::to_string(Bands), &Feed));
        Feeds.push_back(Feed);
      }
      for (size_t i = 0; i < Feeds.size(); i++) {
        std::this_thread::sleep_for(std::chrono::microseconds(Random() % 200));
        const std::string Bands = std::to_string(20 + i) + "\n";
        EXPECT_EQ(write(Feeds[i], Bands.data(), Bands.size()), static_cast<ssize_t>(Bands.size()));
        close(Feeds[i]);
      }
      const std::string Why = std::string(Under.empty() ? "on a disk" : "in memory") + ", round " +
                              std::to_string(Round) + ", SPHEREGEN_TEST_SEED=" + std::to_string(Seed);
      for (size_t i = 0; i < Runs.size(); i++) {
        const std::string Bands = std::to_string(20 + i);
        EXPECT_EQ(FINISHED(Runs[i]), 0) << Why << ": Bands " << Bands << " " << READFILE(Logs / Bands);
      }
      EXPECT_NE(WHOSEPAIR(S.Dir, Known), 0) << Why << ": m.c holds " << WHATIS(READFILE(S / "m.c"), Known)
                                            << ", m.h " << WHATIS(READFILE(S / "m.h"), Known);
      EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.c", "m.h"})) << Why;
    }
}

TEST(Concurrent, AMeshsEarlierFileReplacedOrRemovedWhileItIsWrittenChangesNothingOfTheRun) {
  // While A writes its mesh, another run replaces the earlier file at m.c,
  // or takes back a new one there (removes it). The mesh then replaces what
  // stands at m.c by then, or makes a new name; and a header at m.h that is
  // the file m.c held before (here: a hard link of it, as a disk may give a
  // new file the number of one just removed) is no file of A's mesh. A
  // writes both.
  const Pair Made = PAIROF(20);
  for (const bool Replaced : {true, false}) {
    Scratch S, Logs;
    WRITEFILE(S / "m.c", kEarlierMesh);
    WRITEFILE(S / "other.c", kEarlierMesh);
    const pid_t A = START(S.Dir, HOOKED({"STOP_AFTER_OPEN=m.c"}), PAIRARGS(20), Logs / "a");
    ASSERT_TRUE(STOPPED(A)) << READFILE(Logs / "a");
    ASSERT_EQ(link((S / "m.c").c_str(), (S / "m.h").c_str()), 0);
    if (Replaced) {
      ASSERT_EQ(rename((S / "other.c").c_str(), (S / "m.c").c_str()), 0);
    } else {
      ASSERT_EQ(unlink((S / "m.c").c_str()), 0);
      ASSERT_EQ(unlink((S / "other.c").c_str()), 0);
    }
    const std::string Why = Replaced ? "replaced" : "removed";
    EXPECT_EQ(FINISHED(A, true), 0) << Why;
    EXPECT_EQ(READFILE(Logs / "a"), "") << Why;
    EXPECT_EQ(WHOSEPAIR(S.Dir, {{20, Made}}), 20) << Why;
    EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.c", "m.h"})) << Why;
  }
}

TEST(TakeBack, AMeshThatCannotBeTakenBackIsToldAsTheNewMeshAndItsEarlierFileNamed) {
  // The header's rename fails, and so does the mesh's swap (or rename) back:
  // the new mesh stays at its name, the earlier one at a hidden name beside
  // it, and the line says so, naming that one.
  const Pair Made = PAIROF(20);
  for (const std::string &Under : {kOnDisk, kInMemory}) {
    Scratch S(Under);
    EARLIERPAIR(S);
    const unsigned long long Earlier = INODEOF(S / "m.c");
    RunOptions Run;
    Run.Shell = HOOKEDCOMMAND({"RENAME_FAILS=2,3"});
    for (const std::string &Arg : PAIRARGS(20)) Run.Shell += " " + Arg;
    Run.Dir = S.Dir;
    const RunResult R = RUN(Run);
    const std::string Where = Under.empty() ? "on a disk" : "in memory";
    const std::vector<std::string> Left = ENTRIES(S.Dir);
    ASSERT_EQ(Left.size(), 3u) << Where;
    const std::string &Hidden = Left[0];
    EXPECT_EQ(Hidden.substr(0, 5), ".m.c.") << Where;
    EXPECT_EQ(R.Status, 1) << Where;
    EXPECT_EQ(R.Err, "spheregen: cannot put 'm.h' in place: " + std::string(std::strerror(EBUSY)) +
                         "; the earlier file is kept; 'm.c' is the new mesh, and its earlier file is '" + Hidden +
                         "' beside it\n")
        << Where;
    EXPECT_EQ(READFILE(S / "m.c"), Made.Mesh) << Where;
    EXPECT_EQ(READFILE(S / Hidden), kEarlierMesh) << Where;
    EXPECT_EQ(INODEOF(S / Hidden), Earlier) << Where << ": the earlier mesh itself";
    EXPECT_EQ(READFILE(S / "m.h"), kEarlierHeader) << Where;
  }
}

}  // namespace
