// The 126-byte cap on a typed line, through a pipe and at a real terminal: a
// file name it cuts is refused rather than made short, a description it cuts
// is kept; and a lead byte with no continuation bytes after it is a
// character of its own.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ptydialogue.h"
#include "ptyrun.h"
#include "runprog.h"
#include "vtscreen.h"

namespace {

// Every path under Dir, relative to it.
std::vector<std::string> TREE(const std::string &Dir) {
  std::vector<std::string> Paths;
  for (const auto &Entry : std::filesystem::recursive_directory_iterator(Dir))
    Paths.push_back(std::filesystem::relative(Entry.path(), Dir));
  std::sort(Paths.begin(), Paths.end());
  return Paths;
}

// 120 bytes of folder and "/sphere.c": 129 bytes, of which the line keeps
// "<folder>/spher", a name in a folder that exists.
const std::string kFolder(120, 'n');
const std::string kLongName = kFolder + "/sphere.c";
const std::string kCutName = kFolder + "/spher";

std::string REFUSAL(const std::string &Kept) {
  return "spheregen: cannot create '" + Kept + "': the name is longer than 126 bytes\n";
}

TEST(TypedLine, ANameLongerThanTheLineKeepsIsRefusedAndNoFileIsMadeOrEmptied) {
  const std::string M(300, 'm');
  struct Case {
    std::string Typed;
    int Status;
    std::string Made, Err;
    const char *Why;
  } Cases[] = {
      {kLongName, 1, "", REFUSAL(kCutName), "129 bytes: the cut name is a file in a folder that exists"},
      {M.substr(0, 127), 1, "", REFUSAL(M.substr(0, 126)), "one byte too many"},
      {M.substr(0, 125) + "\xc3\xa9", 1, "", REFUSAL(M.substr(0, 125)), "a character that does not fit whole"},
      {M + "\x7f" "xy", 1, "", REFUSAL(M.substr(0, 125) + "x"), "an erase makes room, and the line runs past it again"},
      {M + "\x7f", 0, M.substr(0, 125), "", "an erase after the cut: the name is what is held, as the screen shows"},
      {M.substr(0, 126), 0, M.substr(0, 126), "", "126 bytes are a name whole"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    std::filesystem::create_directory(S / kFolder);
    WRITEFILE(S / kCutName, "keep");
    const RunResult R = RUNSPHEREGEN("100\n12\n" + K.Typed + "\nd\n", S.Dir);
    EXPECT_EQ(R.Status, K.Status) << K.Why;
    EXPECT_EQ(R.Out, kDialogueOut + (K.Status == 1 ? "Error\n" : "")) << K.Why;
    EXPECT_EQ(R.Err, K.Err) << K.Why;
    std::vector<std::string> Tree = {kFolder, kCutName};
    if (!K.Made.empty()) Tree.push_back(K.Made);
    std::sort(Tree.begin(), Tree.end());
    EXPECT_EQ(TREE(S.Dir), Tree) << K.Why;
    EXPECT_EQ(READFILE(S / kCutName), "keep") << K.Why;
  }
}

TEST(TypedLine, AtATerminalANameTooLongIsRefusedWhenTheDialogueEnds) {
  Scratch S;
  std::filesystem::create_directory(S / kFolder);
  PtyRun Run = PTYSTART(S.Dir);
  ANSWERATPROMPTS(&Run, {"100\r", "12\r", kLongName + "\r", "d\r"});
  EXPECT_EQ(PTYFINISH(&Run), 1);
  EXPECT_TRUE(PTYSETTINGSRESTORED(&Run));
  // The prompt's 13 columns and 126 bytes held: the name wraps once at 80
  // columns, and so does the reason.
  const std::string Reason = REFUSAL(kCutName);
  EXPECT_EQ(VTSCREEN(Run.Screen), "Radius: 100\nBands: 12\nOutput file: " + kCutName.substr(0, 67) + "\n" +
                                      kCutName.substr(67) + "\nBrief description: d\nError\n" + Reason.substr(0, 80) +
                                      "\n" + Reason.substr(80, 80) + "\n" + Reason.substr(160, Reason.size() - 161));
  EXPECT_EQ(TREE(S.Dir), std::vector<std::string>{kFolder});
}

TEST(TypedLine, ALeadByteWithNoContinuationIsOneCharacterAndKeptWhenItFits) {
  const std::string A124(124, 'a'), A125(125, 'a');
  struct Case {
    std::string Typed, Kept;
    const char *Why;
  } Cases[] = {
      {A124 + "\xe1 ", A124 + "\xe1 ", "E1 then a space: both fit, one byte each"},
      {A125 + "\xe1", A125 + "\xe1", "a lone lead byte in the last place"},
      {A124 + "\xe1\x80\x80", A124, "E1 opening a whole character of three bytes that does not fit"},
      {A124 + "\xe1\x80" "b", A124 + "\xe1\x80", "a sequence cut short by a byte that is no continuation"},
      {A124 + "\xe2\x82\xac" "b", A124, "a whole character that does not fit, and what follows"},
      {std::string(123, 'a') + "\xe2\x82\xac", std::string(123, 'a') + "\xe2\x82\xac", "one that just fits"},
  };
  for (const Case &K : Cases) {
    Scratch Pipe;
    const RunResult R = RUNSPHEREGEN("1\n2\nm.c\n" + K.Typed + "\n", Pipe.Dir);
    EXPECT_EQ(R.Status, 0) << K.Why;
    EXPECT_EQ(FIRSTLINES(Pipe / "m.c"), "/* " + K.Kept + " */") << K.Why << ", through a pipe";
    Scratch Terminal;
    EXPECT_EQ(DESCRIBEATTERMINAL(Terminal.Dir, K.Typed), 0) << K.Why;
    EXPECT_EQ(FIRSTLINES(Terminal / "m.c"), "/* " + K.Kept + " */") << K.Why << ", at a terminal";
  }
  // As a file name the kept byte is part of the name, which is not cut.
  Scratch S;
  const RunResult R = RUNSPHEREGEN("1\n2\n" + A124 + "\xe1 \nd\n", S.Dir);
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(TREE(S.Dir), std::vector<std::string>{A124 + "\xe1 "});
}

}  // namespace
