// The page's platform (WebAssembly, in a browser): every stream's bytes kept
// in memory for the page's script to read, and nothing of a terminal or a
// file system. It makes only what the file's writers ask of a platform, the
// output streams' calls (outstream.cpp) and the floating-point stop's
// (fpstop.cpp): an open makes its stream empty and always succeeds, a close
// finishes it, a write fails only when memory runs out. Every way out ends
// the run in a trap, which the script meets as an exception; the page's
// rules let no run reach one but by running out of memory.
#include <cstdlib>
#include <cstring>

#include "platform.h"

struct MemoryStream {
  char *Bytes;
  size_t Len;
  size_t Cap;
};
static MemoryStream gMemory[kPlatformHeader + 1];

bool PLATFORMWRITE(int Stream, const char *Bytes, size_t Len) {
  MemoryStream *M = &gMemory[Stream];
  if (M->Cap - M->Len < Len) {
    // Doubled, so that a file of any size is copied a few times at most.
    size_t Cap = M->Cap < 4096 ? 4096 : M->Cap;
    while (Cap - M->Len < Len) Cap *= 2;
    char *Grown = static_cast<char *>(std::realloc(M->Bytes, Cap));
    if (!Grown) return false;
    M->Bytes = Grown;
    M->Cap = Cap;
  }
  std::memcpy(M->Bytes + M->Len, Bytes, Len);
  M->Len += Len;
  return true;
}

bool PLATFORMCREATEFILE(int File, const char *) {
  gMemory[File].Len = 0;
  return true;
}

void PLATFORMOPENSTDOUT(int File) { gMemory[File].Len = 0; }

PlatformClosed PLATFORMCLOSEFILES(int *) { return kPlatformFinished; }

const char *PLATFORMREASON() { return "Cannot allocate memory"; }

void PLATFORMEXIT(int) { __builtin_trap(); }

void PLATFORMABORT(int) { __builtin_trap(); }

// For the page's script (exported by name from the page's WebAssembly): the
// bytes of the mesh's file, or with Header of the header's, written since
// its open; valid until the next write to it.
extern "C" const char *PLATFORMMEMORYBYTES(bool Header) {
  return gMemory[Header ? kPlatformHeader : kPlatformFile].Bytes;
}
extern "C" size_t PLATFORMMEMORYLENGTH(bool Header) {
  return gMemory[Header ? kPlatformHeader : kPlatformFile].Len;
}
