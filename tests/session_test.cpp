// The dialogue through a whole terminal session, on a real pseudo-terminal:
// keys typed before the program starts, signals and the terminal's settings,
// stop and continue under an interactive shell, the terminal going away, and
// characters wider or narrower than one column.
#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cwchar>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "earlierfiles.h"
#include "openhook.h"
#include "ptydialogue.h"
#include "ptyrun.h"
#include "runprog.h"
#include "slowwrite.h"
#include "vtscreen.h"
#include "widthcases.h"

namespace {

// Radius 30000 and 8000 bands: a file of some gigabytes, seconds of writing.
const std::vector<std::string> kLongWrite = {"30000\r", "8000\r", "big.c\r", "d\r"};

TEST(Session, KeysTypedBeforeTheStartAnswerThePrompts) {
  Scratch S;
  PtyOptions Early;
  Early.TypedBefore = "100\r3\rball.c\rA ball\r";
  PtyRun Run = PTYSTART(S.Dir, Early);
  EXPECT_EQ(PTYFINISH(&Run), 0) << Run.Screen;
  EXPECT_EQ(FIRSTLINES(S / "ball.c", 2), "/* A ball */\r\n/* Created with radius = 100, bands = 3 */");
  EXPECT_TRUE(PTYSETTINGSRESTORED(&Run));

  // Half a line typed early goes on after the start; a Ctrl-J typed after
  // the start is still a character.
  PtyOptions Half;
  Half.TypedBefore = "1\r2\rha";
  PtyRun Rest = PTYSTART(S.Dir, Half);
  ASSERT_TRUE(PTYWAITFOR(&Rest, "Output file: ha"));
  PTYTYPE(&Rest, "lf.c\rx\ny\r");
  EXPECT_EQ(PTYFINISH(&Rest), 0) << Rest.Screen;
  EXPECT_EQ(FIRSTLINES(S / "half.c", 2), "/* x\r\ny */");
}

// What each signal does when nothing handles it: end the process (with a
// core dump or without), or stop it, continue it, or nothing at all.
enum DefaultAction { kTerm, kCore, kStop, kCont, kIgnore };

struct SignalFact {
  int Signal;
  DefaultAction Default;
};

// Every signal of this system and its default action. The real-time signals
// all end the process; those the C library keeps for its own threads, below
// SIGRTMIN, are none of a program's.
std::vector<SignalFact> SIGNALFACTS() {
  std::vector<SignalFact> Facts = {
      {SIGHUP, kTerm},    {SIGINT, kTerm},  {SIGQUIT, kCore}, {SIGILL, kCore},  {SIGTRAP, kCore},   {SIGABRT, kCore},
      {SIGBUS, kCore},    {SIGFPE, kCore},  {SIGKILL, kTerm}, {SIGUSR1, kTerm}, {SIGSEGV, kCore},   {SIGUSR2, kTerm},
      {SIGPIPE, kTerm},   {SIGALRM, kTerm}, {SIGTERM, kTerm}, {SIGCHLD, kIgnore},  {SIGCONT, kCont},   {SIGSTOP, kStop},
      {SIGTSTP, kStop},   {SIGTTIN, kStop}, {SIGTTOU, kStop}, {SIGURG, kIgnore},   {SIGXCPU, kCore},   {SIGXFSZ, kCore},
      {SIGVTALRM, kTerm}, {SIGPROF, kTerm}, {SIGWINCH, kIgnore}, {SIGPOLL, kTerm}, {SIGSYS, kCore},
#ifdef SIGSTKFLT
      {SIGSTKFLT, kTerm},
#endif
#ifdef SIGPWR
      {SIGPWR, kTerm},
#endif
  };
  for (int Signal = SIGRTMIN; Signal <= SIGRTMAX; Signal++) Facts.push_back({Signal, kTerm});
  return Facts;
}

// The signals whose default ends the process and that the run can catch:
// SIGKILL cannot be, and a broken pipe or the file-size limit is a failed
// write instead ("Error", status 1), so the tool ignores those two.
std::vector<int> CATCHABLEENDINGSIGNALS() {
  std::vector<int> Signals;
  for (const SignalFact &F : SIGNALFACTS())
    if ((F.Default == kTerm || F.Default == kCore) && F.Signal != SIGKILL && F.Signal != SIGPIPE && F.Signal != SIGXFSZ)
      Signals.push_back(F.Signal);
  return Signals;
}

std::string SIGNALNAME(int Signal) { return std::to_string(Signal) + " (" + strsignal(Signal) + ")"; }

// A dump of the programs killed below would only take time.
void NOCORES() {
  rlimit Core;
  getrlimit(RLIMIT_CORE, &Core);
  Core.rlim_cur = 0;
  setrlimit(RLIMIT_CORE, &Core);
}

// The status of a run that is ending, without waiting for its terminal to
// fall quiet as PTYFINISH does: 128 + the signal that ended it.
int ENDSTATUS(const PtyRun *Run) {
  int Status = 0;
  for (int Waited = 0; waitpid(Run->Child, &Status, WNOHANG) == 0; Waited++) {
    if (Waited > 10000) {  // ten seconds: it goes on
      kill(Run->Child, SIGKILL);
      waitpid(Run->Child, &Status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

TEST(Session, TheTableOfSignalsIsThisSystems) {
  // Each signal sent to a child that leaves it at its default: the table
  // names every signal there is, and says rightly whether it ends a process.
  NOCORES();
  const std::vector<SignalFact> Facts = SIGNALFACTS();
  for (int Signal = 1; Signal <= SIGRTMAX; Signal++) {
    if (Signal > SIGSYS && Signal < SIGRTMIN) continue;  // the C library's own
    const auto Fact = std::find_if(Facts.begin(), Facts.end(), [&](const SignalFact &F) { return F.Signal == Signal; });
    ASSERT_NE(Fact, Facts.end()) << "no fact for signal " << SIGNALNAME(Signal);
    const pid_t Child = fork();
    if (Child == 0) {
      setpgid(0, 0);  // a stop stops this one alone
      signal(Signal, SIG_DFL);
      sigset_t All;
      sigfillset(&All);
      sigprocmask(SIG_UNBLOCK, &All, nullptr);
      kill(getpid(), Signal);
      _exit(0);
    }
    int Status = 0;
    waitpid(Child, &Status, WUNTRACED);
    if (WIFSTOPPED(Status)) {
      kill(Child, SIGKILL);
      waitpid(Child, &Status, 0);
      Status = 0;
    }
    const bool Ends = WIFSIGNALED(Status) && WTERMSIG(Status) == Signal;
    EXPECT_EQ(Ends, Fact->Default == kTerm || Fact->Default == kCore) << SIGNALNAME(Signal);
  }
}

TEST(Session, EverySignalThatEndsTheRunGivesTheTerminalBack) {
  // At a prompt, all at once: one run for each signal, started side by side.
  NOCORES();
  Scratch S;
  const std::vector<int> Signals = CATCHABLEENDINGSIGNALS();
  std::vector<PtyRun> Runs;
  for (size_t i = 0; i < Signals.size(); i++) Runs.push_back(PTYSTART(S.Dir));
  for (PtyRun &Run : Runs) {
    ASSERT_TRUE(PTYWAITFOR(&Run, kRadiusPrompt)) << Run.Screen;
    PTYTYPE(&Run, "1\r2\rs.c\rhalf a li");
  }
  for (size_t i = 0; i < Signals.size(); i++) {
    ASSERT_TRUE(PTYWAITFOR(&Runs[i], "Brief description: half a li")) << Runs[i].Screen;
    EXPECT_FALSE(PTYSETTINGSRESTORED(&Runs[i])) << "the tool's own mode is on";
    kill(Runs[i].Child, Signals[i]);
  }
  for (size_t i = 0; i < Signals.size(); i++) {
    EXPECT_EQ(ENDSTATUS(&Runs[i]), 128 + Signals[i]) << SIGNALNAME(Signals[i]);
    EXPECT_TRUE(PTYSETTINGSRESTORED(&Runs[i])) << SIGNALNAME(Signals[i]);
    close(Runs[i].Master);
    close(Runs[i].Slave);
  }
  EXPECT_TRUE(std::filesystem::is_empty(S.Dir));

  // While the file is written, a few of them remove it.
  for (int Signal : {SIGUSR1, SIGALRM, SIGSEGV, SIGABRT, SIGTRAP, SIGSYS, SIGPOLL, SIGQUIT, SIGRTMIN, SIGRTMAX}) {
    PtyRun Run = PTYSTART(S.Dir);
    ANSWERATPROMPTS(&Run, kLongWrite);
    ASSERT_TRUE(WRITINGSTARTED(S.Dir, "big.c"));
    kill(Run.Child, Signal);
    EXPECT_EQ(ENDSTATUS(&Run), 128 + Signal) << SIGNALNAME(Signal);
    EXPECT_FALSE(FILEEXISTS(S / "big.c")) << SIGNALNAME(Signal);
    EXPECT_TRUE(PTYSETTINGSRESTORED(&Run)) << SIGNALNAME(Signal);
    close(Run.Master);
    close(Run.Slave);
  }
}

TEST(Session, ABrokenPipeOrFileSizeSignalAtAPromptIsNoWayOut) {
  // The tool ignores both: the write that meets them fails instead.
  Scratch S;
  for (int Signal : {SIGPIPE, SIGXFSZ}) {
    PtyRun Run = PTYSTART(S.Dir);
    ANSWERATPROMPTS(&Run, {"1\r", "2\r", "p.c\r", "half"});
    ASSERT_TRUE(PTYWAITFOR(&Run, "half"));
    kill(Run.Child, Signal);
    PTYTYPE(&Run, " a line\r");
    EXPECT_EQ(PTYFINISH(&Run), 0) << SIGNALNAME(Signal);
    EXPECT_EQ(FIRSTLINES(S / "p.c", 1), "/* half a line */") << SIGNALNAME(Signal);
    EXPECT_TRUE(PTYSETTINGSRESTORED(&Run)) << SIGNALNAME(Signal);
    close(Run.Master);
    close(Run.Slave);
  }
}

TEST(Session, CtrlCWhileTheFileIsWrittenInterruptsAndRemovesIt) {
  Scratch S;
  PtyRun Run = PTYSTART(S.Dir);
  ANSWERATPROMPTS(&Run, kLongWrite);
  ASSERT_TRUE(WRITINGSTARTED(S.Dir, "big.c"));
  PTYTYPE(&Run, "\x03");
  EXPECT_EQ(PTYFINISH(&Run), 128 + SIGINT);
  EXPECT_FALSE(FILEEXISTS(S / "big.c"));
  EXPECT_TRUE(PTYSETTINGSRESTORED(&Run));
}

TEST(Session, AFileSizeLimitIsAFailedWrite) {
  Scratch S;
  PtyOptions Limited;
  Limited.FileSizeLimit = 64 * 1024;
  PtyRun Run = PTYSTART(S.Dir, Limited);
  ANSWERATPROMPTS(&Run, {"100\r", "200\r", "big.c\r", "d\r"});
  EXPECT_EQ(PTYFINISH(&Run), 1);
  EXPECT_EQ(VTSCREEN(Run.Screen), "Radius: 100\nBands: 200\nOutput file: big.c\nBrief description: d\nError\n"
            "spheregen: writing 'big.c': File too large");
  EXPECT_FALSE(FILEEXISTS(S / "big.c"));
  EXPECT_TRUE(PTYSETTINGSRESTORED(&Run));
}

TEST(Session, ASignalIgnoredAtTheStartStaysIgnored) {
  Scratch S;
  PtyOptions Nohup;
  Nohup.Ignored = {SIGHUP, SIGUSR1};
  PtyRun Run = PTYSTART(S.Dir, Nohup);
  ANSWERATPROMPTS(&Run, {"1\r", "2\r"});
  ASSERT_TRUE(PTYWAITFOR(&Run, kNamePrompt));
  kill(Run.Child, SIGHUP);
  kill(Run.Child, SIGUSR1);
  PTYTYPE(&Run, "n.c\rd\r");
  EXPECT_EQ(PTYFINISH(&Run), 0);
  EXPECT_EQ(FIRSTLINES(S / "n.c", 1), "/* d */");
}

TEST(Session, ASignalAsTheFileIsCreatedLeavesNoFile) {
  // The signal comes the moment the file is made beside its name, before
  // the run has it as its own to remove: it waits until then, and the run
  // ends by it with nothing left, the hidden file neither.
  Scratch S;
  const HookedTool Tool = HOOKED({"SIGNAL_AFTER_OPEN=window.c"});
  PtyOptions Hooked;
  Hooked.Argv = {Tool.Program};
  Hooked.Env = Tool.Env;
  PtyRun Run = PTYSTART(S.Dir, Hooked);
  ANSWERATPROMPTS(&Run, {"1\r", "2\r", "window.c\r", "d\r"});
  EXPECT_EQ(PTYFINISH(&Run), 128 + SIGTERM) << Run.Screen;
  EXPECT_EQ(ENTRIES(S.Dir), std::vector<std::string>{}) << "nothing left";
  EXPECT_TRUE(PTYSETTINGSRESTORED(&Run));
}

TEST(Session, ASignalAsEitherFileIsCreatedLeavesTheEarlierFilesAsTheyWere) {
  // The same moment over earlier files, for the mesh's hidden file and for
  // the header's, made after it: the earlier files stay, nothing beside.
  for (const std::string Name : {"m.c", "m.h"}) {
    Scratch S;
    EARLIERFILES(S, kWithHeader);
    const unsigned long long Mesh = INODEOF(S / "m.c");
    const RunResult R =
        RUNSHELL(S.Dir, HOOKEDCOMMAND({"SIGNAL_AFTER_OPEN=" + Name}) + " -r 1 -b 2 -d test -o m.c -H m.h");
    EXPECT_EQ(R.Status, 128 + SIGTERM) << Name << R.Err;
    EXPECTEARLIERFILES(S, kWithHeader, "a signal as " + Name + " is created", Mesh);
  }
}

TEST(Session, ASignalAsTheFileIsPutInPlaceWaitsForItAndTheRunEndsZero) {
  // The file is complete: a signal then waits for the rename, and the run
  // ends as it chose, the new file in place of the name, nothing beside.
  const std::string Mesh = READFILE(TESTDATA_DIR "/radius1-bands2.c");
  for (const bool Earlier : {false, true}) {
    Scratch S;
    if (Earlier) WRITEFILE(S / "m.c", "earlier");
    const RunResult R = RUNSHELL(S.Dir, HOOKEDCOMMAND({"SIGNAL_AT_RENAME=m.c"}) + " -r 1 -b 2 -o m.c -d test");
    EXPECT_EQ(R.Status, 0) << Earlier << R.Err;
    EXPECT_EQ(READFILE(S / "m.c"), Mesh) << Earlier;
    EXPECT_EQ(ENTRIES(S.Dir), std::vector<std::string>{"m.c"}) << Earlier;
  }
}

// Where the tests find a shell's child by: /proc, where the system has it.
bool HAVEPROC() { return FILEEXISTS("/proc/self/task"); }

// The pid of the one child of Shell.
pid_t CHILDOF(pid_t Shell) {
  for (int i = 0; i < 500; i++) {
    const std::string Children = READFILE("/proc/" + std::to_string(Shell) + "/task/" + std::to_string(Shell) + "/children");
    if (Children != "<missing>" && !Children.empty()) return static_cast<pid_t>(std::stol(Children));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

TEST(Session, StoppedAndContinuedUnderAShellItTakesTheTerminalAgainAndRedraws) {
  if (!HAVEPROC()) GTEST_SKIP() << "no /proc here to find the shell's child by";
  Scratch S;
  PtyRun Run = PTYSHELL(S.Dir);
  PTYTYPE(&Run, std::string(SPHEREGEN_PATH) + "\r");
  size_t From = Run.Screen.size();
  ASSERT_TRUE(PTYWAITFOR(&Run, kRadiusPrompt, From));
  PTYTYPE(&Run, "1\r2\rba");
  ASSERT_TRUE(PTYWAITFOR(&Run, "Output file: ba", From));
  const pid_t Tool = CHILDOF(Run.Child);
  ASSERT_GT(Tool, 0);

  // Stopped by a signal it can catch, then by one it cannot.
  for (int Stop : {SIGTSTP, SIGSTOP}) {
    kill(Tool, Stop);
    ASSERT_TRUE(PTYWAITFOR(&Run, "Stopped", From)) << Run.Screen;
    ASSERT_TRUE(PTYWAITFOR(&Run, "$ ", Run.Screen.find("Stopped", From))) << Run.Screen;
    From = Run.Screen.size();
    PTYTYPE(&Run, "fg\r");
    ASSERT_TRUE(PTYWAITFOR(&Run, "Output file: ba", From)) << Run.Screen.substr(From);
    PTYSETTLE(&Run);
    // The line drawn again, with the cursor after it.
    const std::string Screen = VTSCREEN(Run.Screen + "#");
    EXPECT_EQ(Screen.substr(Screen.rfind('\n') + 1), "Output file: ba#") << Stop;
    From = Run.Screen.size();
  }
  PTYTYPE(&Run, "ll.c\rd\r");
  ASSERT_TRUE(PTYWAITFOR(&Run, "$ ", From)) << Run.Screen;

  // Started in the background, it waits for the foreground.
  From = Run.Screen.size();
  PTYTYPE(&Run, std::string(SPHEREGEN_PATH) + " &\r");
  ASSERT_TRUE(PTYWAITFOR(&Run, "$ ", From));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  PTYTYPE(&Run, "fg\r");
  ASSERT_TRUE(PTYWAITFOR(&Run, kRadiusPrompt, From)) << Run.Screen.substr(From);
  PTYTYPE(&Run, "1\r2\rbg.c\rlater\r");
  ASSERT_TRUE(PTYWAITFOR(&Run, "later", From));
  ASSERT_TRUE(PTYWAITFOR(&Run, "$ ", Run.Screen.find("later", From))) << Run.Screen.substr(From);
  EXPECT_EQ(FIRSTLINES(S / "bg.c", 1), "/* later */");
  PTYTYPE(&Run, "exit\r");
  EXPECT_EQ(PTYFINISH(&Run), 0);
  EXPECT_EQ(FIRSTLINES(S / "ball.c", 1), "/* d */");
}

TEST(Session, StoppedUnderAShellThatKeepsNoSettingsItGivesTheTerminalBackItself) {
  if (!HAVEPROC()) GTEST_SKIP() << "no /proc here to find the shell's child by";
  // bash puts its own settings back whenever a job stops; dash (Debian's
  // /bin/sh) does not, so there the terminal is in whatever mode the job
  // left it. Stopped by Ctrl-Z at a number prompt, then by a TSTP from
  // outside at the file name: each time the terminal is as the tool found
  // it, and after fg the tool takes it again and draws its line afresh.
  Scratch S;
  PtyOptions Dash;
  Dash.Argv = {"/bin/dash", "-i"};
  Dash.Env = {"PS1=$ ", "TERM=dumb"};
  PtyRun Run = PTYSTART(S.Dir, Dash);
  ASSERT_TRUE(PTYWAITFOR(&Run, "$ ")) << Run.Screen;
  tcgetattr(Run.Slave, &Run.Before);
  PTYTYPE(&Run, std::string(SPHEREGEN_PATH) + "\r");
  size_t From = Run.Screen.size();
  ASSERT_TRUE(PTYWAITFOR(&Run, kRadiusPrompt, From));
  const pid_t Tool = CHILDOF(Run.Child);
  ASSERT_GT(Tool, 0);
  struct Stop {
    std::string Keys;
    bool Signal;
    std::string Line;
  } Stops[] = {{"1\r4\x1a", false, "Bands: 4"}, {"\rba", true, "Output file: ba"}};
  for (const Stop &K : Stops) {
    PTYTYPE(&Run, K.Keys);
    ASSERT_TRUE(PTYWAITFOR(&Run, K.Line, From)) << Run.Screen.substr(From);
    if (K.Signal) kill(Tool, SIGTSTP);
    ASSERT_TRUE(PTYWAITFOR(&Run, "Stopped", From)) << Run.Screen.substr(From);
    ASSERT_TRUE(PTYWAITFOR(&Run, "$ ", Run.Screen.find("Stopped", From))) << Run.Screen.substr(From);
    EXPECT_TRUE(PTYSETTINGSRESTORED(&Run)) << "stopped at " << K.Line;
    From = Run.Screen.size();
    PTYTYPE(&Run, "fg\r");
    ASSERT_TRUE(PTYWAITFOR(&Run, K.Line, From)) << Run.Screen.substr(From);
    PTYSETTLE(&Run);
    const std::string Screen = VTSCREEN(Run.Screen + "#");
    EXPECT_EQ(Screen.substr(Screen.rfind('\n') + 1), K.Line + "#");
    From = Run.Screen.size();
  }
  // Taken again: the rest of the dialogue is read key by key as before.
  PTYTYPE(&Run, "ll.c\rd\r");
  ASSERT_TRUE(PTYWAITFOR(&Run, "$ ", From)) << Run.Screen.substr(From);
  EXPECT_EQ(FIRSTLINES(S / "ball.c", 2), "/* d */\r\n/* Created with radius = 1, bands = 4 */");
  EXPECT_TRUE(PTYSETTINGSRESTORED(&Run));
  PTYTYPE(&Run, "exit\r");
  EXPECT_EQ(PTYFINISH(&Run), 0);
}

TEST(Session, ContinuedWithNoShellItRedrawsInPlace) {
  // With no shell, a stop and a continue both come from outside; a TSTP
  // that the system drops (the tool's process group has no shell to come
  // back to) must still leave the tool holding the terminal.
  for (bool Dropped : {false, true}) {
    Scratch S;
    PtyRun Run = PTYSTART(S.Dir);
    ANSWERATPROMPTS(&Run, {"1\r", "2\r", "m.c\r", "half"});
    ASSERT_TRUE(PTYWAITFOR(&Run, "half"));
    if (Dropped) {
      kill(Run.Child, SIGTSTP);
    } else {
      kill(Run.Child, SIGSTOP);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      kill(Run.Child, SIGCONT);
    }
    PTYSETTLE(&Run);
    EXPECT_EQ(VTSCREEN(Run.Screen + "#"), "Radius: 1\nBands: 2\nOutput file: m.c\nBrief description: half#")
        << Dropped;
    PTYTYPE(&Run, "\x7f" "f\r");
    EXPECT_EQ(PTYFINISH(&Run), 0) << Dropped;
    EXPECT_EQ(FIRSTLINES(S / "m.c", 1), "/* half */") << Dropped;
    EXPECT_TRUE(PTYSETTINGSRESTORED(&Run)) << Dropped;
  }
}

TEST(Session, CtrlZAtANumberPromptStopsTheRunUnderAShell) {
  // Run alone, and under a program that waits for it in the same job (as
  // make run does): the key stops the whole job, as the system's own line
  // input would, or the shell never gets the terminal back.
  const std::string Path = SPHEREGEN_PATH;
  for (const std::string &Command : {Path, "sh -c '" + Path + "; true'"}) {
    Scratch S;
    PtyRun Run = PTYSHELL(S.Dir);
    PTYTYPE(&Run, Command + "\r");
    size_t From = Run.Screen.size();
    ASSERT_TRUE(PTYWAITFOR(&Run, kRadiusPrompt, From)) << Command;
    // Not part of the number.
    PTYTYPE(&Run, "1\r4\x1a");
    ASSERT_TRUE(PTYWAITFOR(&Run, "Stopped", From)) << Command << Run.Screen.substr(From);
    ASSERT_TRUE(PTYWAITFOR(&Run, "$ ", Run.Screen.find("Stopped", From))) << Run.Screen.substr(From);
    From = Run.Screen.size();
    PTYTYPE(&Run, "fg\r");
    ASSERT_TRUE(PTYWAITFOR(&Run, "Bands: 4", From)) << Command << Run.Screen.substr(From);
    PTYTYPE(&Run, "\rz.c\rd\r");
    ASSERT_TRUE(PTYWAITFOR(&Run, "$ ", Run.Screen.find("Bands: 4", From) + 8)) << Run.Screen.substr(From);
    EXPECT_EQ(FIRSTLINES(S / "z.c", 2), "/* d */\r\n/* Created with radius = 1, bands = 4 */") << Command;
    PTYTYPE(&Run, "exit\r");
    EXPECT_EQ(PTYFINISH(&Run), 0) << Command;
  }
}

TEST(Session, AStopStillUnderWayWhenItsContinueComesHoldsNoLonger) {
  if (!HAVEPROC()) GTEST_SKIP() << "no /proc here to find the shell's child by";
  // On a loaded machine the tool may still be putting the terminal back when
  // the continue comes: a shell's fg typed at once after Ctrl-Z, or a
  // continue sent right after a stop. A stop taken after its continue would
  // hold for good, and the shell would wait on a stopped job. The hook makes
  // putting the terminal back slow, so that the continue comes in the middle.
  for (bool Typed : {true, false}) {
    Scratch S;
    PtyRun Run = PTYSHELL(S.Dir);
    const std::string Tool = HOOKEDCOMMAND({"SLOW_TERMINAL_RESTORE=1"});
    PTYTYPE(&Run, (Typed ? "sh -c \"" + Tool + "; true\"" : Tool) + "\r");
    size_t From = Run.Screen.size();
    ASSERT_TRUE(PTYWAITFOR(&Run, "Radius: ", From)) << Run.Screen.substr(From);
    if (Typed) {
      PTYTYPE(&Run, "1\r4\x1a");
      ASSERT_TRUE(PTYWAITFOR(&Run, "Stopped", From)) << Run.Screen.substr(From);
      ASSERT_TRUE(PTYWAITFOR(&Run, "$ ", Run.Screen.find("Stopped", From))) << Run.Screen.substr(From);
      From = Run.Screen.size();
      PTYTYPE(&Run, "fg\r");
      // Drawn again where it stopped.
      ASSERT_TRUE(PTYWAITFOR(&Run, "Bands: 4", From)) << Run.Screen.substr(From);
      PTYTYPE(&Run, "\r");
    } else {
      PTYTYPE(&Run, "1\r4\r");
      ASSERT_TRUE(PTYWAITFOR(&Run, "Output file: ", From)) << Run.Screen.substr(From);
      const pid_t Child = CHILDOF(Run.Child);
      ASSERT_GT(Child, 0);
      kill(Child, SIGTSTP);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      kill(Child, SIGCONT);
    }
    // Still the tool's keys: a run stopped for good would leave them to the
    // shell, and no file.
    From = Run.Screen.size();
    PTYTYPE(&Run, "z.c\rd\r");
    ASSERT_TRUE(PTYWAITFOR(&Run, "$ ", From)) << Run.Screen.substr(From);
    EXPECT_EQ(FIRSTLINES(S / "z.c", 2), "/* d */\r\n/* Created with radius = 1, bands = 4 */") << Typed;
    PTYTYPE(&Run, "exit\r");
    EXPECT_EQ(PTYFINISH(&Run), 0) << Typed;
  }
}

TEST(Session, TheTerminalGoingAwayIsNoAnswer) {
  Scratch S;
  for (bool Controlling : {false, true}) {
    PtyOptions Options;
    Options.ControllingTerminal = Controlling;
    PtyRun Run = PTYSTART(S.Dir, Options);
    ANSWERATPROMPTS(&Run, {"1\r", "2\r", "bal"});
    ASSERT_TRUE(PTYWAITFOR(&Run, "Output file: bal"));
    PTYHANGUP(&Run);
    EXPECT_EQ(PTYFINISH(&Run), 128 + SIGHUP) << Controlling;
    EXPECT_TRUE(std::filesystem::is_empty(S.Dir)) << Controlling;
  }
}

TEST(Session, ANonBlockingTerminalWaitsForKeys) {
  Scratch S;
  PtyOptions Options;
  Options.NonBlocking = true;
  PtyRun Run = PTYSTART(S.Dir, Options);
  ASSERT_TRUE(PTYWAITFOR(&Run, kRadiusPrompt));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ANSWERATPROMPTS(&Run, {"1\r", "2\r", "m.c\r", "d\x1b"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  PTYTYPE(&Run, "\r");
  EXPECT_EQ(PTYFINISH(&Run), 0) << Run.Screen;
  EXPECT_EQ(FIRSTLINES(S / "m.c", 1), "/* d\x1b */");
}

TEST(Session, TheScreenShowsWhatIsHeldWhateverTheCharactersWidth) {
  for (const WidthCase &K : WIDTHCASES()) {
    Scratch S;
    PtyOptions Utf8;
    Utf8.Env = {"LC_ALL=C.UTF-8"};
    PtyRun Run = PTYSTART(S.Dir, Utf8);
    ANSWERATPROMPTS(&Run, {"1\r", "2\r", "n.c\r", K.Keys});
    PTYSETTLE(&Run);
    const std::string &Held = K.Held, &Shown = K.Shown;
    // The cursor stands right after the text.
    EXPECT_EQ(VTSCREEN(Run.Screen + "#"), "Radius: 1\nBands: 2\nOutput file: n.c\nBrief description: " + Shown + "#")
        << K.Why;
    PTYTYPE(&Run, "\r");
    EXPECT_EQ(PTYFINISH(&Run), 0);
    EXPECT_EQ(FIRSTLINES(S / "n.c", 1), "/* " + Held + " */") << K.Why;
  }
}

TEST(Session, WideCharactersInTheFileName) {
  Scratch S;
  PtyOptions Utf8;
  Utf8.Env = {"LC_ALL=C.UTF-8"};
  PtyRun Run = PTYSTART(S.Dir, Utf8);
  ANSWERATPROMPTS(&Run, {"1\r", "2\r", "ab\xe6\x97\xa5\xe6\x9c\xac\x7f\x7f\x7fX\r", "d\r"});
  EXPECT_EQ(PTYFINISH(&Run), 0);
  EXPECT_TRUE(FILEEXISTS(S / "aX"));
  EXPECT_EQ(VTSCREEN(Run.Screen), "Radius: 1\nBands: 2\nOutput file: aX\nBrief description: d");

  // Outside a UTF-8 locale every character is one column, as before.
  PtyRun Plain = PTYSTART(S.Dir, PtyOptions{});
  ANSWERATPROMPTS(&Plain, {"1\r", "2\r", "c\xc3\xa9.c\r", "d\r"});
  EXPECT_EQ(PTYFINISH(&Plain), 0);
  EXPECT_TRUE(FILEEXISTS(S / "c\xc3\xa9.c"));
}

TEST(Session, ALongNumberLineReadsAsThroughAPipe) {
  Scratch S;
  const std::string Digits = std::string(599, '1') + "7";
  PtyRun Run = PTYSTART(S.Dir);
  ANSWERATPROMPTS(&Run, {Digits + "\r", "3\r", "n.c\r", "d\r"});
  EXPECT_EQ(PTYFINISH(&Run), 0);
  Scratch P;
  EXPECT_EQ(RUNSPHEREGEN(Digits + "\n3\nn.c\nd\n", P.Dir).Status, 0);
  EXPECT_EQ(FIRSTLINES(S / "n.c", 2), FIRSTLINES(P / "n.c", 2));
}

}  // namespace

namespace {

// tmux, a terminal that lays its lines out again when its width changes, on
// a server of the test's own.
struct Tmux {
  std::string Socket;
  // A tmux command on that server; what it printed.
  std::string TMUX(const std::string &Args) const {
    std::string Out;
    FILE *P = popen(("tmux -S " + Socket + " -f /dev/null " + Args + " 2>/dev/null").c_str(), "r");
    if (!P) return Out;
    char Buf[4096];
    size_t Got;
    while ((Got = fread(Buf, 1, sizeof Buf, P)) > 0) Out.append(Buf, Got);
    pclose(P);
    return Out;
  }
  // The screen's rows, trailing blank rows cut, and "#" at the cursor.
  std::string SCREEN() const {
    std::string Rows = TMUX("capture-pane -p");
    const std::string Cursor = TMUX("display -p '#{cursor_x} #{cursor_y}'");
    const int X = std::stoi(Cursor), Y = std::stoi(Cursor.substr(Cursor.find(' ')));
    std::vector<std::string> Lines;
    for (size_t At = 0; At < Rows.size();) {
      const size_t End = Rows.find('\n', At);
      Lines.push_back(Rows.substr(At, End - At));
      At = End == std::string::npos ? Rows.size() : End + 1;
    }
    while (static_cast<int>(Lines.size()) <= Y) Lines.emplace_back();
    std::string &Row = Lines[static_cast<size_t>(Y)];
    // Cells to bytes: a wide character takes two cells.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    size_t At = 0;
    for (int Cell = 0; Cell < X; At++) {
      if (At >= Row.size()) {
        Row += ' ';
        Cell++;
        continue;
      }
      wchar_t W;
      std::mbstate_t State = {};
      const size_t Len = std::mbrtowc(&W, Row.data() + At, Row.size() - At, &State);
      if (Len == 0 || Len > 4) {
        Cell++;
        continue;
      }
      Cell += wcwidth(W) > 1 ? 2 : 1;
      At += Len - 1;
    }
    Row.insert(At, "#");
    while (!Lines.empty() && Lines.back().empty()) Lines.pop_back();
    std::string Out;
    for (size_t i = 0; i < Lines.size(); i++) Out += (i ? "\n" : "") + Lines[i];
    return Out;
  }
  // Waits until the screen shows Text.
  bool WAITFOR(const std::string &Text) const {
    for (int i = 0; i < 300; i++) {
      if (TMUX("capture-pane -p").find(Text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void SETTLE() const { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }
};

TEST(Session, AfterTheWidthChangesTheNextKeyDrawsTheLineAgain) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
  Scratch S;
  const Tmux T{S / "tmux.sock"};
  T.TMUX("new-session -d -x 80 -y 24 -c " + S.Dir + " 'env LC_ALL=C.UTF-8 " SPHEREGEN_PATH "; sleep 60'");
  ASSERT_TRUE(T.WAITFOR("Radius:"));
  T.TMUX("send-keys -l '1\r2\rn.c\r'");
  ASSERT_TRUE(T.WAITFOR("Brief description:"));
  // 89 columns typed over two rows at 80; laid out at 50 they break
  // elsewhere, and the erase crosses a row that is not where it was.
  T.TMUX("send-keys -l " + std::string(70, 'q'));
  T.SETTLE();
  T.TMUX("resize-window -x 50 -y 24");
  T.SETTLE();
  T.TMUX("send-keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace");
  T.SETTLE();
  const std::string Narrow = T.SCREEN();
  EXPECT_EQ(Narrow.substr(Narrow.find("Brief")), "Brief description: " + std::string(31, 'q') + "\n" +
                                                   std::string(29, 'q') + "#");
  // Wider again, and a wide character typed at the new width.
  T.TMUX("resize-window -x 60 -y 24");
  T.SETTLE();
  T.TMUX("send-keys -l " + std::string(25, 'w') + "\xe6\x97\xa5");
  T.SETTLE();
  const std::string Wide = T.SCREEN();
  EXPECT_EQ(Wide.substr(Wide.find("Brief")),
            "Brief description: " + std::string(41, 'q') + "\n" + std::string(19, 'q') + std::string(25, 'w') +
                "\xe6\x97\xa5#");
  T.TMUX("send-keys Enter");
  for (int i = 0; i < 300 && !FILEEXISTS(S / "n.c"); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  T.SETTLE();
  T.TMUX("kill-server");
  EXPECT_EQ(FIRSTLINES(S / "n.c", 1), "/* " + std::string(60, 'q') + std::string(25, 'w') + "\xe6\x97\xa5 */");
}

// A shell in tmux whose sg runs the tool into a slow reader, the dialogue
// on the terminal beside the progress; the screen cleared.
static void SLOWSHELL(const Tmux &T, const Scratch &S) {
  T.TMUX("new-session -d -x 80 -y 24 -c " + S.Dir + " 'env PS1=\"$ \" bash --norc --noprofile'");
  ASSERT_TRUE(T.WAITFOR("$"));
  WRITEFILE(S / "slow", std::string("sg() { '") + SPHEREGEN_PATH + "' -o - | " + kSlowReader + "; }\nclear\n");
  T.TMUX("send-keys -l '. ./slow\r'");
  T.SETTLE();
}

// sg's dialogue answered, until its progress shows.
static void SLOWRUN(const Tmux &T, const char *Why) {
  T.TMUX("send-keys -l 'sg\r'");
  ASSERT_TRUE(T.WAITFOR("Radius:")) << Why;
  T.TMUX("send-keys -l '30000\r127\rd\r'");
  ASSERT_TRUE(T.WAITFOR("spheregen: ")) << Why << ": the percentage is seen\n" << T.SCREEN();
}

// The screen once the shell's prompt is back.
static std::string SHELLBACK(const Tmux &T) {
  std::string Screen = T.SCREEN();
  for (int i = 0; i < 500 && !Screen.ends_with("$ #"); i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Screen = T.SCREEN();
  }
  return Screen;
}

const std::string kSlowDialogue = "$ sg\nRadius: 30000\nBands: 127\nBrief description: d\n";

TEST(Session, ALongWriteShowsItsProgressAndLeavesTheScreenAsItWas) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
  struct Case {
    std::string Keys;  // typed while it shows
    std::string After;
    const char *Why;
  } Cases[] = {
      {"", kSlowDialogue + "$ #", "to its end"},
      {"C-c", kSlowDialogue + "^C\n$ #", "interrupted: the terminal's ^C as without it"},
  };
  for (const Case &K : Cases) {
    Scratch S;
    const Tmux T{S / "tmux.sock"};
    SLOWSHELL(T, S);
    SLOWRUN(T, K.Why);
    const std::string Shown = T.TMUX("capture-pane -p");
    EXPECT_NE(Shown.find("\nBrief description: d\nspheregen: "), std::string::npos) << K.Why << "\n" << Shown;
    if (!K.Keys.empty()) T.TMUX("send-keys " + K.Keys);
    EXPECT_EQ(SHELLBACK(T), K.After) << K.Why;
    T.TMUX("kill-server");
  }
}

TEST(Session, ALongWriteStoppedAndContinuedShowsItsProgressAgainAndErasesIt) {
  // Nothing of it stays at the stop, and after fg it is drawn again, on the
  // row the shell's line leaves, and erased at the end.
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
  Scratch S;
  const Tmux T{S / "tmux.sock"};
  SLOWSHELL(T, S);
  SLOWRUN(T, "stopped");
  T.TMUX("send-keys C-z");
  ASSERT_TRUE(T.WAITFOR("Stopped"));
  T.SETTLE();
  const std::string Stopped = T.SCREEN();
  EXPECT_EQ(Stopped.substr(0, kSlowDialogue.size() + 3), kSlowDialogue + "^Z\n") << Stopped;
  EXPECT_EQ(Stopped.find("spheregen: "), std::string::npos) << Stopped;
  T.TMUX("send-keys -l 'fg\r'");
  ASSERT_TRUE(T.WAITFOR("\nspheregen: ")) << T.SCREEN();
  const std::string Ended = SHELLBACK(T);
  EXPECT_EQ(Ended.find("spheregen: "), std::string::npos) << Ended;
  EXPECT_EQ(Ended.substr(Ended.size() - 8), "done\n$ #") << Ended;
  T.TMUX("kill-server");
}

}  // namespace
