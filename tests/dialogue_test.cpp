// The dialogue as a script meets it: the built program with its standard
// input a pipe, run in a scratch folder, its files read back from disk.
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "runprog.h"

namespace {

const std::string Prompts = "Radius: Bands: Output file: \nBrief description: \n";

// The second line of a mesh file: what the number reads stored.
std::string CREATEDLINE(const std::string &Mesh) {
  const size_t Start = Mesh.find("\r\n") + 2;
  return Mesh.substr(Start, Mesh.find("\r\n", Start) - Start);
}

TEST(Dialogue, ReadsNumbersAsDecimalIntegersThatWrapAt16Bits) {
  struct Case {
    std::string Numbers;
    std::string Created;
    const char *Why;
  } Cases[] = {
      {"100\n3\n", "/* Created with radius = 100, bands = 3 */", "one number a line"},
      {"100 3\n", "/* Created with radius = 100, bands = 3 */", "two numbers on the Radius line"},
      {"\n\n  \t100\n\n3\n", "/* Created with radius = 100, bands = 3 */", "blank lines wait, blanks are skipped"},
      {"+100\n-3\n", "/* Created with radius = 100, bands = -3 */", "one sign"},
      {"65535\n65538\n", "/* Created with radius = -1, bands = 2 */", "wrap modulo 65536"},
      {"-32769 4294967299\n", "/* Created with radius = 32767, bands = 3 */", "beyond 32 bits too"},
      {"123456789012345678901234567890 2\n", "/* Created with radius = 2770, bands = 2 */", "any length"},
      {"100\r\n3\r\n", "/* Created with radius = 100, bands = 3 */", "CR LF line ends"},
      {"7 2 junk to the end of the line\n", "/* Created with radius = 7, bands = 2 */", "the rest of the line stays"},
      {"007\n002x\n", "/* Created with radius = 7, bands = 2 */", "leading zeros; the number ends at a non-digit"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const RunResult R = RUNSPHEREGEN(K.Numbers + "m.c\nd\n", S.Dir);
    EXPECT_EQ(R.Status, 0) << K.Why;
    EXPECT_EQ(R.Out, Prompts) << K.Why;
    EXPECT_EQ(CREATEDLINE(READFILE(S / "m.c")), K.Created) << K.Why;
  }
}

TEST(Dialogue, TakesTheFileNameAndDescriptionFromTheLinesAfterTheNumbers) {
  const std::string Long(200, 'q');
  struct Case {
    std::string Input;
    std::string File, Description;
    const char *Why;
  } Cases[] = {
      {"1 2 m.c\nm.c\nd\n", "m.c", "d", "nothing left on a number's line reaches the keyboard"},
      {"1\n2\nn.c\rd\r\n", "n.c", "d", "CR and CR LF end a console line"},
      {"1\n2\rn.c\nm.c\nd", "m.c", "d", "standard input's lines end at LF alone"},
      {"1\n2\nabx\x7fy.c\nab\x08\x08" "cd\x1b[De\n", "aby.c", "ce", "Backspace, DEL and Left edit the line"},
      {"1\n2\nm.c\n\x1b[A\x1b[1;5Cx\x1b" "y\n", "m.c", "x\x1by", "other sequences are ignored, a lone ESC kept"},
      {"1\n2\nm.c\n\t\x03\x1a\n", "m.c", "\t\x03\x1a", "control characters are stored"},
      {"1\n2\nm.c\n", "m.c", "", "the end of input ends the description"},
      {"1\n2\n" + std::string(126, 'n') + "\n" + std::string(126, 'd') + "\n", std::string(126, 'n'),
       std::string(126, 'd'), "126 bytes are used whole"},
      {"1\n2\n" + std::string(130, 'n') + "\n" + Long + "\n", std::string(126, 'n'), std::string(126, 'q'),
       "of a longer line the first 126"},
      {"1\n2\nm.c\n" + std::string(125, 'd') + "\xc3\xa9\n", "m.c", std::string(125, 'd'),
       "a UTF-8 character that does not fit is dropped whole"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const RunResult R = RUNSPHEREGEN(K.Input, S.Dir);
    ASSERT_EQ(R.Status, 0) << K.Why;
    const std::string Mesh = READFILE(S / K.File);
    EXPECT_EQ(Mesh.substr(0, Mesh.find("\r\n")), "/* " + K.Description + " */") << K.Why;
  }
}

TEST(Dialogue, DescriptionLineFeedReachesTheFileAsCrLf) {
  // Ctrl-J cannot be typed into a piped line (LF ends it), so this is the
  // description's own text path: any LF in it is written as CR LF.
  Scratch S;
  const RunResult R = RUNSPHEREGEN("1\n2\nm.c\n*/ x /*\n", S.Dir);
  ASSERT_EQ(R.Status, 0);
  EXPECT_EQ(READFILE(S / "m.c").substr(0, 14), "/* */ x /* */\r");
}

TEST(Dialogue, NoNumberEndsTheRunWithStatus2AndTouchesNoFile) {
  struct Case {
    std::string Input, Out;
  } Cases[] = {
      {"", "Radius: Error\n"},
      {"abc\n3\nm.c\nd\n", "Radius: Error\n"},
      {"- 5\n3\nm.c\nd\n", "Radius: Error\n"},
      {"+-5\n", "Radius: Error\n"},
      {"100\n", "Radius: Bands: Error\n"},
      {"100\n\n\n", "Radius: Bands: Error\n"},
      {"100 x 3\nm.c\nd\n", "Radius: Bands: Error\n"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    WRITEFILE(S / "m.c", "keep");
    const RunResult R = RUNSPHEREGEN(K.Input, S.Dir);
    EXPECT_EQ(R.Status, 2) << K.Input;
    EXPECT_EQ(R.Out, K.Out) << K.Input;
    EXPECT_EQ(READFILE(S / "m.c"), "keep") << K.Input;
  }
}

TEST(Dialogue, AFileThatCannotBeOpenedIsAnErrorWithStatus1) {
  Scratch S;
  std::filesystem::create_directory(S / "dir");
  WRITEFILE(S / "ro.c", "read-only");
  chmod((S / "ro.c").c_str(), 0444);
  for (const std::string &Name : {std::string(""), S / "missing/m.c", S / "dir", S / "ro.c"}) {
    const RunResult R = RUNSPHEREGEN("1\n2\n" + Name + "\nd\n", S.Dir);
    EXPECT_EQ(R.Status, 1) << Name;
    EXPECT_EQ(R.Out, Prompts + "Error\n") << Name;
  }
  EXPECT_EQ(READFILE(S / "ro.c"), "read-only");
  EXPECT_FALSE(FILEEXISTS(S / "missing"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(S / "dir"), {}), 0);
}

TEST(Dialogue, AFailedWriteIsAnErrorWithStatus1) {
  Scratch S;
  const RunResult R = RUNSPHEREGEN("100\n20\n/dev/full\nd\n", S.Dir);
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Out, Prompts + "Error\n");
  EXPECT_TRUE(FILEEXISTS("/dev/full")) << "a device is never removed";
}

TEST(Dialogue, BandsZeroStopsWithTheFloatingPointErrorAndAnEmptyFile) {
  Scratch S;
  WRITEFILE(S / "m.c", "an earlier file");
  const RunResult R = RUNSPHEREGEN("100\n0\nm.c\nd\n", S.Dir);
  EXPECT_EQ(R.Status, 3);
  EXPECT_EQ(R.Err, "Floating point error: Divide by 0.\nAbnormal program termination\n");
  EXPECT_EQ(R.Out, "") << "nothing is flushed, the prompts included";
  EXPECT_EQ(READFILE(S / "m.c"), "");
}

TEST(Dialogue, FileNamesAreUsedAsPathsAndNothingElse) {
  Scratch S;
  for (const std::string &Name : std::vector<std::string>{"a b.c", "it's \"q\".c", "x;y$(touch z).c", "-n.c", "\xc3\xa9t\xc3\xa9.c"}) {
    const RunResult R = RUNSPHEREGEN("1\n2\n" + Name + "\nd\n", S.Dir);
    EXPECT_EQ(R.Status, 0) << Name;
    EXPECT_EQ(READFILE(S / Name).substr(0, 7), "/* d */") << Name;
  }
  EXPECT_FALSE(FILEEXISTS(S / "z"));
  std::filesystem::create_directory(S / "sub");
  const RunResult R = RUNSPHEREGEN("1\n2\nsub/../up.c\nd\n", S.Dir);
  EXPECT_EQ(R.Status, 0);
  EXPECT_TRUE(FILEEXISTS(S / "up.c"));
}

TEST(Dialogue, AnExistingFileIsTruncatedAndOverwritten) {
  Scratch S;
  WRITEFILE(S / "m.c", std::string(100000, 'x'));
  ASSERT_EQ(RUNSPHEREGEN("1\n2\nm.c\ntest\n", S.Dir).Status, 0);
  EXPECT_EQ(READFILE(S / "m.c"), READFILE(TESTDATA_DIR "/radius1-bands2.c"));
}

}  // namespace
