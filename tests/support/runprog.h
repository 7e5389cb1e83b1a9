// Runs the built spheregen as a script would: standard input from a pipe
// fed with the given bytes, standard output and error captured, in a scratch
// folder of the test's own.
#ifndef TESTS_RUNPROG_H
#define TESTS_RUNPROG_H

#include <string>
#include <vector>

#include "dialoguetext.h"

struct RunResult {
  int Status = -1;      // exit status, or 128 + signal
  std::string Out;      // standard output
  std::string Err;      // standard error
  long ReadCalls = -1;  // read system calls the process made (-1: unknown)
  bool TimedOut = false;
  std::vector<std::string> ErrWrites;  // with ErrWrites, standard error write by write
};

// How to run a program: spheregen with Args, or a shell command line (which
// finds the built program in $SPHEREGEN), in Dir, with standard input a pipe
// fed with Input or the file StdinPath. Killed, with every process it
// started, after TimeoutSeconds: a hang fails the test instead of stopping it.
// With ErrWrites, standard error is a socket that keeps each write apart (a
// sequenced-packet one), where a pipe would run them together.
struct RunOptions {
  std::vector<std::string> Args;
  std::string Shell;
  std::string Input;
  std::string StdinPath;
  std::string Dir;
  int TimeoutSeconds = 120;
  bool ErrWrites = false;
};

RunResult RUN(const RunOptions &Options);
// A shell command line run in Dir, with Input on its standard input.
RunResult RUNSHELL(const std::string &Dir, const std::string &Command, const std::string &Input = "");
// The program run in Dir with Args, and Input on its standard input.
RunResult RUNWITH(const std::vector<std::string> &Args, const std::string &Dir, const std::string &Input = "");

// A fresh, empty folder under Under, by default the system's temporary
// folder.
std::string SCRATCHDIR(const std::string &Under = "");

// The folders of the two kinds of file system a file is replaced on: a disk
// (the temporary folder; /tmp is ext4 here and in CI) and memory (/dev/shm,
// tmpfs), each with its own rename.
inline const std::string kOnDisk;
inline const std::string kInMemory = "/dev/shm";

// A scratch folder for one test, removed with everything in it at the end of
// the scope; S / "name" is a path inside it.
struct Scratch {
  std::string Dir = SCRATCHDIR();
  Scratch() = default;
  explicit Scratch(const std::string &Under) : Dir(SCRATCHDIR(Under)) {}
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
  ~Scratch();
  std::string operator/(const std::string &Name) const { return Dir + "/" + Name; }
};

// Runs the program in Dir with Input on standard input (closed after it).
RunResult RUNSPHEREGEN(const std::string &Input, const std::string &Dir);

// Starts the program in Dir with Args, in the background: Input (at most a
// pipe's size) on standard input, standard output and error to /dev/null.
// Returns its pid; ENDED waits for it and gives its exit status, or 128 +
// the signal that ended it.
int STARTSPHEREGEN(const std::string &Dir, const std::string &Input, const std::vector<std::string> &Args = {});
int ENDED(int Child);

// The whole of a file, or "<missing>" when it does not exist.
std::string READFILE(const std::string &Path);
// The first Lines lines of a file, without the CR LF after the last.
std::string FIRSTLINES(const std::string &Path, int Lines = 1);
bool FILEEXISTS(const std::string &Path);
// The names a folder holds, sorted.
std::vector<std::string> ENTRIES(const std::string &Dir);
// What WRITINGSTARTED waits for in the file Name being written: the hidden
// file beside it (".Name.XXXXXX") that takes the name once complete, or
// Name itself where it is written in place.
struct Writing {
  // Bytes it holds at least; by default past the mesh's first block (256
  // KiB): the write is under way, and an earlier, smaller file of the name
  // is not taken for it.
  long long Bytes = 256LL * 1024;
  bool Hidden = false;   // the hidden file alone, never the name (an earlier file stands there)
  int Files = 1;         // this many hidden files at once, each a run's of its own
  int Child = 0;         // a process whose end ends the wait, as false (it is not reaped)
  bool Aimed = false;    // looked at without a pause: a signal aimed at that moment
  int Seconds = 5;
};
bool WRITINGSTARTED(const std::string &Dir, const std::string &Name, const Writing &For = {});
void WRITEFILE(const std::string &Path, const std::string &Bytes);
// The inode number of Path itself (a link not followed), or 0 where there is
// nothing: whether a file is still the same one.
unsigned long long INODEOF(const std::string &Path);

// The lines of the dialogue's answers, each ended by LF.
std::string ANSWERS(int Radius, int Bands, const std::string &File, const std::string &Description);

// The seed of a test's randomly timed runs: SPHEREGEN_TEST_SEED where it is
// set, so that a failure seen once (its message gives the seed) can be run
// again; else a fresh one.
unsigned TESTSEED();

// The mesh file written for Radius and Bands (description "test").
std::string GENERATE(int Radius, int Bands);

#endif
