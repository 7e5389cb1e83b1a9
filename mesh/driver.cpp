#include "driver.h"

#include <cstdint>
#include <cstring>

#include "complain.h"
#include "conline.h"
#include "lattice.h"
#include "meshfile.h"
#include "numin.h"
#include "outstream.h"
#include "session.h"

static void READANSWER(int16_t *Value, const char *Ended, const char *NotANumber) {
  // A prompt answered with no number ends the run before any file is touched.
  if (!READNUMBER(Value)) FAILRUN(2, NUMBERINPUTENDED() ? Ended : NotANumber, nullptr, 0, nullptr);
}

// Length of the line splice at Text[At], or 0: a C compiler joins a line
// that ends in a backslash (or its trigraph ??/), blanks allowed before the
// line end, to the next before it looks for a comment's end.
static size_t SPLICEAT(const unsigned char *Text, size_t Len, size_t At) {
  size_t i = At;
  if (i < Len && Text[i] == '\\') {
    i++;
  } else if (i + 2 < Len && Text[i] == '?' && Text[i + 1] == '?' && Text[i + 2] == '/') {
    i += 3;
  } else {
    return 0;
  }
  while (i < Len && (Text[i] == ' ' || Text[i] == '\t' || Text[i] == '\v' || Text[i] == '\f')) i++;
  if (i < Len && Text[i] == '\r') i++;
  return i < Len && Text[i] == '\n' ? i + 1 - At : 0;
}

// The description is the text of a C comment, so it must not end that
// comment: code after a "*/" in it would compile into the program that
// includes the file. Every "*/" is written "* /" (one that a line splice
// makes too); NUL bytes, which C text cannot hold, are left out. Nothing
// else changes.
static void PUTDESCRIPTION(const unsigned char Description[CONLINE_SIZE]) {
  unsigned char Text[CONLINE_SIZE];
  size_t Len = 0;
  for (int i = 0; i < Description[1]; i++)
    if (Description[2 + i] != 0) Text[Len++] = Description[2 + i];
  char Out[2 * CONLINE_SIZE];
  size_t OutLen = 0;
  for (size_t i = 0; i < Len; i++) {
    Out[OutLen++] = static_cast<char>(Text[i]);
    if (Text[i] != '*') continue;
    size_t Next = i + 1;
    for (size_t Splice; (Splice = SPLICEAT(Text, Len, Next)) > 0;) Next += Splice;
    if (Next < Len && Text[Next] == '/') Out[OutLen++] = ' ';
  }
  MESHPUTS(Out, OutLen);
}

void SPHEREGEN(const Options *Given) {
  int16_t Radius = Given->Radius;
  int16_t Bands = Given->Bands;
  unsigned char OutputFilename[CONLINE_SIZE];
  unsigned char Description[CONLINE_SIZE];
  const bool AskName = !Given->Output;
  const bool AskDescription = !Given->Description;

  CONSOLESTART(!Given->RadiusGiven || !Given->BandsGiven || AskName || AskDescription);

  if (!Given->RadiusGiven) {
    DIALOGUEPUTS("Radius: ");
    READANSWER(&Radius, "Radius: input ended", "Radius: not a number");
  }
  if (!Given->BandsGiven) {
    DIALOGUEPUTS("Bands: ");
    READANSWER(&Bands, "Bands: input ended", "Bands: not a number");
  }
  bool NameWhole = true;
  if (AskName) {
    DIALOGUEPUTS("Output file: ");
    NameWhole = READCONLINE(OutputFilename);
  }
  if (AskDescription) {
    // Enter is not echoed, so the next line starts here.
    DIALOGUEPUTS(AskName ? "\nBrief description: " : "Brief description: ");
    // A longer description is cut, and kept.
    READCONLINE(Description);
  } else {
    const size_t Len = std::strlen(Given->Description);
    Description[0] = CONLINE_MAXLEN;
    Description[1] = static_cast<unsigned char>(Len);
    std::memcpy(Description + 2, Given->Description, Len + 1);
  }
  // The terminal is the user's again while the file is written: Ctrl-C then
  // interrupts as anywhere else.
  DIALOGUEOVER();
  if (AskName || AskDescription) DIALOGUEPUTS("\n");

  const int16_t BandsX2 = W16(Bands * 2);

  const char *Name = Given->Output;
  size_t NameLen = Name ? std::strlen(Name) : 0;
  if (AskName) {
    Name = reinterpret_cast<const char *>(OutputFilename + 2);
    NameLen = OutputFilename[1];
    // The cut name would make a file the user never named.
    if (!NameWhole) FAILRUN(1, "cannot create", Name, NameLen, "the name is longer than 126 bytes");
    // A NUL would end the name early, and another file would be made.
    if (std::memchr(OutputFilename + 2, 0, OutputFilename[1]))
      FAILRUN(1, "cannot create", Name, NameLen, "the name holds a NUL byte");
  }
  // Every prompt out before the file is opened: the file may be standard
  // output itself (/dev/stdout), and nothing may land on the mesh after.
  OSFLUSH(&StdOut);
  if (!AskName && std::strcmp(Name, "-") == 0) {
    OPENMESHSTDOUT();
  } else if (!OPENMESHFILE(Name)) {
    FAILRUN(1, "cannot create", Name, NameLen, OSREASON());
  }
  MESHNAMEPREFIX(Given->Prefix);
  MESHPUTS("/* ");
  PUTDESCRIPTION(Description);
  MESHPUTS(" */\n");
  MESHPRINTD("/* Created with radius = %d", Radius);
  MESHPRINTD(", bands = %d */\n", Bands);
  MESHPUTS("#define ");
  MESHPUTNAME("NUM_FACES");
  MESHPRINTD(" %d\n", W16(BandsX2 * Bands));
  MESHPUTS("#define ");
  MESHPUTNAME("NUM_VERTS");
  MESHPRINTD(" %d\n\n", W16(W16(Bands - 1) * BandsX2 + 2));
  MESHPUTS("Point3 ");
  MESHPUTNAME("Verts");
  MESHPUTS("[] = {\n");

  VERTEXLATTICE(Radius, Bands, BandsX2);
  MESHPUTS("};\n\n");
  FACELATTICE(Bands, BandsX2);

  CLOSEMESHFILE();
  PROCESSEXIT(0);
}
