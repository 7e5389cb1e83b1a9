// The answers given as options, as a build meets them: the built program
// with arguments, through a pipe and at a terminal, its files read back, and
// the files it writes compiled by a real C compiler.
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshform.h"
#include "ptydialogue.h"
#include "ptyrun.h"
#include "runprog.h"
#include "vtscreen.h"

namespace {

// The file the dialogue writes for these answers.
std::string DIALOGUEFILE(const std::string &Radius, const std::string &Bands, const std::string &Description) {
  // The run gets a directory of its own, so the m.c read back can only be the one this run wrote.
  // A caller that holds files in its own Scratch is not disturbed.
  const Scratch S;
  // One answer to a line, in the order the dialogue asks. An answer that itself held a line feed
  // would end early and shift those after it, so the description with one is tested as an option
  // alone.
  const RunResult R = RUNSPHEREGEN(Radius + "\n" + Bands + "\nm.c\n" + Description + "\n", S.Dir);
  // A failed run gives a text such as "<status 2>" instead of a mesh. It equals no mesh, so the
  // caller's comparison fails and its message shows the status.
  return R.Status == 0 ? READFILE(S / "m.c") : "<status " + std::to_string(R.Status) + ">";
}

// One file made through the dialogue is the reference, and each way of giving the options must
// match it byte for byte. The second table makes a reference per row instead, because its answers
// differ.
TEST(Options, AllFourAnswersGiveTheDialoguesFileAndPrintNothing) {
  const std::string Ball = DIALOGUEFILE("100", "12", "A ball");
  // Every way of writing the same four answers.
  const std::vector<std::string> Forms[] = {
      {"-r", "100", "-b", "12", "-o", "m.c", "-d", "A ball"},
      {"-r100", "-b12", "-om.c", "-dA ball"},
      {"--radius=100", "--bands=12", "--output=m.c", "--description=A ball"},
      {"--radius", "100", "--bands", "12", "--output", "m.c", "--description", "A ball"},
      {"--rad=100", "--b", "12", "--out=m.c", "--desc", "A ball"},
      {"-d", "A ball", "-o", "m.c", "-b", "12", "-r", "100"},
      {"-r", "7", "-r", "100", "-b", "12", "-o", "x.c", "-o", "m.c", "-d", "A ball", "--"},
      {"-d", "first", "-p", "first_", "-b", "3", "-r", "100", "-b", "12", "-o", "m.c", "-d", "A ball", "-p", ""},
      {"-r", "+100", "-b", "012", "-o", "m.c", "-d", "A ball"},
  };
  for (const std::vector<std::string> &Args : Forms) {
    Scratch S;
    // The waiting line would betray a prompt: taken as a radius, "unread" is no number and ends
    // the run with status 2, and taken as a description it changes the file.
    const RunResult R = RUNWITH(Args, S.Dir, "unread\n");
    EXPECT_EQ(R.Status, 0) << Args[0];
    EXPECT_EQ(R.Out, "") << "no prompt: " << Args[0];
    EXPECT_EQ(R.Err, "") << Args[0];
    EXPECT_EQ(READFILE(S / "m.c"), Ball) << Args[0];
    // For the form with two -o this is the check that the last one holds: x.c must not even have
    // been created.
    EXPECT_EQ(ENTRIES(S.Dir), std::vector<std::string>{"m.c"}) << Args[0];
  }
  // The answers' other edges: the numbers' limits and signs, a description
  // with a comment end, control bytes and UTF-8, and none.
  struct Case {
    // Text, not numbers, so that the option and the typed line get the same characters: "-0" and
    // the long run of leading zeros would be lost in an int.
    std::string Radius, Bands, Description;
  } Cases[] = {
      {"32767", "2", "the largest radius"},   {"-32768", "3", "the smallest"},   {"-0", "2", "minus zero"},
      {"1", "127", "the most bands"},         {"00000000000000000000100", "4", "any digits"},
      {"1", "2", "x */ y \\ \t\x1b\xc3\xa9"}, {"1", "2", ""}, {"1", "2", std::string(126, 'd')},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const RunResult R = RUNWITH({"-r", K.Radius, "-b", K.Bands, "-o", "m.c", "-d", K.Description}, S.Dir);
    EXPECT_EQ(R.Status, 0) << K.Radius << " " << K.Bands;
    EXPECT_EQ(R.Out, "") << K.Radius << " " << K.Bands;
    // The same three answers go through the dialogue. 126 bytes is the longest description the
    // option takes; 127 is refused in the usage error test below.
    EXPECT_EQ(READFILE(S / "m.c"), DIALOGUEFILE(K.Radius, K.Bands, K.Description)) << K.Radius << " " << K.Bands;
  }
  // A line feed goes in as Ctrl-J typed at a terminal does, and a splice
  // makes no comment end either.
  Scratch S;
  // C joins a line ending in a backslash to the next before it looks for comments, so "*\", line
  // feed, "/" would read as a comment end. The file has a space after the star, which leaves "* /"
  // once joined, and the line feed becomes CR LF. The comment then spans two lines, hence the 2
  // below.
  ASSERT_EQ(RUNWITH({"-r1", "-b2", "-om.c", "-dx *\\\n/ y"}, S.Dir).Status, 0);
  EXPECT_EQ(FIRSTLINES(S / "m.c", 2), "/* x * \\\r\n/ y */");
}

TEST(Options, DashAsTheOutputWritesExactlyTheMeshToStandardOutput) {
  Scratch S;
  const RunResult Small = RUNWITH({"-r", "1", "-b", "2", "-o", "-", "-d", "test"}, S.Dir);
  EXPECT_EQ(Small.Status, 0);
  // A stored file for radius 1, 2 bands and the description "test"; the answers given above have
  // to stay these for the comparison to hold.
  EXPECT_EQ(Small.Out, READFILE(TESTDATA_DIR "/radius1-bands2.c"));
  EXPECT_EQ(Small.Err, "");
  // Larger than the output buffer, so written in several blocks.
  const RunResult Large = RUNWITH({"-r", "30000", "-b", "127", "-o", "-", "-d", "test"}, S.Dir);
  EXPECT_EQ(Large.Status, 0);
  // GENERATE is given no description, so the runs compared with it in these tests all describe
  // their mesh as "test".
  EXPECT_EQ(Large.Out, GENERATE(30000, 127));
  EXPECT_TRUE(std::filesystem::is_empty(S.Dir)) << "no file named -";

  // Typed, or as a path, "-" is a file's name: each run makes it on its own.
  for (const bool Typed : {true, false}) {
    Scratch Named;
    // Only the option's exact value "-" means standard output. "./-" leads to the same name in the
    // directory but is a path, and so makes a file.
    const RunResult R = Typed ? RUNSPHEREGEN("1\n2\n-\ntest\n", Named.Dir)
                              : RUNWITH({"-r1", "-b2", "-o./-", "-dtest"}, Named.Dir);
    EXPECT_EQ(R.Status, 0) << Typed;
    // The typed run still has its prompts on standard output, and the run by options has nothing
    // to ask, so neither may show a byte of the mesh there.
    EXPECT_EQ(R.Out, Typed ? kDialogueOut : "") << "the mesh is not on standard output: " << Typed;
    EXPECT_EQ(ENTRIES(Named.Dir), std::vector<std::string>{"-"}) << Typed;
    EXPECT_EQ(READFILE(Named / "-"), READFILE(TESTDATA_DIR "/radius1-bands2.c")) << Typed;
  }

  // A failed write there is told as such, and nothing else is written.
  RunOptions Full;
  // /dev/full opens like a file and refuses what is written with "No space left on device". The
  // redirection needs a shell, and the shell's status is that of the program.
  Full.Shell = "\"$SPHEREGEN\" -r 100 -b 20 -o - -d d > /dev/full";
  Full.Dir = S.Dir;
  const RunResult R = RUN(Full);
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, "spheregen: writing standard output: No space left on device\n");
}

// With the mesh on standard output a prompt there would land inside the C file. The two streams
// are therefore compared whole and apart, for runs that succeed and runs that stop at a bad or
// missing answer.
TEST(Options, WithDashAsTheOutputThePromptsAndTheErrorGoToStandardError) {
  const std::string Mesh = READFILE(TESTDATA_DIR "/radius1-bands2.c");
  struct Case {
    std::vector<std::string> Args;
    std::string Input;
    int Status;
    // In the failing rows Out is empty: no part of the mesh is written before the answers are
    // complete. In those rows "Error" follows the prompt on the same stream, and the reason comes
    // after it on a line of its own.
    std::string Out, Err;
  } Cases[] = {
      {{"-b", "2", "-d", "test", "-o", "-"}, "1\n", 0, Mesh, "Radius: "},
      {{"-r", "1", "-b", "2", "-o", "-"}, "test\n", 0, Mesh, "Brief description: \n"},
      {{"-b", "2", "-d", "test", "-o", "-"}, "abc\n", 2, "", "Radius: Error\nspheregen: Radius: not a number\n"},
      {{"-d", "test", "-o", "-"}, "1\n", 2, "", "Radius: Bands: Error\nspheregen: Bands: input ended\n"},
      // Typed, "-" is a file's name, and the dialogue stays on standard output.
      {{}, "1\n2\n-\ntest\n", 0, kDialogueOut, ""},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const RunResult R = RUNWITH(K.Args, S.Dir, K.Input);
    EXPECT_EQ(R.Status, K.Status) << K.Err;
    EXPECT_EQ(R.Err, K.Err);
    EXPECT_EQ(R.Out, K.Out) << K.Err;
  }

  // Redirected, standard output is a mesh file that compiles.
  Scratch S;
  RunOptions Redirected;
  // The mesh file uses Point3 without defining it, so use.c defines the type first and then
  // includes the mesh. The steps are joined by &&, so a failure of the program or of the compiler
  // is the status seen below.
  Redirected.Shell = "\"$SPHEREGEN\" -b 12 -o - -d x > m.c && "
                     "printf 'typedef struct { int X, Y, Z; } Point3;\\n#include \"m.c\"\\n' > use.c && "
                     "cc -std=c99 -pedantic-errors -c -o use.o use.c";
  Redirected.Input = "100\n";
  Redirected.Dir = S.Dir;
  const RunResult R = RUN(Redirected);
  EXPECT_EQ(R.Status, 0) << R.Err;
  // The compiler writes to this stream too, so the exact match also shows that it had nothing to
  // say about the mesh.
  EXPECT_EQ(R.Err, "Radius: ");
  EXPECT_EQ(FIRSTLINES(S / "m.c"), "/* x */");
}

TEST(Options, WithDashAsTheOutputAtATerminalThePromptsAreOnTheScreenAndTheMeshInTheFile) {
  // Standard output a file, standard input and error the terminal. The
  // description runs over the row's end and is erased back across it: the
  // echo knows where the prompt left the cursor.
  Scratch S;
  PtyOptions Options;
  Options.Argv = {SPHEREGEN_PATH, "-o", "-"};
  // The prompts must then reach the terminal by standard error, which is what Run.Screen collects;
  // the mesh is read from this file at the end.
  Options.StdoutPath = S / "m.c";
  PtyRun Run = PTYSTART(S.Dir, Options);
  ASSERT_TRUE(PTYWAITFOR(&Run, kRadiusPrompt)) << Run.Screen;
  // Two answers in one go, each ended by the carriage return that the Enter key sends. The second
  // must survive until the Bands prompt reads it.
  PTYTYPE(&Run, "100\r12\r");
  ASSERT_TRUE(PTYWAITFOR(&Run, kDescriptionPrompt)) << Run.Screen;
  // The prompt takes 19 columns, so 70 letters reach column 89, over the end of an 80-column row.
  // Twelve erasures leave 58 letters and end at column 77, back on the first row.
  PTYTYPE(&Run, std::string(70, 'q') + std::string(12, '\x7f') + "\r");
  EXPECT_EQ(PTYFINISH(&Run), 0);
  // The screen as it looks after the cursor movements, not the bytes sent: a letter left behind on
  // the second row would show here.
  EXPECT_EQ(VTSCREEN(Run.Screen), "Radius: 100\nBands: 12\nBrief description: " + std::string(58, 'q'));
  EXPECT_TRUE(PTYSETTINGSRESTORED(&Run));
  EXPECT_EQ(READFILE(S / "m.c"), DIALOGUEFILE("100", "12", std::string(58, 'q')));

  // The same in a terminal emulator, with its own wrapping.
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
  RunOptions Tmux;
  // The socket in the scratch directory and the empty configuration keep this server apart from
  // one the user runs. The escaped $? reaches the shell inside tmux and gives the program's status
  // there, while $SPHEREGEN is filled in outside. The sleep holds the window open until its text
  // is captured, and %050d of 0 types fifty zeros.
  Tmux.Shell = "t() { tmux -S tmux.sock -f /dev/null \"$@\"; }; "
               "t new-session -d -x 40 -y 10 \"'$SPHEREGEN' -o - > e.c; echo status \\$?; sleep 30\" && "
               "until t capture-pane -p | grep -q 'Radius:'; do sleep 0.05; done && "
               "t send-keys -l \"$(printf '7\\r6\\r%050d\\r' 0)\" && "
               "until t capture-pane -p | grep -q 'status'; do sleep 0.05; done && "
               "t capture-pane -p; t kill-server";
  Tmux.Dir = S.Dir;
  // The two until loops have no end of their own if the text they look for does not appear; this
  // limit stops them.
  Tmux.TimeoutSeconds = 30;
  const RunResult T = RUN(Tmux);
  // On 40 columns the 19 of the prompt leave room for 21 zeros, and the other 29 go to the next
  // row. Without "status 0" in the text, find gives npos, the whole output is compared, and the
  // check fails.
  EXPECT_EQ(T.Out.substr(0, T.Out.find("status 0")),
            "Radius: 7\nBands: 6\nBrief description: " + std::string(21, '0') + "\n" + std::string(29, '0') + "\n");
  EXPECT_EQ(READFILE(S / "e.c"), DIALOGUEFILE("7", "6", std::string(50, '0')));
}

// Each row leaves out different answers, gives the missing ones as input and must still end in the
// same file. The prompts seen are then exactly the questions for what was left out.
TEST(Options, AnswersNotGivenAreAskedInTheDialoguesOrderWithItsPrompts) {
  const std::string Ball = DIALOGUEFILE("100", "12", "A ball");
  struct Case {
    std::vector<std::string> Args;
    // Input is piped, so it is not echoed and Out holds prompts alone. One row gives "100 12" on a
    // single line, as a number need not have a line to itself. A prefix is never asked for, even
    // where other answers are.
    std::string Input, Out;
  } Cases[] = {
      {{"-r", "100"}, "12\nm.c\nA ball\n", "Bands: Output file: \nBrief description: \n"},
      {{"-b", "12"}, "100\nm.c\nA ball\n", "Radius: Output file: \nBrief description: \n"},
      {{"-o", "m.c"}, "100\n12\nA ball\n", "Radius: Bands: Brief description: \n"},
      {{"-d", "A ball"}, "100\n12\nm.c\n", "Radius: Bands: Output file: \n"},
      {{"-r", "100", "-b", "12"}, "m.c\nA ball\n", "Output file: \nBrief description: \n"},
      {{"-o", "m.c", "-d", "A ball"}, "100 12\n", "Radius: Bands: "},
      {{"-r", "100", "-b", "12", "-o", "m.c"}, "A ball\n", "Brief description: \n"},
      {{"-r", "100", "-b", "12", "-d", "A ball"}, "m.c\n", "Output file: \n"},
      {{"-b", "12", "-o", "m.c", "-d", "A ball"}, "100\n", "Radius: "},
      {{"-p", "", "-r", "100"}, "12\nm.c\nA ball\n", "Bands: Output file: \nBrief description: \n"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const RunResult R = RUNWITH(K.Args, S.Dir, K.Input);
    EXPECT_EQ(R.Status, 0) << K.Out;
    EXPECT_EQ(R.Out, K.Out);
    EXPECT_EQ(READFILE(S / "m.c"), Ball) << K.Out;
  }
  // What the asked answers leave stays for the next reader; with nothing
  // asked, standard input is not read at all.
  struct Next {
    // The program and cat share one standard input, so cat prints just what the program left. A
    // file can be wound back after reading too far but a pipe cannot, so both are tried: after "1"
    // and "2" are taken, "rest" must still come out whole.
    std::string Command, Out;
  } Nexts[] = {
      {"{ \"$SPHEREGEN\" -o m.c -d d; cat; } < in", "Radius: Bands: rest\n"},
      {"cat in | { \"$SPHEREGEN\" -o m.c -d d; cat; }", "Radius: Bands: rest\n"},
      {"{ \"$SPHEREGEN\" -r 1 -b 2 -o m.c -d d; cat; } < in", "1\n2\nrest\n"},
      {"cat in | { \"$SPHEREGEN\" -r 1 -b 2 -o m.c -d d; cat; }", "1\n2\nrest\n"},
  };
  for (const Next &K : Nexts) {
    Scratch S;
    WRITEFILE(S / "in", "1\n2\nrest\n");
    RunOptions Options;
    Options.Shell = K.Command;
    Options.Dir = S.Dir;
    EXPECT_EQ(RUN(Options).Out, K.Out) << K.Command;
    // The status of the braces is that of cat, so the file is what shows that the program before
    // it did its work.
    EXPECT_EQ(FIRSTLINES(S / "m.c"), "/* d */") << K.Command;
  }
}

TEST(Options, InputAtItsEndAnswersNoNumberNorTheNameAndNothingIsMade) {
  // Standard input at its end: a number or the file's name asked then has
  // no answer (status 2, "Error" after the prompt, nothing made); the
  // description asked so is an empty one, as a script's last line may be.
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Out, Err;
    // The names expected in the directory afterwards. The second row gives -o m.c and still
    // expects none: the output file is not created until the numbers are known.
    std::vector<std::string> Made;
  } Cases[] = {
      {{"-r", "1", "-b", "2", "-d", "x"}, 2, "Output file: Error\n", "spheregen: Output file: input ended\n", {}},
      {{"-r", "1", "-o", "m.c", "-d", "x"}, 2, "Bands: Error\n", "spheregen: Bands: input ended\n", {}},
      {{"-r", "1", "-b", "2", "-o", "m.c"}, 0, "Brief description: \n", "", {"m.c"}},
  };
  for (const Case &K : Cases) {
    Scratch S;
    // No input is passed, which leaves standard input at its end from the first read.
    const RunResult R = RUNWITH(K.Args, S.Dir);
    EXPECT_EQ(R.Status, K.Status) << K.Out;
    EXPECT_EQ(R.Out, K.Out);
    EXPECT_EQ(R.Err, K.Err) << K.Out;
    EXPECT_EQ(ENTRIES(S.Dir), K.Made) << K.Out;
  }
}

TEST(Options, AtATerminalOnlyTheRestIsAskedAndNothingGivenTakesTheTerminal) {
  Scratch S;
  PtyOptions Partial;
  Partial.Argv = {SPHEREGEN_PATH, "-b", "12", "-o", "m.c"};
  PtyRun Run = PTYSTART(S.Dir, Partial);
  // Typing waits for the prompt, so that the keys meet the program's own handling of the terminal
  // and not what was set before it started.
  ASSERT_TRUE(PTYWAITFOR(&Run, kRadiusPrompt)) << Run.Screen;
  PTYTYPE(&Run, "100\r");
  ASSERT_TRUE(PTYWAITFOR(&Run, kDescriptionPrompt)) << Run.Screen;
  PTYTYPE(&Run, "A ball\r");
  EXPECT_EQ(PTYFINISH(&Run), 0);
  // Bands and the output file were given, so they must leave no trace on the screen, not even an
  // empty row.
  EXPECT_EQ(VTSCREEN(Run.Screen), "Radius: 100\nBrief description: A ball");
  EXPECT_TRUE(PTYSETTINGSRESTORED(&Run));
  EXPECT_EQ(READFILE(S / "m.c"), DIALOGUEFILE("100", "12", "A ball"));

  // Started in the background, a run that takes the terminal stops until it
  // is in the foreground; one that asks nothing never touches it.
  PtyRun Shell = PTYSHELL(S.Dir);
  // The terminal echoes this line as it is typed, but with "$?" in it. The "status 0" waited for
  // below can therefore only come from echo once wait has returned.
  PTYTYPE(&Shell, "\"" SPHEREGEN_PATH "\" -r 1 -b 2 -o bg.c -d d & wait; echo \"status $?\"\r");
  EXPECT_TRUE(PTYWAITFOR(&Shell, "status 0", 0, 10000)) << Shell.Screen;
  // A shell with job control reports a background job halted for using the terminal with this
  // word.
  EXPECT_EQ(Shell.Screen.find("Stopped"), std::string::npos) << Shell.Screen;
  PTYTYPE(&Shell, "exit\r");
  PTYFINISH(&Shell);
  // Read after the shell has ended: the job got as far as writing its mesh.
  EXPECT_EQ(FIRSTLINES(S / "bg.c"), "/* d */");
}

TEST(Options, EveryWrongArgumentIsAUsageErrorThatAsksAndTouchesNothing) {
  // One byte over the longest description taken.
  const std::string Long(127, 'd');
  const std::string Bands = ": out of the range 2 to 127: more overflow the file's 16-bit counts, fewer make no mesh";
  struct Case {
    // Err names an option in full even when it was shortened, as --vers becomes --version, and
    // shows an attached value apart, as -b200 becomes -b '200'. A control byte is shown as ^[ and
    // the like, and a value that is too long is not repeated. Of two wrong arguments the first is
    // told.
    std::vector<std::string> Args;
    std::string Err;
  } Cases[] = {
      {{"-r", "10x"}, "spheregen: -r '10x': not a decimal integer"},
      {{"-r", ""}, "spheregen: -r '': not a decimal integer"},
      {{"--radius= 5"}, "spheregen: --radius ' 5': not a decimal integer"},
      {{"-r", "5.0"}, "spheregen: -r '5.0': not a decimal integer"},
      {{"-r", "0x10"}, "spheregen: -r '0x10': not a decimal integer"},
      {{"-r", "+-5"}, "spheregen: -r '+-5': not a decimal integer"},
      {{"-r", "-"}, "spheregen: -r '-': not a decimal integer"},
      {{"-r", "40000"}, "spheregen: -r '40000': out of the range -32768 to 32767"},
      {{"-r", "-32769"}, "spheregen: -r '-32769': out of the range -32768 to 32767"},
      {{"-r", "-327680"}, "spheregen: -r '-327680': out of the range -32768 to 32767"},
      {{"-r", "99999999999999999999"}, "spheregen: -r '99999999999999999999': out of the range -32768 to 32767"},
      // Every count whose file does not compile: 0 divides by zero, 1 has
      // indices -1 and 2, a negative one names faces it never declares, 128
      // counts -32768 faces, 200 declares Face-32768.
      {{"-b", "0"}, "spheregen: -b '0'" + Bands},
      {{"--bands=-0"}, "spheregen: --bands '-0'" + Bands},
      {{"-b", "1"}, "spheregen: -b '1'" + Bands},
      {{"-b", "-3"}, "spheregen: -b '-3'" + Bands},
      {{"-b", "128"}, "spheregen: -b '128'" + Bands},
      {{"-b200"}, "spheregen: -b '200'" + Bands},
      {{"-b", "16384"}, "spheregen: -b '16384'" + Bands},
      {{"-b", "32768"}, "spheregen: -b '32768'" + Bands},
      {{"-b", "3 4"}, "spheregen: -b '3 4': not a decimal integer"},
      {{"-d", Long}, "spheregen: -d: longer than 126 bytes"},
      {{"--description=" + Long}, "spheregen: --description: longer than 126 bytes"},
      {{"-p", "1x"}, "spheregen: -p '1x': not a C identifier (letters, digits and _, not starting with a digit)"},
      {{"-p", "a-b"}, "spheregen: -p 'a-b': not a C identifier (letters, digits and _, not starting with a digit)"},
      {{"-p", "\xc3\xa9"}, "spheregen: -p '\xc3\xa9': not a C identifier (letters, digits and _, not starting with a digit)"},
      {{"-p", "a\x1b"}, "spheregen: -p 'a^[': not a C identifier (letters, digits and _, not starting with a digit)"},
      {{"-p", std::string(127, 'p')}, "spheregen: -p: longer than 126 bytes"},
      {{"-r"}, "spheregen: -r: needs a value"},
      {{"-o", "m.c", "--output"}, "spheregen: --output: needs a value"},
      {{"--help=x"}, "spheregen: --help: takes no value"},
      {{"--const=yes"}, "spheregen: --const: takes no value"},
      {{"--lf="}, "spheregen: --lf: takes no value"},
      {{"-H", "-"}, "spheregen: -H '-': the header is written to a file, not to standard output"},
      {{"--header=-"}, "spheregen: --header '-': the header is written to a file, not to standard output"},
      {{"-H"}, "spheregen: -H: needs a value"},
      {{"--he=x.h"}, "spheregen: ambiguous argument '--he=x.h': --header or --help"},
      {{"--h"}, "spheregen: ambiguous argument '--h': --header or --help"},
      {{"--vers=1"}, "spheregen: --version: takes no value"},
      {{"-x"}, "spheregen: unknown argument '-x'"},
      {{"-r1x", "-x"}, "spheregen: -r '1x': not a decimal integer"},
      {{"--frobnicate"}, "spheregen: unknown argument '--frobnicate'"},
      {{"--radiusx=1"}, "spheregen: unknown argument '--radiusx=1'"},
      {{"--=5"}, "spheregen: unknown argument '--=5'"},
      {{"-"}, "spheregen: unknown argument '-'"},
      {{"m.c"}, "spheregen: unknown argument 'm.c'"},
      {{"--", "-r", "1"}, "spheregen: unknown argument '-r'"},
      {{"--", "--help"}, "spheregen: unknown argument '--help'"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    // The good answers below name this file as their output, so a run that opened it before
    // finding the wrong argument would destroy the text.
    WRITEFILE(S / "m.c", "keep");
    // Every other answer given, so that only the wrong one stops the run.
    std::vector<std::string> Args = {"-r", "1", "-b", "2", "-o", "m.c", "-d", "d"};
    // The wrong argument comes last, after a good value for the same option in many rows. A later
    // value replaces an earlier one, so the good one must not hide it.
    Args.insert(Args.end(), K.Args.begin(), K.Args.end());
    const RunResult R = RUNWITH(Args, S.Dir, "1\n2\nm.c\nd\n");
    // Here most answers are missing and usable ones wait on standard input. The error has to be
    // found before the first prompt, or the dialogue would begin.
    const RunResult Alone = RUNWITH(K.Args, S.Dir, "1\n2\nm.c\nd\n");
    for (const RunResult *Run : {&R, &Alone}) {
      EXPECT_EQ(Run->Status, 2) << K.Err;
      EXPECT_EQ(Run->Out, "") << "no prompt: " << K.Err;
      // The reason, then where to look, as GNU programs end a usage error.
      EXPECT_EQ(Run->Err, K.Err + "\nTry 'spheregen --help' for more information.\n");
    }
    EXPECT_EQ(ENTRIES(S.Dir), std::vector<std::string>{"m.c"}) << K.Err;
    EXPECT_EQ(READFILE(S / "m.c"), "keep") << K.Err;
  }
}

// Help and version are looked for across the whole command line before a wrong argument is told,
// but with values still paired to their options: in "-o -h --version" the -h belongs to -o, so
// version answers.
TEST(Options, HelpAnywhereAnswersWhateverElseIsGivenAndTheFirstOfHelpAndVersionHolds) {
  Scratch Empty;
  const std::string Help = RUNWITH({"--help"}, Empty.Dir).Out;
  const std::string Version = RUNWITH({"--version"}, Empty.Dir).Out;
  // The two texts serve as the expected output of every row, so their beginnings are checked
  // first; two equally wrong outputs would otherwise agree.
  ASSERT_EQ(Help.substr(0, 29), "Usage: spheregen [OPTION]...\n");
  ASSERT_EQ(Version.substr(0, 14), "spheregen 1.0\n");
  struct Case {
    std::vector<std::string> Args;
    // Refers to Help or Version above, which outlive the table.
    const std::string &Out;
    const char *Why;
  } Cases[] = {
      {{"-r", "1", "-h"}, Help, "after an answer"},
      {{"--help", "-r", "1"}, Help, "before one"},
      {{"-r", "10x", "--help"}, Help, "after a wrong value"},
      {{"-x", "m.c", "--hel"}, Help, "after unknown arguments, shortened (--he is --header's start too)"},
      {{"-b", "200", "-h", "-b", "0"}, Help, "between band counts the option refuses"},
      {{"-hr1"}, Help, "-h with letters after it, as -h -r1"},
      {{"--help=x", "-h"}, Help, "--help=x is none, the -h after it is"},
      {{"--version", "--help"}, Version, "the first of the two"},
      {{"--help", "--version"}, Help, "the first of the two"},
      {{"-r1", "--vers", "-x"}, Version, "version too, whatever else"},
      {{"-o", "-h", "--version"}, Version, "a value that reads -h is a value"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    // The input would answer the whole dialogue. If one were started, m.c would appear in the
    // directory that is checked to be empty below.
    const RunResult R = RUNWITH(K.Args, S.Dir, "1\n2\nm.c\nd\n");
    EXPECT_EQ(R.Status, 0) << K.Why;
    EXPECT_TRUE(R.Out == K.Out) << K.Why << ":\n" << R.Out;
    EXPECT_EQ(R.Err, "") << K.Why;
    EXPECT_TRUE(std::filesystem::is_empty(S.Dir)) << "nothing asked or made: " << K.Why;
  }
}

TEST(Options, WithNothingAskedAFailureIsToldOnStandardErrorAlone) {
  Scratch S;
  struct Case {
    std::vector<std::string> Args;
    int Status;
    // An empty name counts as given: it is tried and fails like a missing path, and is not asked
    // for. /dev/full can be opened, so its failure is told as one of writing, not of creating. The
    // last row is a success, for contrast.
    std::string Err;
  } Cases[] = {
      {{"-o", "/nonexistent/x.c"}, 1, "spheregen: cannot create '/nonexistent/x.c': No such file or directory\n"},
      {{"-o", ""}, 1, "spheregen: cannot create '': No such file or directory\n"},
      {{"-o", "/dev/full"}, 1, "spheregen: writing '/dev/full': No space left on device\n"},
      {{"-o", "m.c", "-r", "-32768"}, 0, ""},
  };
  for (const Case &K : Cases) {
    // No -o here: each row brings its own, and its path, Args[1], labels the checks. The last row
    // also replaces this radius with a later -r.
    std::vector<std::string> Args = {"-r", "100", "-b", "20", "-d", "d"};
    Args.insert(Args.end(), K.Args.begin(), K.Args.end());
    const RunResult R = RUNWITH(Args, S.Dir);
    EXPECT_EQ(R.Status, K.Status) << K.Args[1];
    EXPECT_EQ(R.Out, "") << K.Args[1];
    EXPECT_EQ(R.Err, K.Err) << K.Args[1];
  }
}

TEST(Options, AnOutputPathOfAnyLengthIsMadeWhole) {
  // 200 bytes, and 4000: far past what a typed line keeps.
  for (size_t Length : {200, 4000}) {
    Scratch S;
    std::string Path;
    // Each turn adds a directory name of 99 letters and a slash. For 200 the loop runs once and
    // stops at 100 bytes; for 4000 it runs 39 times and stops at 3900. In both cases 100 bytes
    // remain for the file's name, and no single name comes near the usual limit of 255.
    while (Path.size() + 100 < Length) {
      Path += std::string(99, 'd') + "/";
      // create_directory makes one level and needs the parent to exist, so the path is made as it
      // grows. The program itself gets the path relative to its working directory, S.Dir.
      std::filesystem::create_directory(S / Path);
    }
    // With 100 bytes left this is 98 letters and ".c".
    Path += std::string(Length - Path.size() - 2, 'f') + ".c";
    ASSERT_EQ(Path.size(), Length);
    const RunResult R = RUNWITH({"-r", "1", "-b", "2", "-o", Path, "-d", "test"}, S.Dir);
    EXPECT_EQ(R.Status, 0) << Length;
    EXPECT_EQ(R.Err, "") << Length;
    EXPECT_EQ(READFILE(S / Path), READFILE(TESTDATA_DIR "/radius1-bands2.c")) << Length;
  }
}

// The file with every name it declares or defines given Prefix, as a
// reader would do it by hand.
std::string PREFIXED(const std::string &Mesh, const std::string &Prefix) {
  // The word boundaries keep a name from matching inside a longer one, and the optional minus
  // takes in face numbers that have wrapped, such as Face-32768. A prefix is put into the
  // replacement pattern as it is, where a $ would have a meaning; C identifiers in these tests
  // have none. The mesh's description must not contain one of the names.
  static const std::regex kNames(R"(\b(NUM_FACES|NUM_VERTS|Verts|Face-?[0-9]+|VertNumList|VertsInFace)\b)");
  return std::regex_replace(Mesh, kNames, Prefix + "$1");
}

// The expected file is made from the unprefixed mesh by PREFIXED, so a name left out, a prefix put
// twice or a change elsewhere all show as a difference.
TEST(Options, APrefixGoesBeforeEveryNameTheFileDeclaresAndNothingElseChanges) {
  struct Case {
    int Radius, Bands;
    std::string Prefix;
    const char *Why;
  } Cases[] = {
      {1, 2, "ball_", "the smallest sphere"},
      {100, 1, "b", "one band"},
      {100, 127, "_", "face numbers of one to five digits"},
      {100, 200, "p200_", "face numbers and indices that wrap"},
      {30000, 40, std::string(126, 'P'), "the longest prefix, on the longest lines"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    // The bands typed, where any count is taken: its prompt goes to standard
    // error, beside the mesh.
    const RunResult R =
        RUNWITH({"-r", std::to_string(K.Radius), "-o", "-", "-d", "test", "-p", K.Prefix}, S.Dir,
                std::to_string(K.Bands) + "\n");
    ASSERT_EQ(R.Status, 0) << K.Why;
    EXPECT_EQ(R.Err, "Bands: ") << K.Why;
    // The texts are compared inside EXPECT_TRUE, so a failure prints the row's reason and not two
    // whole meshes. INFORM's comparison further down does the same.
    EXPECT_TRUE(R.Out == PREFIXED(GENERATE(K.Radius, K.Bands), K.Prefix)) << K.Why;
  }
}

TEST(Options, TwoPrefixedMeshesCompileAndLinkIntoOneProgram) {
  Scratch S;
  ASSERT_EQ(RUNWITH({"-r", "100", "-b", "12", "-o", "ball.c", "-d", "A ball", "-p", "ball_"}, S.Dir).Status, 0);
  ASSERT_EQ(RUNWITH({"-r", "30", "-b", "6", "-o", "bead.c", "-d", "A bead", "--prefix=bead_"}, S.Dir).Status, 0);
  // Both meshes go into one source file, so a name left without its prefix would be met twice. The
  // program returns 1 if an array's length differs from its count or if the first or last face is
  // not where it belongs: bead has 72 faces, so its last is at index 71.
  WRITEFILE(S / "main.c", R"(#include <stdio.h>
typedef struct { long X, Y, Z; } Point3;
#include "ball.c"
#include "bead.c"
/* Each mesh's arrays, counted. */
#define COUNT(Array) (int)(sizeof Array / sizeof Array[0])
int main(void) {
  printf("%d %d %d %d\n", ball_NUM_VERTS, ball_NUM_FACES, bead_NUM_VERTS, bead_NUM_FACES);
  return COUNT(ball_Verts) != ball_NUM_VERTS || COUNT(ball_VertNumList) != ball_NUM_FACES ||
         COUNT(ball_VertsInFace) != ball_NUM_FACES || COUNT(bead_Verts) != bead_NUM_VERTS ||
         COUNT(bead_VertNumList) != bead_NUM_FACES || COUNT(bead_VertsInFace) != bead_NUM_FACES ||
         ball_VertNumList[0] != ball_Face0 || bead_VertNumList[71] != bead_Face71;
}
)");
  RunOptions Build;
  // The program runs only if the compiler gave no warning, and its status then becomes the one
  // checked.
  Build.Shell = "cc -std=c99 -pedantic-errors -Wall -Werror -o both main.c && ./both";
  Build.Dir = S.Dir;
  const RunResult R = RUN(Build);
  EXPECT_EQ(R.Status, 0) << R.Err;
  // For B bands the file has 2 * B * (B - 1) + 2 vertices and 2 * B * B faces: 266 and 288 for 12
  // bands, 62 and 72 for 6.
  EXPECT_EQ(R.Out, "266 288 62 72\n");
}

TEST(Options, ConstAndLfChangeOnlyTheArraysOpeningsAndTheLineEnds) {
  // Each against the seed's file read back by hand: the openings of every
  // array made const, every CR LF an LF, and nothing else. The band counts
  // give face numbers of one to five digits and, answered at the prompt,
  // counts that wrap.
  struct Case {
    std::vector<std::string> Flags;
    bool Const, Lf;
    std::string Prefix;
  } Cases[] = {
      {{"--const"}, true, false, ""},
      {{"--lf"}, false, true, ""},
      {{"--co", "--l"}, true, true, ""},
      {{"--lf", "--const", "--lf", "-p", "ball_"}, true, true, "ball_"},
  };
  struct Sphere {
    // 127 bands give 2 * 127 * 127 = 32258 faces, the most digits without wrapping. 300 bands give
    // 180000, far past what 16 bits hold.
    int Radius, Bands;
  } Spheres[] = {{1, 2}, {100, 127}, {30000, 40}, {-7, 300}, {5, 1}};
  for (const Sphere &B : Spheres) {
    const std::string Plain = GENERATE(B.Radius, B.Bands);
    for (const Case &K : Cases) {
      Scratch S;
      // Neither number is an option here: -b refuses 1 and 300, while the prompt takes them. Both
      // are therefore typed, the radius first.
      std::vector<std::string> Args = {"-o", "m.c", "-d", "test"};
      Args.insert(Args.end(), K.Flags.begin(), K.Flags.end());
      const RunResult R =
          RUNWITH(Args, S.Dir, std::to_string(B.Radius) + "\n" + std::to_string(B.Bands) + "\n");
      ASSERT_EQ(R.Status, 0) << K.Flags[0] << " " << B.Bands << R.Err;
      // The prefix goes in first, on the seed's own text, and INFORM then makes the openings const
      // and changes the line ends.
      const std::string Seed = K.Prefix.empty() ? Plain : PREFIXED(Plain, K.Prefix);
      EXPECT_TRUE(READFILE(S / "m.c") == INFORM(Seed, K.Const, K.Lf)) << K.Flags[0] << " bands " << B.Bands;
    }
  }
  // A typed description's Ctrl-J is a line end like any other.
  Scratch S;
  ASSERT_EQ(RUNWITH({"--lf", "-r1", "-b2", "-om.c", "-dx\ny"}, S.Dir).Status, 0);
  // The nine bytes end just after the comment. Without --lf the same line feed is written as CR
  // LF, as the first test shows.
  EXPECT_EQ(READFILE(S / "m.c").substr(0, 9), "/* x\ny */");
}

// The text of Path under the project's folder.
std::string PROJECTFILE(const std::string &Path) { return READFILE(TESTDATA_DIR "/../../" + Path); }

// Each row holds one option as the help, the manual and the readme each spell it. A new option
// needs a row here, or nothing in this test notices that a text leaves it out.
TEST(Options, HelpTheManualAndTheReadmeDescribeEveryOption) {
  Scratch S;
  const std::string Help = RUNWITH({"--help"}, S.Dir).Out;
  const std::string Manual = PROJECTFILE("doc/spheregen.1");
  const std::string Readme = PROJECTFILE("README.md");
  struct Case {
    std::string Help, Manual, Readme;
  } Cases[] = {
      {"  -r, --radius=N ", ".BR \\-r \", \" \\-\\-radius =\\fIN\\fP", "`-r N`, `--radius=N`"},
      {"  -b, --bands=N ", ".BR \\-b \", \" \\-\\-bands =\\fIN\\fP", "`-b N`, `--bands=N`"},
      {"  -o, --output=FILE ", ".BR \\-o \", \" \\-\\-output =\\fIFILE\\fP", "`-o FILE`, `--output=FILE`"},
      {"  -d, --description=TEXT ", ".BR \\-d \", \" \\-\\-description =\\fITEXT\\fP",
       "`-d TEXT`, `--description=TEXT`"},
      {"  -p, --prefix=PREFIX ", ".BR \\-p \", \" \\-\\-prefix =\\fIPREFIX\\fP", "`-p PREFIX`, `--prefix=PREFIX`"},
      {"  -H, --header=FILE ", ".BR \\-H \", \" \\-\\-header =\\fIFILE\\fP", "`-H FILE`, `--header=FILE`"},
      {"      --const ", ".B \\-\\-const", "`--const`"},
      {"      --lf ", ".B \\-\\-lf", "`--lf`"},
      {"  -h, --help ", ".BR \\-h \", \" \\-\\-help", "`-h`, `--help`"},
      {"      --version ", ".B \\-\\-version", "`--version`"},
  };
  for (const Case &K : Cases) {
    // The line feed in front ties the entry to the start of a line, and the space at the end of
    // each text keeps a longer option name from passing for it.
    EXPECT_NE(Help.find("\n" + K.Help), std::string::npos) << K.Help << " in\n" << Help;
    // .TP opens a tagged paragraph in a manual page, and the line after it is the tag. So the
    // option must head an entry of its own; a mention in running text does not count.
    EXPECT_NE(Manual.find("\n.TP\n" + K.Manual + "\n"), std::string::npos) << K.Manual;
    EXPECT_NE(Readme.find("\n- " + K.Readme), std::string::npos) << K.Readme;
  }
  const std::string Last = "\nThe whole manual: man spheregen\n";
  // Cut from the end, so that nothing may follow this line in the help.
  EXPECT_EQ(Help.substr(Help.size() - Last.size()), Last);
  const std::string Version = RUNWITH({"--version"}, S.Dir).Out;
  EXPECT_NE(Version.find("MIT License"), std::string::npos) << Version;
  EXPECT_NE(PROJECTFILE("LICENSE").find("Copyright (c) 2026 the spheregen developers"), std::string::npos);
}

}  // namespace
