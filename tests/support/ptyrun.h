// Runs the built spheregen on a real pseudo-terminal, as a person at a
// terminal would meet it: keys are typed into the terminal's input, what the
// program draws is read from its output, and the terminal itself stays open
// after the program ends, so its settings can be compared with the ones it
// had before.
#ifndef TESTS_PTYRUN_H
#define TESTS_PTYRUN_H

#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

struct PtyRun {
  int Master = -1;      // the person's side
  int Slave = -1;       // the program's terminal, kept open by the test
  pid_t Child = -1;
  std::string Screen;   // every byte the program drew, in order
  termios Before = {};  // the terminal's settings when the program started
};

// How the program is started, beyond the defaults of a terminal session.
struct PtyOptions {
  std::string StdoutPath;                  // standard output to this file instead
  std::vector<std::string> Argv;           // another program (bash, for job control)
  std::vector<std::string> Env;            // NAME=VALUE set for the program
  std::string TypedBefore;                 // keys typed into the normal mode before the start
  bool ControllingTerminal = true;         // false: no hang-up signal reaches it
  bool NonBlocking = false;                // standard input set O_NONBLOCK
  long FileSizeLimit = -1;                 // RLIMIT_FSIZE in bytes, as `ulimit -f`
  std::vector<int> Ignored;                // signals ignored at the start, as nohup does
};

// Starts the program in Dir with the terminal as standard input and error,
// and as standard output too unless StdoutPath names a file for it.
PtyRun PTYSTART(const std::string &Dir, const std::string &StdoutPath = "");
PtyRun PTYSTART(const std::string &Dir, const PtyOptions &Options);

// Types the bytes as keys.
void PTYTYPE(PtyRun *Run, const std::string &Keys);

// Reads what the program draws until Text has appeared after Run->Screen's
// first From bytes; false after TimeoutMs.
bool PTYWAITFOR(PtyRun *Run, const std::string &Text, size_t From = 0, int TimeoutMs = 5000);

// Reads what the program draws until it has drawn nothing for QuietMs.
void PTYSETTLE(PtyRun *Run, int QuietMs = 100);

// The person's side closes, as when a terminal window is closed.
void PTYHANGUP(PtyRun *Run);

// Waits for the program to end, reading what it still draws. Returns its
// exit status, or 128 + the signal that ended it.
int PTYFINISH(PtyRun *Run);

// The terminal's settings now, and whether they equal Run->Before.
bool PTYSETTINGSRESTORED(const PtyRun *Run);

#endif
