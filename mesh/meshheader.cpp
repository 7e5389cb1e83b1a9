#include "meshheader.h"

// Room for the longest header (a description of comment ends, prefixes of
// the longest) in one write.
static char gHeaderBuf[4096];
OutStream gHeaderFile;

bool HEADEROPEN(const char *Path) {
  return STREAMOPENHEADER(&gHeaderFile, Path, gHeaderBuf, sizeof gHeaderBuf, MESHCRLF());
}

void HEADERCLOSEBOTH() {
  OutStream *const Both[] = {&OutputFile, &gHeaderFile};
  STREAMCLOSEFILES(Both, 2);
}

void HEADERPRINT(OutStream *Stream, const MeshIntro *Intro) {
  MESHPUTINTRO(Stream, Intro);
  STREAMPUTS(Stream, "#ifndef ");
  MESHPUTNAME(Stream, "SPHEREGEN_H");
  STREAMPUTS(Stream, "\n#define ");
  MESHPUTNAME(Stream, "SPHEREGEN_H");
  STREAMPUTS(Stream, "\n\n");
  MESHPUTCOUNTS(Stream, Intro);
  STREAMPUTS(Stream, "\n");
  MESHPUTEXTERNS(Stream);
  STREAMPUTS(Stream, "\n#endif /* ");
  MESHPUTNAME(Stream, "SPHEREGEN_H");
  STREAMPUTS(Stream, " */\n");
}
