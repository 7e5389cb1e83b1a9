#include "driver.h"

#include <cstdint>
#include <cstring>

#include "captext.h"
#include "complain.h"
#include "conline.h"
#include "lattice.h"
#include "meshfile.h"
#include "meshheader.h"
#include "numin.h"
#include "outstream.h"
#include "session.h"

static constexpr auto kNameLongerThanCap = CAPTEXT("the name is longer than ", " bytes");

static void READANSWER(int16_t *Value, const char *Ended, const char *NotANumber) {
  // A prompt answered with no number ends the run before any file is touched.
  if (!READNUMBER(Value)) FAILRUN(2, NUMBERINPUTENDED() ? Ended : NotANumber, nullptr, 0, nullptr);
}

void PRINTMESHSOURCE(const MeshIntro *Intro) {
  const int16_t BandsX2 = W16(Intro->Bands * 2);
  PRINTMESHHEAD(Intro);
  PRINTOPENER(MESH_VERTS);
  VERTEXLATTICE(Intro->Radius, Intro->Bands, BandsX2);
  MESHPUTS("};\n\n");
  FACELATTICE(Intro->Bands, BandsX2);
}

void SPHEREGEN(const Options *Given) {
  int16_t Radius = Given->Radius;
  int16_t Bands = Given->Bands;
  unsigned char OutputFilename[CONLINE_SIZE];
  unsigned char Description[CONLINE_SIZE];
  const bool AskName = !Given->Output;
  const bool AskDescription = !Given->Description;
  // Only the option names standard output; a typed "-" is a file's name.
  const bool MeshOnStdout = !AskName && std::strcmp(Given->Output, "-") == 0;

  // With the mesh on standard output, the dialogue goes to standard error,
  // so that the mesh reaches its reader alone.
  CONSOLESTART(!Given->RadiusGiven || !Given->BandsGiven || AskName || AskDescription, MeshOnStdout);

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
  }
  // The terminal is the user's again while the file is written: Ctrl-C then
  // interrupts as anywhere else.
  DIALOGUEOVER();
  if (AskName || AskDescription) DIALOGUEPUTS("\n");

  const int16_t BandsX2 = W16(Bands * 2);

  const char *Name = Given->Output;
  size_t NameLen = Name ? std::strlen(Name) : 0;
  if (AskName) {
    Name = CONLINETEXT(OutputFilename);
    NameLen = CONLINELENGTH(OutputFilename);
    // The cut name would make a file the user never named.
    if (!NameWhole) FAILRUN(1, "cannot create", Name, NameLen, kNameLongerThanCap.Text);
    // A NUL would end the name early, and another file would be made. The
    // typed line is read itself: a NUL can stand only in that.
    if (std::memchr(CONLINETEXT(OutputFilename), 0, CONLINELENGTH(OutputFilename)))
      FAILRUN(1, "cannot create", Name, NameLen, "the name holds a NUL byte");
  }
  // Every prompt out before the file is opened: the file may be standard
  // output itself (/dev/stdout), and nothing may land on the mesh after.
  OSFLUSH(&StdOut);
  // The form first: it sets the streams' line ends. With a header, the
  // source is compiled on its own and its three arrays read through it.
  const MeshForm Form = {.Prefix = Given->Prefix, .Const = Given->Const, .Lf = Given->Lf, .External = Given->Header != nullptr};
  MESHFORM(&Form);
  if (MeshOnStdout) {
    OPENMESHSTDOUT();
  } else if (!OPENMESHFILE(Name)) {
    FAILRUN(1, "cannot create", Name, NameLen, OSREASON());
  }
  // Both open before either is written: a header that cannot be made makes
  // nothing of the mesh either.
  if (Given->Header && !OPENHEADERFILE(Given->Header))
    FAILRUN(1, "cannot create", Given->Header, std::strlen(Given->Header), OSREASON());
  MeshIntro Intro;
  if (AskDescription) {
    Intro.Description = CONLINETEXT(Description);
    Intro.DescriptionLen = CONLINELENGTH(Description);
  } else {
    Intro.Description = Given->Description;
    Intro.DescriptionLen = std::strlen(Given->Description);
  }
  Intro.Radius = Radius;
  Intro.Bands = Bands;
  Intro.NumFaces = W16(BandsX2 * Bands);
  Intro.NumVerts = W16(W16(Bands - 1) * BandsX2 + 2);
  PRINTMESHSOURCE(&Intro);
  // The header after the mesh, so that a stop before the mesh's vertex lines
  // (Bands 0) leaves a header written in place untouched too.
  if (Given->Header) {
    PRINTMESHHEADER(&HeaderFile, &Intro);
    CLOSEMESHANDHEADER();
  } else {
    CLOSEMESHFILE();
  }
  PROCESSEXIT(0);
}
