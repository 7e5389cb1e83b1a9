// Hostile input and hostile file systems, as a script meets them: the built
// program through a pipe, run in a scratch folder, what it leaves read back
// from disk.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "runprog.h"

namespace {

// A mesh file less its description line.
std::string AFTERFIRSTLINE(const std::string &Mesh) { return Mesh.substr(Mesh.find("\r\n") + 2); }

TEST(HostileInput, A126ByteNameOfAnyBytesOpensExactlyThatFile) {
  // Every byte a shell or an option parser would act on, and UTF-8.
  const std::string Pattern = "-a b'c\"d;e$(touch z)f`touch y`*?[g]\\h..i|j&k>l<m~\xc3\xa9";
  std::string Hostile;
  while (Hostile.size() + Pattern.size() <= 126) Hostile += Pattern;
  Hostile += std::string(126 - Hostile.size(), 'x');
  struct Case {
    std::string Typed;
    int Status;
    std::vector<std::string> Opened;
    const char *Why;
  } Cases[] = {
      {Hostile, 0, {Hostile}, "126 hostile bytes, used whole and as nothing but a name"},
      {std::string(124, 'n') + "\xc3\xa9", 0, {std::string(124, 'n') + "\xc3\xa9"}, "a UTF-8 character that just fits"},
      {std::string(125, 'n') + "\xc3\xa9", 1, {}, "one that does not fit makes the name too long: refused"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const RunResult R = RUNSPHEREGEN("1\n2\n" + K.Typed + "\nd\n", S.Dir);
    EXPECT_EQ(R.Status, K.Status) << K.Why;
    EXPECT_EQ(ENTRIES(S.Dir), K.Opened) << K.Why;
  }
}

TEST(HostileInput, InputEndingAnywhereInTheDialogueEndsWithAStatusAndNoStrayFile) {
  // Blanks, a sign and CR LF around the numbers, a UTF-8 name, and edit keys
  // and a UTF-8 character in the description: every cut lands somewhere new.
  const std::string Numbers = "  +100\n\n3";
  const std::string Name = "b\xc3\xb6 ll.c";
  const std::string Full = Numbers + "\r\n" + Name + "\n" + "A \x1b[Dba\x08ll \xe2\x82\xac!\r\n";
  const size_t NameStart = Numbers.size() + 2;
  const std::string Tail = AFTERFIRSTLINE(GENERATE(100, 3));
  for (size_t Cut = 0; Cut <= Full.size(); Cut++) {
    Scratch S;
    const RunResult R = RUNSPHEREGEN(Full.substr(0, Cut), S.Dir);
    const std::vector<std::string> Left = ENTRIES(S.Dir);
    if (Cut < Numbers.size()) {
      EXPECT_EQ(R.Status, 2) << "no Bands yet, cut at " << Cut;
    } else if (Cut <= NameStart) {
      EXPECT_EQ(R.Status, 2) << "no name: the input ended before it, cut at " << Cut;
      EXPECT_EQ(R.Err, "spheregen: Output file: input ended\n") << "cut at " << Cut;
    } else {
      ASSERT_EQ(R.Status, 0) << "cut at " << Cut;
      // A cut inside the name opens the part of it typed, a cut UTF-8
      // character included; the file is complete whatever the description.
      const std::string Opened = Name.substr(0, std::min(Cut - NameStart, Name.size()));
      ASSERT_EQ(Left, std::vector<std::string>{Opened}) << "cut at " << Cut;
      const std::string Mesh = READFILE(S.Dir + "/" + Opened);
      EXPECT_EQ(Mesh.substr(0, 3), "/* ") << "cut at " << Cut;
      EXPECT_EQ(AFTERFIRSTLINE(Mesh), Tail) << "cut at " << Cut;
      continue;
    }
    EXPECT_EQ(R.Out.substr(R.Out.size() - 6), "Error\n") << "cut at " << Cut;
    EXPECT_TRUE(Left.empty()) << "cut at " << Cut;
  }
}

TEST(HostileInput, TheReasonLineIsWholeWhateverTheNameAndHoldsNoControlATerminalWouldObey) {
  // 600 bytes of a name with C0, DEL and C1 controls among them (CSI as a
  // C1 character and as a bare byte, each followed by what would clear the
  // screen): the line arrives whole, each control escaped, in one line;
  // and, over 1 KB long, in one write, so that no other writer to the same
  // standard error (a build's other steps) can cut into it.
  const std::string Part = "ab\x1b[2J\x7f\xc2\x9b" "2J\x9b" "2J\xc3\xa9";
  const std::string Shown = "ab^[[2J^?\\xc2\\x9b2J\\x9b2J\xc3\xa9";
  std::string Name = "no/", Want = "no/";
  while (Name.size() < 600) {
    Name += Part;
    Want += Shown;
  }
  Scratch S;
  RunOptions Options;
  Options.Args = {"-r", "1", "-b", "2", "-d", "d", "-o", Name};
  Options.Dir = S.Dir;
  Options.ErrWrites = true;
  const RunResult R = RUN(Options);
  const std::string Line = "spheregen: cannot create '" + Want + "': No such file or directory\n";
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, Line);
  EXPECT_EQ(R.ErrWrites, std::vector<std::string>{Line}) << "the line in " << R.ErrWrites.size() << " writes";
}

// A file system of 1 MB, mounted over a folder for as long as it lives.
struct SmallFileSystem {
  std::string Dir;
  int Error = 0;
  explicit SmallFileSystem(const std::string &Where) : Dir(Where) {
    std::filesystem::create_directory(Dir);
    if (mount("spheregen-test", Dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0) Error = errno;
  }
  ~SmallFileSystem() {
    if (Error == 0) umount2(Dir.c_str(), MNT_DETACH);
  }
};

TEST(HostileInput, AFileSystemThatFillsUpMidRunIsAnErrorAndLeavesTheEarlierFileAndNothingElse) {
  struct Case {
    int Bands;
    bool Earlier;
    const char *Why;
  } Cases[] = {
      {80, false, "a file just over the file system's size (1.2 MB)"},
      {90, false, "half as large again (1.5 MB)"},
      {300, false, "many times larger (15 MB)"},
      {80, true, "over an earlier file, which stays"},
      {300, true, "many times larger, over an earlier file"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const SmallFileSystem Small(S.Dir + "/small");
    if (Small.Error != 0)
      GTEST_SKIP() << "cannot mount a 1 MB tmpfs to fill (it needs root, or CAP_SYS_ADMIN): " << std::strerror(Small.Error);
    const std::string Earlier = std::string(64 * 1024, 'e');
    if (K.Earlier) WRITEFILE(Small.Dir + "/m.c", Earlier);
    const RunResult R = RUNSPHEREGEN("100\n" + std::to_string(K.Bands) + "\nsmall/m.c\nd\n", S.Dir);
    EXPECT_EQ(R.Status, 1) << K.Why;
    EXPECT_EQ(R.Out, kDialogueOut + "Error\n") << K.Why;
    EXPECT_EQ(R.Err, "spheregen: writing 'small/m.c': No space left on device\n") << K.Why;
    EXPECT_EQ(ENTRIES(Small.Dir), K.Earlier ? std::vector<std::string>{"m.c"} : std::vector<std::string>{}) << K.Why;
    if (K.Earlier) {
      EXPECT_TRUE(READFILE(Small.Dir + "/m.c") == Earlier) << K.Why;
    }
  }
}

TEST(HostileInput, ThroughALinkAFullFileSystemLeavesNoPartialTargetAndTheLinkStays) {
  struct Case {
    bool TargetExists;
    const char *Why;
  } Cases[] = {
      {false, "a link to nowhere: the file it names is made, then removed"},
      {true, "a link to a file: that file is left as it was"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const SmallFileSystem Small(S.Dir + "/small");
    if (Small.Error != 0)
      GTEST_SKIP() << "cannot mount a 1 MB tmpfs to fill (it needs root, or CAP_SYS_ADMIN): " << std::strerror(Small.Error);
    if (K.TargetExists) WRITEFILE(Small.Dir + "/m.c", "earlier");
    ASSERT_EQ(symlink("small/m.c", (S / "link.c").c_str()), 0);
    const RunResult R = RUNSPHEREGEN("100\n90\nlink.c\nd\n", S.Dir);
    EXPECT_EQ(R.Status, 1) << K.Why;
    EXPECT_EQ(R.Err, "spheregen: writing 'link.c': No space left on device\n") << K.Why;
    EXPECT_EQ(ENTRIES(Small.Dir), K.TargetExists ? std::vector<std::string>{"m.c"} : std::vector<std::string>{})
        << K.Why;
    if (K.TargetExists) {
      EXPECT_EQ(READFILE(Small.Dir + "/m.c"), "earlier") << K.Why;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(S / "link.c")) << K.Why;
  }
}

// Starts the program writing a large file, and sends Signal once the file
// has its first bytes (the file Watch in WatchDir, where a link leads).
int SIGNALMIDWRITE(const std::string &Dir, const std::string &Name, const std::string &WatchDir,
                   const std::string &Watch, int Signal) {
  const int Child = STARTSPHEREGEN(Dir, "100\n4000\n" + Name + "\nd\n");
  WRITINGSTARTED(WatchDir, Watch, {.Seconds = 10});
  kill(Child, Signal);
  return ENDED(Child);
}

TEST(HostileInput, ASignalMidWriteThroughALinkRemovesTheTargetNeverTheLink) {
  Scratch S;
  std::filesystem::create_directory(S / "real");
  ASSERT_EQ(symlink("real/m.c", (S / "link.c").c_str()), 0);
  EXPECT_EQ(SIGNALMIDWRITE(S.Dir, "link.c", S / "real", "m.c", SIGTERM), 128 + SIGTERM);
  EXPECT_TRUE(ENTRIES(S / "real").empty());
  EXPECT_TRUE(std::filesystem::is_symlink(S / "link.c"));
}

TEST(HostileInput, AKilledRunRemovesTheFileItWroteInPlaceOnlyWhileItStillHasTheName) {
  // A mount point is written where it stands, and once emptied it is the
  // run's to remove. Detached mid-run (umount -l), the name is the file
  // beneath again, on the same file system: the kill that follows must
  // leave that one. A build that cannot know a mount point before its
  // rename (no statx) writes beside it instead, and the kill leaves both
  // files as they were.
  if (geteuid() != 0) GTEST_SKIP() << "needs root: a bind mount, in a namespace of its own";
  const std::string Written = SPHEREGEN_HAVE_STATX ? "[ \"$(stat -c %s src.c)\" -gt 262144 ]"
                                                   : "[ -n \"$(find . -name \".m.c.*\" -size +256k)\" ]";
  Scratch S;
  WRITEFILE(S / "m.c", "earlier");
  WRITEFILE(S / "src.c", "other");
  RunOptions Options;
  Options.Shell = "unshare -m sh -c 'mount --bind src.c m.c && "
                  "{ echo 1000 | \"$SPHEREGEN\" -r 100 -d d -o m.c >/dev/null 2>&1 & run=$!; "
                  "until " + Written + "; do :; done; "
                  "umount -l m.c; kill -TERM $run; wait $run; echo $?; }'";
  Options.Dir = S.Dir;
  Options.TimeoutSeconds = 30;
  const RunResult R = RUN(Options);
  EXPECT_EQ(R.Out, std::to_string(128 + SIGTERM) + "\n") << R.Err;
  EXPECT_EQ(READFILE(S / "m.c"), "earlier");
  if (!SPHEREGEN_HAVE_STATX) {
    EXPECT_EQ(READFILE(S / "src.c"), "other");
  }
  EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.c", "src.c"}));
}

}  // namespace
