#include "meshheader.h"

void PRINTMESHHEADER(OutStream *Stream, const MeshIntro *Intro) {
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
