// A fake system for the tests and fuzz targets that run the tool's code in
// their own process: it makes the calls of system.h in posix.cpp's place,
// beneath the real common.cpp, so that every rule of platform.h (the start,
// the ways out and their order, the hidden file beside the name, put in
// place and removed only while still ours, a read-only file refused,
// standard input's own file refused and standard output's written through
// it, a regular standard input read ahead in blocks and set back) runs for
// real, over plain data that a test sets before the run and reads after it:
//
//   standard input   Input as a terminal's keys, a pipe or a regular file
//   the terminal     what is drawn, in Screen as the terminal gets it (its
//                    output processing on: LF as CR LF); a Width that may change
//                    after a number of keys; the Columns of characters
//   standard output  Out, and Screen too when it is the keyboard's terminal
//   standard error   Err, and Screen too when it is the keyboard's terminal
//   the clock        Clock, moved on by MsPerFileWrite at every write to an
//                    output file, as a slow disk would; the run in its
//                    terminal's foreground unless Background
//   the files        Files, a small file system in memory: regular files,
//                    FIFOs, folders (append-only ones, and ones that take no
//                    new name but let one go, too), devices, links
//                    (and hard links, FAKEHARDLINK) and mount points, by
//                    path, with a longest name
//
// The system's words for a failure are the C library's (strerror), as
// posix.cpp's are. It lets the run write a read-only file, as the real
// system lets root, so that the common rules alone refuse it; a folder that
// may not be written it refuses, as the real system does to any other user.
//
// The process's end is recorded instead of taken: SYSEND, and a signal at a
// chosen point of the file (its handler's work done first, as posix.cpp's),
// throw a FakeWayOut, which FAKERUN catches and keeps in End and Status. A
// stop (Ctrl-Z at a number prompt) is counted in Stops, and the next key
// read is the redraw of a continue.
//
// Two output files at once, each in a folder of its own (the mesh's and the
// header's), and an earlier file kept while they are put in place: swapped
// out in one step, or under a second name (a link); a test may make either
// fail, as on FAT. The folders' locks, which another run may hold.
//
// Left to the real systems, and to the tests that run the built program:
// keys typed before the start (an Enter turned into LF), a FIFO's open that
// waits for its reader, owners and groups, a user that the system refuses
// what a file's rights refuse, signals other than those of SignalAtFileBytes
// and SignalAtRename, a control event's thread, names of open files
// (/dev/fd/N), a folder renamed while it is held, and the console's UTF-16
// on Windows.
//
// One run at a time, in one thread. FAKERESET puts everything back as a
// fresh process finds it.
#ifndef TESTS_FAKESYSTEM_H
#define TESTS_FAKESYSTEM_H

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

// What a standard stream is. A terminal is the keyboard's own: standard
// output on kFakeTerminal shows on the same screen as the echo.
enum FakeStream { kFakePipe, kFakeTerminal, kFakeFile };

enum FakeKind { kFakeRegular, kFakeFifo, kFakeDirectory, kFakeDeviceFile, kFakeLink };

// One name in the file system. Paths are taken as the tool gives them,
// relative to the run's folder ("" and "/" the folder itself; no "." or
// ".." is resolved). A file's folder must be there as a kFakeDirectory
// entry, except the run's own folder and "/", which always are. A link is
// followed from the folder it stands in, 40 at most in one path, as Linux
// follows them.
struct FakeEntry {
  std::string Path;
  FakeKind Kind = kFakeRegular;
  std::string Bytes;            // what it holds; a device or FIFO, what was written to it; a link, where it leads
  bool ReadOnly = false;        // a file nobody may write, a folder in which nothing may be made or removed
  bool AppendOnly = false;      // a folder in which names may be made, but not removed or renamed away
  bool NoNewNames = false;      // a folder in which no name may be made, though one may be removed (as a
                                // Windows folder's rights may have it; no POSIX folder's can)
  bool Immutable = false;       // a folder in which no name may be made, removed or renamed
  bool Mounted = false;         // a mount point: known to be one, and no rename may replace or remove it
  unsigned Mode = 0644;         // the permission bits, kept when the file is replaced
  long long Room = -1;          // bytes it may still take before a write fails, as on a full disk (-1: any)
  unsigned long long Index = 0; // who it is: a rename keeps it, a new file gets its own
};

// How the run ended.
enum FakeEnd {
  kFakeRunning,      // it has not ended (the procedure returned)
  kFakeExited,       // PLATFORMEXIT: Status
  kFakeInterrupted,  // PLATFORMINTERRUPT: Status 130, as a process ended by SIGINT
  kFakeAborted,      // PLATFORMABORT: Status, nothing flushed
  kFakeHungup,       // the terminal's keys ran out, as when it goes away: Status 129 (SIGHUP)
  kFakeSignalled     // SignalAtFileBytes or SignalAtRename: Status 143 (SIGTERM)
};

struct FakeWayOut {
  FakeEnd End;
  int Status;
};

// The terminal's width once AfterKeys bytes of standard input have been
// read: the tool asks it anew before the next key is drawn.
struct FakeResize {
  size_t AfterKeys;
  int Width;
};

// One output file as the fake holds it.
struct FakeOutput {
  bool Open = false;            // the output file is open
  bool IsStdout = false;        // and it is standard output
  unsigned long long Index = 0;
  std::string Folder;           // the folder held open, as a path
  std::string Path;             // the output file's path, where it may be removed ("" never)
};

struct FakeSystem {
  // ---- Set before the run ----
  FakeStream Stdin = kFakePipe;
  std::string Input;              // standard input's bytes
  std::string StdinPath;          // standard input is this entry of Files (its bytes are read; Input unused)
  FakeStream Stdout = kFakePipe;
  std::string StdoutPath;         // with kFakeFile: standard output is this entry, written from its end
  std::string StdoutFails;        // a write to standard output fails with this reason ("" none)
  FakeStream Stderr = kFakePipe;  // kFakeTerminal: standard error shows on the keyboard's screen too
  int Width = 80;
  std::vector<FakeResize> Resizes;       // in order of AfterKeys
  std::map<unsigned long, int> Columns;  // by code point; 1 for every other character
  std::vector<size_t> Pauses;            // a pause before the byte at each offset of standard input
  bool JobControl = true;                // PLATFORMSTOP stops the run (else it does nothing)
  bool Background = false;               // the run is not in its terminal's foreground
  unsigned long long MsPerFileWrite = 0; // the clock moves on so much at each write to an output file
  bool SignalAtRename = false;           // a signal comes as the first file is renamed into place (waits while
                                         // held; else ends the run before the rename)
  bool NoSwap = false;                   // two names cannot be swapped in one step (FAT; no renameat2)
  bool LockBusy = false;                 // another run holds every folder's lock for as long as the run waits
  long long FileLimit = -1;              // bytes any file may reach, as RLIMIT_FSIZE (-1: no limit)
  long long SignalAtFileBytes = -1;      // a signal ends the run once the file being written holds that many
  std::string RenameFails;               // a rename fails with this reason ("" none)
  std::vector<int> RenameFailsAt;        // only these renames, counted from 0 in the run's order (none: every one)
  std::string LinkFails;                 // no second name (hard link) can be made: this reason ("" none), as on FAT
  std::string CannotRemove;              // an output file at this path cannot be removed (EPERM) ("" none)
  std::string CloseFails;                // an output file's close fails with this reason ("" none)
  size_t NameMax = 255;                  // the longest name a folder holds, in bytes
  unsigned long long Seed = 1;           // the hidden names' seed
  std::vector<FakeEntry> Files;

  // ---- Read after the run ----
  std::string Out, Err;
  std::string Screen;       // what reached the keyboard's terminal, each LF as CR LF
  size_t InputPos = 0;      // where standard input stands: the next reader's first byte
  size_t KeysRead = 0;      // bytes of standard input the tool has taken one at a time
  bool Started = false;     // PLATFORMSTART was called
  bool Keyboard = false;    // standard input was taken as the keyboard
  bool TerminalHeld = false;  // the tool's own mode is on the terminal now
  int Stops = 0;
  bool HeldTwice = false;   // a hold was taken while one was held (the rules never nest them)
  bool HeldAtEnd = false;   // the way out was taken with the hold held
  bool RemovedWhileTerminalHeld = false;  // an unfinished file was removed before the terminal was given back
  bool LockedWhileHeld = false;  // a lock was waited for while the hold was held (signals waiting)
  int Renames = 0;          // renames tried (a swap is one)
  int Locks = 0;            // folders' locks taken
  int UnlockedRenames = 0;  // renames tried while no lock was held
  std::vector<std::string> Created;  // the path of every file made new, in order
  FakeEnd End = kFakeRunning;
  int Status = -1;

  // ---- The fake's own ----
  unsigned long long NextIndex = 100;
  unsigned long long Clock = 0;   // milliseconds, as SYSMILLISECONDS tells them
  bool Held = false;
  bool SignalPending = false;     // a signal that came while held: it ends the run when the hold is let go
  bool RedrawDue = false;
  int LocksHeld = 0;
  std::array<FakeOutput, 2> Outputs;  // the mesh's (kPlatformFile) and the header's
  std::string Reason;
};

extern FakeSystem gFake;

// A fresh process: every field as declared above, no file.
void FAKERESET();

// The entry at Path, links not followed; nullptr when there is none.
FakeEntry *FAKEENTRY(const std::string &Path);

// Puts an entry at Path (replacing one there) and returns it.
FakeEntry *FAKEPUT(const std::string &Path, const std::string &Bytes, FakeKind Kind = kFakeRegular);

// A second name Path for the regular file at Of (a hard link): the same
// Index, but bytes of their own. A file written in place is written through
// the first entry of its Index, whichever name opened it; the other names
// do not see what it writes.
FakeEntry *FAKEHARDLINK(const std::string &Path, const std::string &Of);

// The bytes of the regular file at Path, or "<missing>".
std::string FAKEREAD(const std::string &Path);

// The paths of every entry, in order.
std::vector<std::string> FAKEPATHS();

// Runs Body until it returns or takes a way out, kept in gFake.End and
// gFake.Status; returns gFake.End.
template <typename Body>
FakeEnd FAKERUN(Body Run) {
  gFake.End = kFakeRunning;
  gFake.Status = -1;
  try {
    Run();
  } catch (const FakeWayOut &Out) {
    gFake.End = Out.End;
    gFake.Status = Out.Status;
  }
  return gFake.End;
}

#endif
