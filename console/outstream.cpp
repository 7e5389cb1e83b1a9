#include "outstream.h"

#include <cstring>

#include "platform/platform.h"

static StreamFailHook gOnFailure;
void STREAMONFAILURE(StreamFailHook Hook) { gOnFailure = Hook; }

static StreamFlushHook gOnFlush;
void STREAMONFLUSH(StreamFlushHook Hook) { gOnFlush = Hook; }

// An output file's stream, the mesh's or its header's, checked. Path names
// it in a failure's reason; none for standard output.
static void FILESTREAM(OutStream *Stream, int File, const char *Path, char *Buf, size_t Cap, bool CrLf) {
  *Stream = OutStream{};
  Stream->Stream = File;
  Stream->Buf = Buf;
  Stream->Cap = Cap;
  Stream->CrLf = CrLf;
  Stream->Checked = true;
  Stream->Path = Path;
}

static bool OPENFILESTREAM(OutStream *Stream, int File, const char *Path, char *Buf, size_t Cap, bool CrLf) {
  if (!PLATFORMCREATEFILE(File, Path)) return false;
  FILESTREAM(Stream, File, Path, Buf, Cap, CrLf);
  return true;
}

bool STREAMOPENFILE(OutStream *Stream, const char *Path, char *Buf, size_t Cap, bool CrLf) {
  return OPENFILESTREAM(Stream, kPlatformFile, Path, Buf, Cap, CrLf);
}

bool STREAMOPENHEADER(OutStream *Stream, const char *Path, char *Buf, size_t Cap, bool CrLf) {
  return OPENFILESTREAM(Stream, kPlatformHeader, Path, Buf, Cap, CrLf);
}

void STREAMOPENSTDOUT(OutStream *Stream, char *Buf, size_t Cap, bool CrLf) {
  PLATFORMOPENSTDOUT(kPlatformFile);
  FILESTREAM(Stream, kPlatformFile, nullptr, Buf, Cap, CrLf);
}

const char *STREAMREASON() { return PLATFORMREASON(); }

// Told upward, to whoever ends the run; a run whose stream failed never
// goes on, told or not. LeftPath and LeftEarlier as StreamFailed has them.
[[noreturn]] static void STREAMFAILED(OutStream *Stream, StreamFailure How, const char *LeftPath = nullptr,
                                      const char *LeftEarlier = nullptr) {
  // Taken first: what follows may fail for reasons of its own.
  const StreamFailed Failed = {How, Stream->Path, PLATFORMREASON(), LeftPath, LeftEarlier};
  Stream->Len = 0;
  if (gOnFailure) gOnFailure(&Failed);
  PLATFORMEXIT(1);
}

void STREAMFLUSH(OutStream *Stream) {
  if (Stream->Len == 0) return;
  const bool Sent = PLATFORMWRITE(Stream->Stream, Stream->Buf, Stream->Len);
  Stream->Len = 0;
  if (!Sent && Stream->Checked) STREAMFAILED(Stream, kStreamUnwritten);
  if (Stream->Checked && gOnFlush) gOnFlush();
}

static void PUTBYTES(OutStream *Stream, const char *Bytes, size_t Len) {
  while (Len > 0) {
    if (Stream->Len == Stream->Cap) STREAMFLUSH(Stream);
    size_t Part = Stream->Cap - Stream->Len;
    if (Part > Len) Part = Len;
    std::memcpy(Stream->Buf + Stream->Len, Bytes, Part);
    Stream->Len += Part;
    Bytes += Part;
    Len -= Part;
  }
}

void STREAMWRITE(OutStream *Stream, const char *Text, size_t Len) {
  if (Stream->Silent) return;
  while (Len > 0) {
    const char *LineEnd = Stream->CrLf ? static_cast<const char *>(std::memchr(Text, '\n', Len)) : nullptr;
    const size_t Part = LineEnd ? static_cast<size_t>(LineEnd - Text) : Len;
    PUTBYTES(Stream, Text, Part);
    if (LineEnd) {
      PUTBYTES(Stream, "\r\n", 2);
      Len -= Part + 1;
      Text += Part + 1;
    } else {
      Len = 0;
    }
  }
  if (Stream->Unbuffered) STREAMFLUSH(Stream);
}

void STREAMPUTS(OutStream *Stream, const char *Text) { STREAMWRITE(Stream, Text, std::strlen(Text)); }

void STREAMCLOSEFILES(OutStream *const *Streams, size_t Count) {
  for (size_t i = 0; i < Count; i++) STREAMFLUSH(Streams[i]);
  int Failed = 0;
  const PlatformClosed Closed = PLATFORMCLOSEFILES(&Failed);
  if (Closed == kPlatformFinished) return;
  OutStream *Stream = Streams[0];
  for (size_t i = 0; i < Count; i++)
    if (Streams[i]->Stream == Failed) Stream = Streams[i];
  if (!Stream->Checked) return;
  if (Closed == kPlatformUnwritten || !Stream->Path) STREAMFAILED(Stream, kStreamUnwritten);
  // Every byte written, but the name not taken: the rename is what failed;
  // and one put in place before it may stay there new.
  int LeftFile = 0;
  const char *EarlierAt = nullptr;
  const PlatformLeft Left = PLATFORMLEFT(&LeftFile, &EarlierAt);
  const char *LeftPath = nullptr;
  for (size_t i = 0; i < Count; i++)
    if (Left != kPlatformTakenBack && Streams[i]->Stream == LeftFile) LeftPath = Streams[i]->Path;
  STREAMFAILED(Stream, Closed == kPlatformKept ? kStreamUnplacedKept : kStreamUnplaced, LeftPath,
               Left == kPlatformLeftEarlierAt ? EarlierAt : Left == kPlatformLeftEarlierLost ? "" : nullptr);
}

void STREAMCLOSE(OutStream *Stream) { STREAMCLOSEFILES(&Stream, 1); }
