// An earlier file is replaced whole or not at all: the mesh is written to a
// hidden file beside it and takes its name only once complete, so whatever
// ends a run early leaves the earlier file, its other links and its folder
// as they were, and a run that ends 0 has its file in place. Names that no
// rename can serve (standard output's own file, a FIFO, a name for an open
// file, a file in a folder that may not be written, a mount point) are
// written where they stand. The built program through pipes, a socket,
// FIFOs, links, long paths and mounts, in a scratch folder of its own, on
// a disk and in memory where the file system's own rename matters. The
// cases the fake system can make as well are rows of
// support/replacecases.h (replacecontract_test.cpp).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "earlierfiles.h"
#include "ptydialogue.h"
#include "ptyrun.h"
#include "runprog.h"

namespace {

struct stat STAT(const std::string &Path) {
  struct stat St = {};
  EXPECT_EQ(lstat(Path.c_str(), &St), 0) << Path;
  return St;
}

// A sphere of about 2 GB: seconds of writing, killed long before its end.
const std::string kLongWrite = "100\n4000\nm.c\nd\n";

TEST(Replace, ARunKilledMidWriteLeavesTheEarlierFileItsLinkAndTheFolderAsTheyWere) {
  for (int Signal : {SIGTERM, SIGINT, SIGHUP, SIGALRM}) {
    Scratch S;
    EARLIERFILES(S);
    const int Child = STARTSPHEREGEN(S.Dir, kLongWrite);
    ASSERT_TRUE(WRITINGSTARTED(S.Dir, "m.c")) << strsignal(Signal);
    kill(Child, Signal);
    EXPECT_EQ(ENDED(Child), 128 + Signal) << strsignal(Signal);
    EXPECTEARLIERFILES(S, kMeshAlone, strsignal(Signal));
  }
}

TEST(Replace, AReplacedFileKeepsItsModeAndOwnerWhileItsOtherLinksKeepTheOldContent) {
  Scratch S;
  EARLIERFILES(S);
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
  EXPECTNOTHINGBESIDE(S, kMeshAlone, "the other link keeps the earlier file");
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

TEST(Replace, ThroughAnAbsoluteLinkTheFileItLeadsToIsReplacedAndTheLinkStays) {
  // A link by its whole path, which only a real disk has (relative links,
  // chains and links to nowhere are rows of support/replacecases.h).
  Scratch S;
  std::filesystem::create_directory(S / "sub");
  ASSERT_EQ(symlink((S / "sub/m.c").c_str(), (S / "link.c").c_str()), 0);
  WRITEFILE(S / "sub/m.c", kEarlierMesh);
  ASSERT_EQ(RUNSPHEREGEN("1\n2\nlink.c\ntest\n", S.Dir).Status, 0);
  EXPECT_EQ(READFILE(S / "sub/m.c"), READFILE(TESTDATA_DIR "/radius1-bands2.c"));
  EXPECT_TRUE(std::filesystem::is_symlink(S / "link.c"));
  EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"link.c", "sub"}));
  EXPECT_EQ(ENTRIES(S / "sub"), std::vector<std::string>{"m.c"}) << "nothing left beside the file";
}

// Until Runs hidden files of m.c in Dir have their first bytes: each of
// that many runs is writing.
bool RUNSWRITING(const std::string &Dir, int Runs) {
  return WRITINGSTARTED(Dir, "m.c", {.Bytes = 1, .Hidden = true, .Files = Runs, .Seconds = 10});
}

TEST(Replace, OfTwoRunsOnOneNameAKilledOneRemovesOnlyItsOwnAndTheOtherIsWhole) {
  Scratch S;
  Scratch Solo;
  ASSERT_EQ(RUNSPHEREGEN("100\n1000\nm.c\nd\n", Solo.Dir).Status, 0);
  EARLIERFILES(S);
  // The first is held still while the second starts writing and is killed.
  const int First = STARTSPHEREGEN(S.Dir, "100\n1000\nm.c\nd\n");
  ASSERT_TRUE(RUNSWRITING(S.Dir, 1));
  kill(First, SIGSTOP);
  const int Second = STARTSPHEREGEN(S.Dir, kLongWrite);
  ASSERT_TRUE(RUNSWRITING(S.Dir, 2));
  kill(Second, SIGTERM);
  EXPECT_EQ(ENDED(Second), 128 + SIGTERM);
  kill(First, SIGCONT);
  EXPECT_EQ(ENDED(First), 0);
  EXPECT_TRUE(READFILE(S / "m.c") == READFILE(Solo / "m.c")) << "the first run's file, whole";
  EXPECTNOTHINGBESIDE(S, kMeshAlone, "the second run's hidden file removed");
}

TEST(Replace, OfTwoRunsOnOneNameTheLastToFinishWinsWhole) {
  Scratch S;
  Scratch Solo;
  ASSERT_EQ(RUNSPHEREGEN("100\n1000\nm.c\ntest\n", Solo.Dir).Status, 0);
  const int Large = STARTSPHEREGEN(S.Dir, "100\n1000\nm.c\ntest\n");
  ASSERT_TRUE(RUNSWRITING(S.Dir, 1));
  ASSERT_EQ(RUNSPHEREGEN("100\n3\nm.c\ntest\n", S.Dir).Status, 0);
  EXPECT_EQ(READFILE(S / "m.c"), GENERATE(100, 3)) << "the small run, finished first, whole";
  EXPECT_EQ(ENDED(Large), 0);
  EXPECT_TRUE(READFILE(S / "m.c") == READFILE(Solo / "m.c")) << "the large run, finished last, whole";
  EXPECT_EQ(ENTRIES(S.Dir), std::vector<std::string>{"m.c"});
}

// Runs spheregen writing Answers' m.c over an earlier file with a second
// link, in a scratch folder under Under, ends it by a signal, and checks it
// ended in one of exactly two ways: whole (status 0, the new file Whole in
// place) or killed by the signal with the earlier file exactly as it was;
// and nothing beside either. Aimed: the signal comes the moment the hidden
// file is whole, as its rename begins; else after a random Delay.
void SIGNALLEDRUN(const std::string &Under, const std::string &Answers, const std::string &Whole, int Signal,
                  bool Aimed, std::chrono::microseconds Delay, const std::string &Why) {
  Scratch S(Under);
  EARLIERFILES(S);
  const int Child = STARTSPHEREGEN(S.Dir, Answers);
  if (Aimed) {
    const long long Bytes = static_cast<long long>(Whole.size());
    WRITINGSTARTED(S.Dir, "m.c", {.Bytes = Bytes, .Hidden = true, .Child = Child, .Aimed = true});
  } else {
    std::this_thread::sleep_for(Delay);
  }
  kill(Child, Signal);
  const int Status = ENDED(Child);
  const std::string What = Why + ": " + strsignal(Signal) + ", status " + std::to_string(Status);
  EXPECTNOTHINGBESIDE(S, kMeshAlone, What);
  const std::string Now = READFILE(S / "m.c");
  const bool Finished = Status == 0 && Now == Whole;
  const bool Killed = Status == 128 + Signal && Now == kEarlierMesh;
  EXPECT_TRUE(Finished || Killed) << What << ", " << (Now == Whole ? "the new file" : Now == kEarlierMesh ? "the earlier file" : "neither file");
}

TEST(Replace, ASignalAtAnyMomentLeavesTheWholeNewFileWithStatusZeroOrTheEarlierFileAndTheSignal) {
  // In the dialogue, at the file's creation, mid-write, at the rename or
  // after it; and aimed at the rename itself, which on a disk (ext4) writes
  // the file's data out first and takes milliseconds. Once the rename has
  // begun the run ends 0; before it, the earlier file stays. On a disk and
  // in memory, each file system with its own rename.
  Scratch Solo;
  ASSERT_EQ(RUNSPHEREGEN("100\n300\nm.c\nd\n", Solo.Dir).Status, 0);
  const std::string Whole = READFILE(Solo / "m.c");
  ASSERT_EQ(RUNSPHEREGEN("100\n600\nbig.c\nd\n", Solo.Dir).Status, 0);
  const std::string Big = READFILE(Solo / "big.c");
  const unsigned Seed = TESTSEED();
  std::mt19937 Random(Seed);
  const int Signals[] = {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGPIPE, SIGXFSZ};
  for (const std::string &Under : {kOnDisk, kInMemory}) {
    const std::string Where = Under.empty() ? "on a disk" : "in memory";
    for (int Run = 0; Run < 30; Run++) {
      const int Signal = Signals[Random() % std::size(Signals)];
      const auto Delay = std::chrono::microseconds(Random() % 25000);
      SIGNALLEDRUN(Under, "100\n300\nm.c\nd\n", Whole, Signal, false, Delay,
                   Where + ", seed " + std::to_string(Seed) + ", run " + std::to_string(Run) + " after " +
                       std::to_string(Delay.count()) + " us");
    }
    for (int Run = 0; Run < 15; Run++)
      SIGNALLEDRUN(Under, "100\n600\nm.c\nd\n", Big, Run % 2 ? SIGINT : SIGTERM, true, {},
                   Where + ", aimed at the rename, run " + std::to_string(Run));
  }
}

TEST(Replace, ManyRunsOnOneNameAtOnceEachEndWholeAndTheNameIsNeverMissing) {
  // Eight at a time, three times over, while a reader looks at the name all
  // the while: one rename each, so the name always holds a whole file.
  Scratch Solo;
  ASSERT_EQ(RUNSPHEREGEN("100\n200\nm.c\nd\n", Solo.Dir).Status, 0);
  const std::string Whole = READFILE(Solo / "m.c");
  for (const std::string &Under : {kOnDisk, kInMemory}) {
    Scratch S(Under);
    WRITEFILE(S / "m.c", kEarlierMesh);
    std::atomic<bool> Stop = false;
    long Looks = 0, Missing = 0;
    std::thread Reader([&] {
      for (; !Stop; Looks++) {
        struct stat St;
        if (stat((S / "m.c").c_str(), &St) != 0) Missing++;
      }
    });
    for (int Round = 0; Round < 3; Round++) {
      std::vector<int> Children;
      for (int i = 0; i < 8; i++) Children.push_back(STARTSPHEREGEN(S.Dir, "100\n200\nm.c\nd\n"));
      for (int Child : Children) EXPECT_EQ(ENDED(Child), 0) << Under;
    }
    Stop = true;
    Reader.join();
    EXPECT_TRUE(READFILE(S / "m.c") == Whole) << Under;
    EXPECT_EQ(ENTRIES(S.Dir), std::vector<std::string>{"m.c"}) << Under;
    EXPECT_EQ(Missing, 0) << Under << ": missing at " << Missing << " of " << Looks << " looks";
    EXPECT_GT(Looks, 0) << Under;
  }
}

// A path of exactly Len bytes, relative to Dir (an open folder): folders of
// 200-byte names, made there, then a file name of what is left (at most 255
// bytes). Paths this long are used from the folder, as the run uses them:
// with the folder's own path before them they would be too long.
std::string LONGPATH(int Dir, size_t Len) {
  std::string Path;
  while (Len - Path.size() > 256 + 201) Path += std::string(200, 'd') + "/";
  if (Len - Path.size() > 256) Path += std::string(Len - Path.size() - 201, 'e') + "/";
  for (size_t Slash = Path.find('/'); Slash != std::string::npos; Slash = Path.find('/', Slash + 1))
    mkdirat(Dir, Path.substr(0, Slash).c_str(), 0755);
  return Path + std::string(Len - Path.size(), 'n');
}

std::string READAT(int Dir, const std::string &Path) {
  const int Fd = openat(Dir, Path.c_str(), O_RDONLY);
  std::string Bytes;
  char Buf[4096];
  for (ssize_t Got; Fd >= 0 && (Got = read(Fd, Buf, sizeof Buf)) > 0;) Bytes.append(Buf, static_cast<size_t>(Got));
  if (Fd >= 0) close(Fd);
  return Fd >= 0 ? Bytes : "<missing>";
}

// The names in the folder of Path, relative to Dir.
size_t ENTRIESAT(int Dir, const std::string &Path) {
  const int Fd = openat(Dir, Path.substr(0, Path.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY);
  DIR *Folder = Fd >= 0 ? fdopendir(Fd) : nullptr;
  size_t Count = 0;
  for (const dirent *E; Folder && (E = readdir(Folder));) Count += E->d_name[0] != '.' || std::strlen(E->d_name) > 2;
  if (Folder) closedir(Folder);
  return Count;
}

TEST(Replace, APathOfAnyLengthTheSystemTakesIsReplacedByRenameAndALongerOneRefused) {
  const std::string Mesh = READFILE(TESTDATA_DIR "/radius1-bands2.c");
  for (size_t Len : {4000, 4087, 4088, 4095}) {
    Scratch S;
    const int Dir = open(S.Dir.c_str(), O_RDONLY | O_DIRECTORY);
    const std::string Path = LONGPATH(Dir, Len);
    ASSERT_EQ(Path.size(), Len);
    const int Fd = openat(Dir, Path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(write(Fd, kEarlierMesh.data(), kEarlierMesh.size()), static_cast<ssize_t>(kEarlierMesh.size()));
    close(Fd);
    ASSERT_EQ(linkat(Dir, Path.c_str(), Dir, "other.c", 0), 0);
    const RunResult R = RUNWITH({"-r", "1", "-b", "2", "-o", Path, "-d", "test"}, S.Dir);
    EXPECT_EQ(R.Status, 0) << Len << R.Err;
    EXPECT_EQ(READAT(Dir, Path), Mesh) << Len;
    EXPECT_EQ(READFILE(S / "other.c"), kEarlierMesh) << Len << ": replaced by a rename, not written in place";
    EXPECT_EQ(ENTRIESAT(Dir, Path), 1u) << Len << ": nothing beside it";
    close(Dir);
  }
  // One byte more than a path may have: the system's own refusal, nothing
  // made.
  Scratch S;
  const int Dir = open(S.Dir.c_str(), O_RDONLY | O_DIRECTORY);
  const std::string Path = LONGPATH(Dir, 4096);
  const RunResult R = RUNWITH({"-r", "1", "-b", "2", "-o", Path, "-d", "test"}, S.Dir);
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, "spheregen: cannot create '" + Path + "': " + std::strerror(ENAMETOOLONG) + "\n");
  EXPECT_EQ(ENTRIESAT(Dir, Path), 0u);
  close(Dir);
}

TEST(Replace, AFolderRenamedOrRemovedWhileTheFileIsWrittenLeavesNothingBehind) {
  // The folder is held open: renamed, the file takes its name where the
  // folder now is; removed, the run fails and nothing is left anywhere.
  Scratch Solo;
  ASSERT_EQ(RUNSPHEREGEN("100\n1000\nt.c\nd\n", Solo.Dir).Status, 0);
  for (bool Remove : {false, true}) {
    Scratch S;
    std::filesystem::create_directory(S / "fr");
    const int Child = STARTSPHEREGEN(S.Dir, "100\n1000\nfr/t.c\nd\n");
    ASSERT_TRUE(WRITINGSTARTED(S / "fr", "t.c"));
    if (Remove) {
      std::filesystem::remove_all(S / "fr");
    } else {
      std::filesystem::rename(S / "fr", S / "fr2");
    }
    EXPECT_EQ(ENDED(Child), Remove ? 1 : 0) << Remove;
    EXPECT_EQ(ENTRIES(S.Dir), Remove ? std::vector<std::string>{} : std::vector<std::string>{"fr2"}) << Remove;
    if (!Remove) {
      EXPECT_EQ(ENTRIES(S / "fr2"), std::vector<std::string>{"t.c"});
      EXPECT_TRUE(READFILE(S / "fr2/t.c") == READFILE(Solo / "t.c")) << "the whole file, where the folder went";
    }
  }
}

TEST(Replace, AClosedStandardStreamNamedAsTheOutputFailsWithItsReason) {
  // The stream is not opened afresh on /dev/null: the run fails as a write
  // to it, or an open of its name, fails, and makes nothing.
  struct Case {
    std::string Shell, Err;
  } Cases[] = {
      {"\"$SPHEREGEN\" -r 1 -b 2 -d d -o - >&-", "spheregen: writing standard output: Bad file descriptor\n"},
      {"\"$SPHEREGEN\" -r 1 -b 2 -d d -o /dev/stdout >&-", "spheregen: cannot create '/dev/stdout': "},
      {"\"$SPHEREGEN\" -r 1 -b 2 -d d -o /dev/fd/1 >&-", "spheregen: cannot create '/dev/fd/1': "},
      {"\"$SPHEREGEN\" -r 1 -b 2 -d d -o /dev/stdin <&-", "spheregen: cannot create '/dev/stdin': "},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const RunResult R = RUNSHELL(S.Dir, K.Shell);
    EXPECT_EQ(R.Status, 1) << K.Shell;
    EXPECT_EQ(R.Err.substr(0, K.Err.size()), K.Err) << K.Shell << ": " << R.Err;
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << K.Shell << ": one line";
    EXPECT_TRUE(ENTRIES(S.Dir).empty()) << K.Shell;
  }
}

TEST(Replace, ANameForAnOpenFileIsWrittenThroughThatFileNeverTheTextItsLinkShows) {
  // A deleted file held open as /dev/fd/3 (its link shows "f.c (deleted)"),
  // and a file in memory as /proc/self/fd/3 ("/memfd:mesh (deleted)"): the
  // mesh goes into the open file itself, and no file of that text is made.
  const std::string Mesh = READFILE(TESTDATA_DIR "/radius1-bands2.c");
  for (bool Memory : {false, true}) {
    if (Memory && !FILEEXISTS("/proc/self/fd")) continue;
    Scratch S;
    const int Fd = Memory ? memfd_create("mesh", 0) : open((S / "f.c").c_str(), O_RDWR | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(Fd, 0);
    if (!Memory) unlink((S / "f.c").c_str());
    const std::string Name = Memory ? "/proc/self/fd/3" : "/dev/fd/3";
    const pid_t Child = fork();
    if (Child == 0) {
      dup2(Fd, 3);
      if (chdir(S.Dir.c_str()) != 0) _exit(126);
      execl(SPHEREGEN_PATH, "spheregen", "-r", "1", "-b", "2", "-d", "test", "-o", Name.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    EXPECT_EQ(ENDED(Child), 0) << Name;
    std::string Got(Mesh.size() + 1, '\0');
    Got.resize(static_cast<size_t>(std::max<ssize_t>(0, pread(Fd, Got.data(), Got.size(), 0))));
    close(Fd);
    EXPECT_EQ(Got, Mesh) << Name;
    EXPECT_TRUE(ENTRIES(S.Dir).empty()) << Name;
    if (Memory) {
      EXPECT_FALSE(FILEEXISTS("/memfd:mesh (deleted)"));
      std::filesystem::remove("/memfd:mesh (deleted)");
    }
  }
}

// Sets or clears the inode flags Flags (FS_APPEND_FL, ...) of Path, as
// chattr does; false where this system or this user cannot.
bool SETFLAGS(const std::string &Path, int Flags, bool On) {
  const int Fd = open(Path.c_str(), O_RDONLY | O_NONBLOCK);
  int Now = 0;
  const bool Done = Fd >= 0 && ioctl(Fd, FS_IOC_GETFLAGS, &Now) == 0 &&
                    (Now = On ? Now | Flags : Now & ~Flags, ioctl(Fd, FS_IOC_SETFLAGS, &Now) == 0);
  if (Fd >= 0) close(Fd);
  return Done;
}

// Append-only while it lives, on Path: a folder in which names may be made
// but not removed, or a file that may only be added to.
struct AppendOnly {
  std::string Path;
  bool Set;
  explicit AppendOnly(const std::string &Where) : Path(Where), Set(SETFLAGS(Where, FS_APPEND_FL, true)) {}
  ~AppendOnly() {
    if (Set) SETFLAGS(Path, FS_APPEND_FL, false);
  }
};

// Whether the build knows a mount point (statx) and the append-only flag
// (FS_IOC_GETFLAGS) before a rename, as its build checks found them: a POSIX
// baseline build, or a C library without statx, learns them only as the
// rename fails.
constexpr bool kKnowsMounts = SPHEREGEN_HAVE_STATX;
constexpr bool kKnowsAppendOnly = SPHEREGEN_HAVE_FS_IOC_GETFLAGS;

TEST(Replace, AFileNoRenameCanReplaceIsWrittenInPlaceAndAFolderThatKeepsEveryNameMakesNoNew) {
  // Known before anything is written: another's file in a sticky folder
  // not ours, a mount point, a folder or a file that may only be appended
  // to. Each needs root to set up (another owner, a mount in a namespace of
  // its own, the append-only flag), as CI has. Where the build cannot know
  // it first (Known), the rename's failure is told instead, the earlier file
  // kept: in an append-only folder, the hidden file then stays (Left counts
  // it).
  if (geteuid() != 0) GTEST_SKIP() << "needs root: another user's file, a bind mount, chattr +a";
  const std::string Mesh = READFILE(TESTDATA_DIR "/radius1-bands2.c");
  const std::string Run = "\"$SPHEREGEN\" -r 1 -b 2 -d test -o ";
  const std::string AppendOnlyWords = "its folder is append-only: a file made there could not be removed";
  struct Case {
    std::string Setup, AppendOnlyPath, Shell;
    bool Known;
    int Status;
    std::string Err, Holds, Folder;
    std::vector<std::string> Left;
    const char *Why;
  } Cases[] = {
      {"chmod 755 . && mkdir st && chmod 1777 st && printf earlier >st/x.c && chown 1234:1234 st/x.c && chmod 666 st/x.c",
       "", "setpriv --reuid=65534 --regid=65534 --clear-groups " + Run + "st/x.c", true, 0, "", "st/x.c", "st", {"x.c"},
       "another's file in a sticky folder: only its owner could replace it"},
      {"printf earlier >mp.c && printf other >src.c", "", "unshare -m sh -c 'mount --bind src.c mp.c && " + Run + "mp.c'",
       kKnowsMounts, 0, "", "src.c", "", {"mp.c", "src.c"},
       "a mount point: the file mounted there written, the name under it left"},
      {"printf earlier >mp.c && printf other >src.c", "", "unshare -m sh -c 'mount --bind src.c mp.c && " + Run + "mp.c'",
       !kKnowsMounts, 1, "spheregen: cannot put 'mp.c' in place: " + std::string(std::strerror(EBUSY)) + "; the earlier file is kept\n", "",
       "", {"mp.c", "src.c"}, "a mount point, known only as the rename fails"},
      {"mkdir ap && printf earlier >ap/x.c", "ap", Run + "ap/x.c", kKnowsAppendOnly, 0, "", "ap/x.c", "ap", {"x.c"},
       "an append-only folder: its file written in place"},
      {"mkdir ap && printf earlier >ap/x.c", "ap", Run + "ap/new.c", kKnowsAppendOnly, 1,
       "spheregen: cannot create 'ap/new.c': " + AppendOnlyWords + "\n", "", "ap", {"x.c"},
       "and a new name there refused before anything is made"},
      {"mkdir ap && printf earlier >ap/x.c", "ap", Run + "ap/x.c", !kKnowsAppendOnly, 1,
       "spheregen: cannot put 'ap/x.c' in place: Operation not permitted; the earlier file is kept\n", "", "ap",
       {"x.c", "<hidden>"}, "an append-only folder, known only as the rename fails"},
      {"printf earlier >af.c", "af.c", Run + "af.c", kKnowsAppendOnly, 1,
       "spheregen: cannot create 'af.c': Operation not permitted\n", "", "", {"af.c"},
       "an append-only file: refused before any byte, as writing it is"},
      {"printf earlier >af.c", "af.c", Run + "af.c", !kKnowsAppendOnly, 1,
       "spheregen: cannot put 'af.c' in place: Operation not permitted; the earlier file is kept\n", "", "", {"af.c"},
       "an append-only file, known only as the rename fails"},
  };
  for (const Case &K : Cases) {
    if (!K.Known) continue;
    Scratch S;
    ASSERT_EQ(RUNSHELL(S.Dir, K.Setup).Status, 0) << K.Why;
    const ino_t Before = K.Holds.empty() ? 0 : STAT(S / K.Holds).st_ino;
    RunResult R;
    std::vector<std::string> Left;
    {
      const AppendOnly Flag(K.AppendOnlyPath.empty() ? "" : S / K.AppendOnlyPath);
      if (!K.AppendOnlyPath.empty() && !Flag.Set) GTEST_SKIP() << "this file system has no append-only flag";
      R = RUNSHELL(S.Dir, K.Shell);
      for (const std::string &Name : ENTRIES(K.Folder.empty() ? S.Dir : S / K.Folder))
        Left.push_back(Name[0] == '.' ? "<hidden>" : Name);
    }
    EXPECT_EQ(R.Status, K.Status) << K.Why << ": " << R.Err;
    EXPECT_EQ(R.Err, K.Err) << K.Why;
    if (!K.Holds.empty()) {
      EXPECT_EQ(READFILE(S / K.Holds), Mesh) << K.Why;
      EXPECT_EQ(STAT(S / K.Holds).st_ino, Before) << K.Why << ": the same file, written in place";
    }
    std::sort(Left.begin(), Left.end(), [](const std::string &A, const std::string &B) { return A[0] != '<' && (B[0] == '<' || A < B); });
    EXPECT_EQ(Left, K.Left) << K.Why << ": nothing left beside";
    for (const char *Untouched : {"mp.c", "af.c", "ap/x.c", "src.c"})
      if (K.Holds != Untouched && FILEEXISTS(S / Untouched)) {
        EXPECT_EQ(READFILE(S / Untouched), std::string(Untouched) == "src.c" ? "other" : "earlier") << K.Why << ": " << Untouched;
      }
  }
}

TEST(Replace, AnothersFileInAStickyFolderIsReplacedByARenameByWhoeverTheFolderLetsRenameIt) {
  // A sticky folder (as /tmp is) lets a name in it be replaced only by the
  // file's owner, the folder's owner, or root. Each of them has the file
  // replaced by a rename, as in any folder, its other link keeping the
  // earlier bytes; anyone else has it written in place (a row of the test
  // above). Here the folder, the file and the run are three users' own.
  if (geteuid() != 0) GTEST_SKIP() << "needs root: a folder and a file of other users";
  const std::string Mesh = READFILE(TESTDATA_DIR "/radius1-bands2.c");
  const std::string Setup = "chmod 755 . && mkdir st && chown 4321:4321 st && chmod 1777 st && printf earlier >st/x.c && "
                            "ln st/x.c st/other.c && chown 1234:1234 st/x.c && chmod 666 st/x.c";
  auto As = [](int User) {
    return "setpriv --reuid=" + std::to_string(User) + " --regid=" + std::to_string(User) + " --clear-groups ";
  };
  struct Case {
    std::string As;
    const char *Why;
  } Cases[] = {
      {"", "root, whom no sticky folder stops"},
      {As(4321), "the folder's owner"},
      {As(1234), "the file's owner"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    ASSERT_EQ(RUNSHELL(S.Dir, Setup).Status, 0) << K.Why;
    const unsigned long long Before = INODEOF(S / "st/x.c");
    const RunResult R = RUNSHELL(S.Dir, K.As + "\"$SPHEREGEN\" -r 1 -b 2 -d test -o st/x.c");
    EXPECT_EQ(R.Status, 0) << K.Why << ": " << R.Err;
    EXPECT_EQ(READFILE(S / "st/x.c"), Mesh) << K.Why;
    EXPECT_NE(INODEOF(S / "st/x.c"), Before) << K.Why << ": a new file took the name";
    EXPECT_EQ(READFILE(S / "st/other.c"), "earlier") << K.Why << ": the other link keeps the earlier file";
    EXPECT_EQ(ENTRIES(S / "st"), (std::vector<std::string>{"other.c", "x.c"})) << K.Why << ": nothing left beside";
  }
}

TEST(Replace, AnImmutableFolderIsToldAsImmutableAndItsFileWrittenInPlace) {
  // chattr +i: no name may be made, removed or renamed there. A new name is
  // refused by that attribute's name (where the build can ask it; else in
  // the system's words as the hidden file cannot be made), and a file
  // there, itself free to be written, is written in place.
  if (geteuid() != 0) GTEST_SKIP() << "needs root: chattr +i";
  const std::string Mesh = READFILE(TESTDATA_DIR "/radius1-bands2.c");
  Scratch S;
  std::filesystem::create_directory(S / "im");
  WRITEFILE(S / "im/x.c", "earlier");
  const ino_t Before = STAT(S / "im/x.c").st_ino;
  if (!SETFLAGS(S / "im", FS_IMMUTABLE_FL, true)) GTEST_SKIP() << "this file system has no immutable flag";
  const RunResult New = RUNWITH({"-r", "1", "-b", "2", "-d", "test", "-o", "im/new.c"}, S.Dir);
  const RunResult Old = RUNWITH({"-r", "1", "-b", "2", "-d", "test", "-o", "im/x.c"}, S.Dir);
  const std::vector<std::string> Left = ENTRIES(S / "im");
  SETFLAGS(S / "im", FS_IMMUTABLE_FL, false);
  EXPECT_EQ(New.Status, 1);
  EXPECT_EQ(New.Err, "spheregen: cannot create 'im/new.c': " +
                         std::string(kKnowsAppendOnly ? "its folder is immutable: no file can be made there" : std::strerror(EPERM)) +
                         "\n");
  EXPECT_EQ(Old.Status, 0) << Old.Err;
  EXPECT_EQ(READFILE(S / "im/x.c"), Mesh);
  EXPECT_EQ(STAT(S / "im/x.c").st_ino, Before) << "the same file, written in place";
  EXPECT_EQ(Left, std::vector<std::string>{"x.c"});
}

TEST(Replace, ARenameThatFailsOnlyWhenTriedIsToldAsTheRenamesFailureAndKeepsTheEarlierFile) {
  // A mount made over the name while the file is written: the rename finds
  // it busy. The line names the rename, and the earlier file is kept.
  if (geteuid() != 0) GTEST_SKIP() << "needs root: a bind mount, in a namespace of its own";
  Scratch S;
  WRITEFILE(S / "m.c", kEarlierMesh);
  WRITEFILE(S / "other.c", "other");
  const RunResult R = RUNSHELL(S.Dir, "unshare -m sh -c 'echo 1000 | \"$SPHEREGEN\" -r 100 -d d -o m.c & run=$!; "
                                      "until [ -n \"$(find . -name \".m.c.*\" -size +256k)\" ]; do :; done; "
                                      "mount --bind other.c m.c; wait $run'");
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, "spheregen: cannot put 'm.c' in place: " + std::string(std::strerror(EBUSY)) + "; the earlier file is kept\n");
  EXPECT_EQ(READFILE(S / "m.c"), kEarlierMesh);
  EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.c", "other.c"}));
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
    EXPECT_EQ(READFILE(S / "out.c"), K.Before + kDialogueOut + Mesh) << K.Why;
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
  EXPECT_EQ(Got, kDialogueOut + READFILE(TESTDATA_DIR "/radius1-bands2.c"));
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
    EXPECT_EQ(R.Out, kDialogueOut + "Error\nstatus 1\nthe rest\n") << K.Name;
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
