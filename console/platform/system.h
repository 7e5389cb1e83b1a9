// Inside the platform: the rules every system shares (common.cpp) over the
// few calls each system's own file makes of it (posix.cpp, windows.cpp, or
// a test's fake system). The rules are the output file's (written beside its
// name and put in its place, or written in place; standard input's and
// standard output's own files; unfinished until put in place, removed only
// while still ours) and standard input's (a file read ahead in blocks and
// the rest given back). The system calls below know nothing of these rules.
//
// Paths are UTF-8. A call that fails leaves the system's words for why in
// SYSREASON(). Nothing outside the platform includes this header.
#ifndef CONSOLE_PLATFORM_SYSTEM_H
#define CONSOLE_PLATFORM_SYSTEM_H

#include <cstddef>

#include "platform.h"

// ---- Carried out by each system's file ----

// A file as the system knows it: of what kind, and who it is, to know it
// again by its name.
enum SysKind { SYS_MISSING, SYS_REGULAR, SYS_FIFO, SYS_DIRECTORY, SYS_OTHER };
struct SysFile {
  SysKind Kind;
  unsigned long long Device, Index;
};

// What Path names, its links followed; SYS_MISSING when there is nothing (or
// nothing that can be asked).
SysFile SYSLOOKUP(const char *Path);
// Whether standard input (Which 0) or standard output (1) is that file.
bool SYSISSTANDARD(int Which, const SysFile *File);
// Whether the file at Path may be written by this run: not read-only (even
// where the system would let this user through), and allowed.
bool SYSMAYWRITE(const char *Path);
// Where the file Path names stands, or would stand, into Where (Size bytes):
// its links followed, a link to nowhere naming the file to make. False where
// that cannot be told (the name is then written in place).
bool SYSTARGET(const char *Path, bool Exists, char *Where, size_t Size);
// A number another run is unlikely to have: of the process and the time.
unsigned long long SYSSEED();

// The one output file the system holds open. Each opens it anew.
enum SysCreate { SYS_CREATED, SYS_TAKEN, SYS_DENIED, SYS_FAILED };
// Creates Path new (never an existing name: SYS_TAKEN), with the rights a
// new file gets, hidden where the system marks files so; SYS_DENIED when the
// folder may not be written. Who it is into Made.
SysCreate SYSCREATENEW(const char *Path, SysFile *Made);
// Opens Path itself: created new if Create and it can be (a link to nowhere
// makes the file it names), else opened as it stands, an existing read-only
// file refused. Who and where it is (links followed) into Opened and Where,
// and whether it was created. A pipe is widened for large writes.
bool SYSOPENINPLACE(const char *Path, bool Create, SysFile *Opened, bool *Created, char *Where, size_t Size);
// Standard output as the output file, as it stands (a pipe widened).
void SYSUSESTDOUT();
// The output file gets the rights, and the owner where it can be given, of
// the file at Earlier.
bool SYSTAKELIKE(const char *Earlier);
// Writes all Len bytes to a stream (PlatformStream).
bool SYSWRITE(int Stream, const char *Bytes, size_t Len);
// Empties the output file.
bool SYSEMPTY();
// Closes the output file (standard output is left open). Safe in a signal
// handler.
bool SYSCLOSE();
// Puts the closed file From in To's place, hidden no more: over an earlier
// file when Replaces (keeping what the system keeps of it), else as a new
// name (over one another run made meanwhile).
bool SYSPUTINPLACE(const char *From, const char *To, bool Replaces);
// Removes the file at Path if it is still Which, never what has taken its
// name since. Safe in a signal handler.
void SYSREMOVE(const char *Path, const SysFile *Which);

// While held, no way out runs (signals wait, or a control event's thread):
// between a file's creation and its registration, its rename and its
// release. Not nested.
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
// PLATFORMDISCARDFILE's work, for a way out that already holds (a signal
// handler, whose signals wait; a control event that took the hold).
void DISCARDHELD();

#endif
