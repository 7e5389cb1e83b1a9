// Inside the platform: the few calls each system's own file makes of it
// (posix.cpp, windows.cpp, or a test's fake system), beneath the rules every
// system shares (common.cpp), which carry out all of platform.h over them.
// The rules are the run's (the start: keys and a terminal make the
// keyboard, else a regular file is read ahead; every way out in one order:
// the terminal given back, the unfinished files removed, the process ended)
// and the output files' (each one's links followed one by one and its
// folder held open; written beside its name and put in its place, or
// written in place where no rename can serve; a read-only file refused even
// where the system lets this user through; standard input's and standard
// output's own files known by who they are; two that are one file refused;
// unfinished until put in place, both at once and one run's pair at a
// time, an earlier file put back if the other fails; removed only while
// still ours, and once in place the run's end its own). The calls below know nothing of these rules: each
// does one thing the system does, and says what it found.
//
// Paths are UTF-8. A call that fails leaves the system's words for why in
// SYSREASON(). Nothing outside the platform includes this header.
//
// Signal and control-event safety: a call marked "safe in a signal handler"
// does only what a POSIX signal handler may (and a Windows control event's
// thread, the main thread held where it stands). The rest run in the main
// thread only.
#ifndef CONSOLE_PLATFORM_SYSTEM_H
#define CONSOLE_PLATFORM_SYSTEM_H

#include <cstddef>

#include "platform.h"

// ---- Carried out by each system's file: the process ----

// main's arguments in UTF-8, as PLATFORMARGUMENTS gives them.
void SYSARGUMENTS(int *Argc, char ***Argv);
// At the start, before anything else: the standard streams made sure to
// exist, and the ways out registered (a signal's or a control event's
// handler, which gives the terminal back and ends the run through
// PLATFORMDISCARDHELD, below). A signal ignored at the start stays ignored; one
// that a failed write would bring (SIGPIPE, SIGXFSZ) is ignored, so that
// the write fails instead.
void SYSSTART();
// Whether standard input (0), output (1) or error (2) is a terminal (a
// console); and, for output and error once standard input is one, whether
// it is the keyboard's own (what it shows moves the echo's cursor).
bool SYSTERMINAL(int Which);
bool SYSONKEYBOARD(int Which);
// Standard input, a terminal, taken as the keyboard: characters measured as
// the user's locale has them, the echo's way to the terminal opened, the
// tool's own mode set (no echo or line editing by the system, no signal
// keys), and a stop and a continue taken while a key is waited for, the
// terminal given back and taken again, until SYSGIVEBACK.
void SYSTAKEKEYBOARD();
// The terminal's settings put back as found, for good; a stop is an
// ordinary stop from here on. Harmless when nothing was taken. Safe in a
// signal handler.
void SYSGIVEBACK();
// PLATFORMSTOP's stop, where the system has job control and the tool's
// mode is on; false, and nothing done, elsewhere.
bool SYSSTOP();

// The run's end begins: the first way out taken goes on, and one that
// comes after it from another thread (a control event's) waits for the
// process to end. Then SYSEND ends it: kSysExit with Status as a normal
// end does, kSysAbort with Status at once, kSysInterrupt as Ctrl-C ends a
// process, kSysHangup as a terminal that goes away ends it (Status unused
// by these two: the system has its own). The common rules have given the
// terminal back and removed the unfinished files before SYSEND.
enum SysEnd { kSysExit, kSysAbort, kSysInterrupt, kSysHangup };
void SYSENDBEGINS();
[[noreturn]] void SYSEND(SysEnd How, int Status);

// ---- Carried out by each system's file: the keyboard and its screen ----

// The keyboard's next byte (a terminal's as it sends it, a console's key
// event as a terminal's bytes), within TimeoutMs (< 0: for ever); its
// redraw when it was taken again after a stop; kSysGone when it went away
// (its input ended or failed in the tool's mode), kSysEnded when its input
// ended otherwise. Keys typed before SYSTAKEKEYBOARD come as if typed after
// it. Standard input that is no keyboard, one byte the system's way (never
// read ahead): kSysByte, kSysEnded or kSysTimeout.
enum SysRead { kSysByte, kSysEnded, kSysTimeout, kSysRedraw, kSysGone };
SysRead SYSREADKEY(unsigned char *Byte, int TimeoutMs);
SysRead SYSREADBYTE(unsigned char *Byte, int TimeoutMs);
// Draws bytes on the keyboard's terminal at the cursor.
void SYSDRAW(const char *Bytes, size_t Len);
// The terminal's width in columns, asked afresh; 0 when it cannot be told.
int SYSWIDTH();
// The columns CodePoint takes there, as PLATFORMCOLUMNS says; -1 when it
// cannot be told (the locale's characters are not UTF-8).
int SYSCOLUMNS(unsigned long CodePoint);

// Standard input, read by the tool: whether it is a regular file that can
// be set back; its next block (0 at its end or on an error); set back by
// Count bytes.
bool SYSINPUTSEEKABLE();
size_t SYSREADINPUT(unsigned char *Block, size_t Size);
void SYSUNREAD(size_t Count);

// ---- Carried out by each system's file: files ----

// A file as the system knows it: of what kind, and who it is, to know it
// again by its name. Pinned: a name that this run cannot replace by a
// rename, as the system can tell before trying (a mount point; another
// owner's file in a sticky folder that is not ours; a file that may only be
// appended to). ReadOnly: a regular file whose rights let nobody write it
// (no write permission; Windows's read-only attribute), whatever this user
// may do.
enum SysKind { kSysMissing, kSysRegular, kSysFifo, kSysDirectory, kSysLink, kSysOther };
struct SysFile {
  SysKind Kind;
  unsigned long long Device, Index;
  bool Pinned, ReadOnly;
};

// What Path names, its links followed as the system follows them: kSysMissing
// when nothing is there, kSysOther when what is there cannot be asked (too
// many links, a name too long: opening it says why).
SysFile SYSLOOKUP(const char *Path);
// Who standard input (Which 0) or standard output (1) is: kSysMissing when
// it is closed, or cannot be asked; on Windows, when it is no file on a
// disk.
SysFile SYSSTANDARD(int Which);
// A number another run is unlikely to have: of the process and the time.
unsigned long long SYSSEED();
// Leaves in SYSREASON() the system's words for a file this run may not
// write (EACCES, ERROR_ACCESS_DENIED), for a refusal of the common rules'.
void SYSDENY();

// The output files, each named by its stream (kPlatformFile, kPlatformHeader):
// every call below that takes File acts on that one's held folder and open
// file alone, so that both may be open at once, in two folders.
constexpr int kSysFiles = 2;

// The folder held open: the one the output file stands in, so that what is
// made, renamed and removed there stays there, whatever happens meanwhile
// to the path that led to it (renamed, removed, a link changed).
struct SysFolder {
  bool AppendOnly;  // names may be made in it, but not removed or renamed away
  bool Immutable;   // and with AppendOnly: nor made
  bool Virtual;     // its names stand for what the system makes of them (a
                    // process's descriptors): opened by name, never made,
                    // renamed or removed
  unsigned long long Device, Index;  // who it is: one folder, one name, one file
};
// Holds open the folder that Path's last part stands in, Path read relative
// to the folder File holds now (at first, the run's own), in place of the
// one held before; *NameAt is where the last part starts in Path (it may be
// empty, "." or ".."). False, the folder held before kept, when it cannot be
// opened.
bool SYSENTER(int File, const char *Path, size_t *NameAt, SysFolder *Folder);
// Lets File's held folder go: its next SYSENTER reads from the run's own.
void SYSLEAVE(int File);
// What Name names in the held folder, a link not followed (kSysLink).
SysFile SYSLOOKUPAT(int File, const char *Name);
// What the link Name in the held folder holds, as a path relative to that
// folder. False where it cannot be told (the name is then opened by path).
bool SYSREADLINK(int File, const char *Name, char *Text, size_t Size);
// Whether the held folder can hold a name of these Len bytes (false with
// the system's words for a name too long).
bool SYSNAMEFITS(int File, const char *Name, size_t Len);
// Whether the system lets this run write the existing file Name in the held
// folder.
bool SYSMAYWRITE(int File, const char *Name);

// File's open file. Each call opens it anew.
enum SysCreate { kSysCreated, kSysTaken, kSysDenied, kSysFailed };
// Creates Name new in the held folder (never an existing name: kSysTaken),
// with the rights a new file gets, hidden where the system marks files so;
// kSysDenied when the folder may not be written. Who it is into Made.
SysCreate SYSCREATENEW(int File, const char *Name, SysFile *Made);
// Opens the existing regular file Name in the held folder as it stands, to
// be written in place, as far as the system lets this run. Who it is into
// Opened.
bool SYSOPENAT(int File, const char *Name, SysFile *Opened);
// Opens Path as the system opens it, to be written in place: a device, a
// FIFO (the open waits, with every signal free), a terminal, a name for an
// open file. Where Create, a name with no file yet may be made through a
// link the common rules could not follow (*Created says so). Who it is into
// Opened. A pipe is widened for large writes.
bool SYSOPENPATH(int File, const char *Path, bool Create, SysFile *Opened, bool *Created);
// Standard output as the output file, as it stands (a pipe widened). The
// common rules never close it.
void SYSUSESTDOUT(int File);
// The output file gets the rights, and the owner where it can be given, of
// the file Earlier in the held folder.
bool SYSTAKELIKE(int File, const char *Earlier);
// Writes all Len bytes to a stream (PlatformStream).
bool SYSWRITE(int Stream, const char *Bytes, size_t Len);
// Empties the output file.
bool SYSEMPTY(int File);
// Closes the output file that SYSCREATENEW, SYSOPENAT or SYSOPENPATH
// opened. Safe in a signal handler.
bool SYSCLOSE(int File);
// Puts the closed file that SYSCREATENEW made in the place of To, in the
// held folder, hidden no more, over an earlier file (keeping what the
// system keeps of it) or another run's made meanwhile. One rename: a reader
// finds the earlier file or the new one, never neither.
bool SYSPUTINPLACE(int File, const char *To);
// The same, where what stands at To is to be kept: the closed file and the
// file at To change names in one step (renameat2's RENAME_EXCHANGE), the
// file To from now on, the one it displaced under the file's name before.
// Called again with that name, it swaps them back. kSysSwapNone, nothing
// done, where the system or its file system has no such step, or nothing
// stands at To.
enum SysSwap { kSysSwapped, kSysSwapNone, kSysSwapFailed };
SysSwap SYSSWAPINPLACE(int File, const char *To);
// Who stands now at the output file's own name: the one SYSCREATENEW or
// SYSOPENAT made or opened it under, or the one it took in place; a link not
// followed. kSysMissing where nothing stands there, or the file has no name
// of its own to remove by (opened by its path, standard output). Safe in a
// signal handler.
SysFile SYSATOWNNAME(int File);
// Removes the output file's own name, as the common rules decide once they
// know who stands there; false where the system refuses. Safe in a signal
// handler.
bool SYSREMOVE(int File);
// Names in the held folder, for an earlier file kept while files are put in
// place: a second name Link for the file at Name (a hard link, made new:
// kSysTaken where Link is taken; kSysFailed where the system makes none, as
// FAT has none; not marked hidden, which would mark the file); Name renamed
// over To (one rename); Name removed (the file keeps its other names).
SysCreate SYSLINKAT(int File, const char *Name, const char *Link);
bool SYSRENAMEAT(int File, const char *Name, const char *To);
bool SYSUNLINKAT(int File, const char *Name);

// A lock on File's held folder, against every other run that asks for it
// (the pair of a mesh and its header put in place as one step): one the
// system lets go when the process ends, however it ends, never a file that
// would stay to block the next run. One try: kSysLockBusy when another run
// holds it now; kSysLockNone where the folder takes no such lock.
// SYSUNLOCK lets it go.
enum SysLock { kSysLocked, kSysLockBusy, kSysLockNone };
SysLock SYSTRYLOCK(int File);
void SYSUNLOCK(int File);

// While held, no way out runs (signals wait, or a control event's thread):
// between a file's creation and its registration, from the files' first
// close on (for good once they are finished: the run then ends as it
// chose). Not nested.
void SYSHOLD();
void SYSFREE();

// Why the last call above failed, in the system's words.
const char *SYSREASON();

// ---- Carried out by each system's file: the clock ----

// Milliseconds from some moment of the system's, never going back: for the
// progress, and the wait for a lock.
unsigned long long SYSMILLISECONDS();
// Sleeps Ms milliseconds, or less where a signal comes (and ends the run).
void SYSNAP(unsigned Ms);

// ---- Carried out by each system's file: what progress needs ----

// Whether this run is in the foreground of standard error's terminal, so
// that what it draws there meets no shell's line (true where the system
// has no job control, or the terminal is not the run's own).
bool SYSFOREGROUND();
// Whether the output file File writes to a terminal (a console).
bool SYSFILETERMINAL(int File);

// ---- Offered by the common rules to each system's file ----

// PLATFORMDISCARDFILE's work, every unfinished output file removed, for a
// way out that already holds (a signal handler, whose signals wait; a
// control event's thread that took the hold), once it has given the
// terminal back. Safe in a signal handler.
void PLATFORMDISCARDHELD();
// PLATFORMHIDEPROGRESS's work, for the same ways out (a stop's handler
// too). Safe in a signal handler.
void PLATFORMERASEHELD();

#endif
