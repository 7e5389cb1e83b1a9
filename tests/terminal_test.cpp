// The dialogue at a real terminal: the built program on a pseudo-terminal,
// keys typed as a person types them, the screen read back through a small
// terminal model, and the terminal's settings compared before and after.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ptydialogue.h"
#include "ptyrun.h"
#include "runprog.h"
#include "slowwrite.h"
#include "vtscreen.h"

namespace {

// Both runs use one folder and one name, so the second replaces the first's ball.c and must leave
// the same bytes.
TEST(Terminal, AnswersTypedAtEachPromptOrAllAheadGiveTheSameFileAndScreen) {
  const std::string Screen = "Radius: 100\nBands: 3\nOutput file: ball.c\nBrief description: A ball";
  Scratch S;
  PtyRun AtPrompts = PTYSTART(S.Dir);
  ANSWERATPROMPTS(&AtPrompts, {"100\r", "3\r", "ball.c\r", "A ball\r"});
  EXPECT_EQ(PTYFINISH(&AtPrompts), 0);
  EXPECT_EQ(VTSCREEN(AtPrompts.Screen), Screen);
  EXPECT_TRUE(PTYSETTINGSRESTORED(&AtPrompts));
  const std::string First = READFILE(S / "ball.c");
  // The 58 bytes are the first two lines: 12 and 42 characters, each with its CR LF.
  EXPECT_EQ(First.substr(0, 58), "/* A ball */\r\n/* Created with radius = 100, bands = 3 */\r\n");

  PtyRun Ahead = PTYSTART(S.Dir);
  // Only the first prompt is waited for, so the other three answers are typed before their prompts
  // appear.
  ASSERT_TRUE(PTYWAITFOR(&Ahead, kRadiusPrompt));
  PTYTYPE(&Ahead, "100\r3\rball.c\rA ball\r");
  EXPECT_EQ(PTYFINISH(&Ahead), 0);
  EXPECT_EQ(VTSCREEN(Ahead.Screen), Screen);
  EXPECT_EQ(READFILE(S / "ball.c"), First);
  EXPECT_TRUE(PTYSETTINGSRESTORED(&Ahead));
}

TEST(Terminal, EditingKeysShapeTheAnswers) {
  // Literals are split after a hex escape because it takes in every hex digit that follows:
  // "\x7f00" would be one escape. In the first name, DEL removes b, BS removes c and Left removes
  // d, while the other arrows do nothing, which leaves "axy.c". In the second description the Tab
  // starts at column 20, after 19 of prompt and the "a", and runs to 24, so four blanks show. Its
  // stored LF comes out in the file as CR LF.
  struct Case {
    std::vector<std::string> Answers;
    std::string File, FirstLine, Screen;
    const char *Why;
  } Cases[] = {
      {{"10\x7f" "00\r", "2\r", "ab\x7f" "c\x08" "d\x1b[Dx\x1b[C\x1bOAy.c\r", "d\r"},
       "axy.c", "/* d */", "Radius: 100\nBands: 2\nOutput file: axy.c\nBrief description: d",
       "Backspace in a number; DEL, BS, Left and other arrows in a name"},
      {{"1\r", "2\r", "m.c\r", "a\t\x7f\tb\x03" "c\nx\x1b[De\x1a\x1b\x7f\r"}, "m.c", "/* a\tb\x03" "c\r\ne\x1a */",
       "Radius: 1\nBands: 2\nOutput file: m.c\nBrief description: a    b^Cc^Je^Z",
       "Tab, Ctrl-C, Ctrl-J and Ctrl-Z are stored; a Tab and a caret form are erased whole"},
      {{"1\r", "2\r", "\x7f\x1b[Dm.c\r", "\xc3\xa9t\xc3\xa9\x7f" "e\r"}, "m.c", "/* \xc3\xa9t" "e */",
       "Radius: 1\nBands: 2\nOutput file: m.c\nBrief description: \xc3\xa9t" "e",
       "editing an empty line does nothing; a UTF-8 character is one for Backspace"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    PtyRun Run = PTYSTART(S.Dir);
    ANSWERATPROMPTS(&Run, K.Answers);
    EXPECT_EQ(PTYFINISH(&Run), 0) << K.Why;
    EXPECT_EQ(VTSCREEN(Run.Screen), K.Screen) << K.Why;
    EXPECT_EQ(READFILE(S / K.File).substr(0, K.FirstLine.size() + 2), K.FirstLine + "\r\n") << K.Why;
    EXPECT_TRUE(PTYSETTINGSRESTORED(&Run)) << K.Why;
  }
}

TEST(Terminal, ALoneEscapeIsStoredOnceNoSequenceFollows) {
  Scratch S;
  PtyRun Run = PTYSTART(S.Dir);
  ANSWERATPROMPTS(&Run, {"1\r", "2\r", "m.c\r", "a\x1b"});
  // The pause is what makes the Escape a lone one: "[b" comes too late to be joined to it and is
  // taken as plain text.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  PTYTYPE(&Run, "[b\r");
  EXPECT_EQ(PTYFINISH(&Run), 0);
  EXPECT_EQ(FIRSTLINES(S / "m.c"), "/* a\x1b[b */");
  EXPECT_EQ(VTSCREEN(Run.Screen), "Radius: 1\nBands: 2\nOutput file: m.c\nBrief description: a^[[b");
}

TEST(Terminal, ALineKeeps126BytesAndErasesAcrossTheWrappedRow) {
  Scratch S;
  PtyRun Run = PTYSTART(S.Dir);
  // 19 columns of prompt and 130 keys: 126 are kept, over two rows; then
  // erasing back past the row's edge and typing on lands on the first row.
  ANSWERATPROMPTS(&Run, {"1\r", "2\r", "m.c\r", std::string(130, 'q') + std::string(80, '\x7f') + "END\r"});
  EXPECT_EQ(PTYFINISH(&Run), 0);
  // Of 130 keys the last four are dropped, not held, so 80 erasures leave 126 - 80 = 46 letters,
  // not 50.
  EXPECT_EQ(FIRSTLINES(S / "m.c"), "/* " + std::string(46, 'q') + "END */");
  EXPECT_EQ(VTSCREEN(Run.Screen),
            "Radius: 1\nBands: 2\nOutput file: m.c\nBrief description: " + std::string(46, 'q') + "END");

  PtyRun Full = PTYSTART(S.Dir);
  ANSWERATPROMPTS(&Full, {"1\r", "2\r", "m.c\r", std::string(130, 'q') + "\r"});
  EXPECT_EQ(PTYFINISH(&Full), 0);
  EXPECT_EQ(FIRSTLINES(S / "m.c"), "/* " + std::string(126, 'q') + " */");
  // The prompt leaves 80 - 19 = 61 columns on the first row, and the other 65 of the 126 letters
  // go on the next.
  EXPECT_EQ(VTSCREEN(Full.Screen), "Radius: 1\nBands: 2\nOutput file: m.c\nBrief description: " +
                                       std::string(61, 'q') + "\n" + std::string(65, 'q'));
}

TEST(Terminal, CtrlDAndCtrlCAtANumberPromptEndTheRunWithNoFile) {
  Scratch S;
  PtyRun Eof = PTYSTART(S.Dir);
  ANSWERATPROMPTS(&Eof, {"\x04"});
  EXPECT_EQ(PTYFINISH(&Eof), 2);
  EXPECT_EQ(VTSCREEN(Eof.Screen), "Radius: Error\nspheregen: Radius: input ended");
  EXPECT_TRUE(PTYSETTINGSRESTORED(&Eof));

  PtyRun Interrupt = PTYSTART(S.Dir);
  // At a number prompt Ctrl-C ends the run, even with a digit typed. In a description it is
  // stored, as EditingKeysShapeTheAnswers checks.
  ANSWERATPROMPTS(&Interrupt, {"100\r", "1\x03"});
  EXPECT_EQ(PTYFINISH(&Interrupt), 128 + SIGINT);
  EXPECT_TRUE(PTYSETTINGSRESTORED(&Interrupt));
  // Both runs shared this folder, so one look covers the two of them.
  EXPECT_TRUE(std::filesystem::is_empty(S.Dir));
}

TEST(Terminal, SettingsComeBackOnEveryWayOut) {
  Scratch S;
  struct Case {
    std::vector<std::string> Answers;
    int Status;
    const char *Why;
  } Cases[] = {
      {{"1\r", "2\r", "m.c\r", "d\r"}, 0, "a normal end"},
      {{"1\r", "2\r", "no/such/dir/m.c\r", "d\r"}, 1, "an Error end"},
      {{"1\r", "0\r", "z.c\r", "d\r"}, 3, "the floating-point stop"},
  };
  for (const Case &K : Cases) {
    PtyRun Run = PTYSTART(S.Dir);
    ANSWERATPROMPTS(&Run, K.Answers);
    EXPECT_EQ(PTYFINISH(&Run), K.Status) << K.Why;
    EXPECT_TRUE(PTYSETTINGSRESTORED(&Run)) << K.Why;
  }
  EXPECT_FALSE(FILEEXISTS(S / "z.c")) << "the floating-point stop makes no file";
  for (int Signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
    PtyRun Run = PTYSTART(S.Dir);
    ANSWERATPROMPTS(&Run, {"1\r", "2\r", "s.c\r", "half a li"});
    // Seeing the half line echoed places the signal in the middle of an answer, while the terminal
    // is still in use for editing.
    ASSERT_TRUE(PTYWAITFOR(&Run, "half a li"));
    kill(Run.Child, Signal);
    EXPECT_EQ(PTYFINISH(&Run), 128 + Signal) << Signal;
    EXPECT_TRUE(PTYSETTINGSRESTORED(&Run)) << Signal;
    EXPECT_FALSE(FILEEXISTS(S / "s.c")) << Signal;
  }
}

TEST(Terminal, RedirectedOutputTakesThePromptsWhileEchoStaysOnTheTerminal) {
  Scratch S;
  PtyRun Run = PTYSTART(S.Dir, S / "out.txt");
  ASSERT_TRUE(PTYWAITFOR(&Run, "", 0, 100));
  // The prompts go to the file, so the terminal shows none to wait for, and a fixed pause comes
  // before the typing instead.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  PTYTYPE(&Run, "100\r3\rball.c\rA ball\r");
  EXPECT_EQ(PTYFINISH(&Run), 0);
  EXPECT_EQ(READFILE(S / "out.txt"), kDialogueOut);
  // On the terminal a line end follows each number but not the file name, so the last two answers
  // run together.
  EXPECT_EQ(VTSCREEN(Run.Screen), "100\n3\nball.cA ball");
  EXPECT_EQ(FIRSTLINES(S / "ball.c"), "/* A ball */");
}


// A long write: the mesh into a slow reader.
const std::string kSlowLine = std::string("'") + SPHEREGEN_PATH + "' -r 30000 -b 127 -o - -d d | " + kSlowReader;

TEST(Terminal, ALongWriteShowsItsProgressOnTheTerminalAloneAndErasesIt) {
  Scratch S;
  const std::string &Line = kSlowLine;
  // At a terminal: the percentage drawn at the cursor and stepped back
  // over, never a line end or a sequence, and at the end spaces over it.
  PtyOptions Shell;
  // The shell gives the program a pipe as standard output, which leaves the mesh off the screen
  // and the progress alone on it.
  Shell.Argv = {"/bin/sh", "-c", Line};
  PtyRun Run = PTYSTART(S.Dir, Shell);
  EXPECT_EQ(PTYFINISH(&Run), 0);
  const std::vector<int> Seen = PERCENTSSHOWN(Run.Screen);
  // Two percentages are the fewest that can show a rise. The test must stop here if there are
  // none, since Seen.back() is used below.
  ASSERT_GE(Seen.size(), 2u) << Run.Screen;
  for (size_t i = 1; i < Seen.size(); i++) EXPECT_LT(Seen[i - 1], Seen[i]) << Run.Screen;
  // The set holds the letters of "spheregen", the other characters drawn and the backspace. A CR,
  // LF or Escape would be found as foreign.
  EXPECT_EQ(Run.Screen.find_first_not_of("spheregn: 0123456789%\b"), std::string::npos) << Run.Screen;
  // For a last drawing of "spheregen: 100%" the width is 11 + 3 + 1 = 15, so the final 30 bytes
  // must be 15 spaces and then 15 backspaces.
  const size_t Width = std::string("spheregen: ").size() + std::to_string(Seen.back()).size() + 1;
  EXPECT_EQ(Run.Screen.substr(Run.Screen.size() - 2 * Width), std::string(Width, ' ') + std::string(Width, '\b'));
  // VTSCREEN cuts trailing blanks, so an empty screen would not tell where the cursor stands. The
  // added "#" lands at the cursor and must be in the first column.
  EXPECT_EQ(VTSCREEN(Run.Screen + "#"), "#") << "the screen and the cursor as they were";

  // Interrupted while it shows: the terminal's own ^C stays, as without it.
  PtyRun Interrupted = PTYSTART(S.Dir, Shell);
  // The interrupt is sent only once progress has been drawn, so that there is something to erase.
  ASSERT_TRUE(PTYWAITFOR(&Interrupted, "spheregen: ", 0, 10000)) << Interrupted.Screen;
  PTYTYPE(&Interrupted, "\x03");
  EXPECT_EQ(PTYFINISH(&Interrupted), 128 + SIGINT);
  EXPECT_EQ(VTSCREEN(Interrupted.Screen + "#"), "^C#") << Interrupted.Screen;
}

TEST(Terminal, ALongWriteThroughAPipeShowsNoProgress) {
  Scratch S;
  // RUNSHELL captures standard error through a pipe, so the same line now runs with no terminal to
  // draw on.
  const RunResult Piped = RUNSHELL(S.Dir, kSlowLine);
  EXPECT_EQ(Piped.Status, 0);
  EXPECT_EQ(Piped.Err, "");
}

}  // namespace
