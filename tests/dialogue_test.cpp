// The dialogue as a script meets it: the built program with its standard
// input a pipe, run in a scratch folder, its files read back from disk; and
// the description's own road into the file, at a terminal too.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "ptydialogue.h"
#include "runprog.h"

namespace {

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
    EXPECT_EQ(R.Out, kDialogueOut) << K.Why;
    EXPECT_EQ(CREATEDLINE(READFILE(S / "m.c")), K.Created) << K.Why;
  }
}

TEST(Dialogue, TheByteThatEndsANumberIsLeftForTheNextRead) {
  // A number ends at the first byte that is not its digit, and that byte is
  // where the next read starts: a sign there is the next number's, other
  // text stops it. What the Bands read leaves on its line is dropped with the
  // line.
  struct Case {
    std::string Numbers;
    int Status;
    std::string Out, CreatedOrErr;
    const char *Why;
  } Cases[] = {
      {"1-2\n", 0, kDialogueOut, "/* Created with radius = 1, bands = -2 */",
       "a minus right after a number is the next one's sign"},
      {"7-3-1\n", 0, kDialogueOut, "/* Created with radius = 7, bands = -3 */", "and so on along the line"},
      {"5 3x\n", 0, kDialogueOut, "/* Created with radius = 5, bands = 3 */",
       "text after the last number stays on its line"},
      {"5x 3\n", 2, "Radius: Bands: Error\n", "spheregen: Bands: not a number\n", "text after the first number stops the second"},
      {"3--2\n", 2, "Radius: Bands: Error\n", "spheregen: Bands: not a number\n", "a sign is taken once"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const RunResult R = RUNSPHEREGEN(K.Numbers + "m.c\nd\n", S.Dir);
    EXPECT_EQ(R.Status, K.Status) << K.Why;
    EXPECT_EQ(R.Out, K.Out) << K.Why;
    if (K.Status == 0) {
      EXPECT_EQ(R.Err, "") << K.Why;
      EXPECT_EQ(FIRSTLINES(S / "m.c", 2), "/* d */\r\n" + K.CreatedOrErr) << K.Why;
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(S.Dir), {}), 1) << K.Why;
    } else {
      EXPECT_EQ(R.Err, K.CreatedOrErr) << K.Why;
      EXPECT_TRUE(std::filesystem::is_empty(S.Dir)) << K.Why;
    }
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
      {"100\r3\rball.c\rA ball\r", "ball.c", "A ball", "a lone CR ends every line, a number's too"},
      {"100\n3\rout.c\nD\n", "out.c", "D", "a number's line ends at its CR"},
      {"1\r\n2\r\nn.c\r\nd\r\n", "n.c", "d", "CR LF after a number is one line end, not an empty name"},
      {"1\n2   \r\nn.c\nd", "n.c", "d", "and so after what a number leaves on its line"},
      {"1\n2\nabx\x7fy.c\nab\x08\x08" "cd\x1b[De\n", "aby.c", "ce", "Backspace, DEL and Left edit the line"},
      {"1\n2\nm.c\n\x1b[A\x1b[1;5Cx\x1b" "y\n", "m.c", "x\x1by", "other sequences are ignored, a lone ESC kept"},
      {"1\n2\nm.c\n\t\x03\x1a\n", "m.c", "\t\x03\x1a", "control characters are stored"},
      {"1\n2\nm.c\n", "m.c", "", "the end of input ends the description"},
      {"1\n2\n" + std::string(126, 'n') + "\n" + std::string(126, 'd') + "\n", std::string(126, 'n'),
       std::string(126, 'd'), "126 bytes are used whole"},
      {"1\n2\nm.c\n" + Long + "\n", "m.c", std::string(126, 'q'), "of a longer description the first 126"},
      {"1\n2\nm.c\n" + std::string(125, 'd') + "\xc3\xa9\n", "m.c", std::string(125, 'd'),
       "a UTF-8 character that does not fit is dropped whole"},
      {"1\n2\nm.c\n" + std::string(125, 'd') + "\xc3\xa9z\n", "m.c", std::string(125, 'd'),
       "once a character does not fit, the rest of the line is dropped: the text kept is a prefix"},
      {"1\n2\nm.c\n" + std::string(125, 'd') + "\xc3\xa9z\x7fy\n", "m.c", std::string(124, 'd') + "y",
       "until Backspace makes room"},
      {"1\n2\nm.c\n" + std::string("\0a\0\0b\0", 6) + "\n", "m.c", "ab", "NUL bytes are dropped from the description"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const RunResult R = RUNSPHEREGEN(K.Input, S.Dir);
    ASSERT_EQ(R.Status, 0) << K.Why;
    const std::string Mesh = READFILE(S / K.File);
    EXPECT_EQ(Mesh.substr(0, Mesh.find("\r\n")), "/* " + K.Description + " */") << K.Why;
  }
}

// Compiles a mesh file as a consumer would, beside a function of the consumer's
// own named injected: it fails if the file defines one too.
int COMPILEBESIDEINJECTED(const Scratch &S, const std::string &Mesh) {
  WRITEFILE(S / "use.c", "typedef struct { int X, Y, Z; } Point3;\n#include \"" + Mesh +
                             "\"\nint injected(void) { return 7; }\n");
  const std::string Cmd = "cd '" + S.Dir + "' && cc -std=c99 -pedantic-errors -c -o use.o use.c";
  return std::system(Cmd.c_str());
}

TEST(Dialogue, TheDescriptionCannotEndItsCommentEarly) {
  struct Case {
    std::string Description, Written;
    const char *Why;
  } Cases[] = {
      {"x */ int injected(void) { return 42; } /* y", "x * / int injected(void) { return 42; } /* y",
       "code after a comment end would compile into the consumer"},
      {"A */ x", "A * / x", "and text would break the file"},
      {"*/", "* /", "the whole description a comment end"},
      {"**/*/", "** /* /", "every one of them, side by side"},
      {"a * / b /* c", "a * / b /* c", "nothing else changes"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const RunResult R = RUNSPHEREGEN("1\n2\nm.c\n" + K.Description + "\n", S.Dir);
    ASSERT_EQ(R.Status, 0) << K.Why;
    const std::string Mesh = READFILE(S / "m.c");
    EXPECT_EQ(Mesh.substr(0, Mesh.find("\r\n")), "/* " + K.Written + " */") << K.Why;
    EXPECT_EQ(COMPILEBESIDEINJECTED(S, "m.c"), 0) << K.Why;
  }
}

TEST(Dialogue, AtATerminalALineSpliceCannotMakeACommentEndEither) {
  // Ctrl-J can be typed at a terminal, and a C compiler joins a line ending
  // in a backslash (or its trigraph ??/, spaces after it allowed) to the
  // next before it looks for the comment's end.
  struct Case {
    std::string Typed, Written;
  } Cases[] = {
      {"x *\\\n/ int injected(void) { return 42; } /* y", "x * \\\r\n/ int injected(void) { return 42; } /* y"},
      {"x *?\?/  \n\\\n/ int injected(void) { return 42; }", "x * ?\?/  \r\n\\\r\n/ int injected(void) { return 42; }"},
      {"x *\\\ny/", "x *\\\r\ny/"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    ASSERT_EQ(DESCRIBEATTERMINAL(S.Dir, K.Typed), 0) << K.Typed;
    const std::string Mesh = READFILE(S / "m.c");
    EXPECT_EQ(Mesh.substr(0, Mesh.find(" */\r\n/* Created")), "/* " + K.Written) << K.Typed;
    EXPECT_EQ(COMPILEBESIDEINJECTED(S, "m.c"), 0) << K.Typed;
  }
}

TEST(Dialogue, AtATerminalTabsVerticalTabsAndFormFeedsInALineSpliceCannotMakeACommentEndEither) {
  // A C compiler takes any of them between the backslash (or ??/) and the
  // line's end as part of the splice, as it does spaces.
  const std::string Code = "/ int injected(void) { return 42; } /* y";
  struct Case {
    std::string Splice, Why;
  } Cases[] = {
      {"\\\t", "a tab after a backslash"},
      {"\\\v", "a vertical tab after a backslash"},
      {"\\\f", "a form feed after a backslash"},
      {"?\?/\t", "a tab after ?\?/"},
      {"?\?/\v", "a vertical tab after ?\?/"},
      {"?\?/\f", "a form feed after ?\?/"},
      {"\\ \t\v\f ", "all of them and spaces together"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    ASSERT_EQ(DESCRIBEATTERMINAL(S.Dir, "x *" + K.Splice + "\n" + Code), 0) << K.Why;
    const std::string Mesh = READFILE(S / "m.c");
    EXPECT_EQ(Mesh.substr(0, Mesh.find(" */\r\n/* Created")), "/* x * " + K.Splice + "\r\n" + Code) << K.Why;
    EXPECT_EQ(COMPILEBESIDEINJECTED(S, "m.c"), 0) << K.Why;
  }
}

TEST(Dialogue, NoNumberEndsTheRunWithStatus2AndTouchesNoFile) {
  struct Case {
    std::string Input, Out, Err;
  } Cases[] = {
      {"", "Radius: Error\n", "spheregen: Radius: input ended\n"},
      {"abc\n3\nm.c\nd\n", "Radius: Error\n", "spheregen: Radius: not a number\n"},
      {"- 5\n3\nm.c\nd\n", "Radius: Error\n", "spheregen: Radius: not a number\n"},
      {"+-5\n", "Radius: Error\n", "spheregen: Radius: not a number\n"},
      {"+", "Radius: Error\n", "spheregen: Radius: input ended\n"},
      {"100\n", "Radius: Bands: Error\n", "spheregen: Bands: input ended\n"},
      {"100\n\n\n", "Radius: Bands: Error\n", "spheregen: Bands: input ended\n"},
      {"100 x 3\nm.c\nd\n", "Radius: Bands: Error\n", "spheregen: Bands: not a number\n"},
      // The name is no number, but input that ends before it answers it no more.
      {"100\n3\n", "Radius: Bands: Output file: Error\n", "spheregen: Output file: input ended\n"},
      {"100\n3", "Radius: Bands: Output file: Error\n", "spheregen: Output file: input ended\n"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    WRITEFILE(S / "m.c", "keep");
    const RunResult R = RUNSPHEREGEN(K.Input, S.Dir);
    EXPECT_EQ(R.Status, 2) << K.Input;
    EXPECT_EQ(R.Out, K.Out) << K.Input;
    EXPECT_EQ(R.Err, K.Err) << K.Input;
    EXPECT_EQ(READFILE(S / "m.c"), "keep") << K.Input;
  }
}

TEST(Dialogue, AFileThatCannotBeOpenedIsAnErrorWithStatus1AndItsReason) {
  Scratch S;
  std::filesystem::create_directory(S / "dir");
  WRITEFILE(S / "ro.c", "read-only");
  chmod((S / "ro.c").c_str(), 0444);
  struct Case {
    std::string Name, Err;
  } Cases[] = {
      {"", "spheregen: cannot create '': No such file or directory\n"},
      {"/nonexistent/x.c", "spheregen: cannot create '/nonexistent/x.c': No such file or directory\n"},
      {"dir", "spheregen: cannot create 'dir': Is a directory\n"},
      {"ro.c", "spheregen: cannot create 'ro.c': Permission denied\n"},
      // A NUL would cut the name short: "ab" must not be what is made.
      {std::string("ab\0cd.c", 7), "spheregen: cannot create 'ab^@cd.c': the name holds a NUL byte\n"},
      // Told in caret form: a name's bytes never drive the terminal that shows the reason.
      {"no/\x1b]2;x\x07", "spheregen: cannot create 'no/^[]2;x^G': No such file or directory\n"},
  };
  for (const Case &K : Cases) {
    const RunResult R = RUNSPHEREGEN("1\n2\n" + K.Name + "\nd\n", S.Dir);
    EXPECT_EQ(R.Status, 1) << K.Name;
    EXPECT_EQ(R.Out, kDialogueOut + "Error\n") << K.Name;
    EXPECT_EQ(R.Err, K.Err) << K.Name;
  }
  EXPECT_EQ(READFILE(S / "ro.c"), "read-only");
  EXPECT_FALSE(FILEEXISTS(S / "ab"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(S / "dir"), {}), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(S.Dir), {}), 2);
}

TEST(Dialogue, AFailedWriteIsAnErrorWithStatus1AndItsReason) {
  Scratch S;
  const RunResult R = RUNSPHEREGEN("100\n20\n/dev/full\nd\n", S.Dir);
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Out, kDialogueOut + "Error\n");
  EXPECT_EQ(R.Err, "spheregen: writing '/dev/full': No space left on device\n");
  EXPECT_TRUE(FILEEXISTS("/dev/full")) << "a device is never removed";
}

TEST(Dialogue, WithBothStreamsInOnePlaceErrorComesBeforeItsReason) {
  // 2>&1, as a build's log takes them: "Error" is out on standard output
  // before the reason line is written to standard error, into a pipe and
  // into a file alike, whatever ended the run.
  const std::string Unmade = "spheregen: cannot create 'no/m.c': No such file or directory\n";
  struct Case {
    std::string Input, Redirect;
    int Status;
    std::string Out;
    const char *Why;
  } Cases[] = {
      {"1\n2\nno/m.c\nd\n", "2>&1", 1, kDialogueOut + "Error\n" + Unmade, "a file that cannot be made, into a pipe"},
      {"1\n2\nno/m.c\nd\n", ">log 2>&1; st=$?; cat log; exit $st", 1, kDialogueOut + "Error\n" + Unmade, "into a file"},
      {"100\n20\n/dev/full\nd\n", "2>&1", 1,
       kDialogueOut + "Error\nspheregen: writing '/dev/full': No space left on device\n", "a failed write"},
      {"x\n", "2>&1", 2, "Radius: Error\nspheregen: Radius: not a number\n", "no number"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const RunResult R = RUNSHELL(S.Dir, "\"$SPHEREGEN\" " + K.Redirect, K.Input);
    EXPECT_EQ(R.Status, K.Status) << K.Why;
    EXPECT_EQ(R.Out, K.Out) << K.Why;
  }
}

TEST(Dialogue, StandardInputsOwnPipeOrFifoIsRefusedAsTheFile) {
  // Writing into the pipe the run reads from would fill it and hang for ever.
  Scratch S;
  RunOptions Pipe;
  Pipe.Input = "100\n100\n/dev/stdin\nd\n";
  Pipe.Dir = S.Dir;
  Pipe.TimeoutSeconds = 20;
  RunOptions Fifo;
  Fifo.Shell = "mkfifo f && { printf '100\\n100\\nf\\nd\\n' > f & } && \"$SPHEREGEN\" < f";
  Fifo.Dir = S.Dir;
  Fifo.TimeoutSeconds = 20;
  const std::pair<RunOptions, std::string> Cases[] = {
      {Pipe, "spheregen: cannot create '/dev/stdin': it is standard input\n"},
      {Fifo, "spheregen: cannot create 'f': it is standard input\n"},
  };
  for (const auto &[Options, Err] : Cases) {
    const RunResult R = RUN(Options);
    EXPECT_FALSE(R.TimedOut) << Err;
    EXPECT_EQ(R.Status, 1) << Err;
    EXPECT_EQ(R.Out, kDialogueOut + "Error\n") << Err;
    EXPECT_EQ(R.Err, Err);
  }
}

TEST(Dialogue, HelpAndVersionAnswerAndAnUnknownArgumentIsAUsageError) {
  const std::string Answers = "1\n2\nm.c\nd\n";
  const std::string Try = "Try 'spheregen --help' for more information.\n";
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string OutStart, Err;
  } Cases[] = {
      {{"--help"}, 0, "Usage: spheregen [OPTION]...\n", ""},
      {{"--version"}, 0, "spheregen 1.0\n", ""},
      {{"-x"}, 2, "", "spheregen: unknown argument '-x'\n" + Try},
      {{"m.c"}, 2, "", "spheregen: unknown argument 'm.c'\n" + Try},
      {{""}, 2, "", "spheregen: unknown argument ''\n" + Try},
      {{"m.c", "--help"}, 0, "Usage: spheregen [OPTION]...\n", ""},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const RunResult R = RUNWITH(K.Args, S.Dir, Answers);
    EXPECT_EQ(R.Status, K.Status) << K.Args[0];
    EXPECT_EQ(R.Out.substr(0, K.OutStart.size()), K.OutStart) << K.Args[0];
    if (K.OutStart.empty()) {
      EXPECT_EQ(R.Out, "") << "no prompt: " << K.Args[0];
    }
    EXPECT_EQ(R.Err, K.Err) << K.Args[0];
    EXPECT_TRUE(std::filesystem::is_empty(S.Dir)) << "no dialogue: " << K.Args[0];
  }
  Scratch S;
  RunOptions Help;
  Help.Args = {"--help"};
  Help.Dir = S.Dir;
  const std::string Usage = RUN(Help).Out;
  // What it asks, the keys and a pipe example.
  for (const char *Part : {"Radius", "Bands", "Output file", "description", "Backspace", "Ctrl-C",
                           "printf '100\\n3\\nball.c\\nA ball\\n' | spheregen"})
    EXPECT_NE(Usage.find(Part), std::string::npos) << Part << " in\n" << Usage;
  // The statuses, each as it stands.
  const std::string Statuses = "\nExit status:\n"
                               "  0  the file is complete\n"
                               "  1  the file cannot be created (or its typed name is too long), or writing\n"
                               "     it failed\n"
                               "  2  a number prompt got no number, or an argument is wrong\n"
                               "  3  Bands 0 typed at the prompt: a floating-point error\n\n";
  EXPECT_NE(Usage.find(Statuses), std::string::npos) << Usage;
}

TEST(Dialogue, BandsZeroStopsWithTheFloatingPointErrorAndLeavesAnEarlierFileAsItWas) {
  for (const bool Earlier : {true, false}) {
    Scratch S;
    if (Earlier) WRITEFILE(S / "m.c", "an earlier file");
    const RunResult R = RUNSPHEREGEN("100\n0\nm.c\nd\n", S.Dir);
    EXPECT_EQ(R.Status, 3);
    EXPECT_EQ(R.Err, kFpError);
    EXPECT_EQ(R.Out, kDialogueOut) << "the prompts went out before the file was opened; nothing after";
    EXPECT_EQ(READFILE(S / "m.c"), Earlier ? "an earlier file" : "<missing>");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(S.Dir), {}), Earlier ? 1 : 0) << "nothing else left";
  }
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

TEST(Dialogue, ALargerEarlierFileLeavesNothingOfItselfInTheNewMesh) {
  Scratch S;
  WRITEFILE(S / "m.c", std::string(100000, 'x'));
  ASSERT_EQ(RUNSPHEREGEN("1\n2\nm.c\ntest\n", S.Dir).Status, 0);
  EXPECT_EQ(READFILE(S / "m.c"), READFILE(TESTDATA_DIR "/radius1-bands2.c"));
}

}  // namespace
