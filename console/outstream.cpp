#include "outstream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "terminal.h"

static char StdOutBuf[512];
OutStream StdOut;

void OSSTARTSTDOUT(bool Terminal, bool SameTerminalAsKeyboard) {
  StdOut = OutStream{};
  StdOut.Fd = STDOUT_FILENO;
  StdOut.Buf = StdOutBuf;
  StdOut.Cap = sizeof StdOutBuf;
  StdOut.Unbuffered = Terminal;
  StdOut.OnTerminal = SameTerminalAsKeyboard;
}

static bool ISREADONLY(const struct stat *St) { return S_ISREG(St->st_mode) && (St->st_mode & 0222) == 0; }

bool OSOPENFILE(OutStream *Stream, const char *Path, char *Buf, size_t Cap, bool CrLf) {
  const int Flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
  // Create it new if we can; only then do we know it was ours to begin with.
  bool Created = true;
  int Fd = open(Path, Flags | O_CREAT | O_EXCL, 0666);
  if (Fd < 0 && errno == EEXIST) {
    Created = false;
    Fd = open(Path, Flags);
    // A link to nowhere: create what it names, as any writer would.
    if (Fd < 0 && errno == ENOENT) {
      Created = true;
      Fd = open(Path, Flags | O_CREAT, 0666);
    }
  }
  if (Fd < 0) return false;
  struct stat St;
  if (fstat(Fd, &St) != 0 || (!Created && ISREADONLY(&St)) ||
      (!Created && S_ISREG(St.st_mode) && ftruncate(Fd, 0) != 0)) {
    close(Fd);
    return false;
  }
  *Stream = OutStream{};
  Stream->Fd = Fd;
  Stream->Buf = Buf;
  Stream->Cap = Cap;
  Stream->CrLf = CrLf;
  Stream->Checked = true;
  Stream->Path = Path;
  Stream->Regular = S_ISREG(St.st_mode);
  Stream->Dev = St.st_dev;
  Stream->Ino = St.st_ino;
  return true;
}

void OSDISCARD(const OutStream *Stream) {
  if (!Stream->Regular || Stream->Closed) return;
  // Only the file we wrote: never one that has taken its name since.
  struct stat St;
  if (lstat(Stream->Path, &St) == 0 && St.st_dev == Stream->Dev && St.st_ino == Stream->Ino) unlink(Stream->Path);
}

[[noreturn]] static void OSFAILED(OutStream *Stream) {
  OSDISCARD(Stream);
  Stream->Len = 0;
  OSPUTS(&StdOut, "Error\n");
  PROCESSEXIT(1);
}

static bool WRITEALL(int Fd, const char *Bytes, size_t Len) {
  while (Len > 0) {
    const ssize_t Put = write(Fd, Bytes, Len);
    if (Put < 0 && errno == EINTR) continue;
    if (Put <= 0) return false;
    Bytes += Put;
    Len -= static_cast<size_t>(Put);
  }
  return true;
}

void OSFLUSH(OutStream *Stream) {
  if (Stream->Len == 0) return;
  const bool Sent = WRITEALL(Stream->Fd, Stream->Buf, Stream->Len);
  if (Sent && Stream->OnTerminal) TERMINALTRACK(Stream->Buf, Stream->Len);
  Stream->Len = 0;
  if (!Sent && Stream->Checked) OSFAILED(Stream);
}

static void PUTBYTES(OutStream *Stream, const char *Bytes, size_t Len) {
  while (Len > 0) {
    if (Stream->Len == Stream->Cap) OSFLUSH(Stream);
    size_t Part = Stream->Cap - Stream->Len;
    if (Part > Len) Part = Len;
    std::memcpy(Stream->Buf + Stream->Len, Bytes, Part);
    Stream->Len += Part;
    Bytes += Part;
    Len -= Part;
  }
}

void OSWRITE(OutStream *Stream, const char *Text, size_t Len) {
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
  if (Stream->Unbuffered) OSFLUSH(Stream);
}

void OSPUTS(OutStream *Stream, const char *Text) { OSWRITE(Stream, Text, std::strlen(Text)); }

void OSCLOSE(OutStream *Stream) {
  OSFLUSH(Stream);
  if (close(Stream->Fd) != 0 && Stream->Checked) OSFAILED(Stream);
  Stream->Closed = true;
}
