// Output streams: one of the platform's streams behind a fixed buffer that
// its owner provides (nothing is allocated). An unchecked one is the
// dialogue's (dialogue.h, which alone writes and flushes it); the checked
// ones are output files: the mesh file (mesh/meshfile.h) and its header
// (mesh/meshheader.h), which are written whole together.
//
// A stream that translates line ends writes every LF as CR LF and nothing
// else differently. Bytes reach the platform only when the buffer is full
// or at a flush; an unbuffered stream flushes after every write. Partial
// writes are retried. On a checked stream a failed write or close ends the
// run at once: the stream tells it upward (STREAMONFAILURE), and the run
// ends as every failed run ends (complain.h's COMPLAINSTREAM, which the
// session sets): the unfinished file is removed, "Error" goes to the
// dialogue's stream (unless it is silent) and the reason to standard error
// ("spheregen: writing 'NAME': REASON"), and the status is 1. On an
// unchecked stream a failed write loses the text and nothing more.
#ifndef CONSOLE_OUTSTREAM_H
#define CONSOLE_OUTSTREAM_H

#include <cstddef>

struct OutStream {
  int Stream;           // the platform's stream: kPlatformStdout, kPlatformStderr, kPlatformFile, kPlatformHeader
  char *Buf;
  size_t Cap;
  size_t Len;
  bool CrLf;            // LF is written as CR LF
  bool Unbuffered;      // flush after every write
  bool Checked;         // a failed write ends the run with "Error"
  bool Silent;          // nothing is written (the dialogue's, when nothing is asked)
  const char *Path;     // the file's name as given, for telling what failed (nullptr: standard output)
};

// How a checked stream failed: a write or a close (the file may not hold
// every byte), or the rename that puts a complete file in place, with no
// file at the name or with the earlier one kept there.
enum StreamFailure : unsigned char { kStreamUnwritten, kStreamUnplaced, kStreamUnplacedKept };

// A checked stream's failure, as told upward: how, the file's name as given
// (nullptr for standard output) and the system's reason; and after a failed
// rename, a file of the others put in place before it that could not be
// taken back and stays there new (platform.h's PLATFORMLEFT): its name as
// given (nullptr when none stays), and where its earlier file is now, a
// hidden name beside it ("" when it has no name left; nullptr when it had
// none).
struct StreamFailed {
  StreamFailure How;
  const char *Path;
  const char *Reason;
  const char *LeftPath;
  const char *LeftEarlier;
};

// Told of a checked stream's failure. It ends the run; should it return, or
// none be set, the run ends with status 1 untold.
using StreamFailHook = void (*)(const StreamFailed *Failed);
void STREAMONFAILURE(StreamFailHook Hook);

// Told after every flush of a checked stream that reached the platform:
// where the writing of the files stands can be shown then, at no cost to
// the writers' loops. None (nullptr) by default.
using StreamFlushHook = void (*)();
void STREAMONFLUSH(StreamFlushHook Hook);

// Nothing is written to Stream (the dialogue's, when nothing is asked).
inline bool STREAMSILENT(const OutStream *Stream) { return Stream->Silent; }

// Opens Path as a checked stream through Buf: the platform's output file
// (kPlatformFile, or kPlatformHeader for STREAMOPENHEADER), made new or
// replacing an earlier one once closed (platform/platform.h). False, with
// nothing created or changed, when it cannot be opened: the file system
// refuses it, it is an existing regular file that nobody may write (refused
// even to a user the system would let through), or the header names the
// mesh's file. Path lives as long as the stream.
bool STREAMOPENFILE(OutStream *Stream, const char *Path, char *Buf, size_t Cap, bool CrLf);
bool STREAMOPENHEADER(OutStream *Stream, const char *Path, char *Buf, size_t Cap, bool CrLf);

// Standard output as a checked stream through Buf, written where it stands
// and never emptied or removed; a failure is told as "writing standard
// output".
void STREAMOPENSTDOUT(OutStream *Stream, char *Buf, size_t Cap, bool CrLf);

// Why the last open, write or close failed, in the system's words.
const char *STREAMREASON();

// Writes Len bytes, translating line ends if the stream does.
void STREAMWRITE(OutStream *Stream, const char *Text, size_t Len);
void STREAMPUTS(OutStream *Stream, const char *Text);

// Sends what the buffer holds.
void STREAMFLUSH(OutStream *Stream);

// Flushes and closes; on a checked stream the close is checked too, and a
// file that could not be put in its name's place ends the run as a failed
// write does, told as "cannot put 'NAME' in place: REASON" (and "; the
// earlier file is kept" where one stood there, and what stays new of
// another file put in place before it, complain.h).
void STREAMCLOSE(OutStream *Stream);
// The same for every output file open, Count streams in all: each flushed,
// then all closed and put in place together (PLATFORMCLOSEFILES), a failure
// told of the stream whose file failed.
void STREAMCLOSEFILES(OutStream *const *Streams, size_t Count);

// Room for N bytes at the end of the buffer (N no more than Cap), for
// writers that format in place; STREAMCOMMIT then takes the bytes up to End.
// Nothing is translated on this path: such writers put their line ends
// themselves.
inline char *STREAMRESERVE(OutStream *Stream, size_t N) {
  if (Stream->Cap - Stream->Len < N) STREAMFLUSH(Stream);
  return Stream->Buf + Stream->Len;
}
inline void STREAMCOMMIT(OutStream *Stream, const char *End) { Stream->Len = static_cast<size_t>(End - Stream->Buf); }

#endif
