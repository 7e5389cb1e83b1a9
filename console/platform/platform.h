// The platform: everything the tool asks of the operating system, behind one
// interface. common.cpp carries out all of it, the rules every system
// shares, over a few calls each system makes (system.h): posix.cpp and
// windows.cpp make those calls, each for one system, and a test's fake
// system makes them over plain data. Nothing above this header includes a
// system header.
//
// It owns the state that must be put back or cleaned up, and every way out
// of the run: the terminal's (or console's) settings as found, the signal
// or console-control handlers, and the output files while they are
// unfinished. Every way out (PLATFORMEXIT, PLATFORMINTERRUPT, PLATFORMABORT,
// a terminal that goes away, and each signal or control event that ends the
// process) does the same three things in this order: gives the terminal
// back (the progress drawn on it erased first), removes every unfinished
// output file, and ends the process.
//
// Streams are named by number: kPlatformStdout and kPlatformStderr are the
// process's own, kPlatformFile the mesh's output file once created and
// kPlatformHeader the header's, written with it. Keys are bytes:
// a terminal's as it sends them; a console's key events as the same bytes a
// terminal would send (UTF-8 text, CR for Enter, ESC [ D for Left).
#ifndef CONSOLE_PLATFORM_PLATFORM_H
#define CONSOLE_PLATFORM_PLATFORM_H

#include <cstddef>

enum PlatformStream { kPlatformStdout = 1, kPlatformStderr = 2, kPlatformFile = 3, kPlatformHeader = 4 };

// main's arguments in UTF-8, in place of the ones given: on Windows read
// from the command line as UTF-16 (the C runtime's are in the ANSI code
// page), split by the C runtime's documented rules; elsewhere as given.
void PLATFORMARGUMENTS(int *Argc, char ***Argv);

// Before anything else: the standard streams made sure to exist, the ways
// out registered, and, if Keys are to be read, standard input taken: a
// terminal as the keyboard, put into the tool's own mode (no echo or line
// editing by the system, no signal keys), anything else read as it comes
// (a regular file ahead, in blocks). A stop gives the terminal back and a
// continue takes it again, until PLATFORMGIVEBACK. A signal ignored at the
// start stays ignored. With no Keys standard input is left alone, unread.
void PLATFORMSTART(bool Keys);

// Keys were to be read and standard input is a terminal: keys are read one
// at a time and the tool draws its own echo.
bool PLATFORMKEYBOARD();
// Standard output is a terminal (written unbuffered), and whether it is the
// keyboard's own (what it shows moves the echo's cursor).
bool PLATFORMSTDOUTTERMINAL();
bool PLATFORMSTDOUTONKEYBOARD();
// Standard error is the keyboard's terminal (the dialogue's, when the mesh
// goes to standard output); standard error is a terminal.
bool PLATFORMSTDERRONKEYBOARD();
bool PLATFORMSTDERRTERMINAL();

// One byte of standard input: kPlatformByte and the byte; kPlatformEnded at
// the end of input (or a read error); kPlatformTimeout when TimeoutMs passed
// first (TimeoutMs < 0 waits for ever); kPlatformRedraw when the terminal
// was taken again after the run was stopped and continued, so what the tool
// drew may be gone: the line must be drawn afresh. Keys typed before
// PLATFORMSTART come as if typed after it (an Enter the system turned into
// LF comes as CR). A terminal that goes away (its input ends, or fails)
// ends the run as a hang-up does. Input that would not block for now is
// waited for. Reads ahead of the byte returned
// only where it can give the bytes back: from a regular file, in large
// blocks; a pipe or terminal byte by byte.
enum PlatformRead { kPlatformByte, kPlatformEnded, kPlatformTimeout, kPlatformRedraw };
PlatformRead PLATFORMREADBYTE(unsigned char *Byte, int TimeoutMs);
// Standard input will be read no more: a file read ahead is set back to
// just after the last byte returned, for whoever reads it next. Harmless
// before PLATFORMSTART, as are PLATFORMDISCARDFILE and PLATFORMGIVEBACK.
void PLATFORMENDINPUT();

// Draws bytes on the keyboard's terminal at the cursor; the terminal's width
// in columns (kPlatformDefaultWidth when it cannot be told), asked afresh at
// every call.
constexpr int kPlatformDefaultWidth = 80;
void PLATFORMDRAW(const char *Bytes, size_t Len);
int PLATFORMWIDTH();
// The columns the character CodePoint takes on that terminal under the
// user's locale: 2 for a wide one, 0 for a combining mark, else 1; 1 for
// every character when the locale's characters are not UTF-8.
int PLATFORMCOLUMNS(unsigned long CodePoint);

// Writes all Len bytes to a stream; false when the system refused (the
// reason then stands in PLATFORMREASON()).
bool PLATFORMWRITE(int Stream, const char *Bytes, size_t Len);

// Opens Path as File, kPlatformFile (the mesh) or kPlatformHeader (opened
// after it). A regular file, or a name with no file yet, is written to a new
// hidden file beside it (".NAME.XXXXXX", the name shortened where the folder
// could not hold it whole), made with the rights a new file gets and given
// an earlier file's rights and owner; PLATFORMCLOSEFILES renames it over the
// name. Links are followed as far as
// the system follows them and kept; the folder is held open, so that a path
// renamed or removed meanwhile changes nothing. Where no rename can serve,
// the name is written in place: a device, a FIFO or a terminal as it is (the
// open waits with every signal free); a name for an open file
// (/dev/fd/N) through that file; a file we may write where the rename
// cannot replace it (a folder we may not write, or only append to; a mount
// point; another's file in a sticky folder), emptied only at the first
// write. Standard output's own file is written through it
// (PLATFORMOPENSTDOUT). False, with nothing created or changed, when it
// cannot be opened: the file system refuses it, the name is longer than its
// folder can hold, it is an existing regular file that nobody may write, a
// new name in a folder that may only be appended to, or standard input's
// own pipe, FIFO or file, or the header names the mesh's file (the same
// file, after links; standard output's own file when the mesh goes there;
// the same name in the same folder). Until PLATFORMCLOSEFILES succeeds, the
// file being written is unfinished: a failure or a signal removes it, if it
// is a regular file, still the one made, and its folder lets it be removed
// (an earlier file that was never emptied is left as it was).
bool PLATFORMCREATEFILE(int File, const char *Path);
// Standard output as File, written where it stands: a file from its offset
// (appended to when opened so), a pipe, a socket or a terminal. It is never
// reopened, emptied or removed, and closing it leaves it open.
void PLATFORMOPENSTDOUT(int File);
// Closes every open output file and, once all are closed, renames each one
// written beside its name over the name, the mesh first: none takes its name
// unless every one holds every byte. From the first close on, a signal
// waits; once the files are finished it waits for good, and the run ends as
// the tool ends it (status 0), whatever came meanwhile. Either way every file
// is closed. Otherwise *Failed is the file that failed, and every file is
// still unfinished (the signal that waited ends the run), the one put in
// place already taken back: a new name is removed, and the file its rename
// displaced is put back in one step (swapped back, or renamed back from a
// second name kept for it meanwhile; where the system has neither, as FAT,
// the new file stays):
//   kPlatformUnwritten  a close failed: the file may not hold every byte
//   kPlatformUnplaced   its rename failed; no file stood at the name
//   kPlatformKept       its rename failed; the earlier file is left as it was
// A header found at its rename to be the mesh's file (a name that differs
// only where the file system does not tell names apart, as by case) fails
// so too. Two files put in place are one step to every other run that puts
// a pair in place in their folders: first, with every signal still free,
// the run waits for a lock on each folder (held by another run's renames at
// most 30 seconds, or the mesh fails as its rename would, the reason
// saying so), and holds it from the closes to the last rename.
enum PlatformClosed { kPlatformFinished, kPlatformUnwritten, kPlatformUnplaced, kPlatformKept };
PlatformClosed PLATFORMCLOSEFILES(int *Failed);
// After PLATFORMCLOSEFILES failed at a rename: whether a file put in place
// before the one that failed stays there new, not taken back, and that one
// into *File: kPlatformLeftNew, a new name that could not be removed;
// kPlatformLeftEarlierAt, its earlier file's swap or rename back failed, and
// that file is now at the hidden name *EarlierAt beside it;
// kPlatformLeftEarlierLost, no second name of its earlier file could be kept
// (no swap, no hard link, as on FAT), so that file has no name left.
// kPlatformTakenBack when every one was.
enum PlatformLeft { kPlatformTakenBack, kPlatformLeftNew, kPlatformLeftEarlierAt, kPlatformLeftEarlierLost };
PlatformLeft PLATFORMLEFT(int *File, const char **EarlierAt);
// Removes every unfinished output file. Safe in a signal handler.
void PLATFORMDISCARDFILE();

// Why the last call above failed, in the system's words.
const char *PLATFORMREASON();
// A reason's words kept, so that what fails after it cannot change them:
// Words copied into Kept, cut to kPlatformReasonMax - 1 bytes, then a NUL.
// The platform keeps the system's words so for PLATFORMREASON, and whoever
// tells a reason only after doing more keeps it so first.
constexpr size_t kPlatformReasonMax = 512;
void PLATFORMKEEPREASON(char Kept[kPlatformReasonMax], const char *Words);

// The dialogue is over: the terminal's settings put back as found, for good
// (a stop and a continue after it leave them alone). Safe in a signal
// handler, and harmless when there is nothing to put back.
void PLATFORMGIVEBACK();

// Progress for a person at standard error's terminal, while the output
// files are written. PLATFORMPROGRESSROOM: whether it may be drawn now:
// standard error is a terminal, the run is in its foreground (where the
// system has job control), and no output file open writes to a terminal.
// PLATFORMSHOWPROGRESS draws Text (Len bytes of one column each, at most
// kPlatformProgressMax) at standard error's cursor, over what it drew
// before, and steps back over it, so that the cursor stays where it was.
// It stands until PLATFORMHIDEPROGRESS, or until anything else is written
// to standard output or error or drawn, or the run stops or ends by any way
// out: each of them first writes spaces over it and steps back, so that
// nothing is written over it and nothing of it is left. PLATFORMMILLISECONDS:
// a clock that never goes back.
constexpr size_t kPlatformProgressMax = 32;
bool PLATFORMPROGRESSROOM();
void PLATFORMSHOWPROGRESS(const char *Text, size_t Len);
void PLATFORMHIDEPROGRESS();
unsigned long long PLATFORMMILLISECONDS();

// Ctrl-C and Ctrl-Z are keys while the tool holds the terminal. At a
// number prompt Ctrl-Z stops the run (its whole job) as the system's own
// line input would, where the system has job control: the terminal is
// given back, and taken again with a redraw (PLATFORMREADBYTE's
// kPlatformRedraw) when
// the run is continued.
// False, and nothing done, where there is no such stop.
bool PLATFORMSTOP();

// The ways out, each the terminal given back, then an unfinished file
// removed, then the process ended: normally with Status; as an interrupt
// (Ctrl-C) ends it, by SIGINT (on Windows, STATUS_CONTROL_C_EXIT); at once
// with Status, flushing nothing. A way out taken while another thread's
// (a control event's) is under way waits for that one to end the process.
[[noreturn]] void PLATFORMEXIT(int Status);
[[noreturn]] void PLATFORMINTERRUPT();
[[noreturn]] void PLATFORMABORT(int Status);

#endif
