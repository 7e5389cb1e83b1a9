// Inside the platform: the rules every system shares (common.cpp) over the
// few calls each system's own file makes of it (posix.cpp, windows.cpp, or
// a test's fake system). The rules are the output files' (each one's links
// followed one by one and its folder held open; written beside its name and
// put in its place, or written in place where no rename can serve;
// standard input's and standard output's own files; two that are one file
// refused; unfinished until put in place, both at once, an earlier file put
// back if the other fails; removed only while still ours, and once in place
// the run's end its own) and standard input's (a file read ahead in blocks
// and the rest given back). The system calls below know nothing of these
// rules.
//
// Paths are UTF-8. A call that fails leaves the system's words for why in
// SYSREASON(). Nothing outside the platform includes this header.
#ifndef CONSOLE_PLATFORM_SYSTEM_H
#define CONSOLE_PLATFORM_SYSTEM_H

#include <cstddef>

#include "platform.h"

// ---- Carried out by each system's file ----

// A file as the system knows it: of what kind, and who it is, to know it
// again by its name. Pinned: a name that this run cannot replace by a
// rename, as the system can tell before trying (a mount point; another
// owner's file in a sticky folder that is not ours; a file that may only be
// appended to).
enum SysKind { SYS_MISSING, SYS_REGULAR, SYS_FIFO, SYS_DIRECTORY, SYS_LINK, SYS_OTHER };
struct SysFile {
  SysKind Kind;
  unsigned long long Device, Index;
  bool Pinned;
};

// What Path names, its links followed as the system follows them: SYS_MISSING
// when nothing is there, SYS_OTHER when what is there cannot be asked (too
// many links, a name too long: opening it says why).
SysFile SYSLOOKUP(const char *Path);
// Whether standard input (Which 0) or standard output (1) is that file.
bool SYSISSTANDARD(int Which, const SysFile *File);
// A number another run is unlikely to have: of the process and the time.
unsigned long long SYSSEED();

// The output files, each named by its stream (PLATFORM_FILE, PLATFORM_HEADER):
// every call below that takes File acts on that one's held folder and open
// file alone, so that both may be open at once, in two folders.
constexpr int SYS_FILES = 2;

// The folder held open: the one the output file stands in, so that what is
// made, renamed and removed there stays there, whatever happens meanwhile
// to the path that led to it (renamed, removed, a link changed).
struct SysFolder {
  bool AppendOnly;  // names may be made in it, but not removed or renamed away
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
// What Name names in the held folder, a link not followed (SYS_LINK).
SysFile SYSLOOKUPAT(int File, const char *Name);
// What the link Name in the held folder holds, as a path relative to that
// folder. False where it cannot be told (the name is then opened by path).
bool SYSREADLINK(int File, const char *Name, char *Text, size_t Size);
// Whether the held folder can hold a name of these Len bytes (false with
// the system's words for a name too long).
bool SYSNAMEFITS(int File, const char *Name, size_t Len);
// Whether the existing file Name in the held folder may be written by this
// run: not read-only (even where the system would let this user through),
// and allowed.
bool SYSMAYWRITE(int File, const char *Name);

// File's open file. Each call opens it anew.
enum SysCreate { SYS_CREATED, SYS_TAKEN, SYS_DENIED, SYS_FAILED };
// Creates Name new in the held folder (never an existing name: SYS_TAKEN),
// with the rights a new file gets, hidden where the system marks files so;
// SYS_DENIED when the folder may not be written. Who it is into Made.
SysCreate SYSCREATENEW(int File, const char *Name, SysFile *Made);
// Opens the existing regular file Name in the held folder as it stands, to
// be written in place (a read-only file refused). Who it is into Opened.
bool SYSOPENAT(int File, const char *Name, SysFile *Opened);
// Opens Path as the system opens it, to be written in place: a device, a
// FIFO (the open waits, with every signal free), a terminal, a name for an
// open file. Where Create, a name with no file yet may be made through a
// link the common rules could not follow (*Created says so). Who it is into
// Opened. A pipe is widened for large writes.
bool SYSOPENPATH(int File, const char *Path, bool Create, SysFile *Opened, bool *Created);
// Standard output as the output file, as it stands (a pipe widened).
void SYSUSESTDOUT(int File);
// The output file gets the rights, and the owner where it can be given, of
// the file Earlier in the held folder.
bool SYSTAKELIKE(int File, const char *Earlier);
// Writes all Len bytes to a stream (PlatformStream).
bool SYSWRITE(int Stream, const char *Bytes, size_t Len);
// Empties the output file.
bool SYSEMPTY(int File);
// Closes the output file (standard output is left open). Safe in a signal
// handler.
bool SYSCLOSE(int File);
// Puts the closed file that SYSCREATENEW made in the place of To, in the
// held folder, hidden no more: over an earlier file when Replaces (keeping
// what the system keeps of it), else as a new name (over one another run
// made meanwhile). One rename: a reader finds the earlier file or the new
// one, never neither.
bool SYSPUTINPLACE(int File, const char *To, bool Replaces);
// Removes the output file (closed), made or opened by the calls above, if
// it is still Which, never what has taken its name since. Safe in a signal
// handler.
void SYSREMOVE(int File, const SysFile *Which);
// Names in the held folder, for an earlier file kept while files are put in
// place: a second name Link for the file at Name (a hard link, made new:
// SYS_TAKEN where Link is taken; SYS_FAILED where the system makes none, as
// FAT has none; not marked hidden, which would mark the file); Name renamed
// over To (one rename); Name removed (the file keeps its other names).
SysCreate SYSLINKAT(int File, const char *Name, const char *Link);
bool SYSRENAMEAT(int File, const char *Name, const char *To);
bool SYSUNLINKAT(int File, const char *Name);

// While held, no way out runs (signals wait, or a control event's thread):
// between a file's creation and its registration, from the files' first
// close on (for good once they are finished: the run then ends as it
// chose). Not nested.
void SYSHOLD();
void SYSFREE();

// Standard input, read by the tool: whether it is a regular file that can
// be set back; its next block (0 at its end or on an error); set back by
// Count bytes; and a byte the system's way (a terminal's key, a console's
// key event, a pipe's byte), never read ahead.
bool SYSINPUTSEEKABLE();
size_t SYSREADINPUT(unsigned char *Block, size_t Size);
void SYSUNREAD(size_t Count);
PlatformRead SYSREADBYTE(unsigned char *Byte, int TimeoutMs);

// Why the last call above failed, in the system's words.
const char *SYSREASON();

// ---- Offered by the common rules to each system's file ----

// At the start: whether standard input is read by the tool other than as
// the keyboard (a file is then read ahead in blocks).
void STARTINPUT(bool Reads);
// PLATFORMDISCARDFILE's work, every unfinished output file removed, for a
// way out that already holds (a signal handler, whose signals wait; a
// control event that took the hold).
void DISCARDHELD();

#endif
