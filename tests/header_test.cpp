// The header (-H) through the built program: its bytes and the source's
// external form, a header that names the mesh's own file refused, and the
// two files made whole together or neither new, whatever ends the run and
// whichever of the two fails: a write, a full device, a name, a signal, a
// rename that fails only when it is tried (a mount made over the name mid-
// run, in a mount namespace of its own).
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "dialoguetext.h"
#include "earlierfiles.h"
#include "meshform.h"
#include "runprog.h"

namespace {

// The golden files' answers and form: -p ball_ --const --lf, "A bead".
const std::string kGoldenRun = "\"$SPHEREGEN\" -r 1 -b 2 -d 'A bead' -p ball_ --const --lf";

TEST(Header, TheHeaderAndTheSourceInItsExternalFormAreWrittenInEveryForm) {
  // The golden pair, by every way of giving the option; then every form
  // against the same written in the test's own process: the header's line
  // ends are the file's, and only the three arrays change linkage.
  const std::string Source = READFILE(TESTDATA_DIR "/radius1-bands2-external.c");
  const std::string Header = READFILE(TESTDATA_DIR "/radius1-bands2.h");
  for (const std::string Given : {"-H m.h", "-Hm.h", "--header=m.h", "--header m.h", "--hea=m.h"}) {
    Scratch S;
    const RunResult R = RUNSHELL(S.Dir, kGoldenRun + " -o m.c " + Given);
    EXPECT_EQ(R.Status, 0) << Given << R.Err;
    EXPECT_EQ(R.Out + R.Err, "") << Given;
    EXPECT_EQ(READFILE(S / "m.c"), Source) << Given;
    EXPECT_EQ(READFILE(S / "m.h"), Header) << Given;
    EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.c", "m.h"})) << Given;
  }
  struct Case {
    std::string Flags;
    MeshForm Form;
  } Cases[] = {
      {"", {"", false, false, true}},
      {"--const", {"", true, false, true}},
      {"--lf -p bead_", {"bead_", false, true, true}},
  };
  for (const Case &K : Cases) {
    Scratch S;
    ASSERT_EQ(RUNSHELL(S.Dir, "\"$SPHEREGEN\" -r 100 -b 12 -d Ball -o m.c -H m.h " + K.Flags).Status, 0) << K.Flags;
    const MeshIntro Intro = INTRO(100, 12, "Ball");
    EXPECT_TRUE(READFILE(S / "m.c") == FORMSOURCE(K.Form, Intro)) << K.Flags;
    EXPECT_EQ(READFILE(S / "m.h"), FORMHEADER(K.Form, Intro)) << K.Flags;
  }
  // With the answers typed, and with the mesh on standard output.
  Scratch S;
  const RunResult Asked = RUNSHELL(S.Dir, "\"$SPHEREGEN\" -p ball_ --const --lf -H typed.h", "1\n2\ntyped.c\nA bead\n");
  EXPECT_EQ(Asked.Status, 0) << Asked.Err;
  EXPECT_EQ(READFILE(S / "typed.c"), Source);
  EXPECT_EQ(READFILE(S / "typed.h"), Header);
  const RunResult Piped = RUNSHELL(S.Dir, kGoldenRun + " -o - -H piped.h");
  EXPECT_EQ(Piped.Status, 0) << Piped.Err;
  EXPECT_EQ(Piped.Out, Source);
  EXPECT_EQ(READFILE(S / "piped.h"), Header);
}

TEST(Header, AHeaderThatNamesTheMeshsFileIsRefusedBeforeAnythingIsMade) {
  // One would replace the other, and the run say both were made: the same
  // name however written, through a link to it or to its folder, another
  // hard link of the same file, standard output's own file when the mesh
  // goes there. An earlier file stays as it was, and nothing is left.
  struct Case {
    std::string Setup, Mesh, Header, Redirect;
    const char *Why;
  } Cases[] = {
      {":", "m.c", "m.c", "", "one new name"},
      {"echo earlier >m.c", "m.c", "m.c", "", "one earlier file"},
      {"mkdir sub", "m.c", "sub/../m.c", "", "the same folder by another path"},
      {":", "m.c", "./m.c", "", "the same name by another path"},
      {"ln -s m.c l.h", "m.c", "l.h", "", "a link to a name yet to be made"},
      {"echo earlier >m.c && ln -s m.c l.h", "m.c", "l.h", "", "a link to the earlier file"},
      {"mkdir d && ln -s d dl", "d/m.c", "dl/m.c", "", "a link to its folder"},
      {"echo earlier >m.c && ln m.c m.h", "m.c", "m.h", "", "another hard link of the file"},
      {":", "-", "/dev/stdout", "|", "standard output, a pipe"},
      {"echo earlier >out.c", "-", "out.c", ">>out.c", "standard output's own file"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    ASSERT_EQ(RUNSHELL(S.Dir, K.Setup).Status, 0) << K.Why;
    const std::vector<std::string> Before = ENTRIES(S.Dir);
    std::string Command = kGoldenRun + " -o " + K.Mesh + " -H " + K.Header;
    // Into a pipe, the run's own status kept.
    if (K.Redirect == "|")
      Command = "st=$({ { " + Command + " 3>&-; echo $? >&3; } | cat >/dev/null; } 3>&1); exit $st";
    else
      Command += " " + K.Redirect;
    const RunResult R = RUNSHELL(S.Dir, Command);
    EXPECT_EQ(R.Status, 1) << K.Why;
    EXPECT_EQ(R.Err, "spheregen: cannot create '" + K.Header + "': it is the file the mesh is written to\n") << K.Why;
    EXPECT_EQ(ENTRIES(S.Dir), Before) << K.Why;
    for (const char *Name : {"m.c", "out.c"})
      if (FILEEXISTS(S / Name)) {
        EXPECT_EQ(READFILE(S / Name), "earlier\n") << K.Why << ": " << Name;
      }
  }
  // And -H - is no file at all: a usage error.
  Scratch S;
  const RunResult R = RUNSHELL(S.Dir, kGoldenRun + " -o m.c -H -");
  EXPECT_EQ(R.Status, 2);
  EXPECT_EQ(R.Err,
            "spheregen: -H '-': the header is written to a file, not to standard output\n"
            "Try 'spheregen --help' for more information.\n");
  EXPECT_TRUE(ENTRIES(S.Dir).empty());
}

// The system's words for Error, as the C library the program is built with
// has them.
std::string WORDS(int Error) { return std::strerror(Error); }

TEST(Header, ARunThatFailsEitherWayLeavesNeitherFileNewAndNothingBeside) {
  // Over earlier files, and where there were none: Bands 0 typed at the
  // prompt, a failed write of either file (a full device, a file-size
  // limit), a name that cannot be created for either.
  const std::string Full = WORDS(ENOSPC) + "\n", Missing = WORDS(ENOENT) + "\n";
  struct Case {
    std::string Command;
    int Status;
    std::string Err;
    const char *Why;
  } Cases[] = {
      {"echo 0 | \"$SPHEREGEN\" -r 100 -d d -o m.c -H m.h", 3,
       kFpError, "Bands 0 at the prompt"},
      {"\"$SPHEREGEN\" -r 100 -b 20 -d d -o m.c -H /dev/full", 1, "spheregen: writing '/dev/full': " + Full,
       "the header on a full device"},
      {"\"$SPHEREGEN\" -r 100 -b 20 -d d -o /dev/full -H m.h", 1, "spheregen: writing '/dev/full': " + Full,
       "the mesh on a full device"},
      {"ulimit -f 100 && \"$SPHEREGEN\" -r 100 -b 127 -d d -o m.c -H m.h", 1, "spheregen: writing 'm.c': " + WORDS(EFBIG) + "\n",
       "the mesh's write fails"},
      {"\"$SPHEREGEN\" -r 100 -b 20 -d d -o m.c -H no/m.h", 1,
       "spheregen: cannot create 'no/m.h': " + Missing, "the header cannot be created"},
      {"\"$SPHEREGEN\" -r 100 -b 20 -d d -o no/m.c -H m.h", 1,
       "spheregen: cannot create 'no/m.c': " + Missing, "the mesh cannot be created"},
  };
  for (const Case &K : Cases)
    for (const bool Earlier : {true, false}) {
      Scratch S;
      if (Earlier) EARLIERFILES(S, kWithHeader);
      const unsigned long long Mesh = INODEOF(S / "m.c");
      const RunResult R = RUNSHELL(S.Dir, K.Command);
      const std::string Why = std::string(K.Why) + (Earlier ? ", over earlier files" : ", no earlier files");
      EXPECT_EQ(R.Status, K.Status) << Why;
      EXPECT_EQ(R.Err, K.Err) << Why;
      if (Earlier) {
        EXPECTEARLIERFILES(S, kWithHeader, Why, Mesh);
      } else {
        EXPECT_TRUE(ENTRIES(S.Dir).empty()) << Why;
      }
    }
}

TEST(Header, ASignalAtAnyMomentLeavesBothNewWithStatusZeroOrBothEarlierAndTheSignal) {
  // Mid-write, at the closes, between and during the two renames: a signal
  // waits from the first close on, so the run either ends 0 with both new
  // files in place, or dies of the signal with both earlier files as they
  // were. Aimed: the moment the header's hidden file has its bytes, which
  // comes just before the closes. On a disk and in memory.
  Scratch Solo;
  // The bands typed: an option takes no more than 127, a few milliseconds' work.
  const std::vector<std::string> Args = {"-r", "100", "-d", "d", "-o", "m.c", "-H", "m.h"};
  ASSERT_EQ(RUNSHELL(Solo.Dir, "echo 300 | \"$SPHEREGEN\" -r 100 -d d -o m.c -H m.h").Status, 0);
  const std::string Mesh = READFILE(Solo / "m.c"), Header = READFILE(Solo / "m.h");
  const unsigned Seed = TESTSEED();
  std::mt19937 Random(Seed);
  for (const std::string &Under : {kOnDisk, kInMemory})
    for (int Run = 0; Run < 30; Run++) {
      Scratch S(Under);
      EARLIERFILES(S, kWithHeader);
      const bool Aimed = Run % 2 == 0;
      const int Child = STARTSPHEREGEN(S.Dir, "300\n", Args);
      if (Aimed) {
        WRITINGSTARTED(S.Dir, "m.h", {.Bytes = 1, .Hidden = true, .Child = Child, .Aimed = true});
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(Random() % 25000));
      }
      const int Signal = Run % 3 == 0 ? SIGINT : SIGTERM;
      kill(Child, Signal);
      const int Status = ENDED(Child);
      const std::string Why = (Under.empty() ? "on a disk" : "in memory") + std::string(Aimed ? ", aimed" : ", at random") +
                              ", seed " + std::to_string(Seed) + ", run " + std::to_string(Run) + ", status " +
                              std::to_string(Status);
      EXPECTNOTHINGBESIDE(S, kWithHeader, Why);
      const std::string NowMesh = READFILE(S / "m.c"), NowHeader = READFILE(S / "m.h");
      const bool Finished = Status == 0 && NowMesh == Mesh && NowHeader == Header;
      const bool Killed = Status == 128 + Signal && NowMesh == kEarlierMesh && NowHeader == kEarlierHeader;
      EXPECT_TRUE(Finished || Killed) << Why << ": the mesh " << (NowMesh == Mesh ? "new" : NowMesh == kEarlierMesh ? "earlier" : "neither")
                                      << ", the header " << (NowHeader == Header ? "new" : NowHeader == kEarlierHeader ? "earlier" : "neither");
    }
}

TEST(Header, ARenameThatFailsOnlyWhenTriedLeavesNeitherFileNew) {
  // A mount made over one of the names while the mesh is written: its
  // rename finds it busy. Over the header, after the mesh took its name: the
  // mesh's earlier file is renamed back over it (the same file, its other
  // link still its own), or a new mesh removed. Over the mesh: the header is
  // never renamed.
  if (geteuid() != 0) GTEST_SKIP() << "needs root: a bind mount, in a namespace of its own";
  const std::string Busy = ": " + WORDS(EBUSY) + "; the earlier file is kept\n";
  struct Case {
    std::string Over;
    bool Earlier;
    std::string Err;
  } Cases[] = {
      {"m.h", true, "spheregen: cannot put 'm.h' in place" + Busy},
      {"m.h", false, "spheregen: cannot put 'm.h' in place" + Busy},
      {"m.c", true, "spheregen: cannot put 'm.c' in place" + Busy},
  };
  for (const Case &K : Cases) {
    Scratch S;
    // A mount needs a file at its name: without earlier files, the header
    // alone stands there.
    if (K.Earlier) {
      EARLIERFILES(S, kWithHeader);
    } else {
      WRITEFILE(S / "m.h", kEarlierHeader);
    }
    WRITEFILE(S / "src", "mounted");
    const unsigned long long Mesh = INODEOF(S / "m.c");
    const RunResult R = RUNSHELL(S.Dir, "unshare -m sh -c 'echo 1000 | \"$SPHEREGEN\" -r 100 -d d -o m.c -H m.h & run=$!; "
                                  "until [ -n \"$(find . -name \".m.c.*\" -size +256k)\" ] || ! kill -0 $run; do :; done; "
                                  "mount --bind src " + K.Over + "; wait $run'");
    const std::string Why = "a mount over " + K.Over + (K.Earlier ? ", over earlier files" : ", a new mesh");
    EXPECT_EQ(R.Status, 1) << Why;
    EXPECT_EQ(R.Err, K.Err) << Why;
    EXPECT_EQ(READFILE(S / "src"), "mounted") << Why;
    if (K.Earlier) {
      EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.c", "m.h", "other.c", "src"})) << Why;
      EXPECT_EQ(READFILE(S / "m.c"), kEarlierMesh) << Why;
      EXPECT_EQ(INODEOF(S / "m.c"), Mesh) << Why << ": the earlier mesh itself";
      EXPECT_EQ(READFILE(S / "other.c"), kEarlierMesh) << Why;
    } else {
      EXPECT_EQ(ENTRIES(S.Dir), (std::vector<std::string>{"m.h", "src"})) << Why;
    }
    EXPECT_EQ(READFILE(S / "m.h"), kEarlierHeader) << Why;
  }
}

}  // namespace
