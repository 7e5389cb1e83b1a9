#include "meshheader.h"

// Room for the longest header (a description of comment ends, prefixes of
// the longest) in one write.
static char HeaderBuf[4096];
OutStream HeaderFile;

bool HEADEROPEN(const char *Path) {
  return OSOPENHEADER(&HeaderFile, Path, HeaderBuf, sizeof HeaderBuf, MESHCRLF());
}

void HEADERCLOSEBOTH() {
  OutStream *const Both[] = {&OutputFile, &HeaderFile};
  OSCLOSEFILES(Both, 2);
}

void HEADERPRINT(OutStream *Stream, const MeshIntro *Intro) {
  MESHPUTINTRO(Stream, Intro);
  OSPUTS(Stream, "#ifndef ");
  MESHPUTNAME(Stream, "SPHEREGEN_H");
  OSPUTS(Stream, "\n#define ");
  MESHPUTNAME(Stream, "SPHEREGEN_H");
  OSPUTS(Stream, "\n\n");
  MESHPUTCOUNTS(Stream, Intro);
  OSPUTS(Stream, "\n");
  MESHPUTEXTERNS(Stream);
  OSPUTS(Stream, "\n#endif /* ");
  MESHPUTNAME(Stream, "SPHEREGEN_H");
  OSPUTS(Stream, " */\n");
}
