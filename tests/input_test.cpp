// Standard input as a script hands it over: a file, read in large blocks,
// with what the dialogue did not use left for the next reader; a pipe, read
// byte by byte for the same reason. And the 126-byte cap at a real terminal.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ptydialogue.h"
#include "runprog.h"

namespace {

// Lines of blanks, Size bytes in all: spaces, each hundredth byte a line end.
std::string BLANKS(size_t Size) {
  std::string Blanks(Size, ' ');
  for (size_t i = 99; i < Size; i += 100) Blanks[i] = '\n';
  return Blanks;
}

TEST(Input, WhatTheDialogueLeavesGoesToTheNextReaderFromAFileOrAPipe) {
  const std::string Answers = "100\n3\nball.c\nA ball\n";
  struct Case {
    std::string Input, Out;
    const char *Why;
  } Cases[] = {
      {Answers + "the rest\nof it\n", kDialogueOut + "the rest\nof it\n", "the lines after the description's"},
      {Answers, kDialogueOut, "nothing after it"},
      {BLANKS(65536 - Answers.size() - 1) + Answers + "rest", kDialogueOut + "rest",
       "the description's line ends just before a block's end"},
      {BLANKS(65536 - Answers.size()) + Answers + "rest", kDialogueOut + "rest", "at it"},
      {BLANKS(65536 - Answers.size() + 1) + Answers + "rest", kDialogueOut + "rest", "just after it"},
      {std::string(3 << 20, ' ') + Answers + "rest", kDialogueOut + "rest", "one line of 3 MB before the numbers"},
      {"100 3 junk\nball.c\rA ball\rrest\r", kDialogueOut + "rest\r", "lines that end in CR"},
      {"100\n3\nball.c\nA ball\r\nrest", kDialogueOut + "\nrest", "the LF of a CR LF is the next reader's"},
      {"x\nrest\n", "Radius: Error\nrest\n", "a run that ends at a number's line leaves the lines after it"},
  };
  for (const Case &K : Cases) {
    for (const char *Command : {"{ \"$SPHEREGEN\"; cat; } < in", "cat in | { \"$SPHEREGEN\"; cat; }"}) {
      Scratch S;
      WRITEFILE(S / "in", K.Input);
      RunOptions Options;
      Options.Shell = Command;
      Options.Dir = S.Dir;
      const RunResult R = RUN(Options);
      EXPECT_EQ(R.Out, K.Out) << K.Why << ", " << Command;
      if (K.Out.rfind("Radius: Error", 0) == 0) continue;
      EXPECT_EQ(FIRSTLINES(S / "ball.c"), "/* A ball */") << K.Why << ", " << Command;
    }
  }
}

TEST(Input, AFileIsReadInLargeBlocks) {
  // Byte by byte, 1 GB of blanks before a number takes a quarter of an hour.
  Scratch S;
  const size_t Size = 2 << 20;
  WRITEFILE(S / "in", BLANKS(Size) + "100\n3\nball.c\nA ball\n");
  RunOptions Options;
  Options.StdinPath = S / "in";
  Options.Dir = S.Dir;
  const RunResult R = RUN(Options);
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(FIRSTLINES(S / "ball.c"), "/* A ball */");
  if (R.ReadCalls < 0) GTEST_SKIP() << "no /proc/PID/io here to count the reads by";
  EXPECT_LT(R.ReadCalls, 200) << "reads for " << Size << " bytes";
}

TEST(Input, AtATerminalTheCapKeepsAPrefixOfWhatWasTyped) {
  const std::string Kept(125, 'a');
  struct Case {
    std::string Typed, FirstLine;
    const char *Why;
  } Cases[] = {
      {Kept + "\xc3\xa9" "bcd", "/* " + Kept + " */", "a character that does not fit, and all after it, left out"},
      {Kept + "\xc3\xa9" "b\x7f" "z", "/* " + Kept.substr(1) + "z */", "Backspace makes room again"},
      {Kept + "b" + "\xc3\xa9", "/* " + Kept + "b */", "a full line takes nothing more"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    EXPECT_EQ(DESCRIBEATTERMINAL(S.Dir, K.Typed), 0) << K.Why;
    EXPECT_EQ(FIRSTLINES(S / "m.c"), K.FirstLine) << K.Why;
  }
}

}  // namespace
