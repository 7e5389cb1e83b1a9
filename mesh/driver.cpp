#include "driver.h"

#include <cstdint>
#include <cstring>

#include "captext.h"
#include "complain.h"
#include "conline.h"
#include "dialogue.h"
#include "lattice.h"
#include "meshfile.h"
#include "meshheader.h"
#include "numin.h"
#include "outstream.h"
#include "progress.h"
#include "session.h"

static constexpr auto kNameLongerThanCap = CAPTEXT("the name is longer than ", " bytes");

// Asks for a number; a prompt answered with no number ends the run before
// any file is touched.
static void ASKNUMBER(const char *Prompt, int16_t *Value, const char *Ended, const char *NotANumber) {
  DIALOGUEPUTS(Prompt);
  if (!NUMINREAD(Value)) COMPLAINRUN(2, NUMINENDED() ? Ended : NotANumber, nullptr, 0, nullptr);
}

// Asks for a console line; false when it was longer than the line keeps.
static bool ASKLINE(const char *Prompt, unsigned char Line[kConlineSize]) {
  DIALOGUEPUTS(Prompt);
  return CONLINEREAD(Line);
}

// The file's name: the option's, or the one typed, refused where it is not
// the name the user typed.
static const char *OUTPUTNAME(const Options *Given, const unsigned char OutputFilename[kConlineSize],
                              bool NameWhole) {
  if (Given->Output) return Given->Output;
  const char *Name = CONLINETEXT(OutputFilename);
  const size_t NameLen = CONLINELENGTH(OutputFilename);
  // The cut name would make a file the user never named.
  if (!NameWhole) COMPLAINRUN(1, "cannot create", Name, NameLen, kNameLongerThanCap.Text);
  // A NUL would end the name early, and another file would be made. The
  // typed line is read itself: a NUL can stand only in that.
  if (std::memchr(Name, 0, NameLen)) COMPLAINRUN(1, "cannot create", Name, NameLen, "the name holds a NUL byte");
  return Name;
}

// The file named Name, or standard output, and the header of -H, in the
// form the options give.
static void OPENOUTPUTS(const Options *Given, const char *Name, bool MeshOnStdout) {
  // Every prompt out before the file is opened: the file may be standard
  // output itself (/dev/stdout), and nothing may land on the mesh after.
  DIALOGUEFLUSH();
  // The form first: it sets the streams' line ends.
  const MeshForm Form = DRIVERFORM(Given);
  MESHFORM(&Form);
  if (MeshOnStdout) {
    MESHOPENSTDOUT();
  } else if (!MESHOPEN(Name)) {
    COMPLAINRUN(1, "cannot create", Name, std::strlen(Name), STREAMREASON());
  }
  // Both open before either is written: a header that cannot be made makes
  // nothing of the mesh either.
  if (Given->Header && !HEADEROPEN(Given->Header))
    COMPLAINRUN(1, "cannot create", Given->Header, std::strlen(Given->Header), STREAMREASON());
}

// What the file's first lines tell: the description typed, or given.
static MeshIntro RUNINTRO(const Options *Given, const unsigned char Description[kConlineSize], int16_t Radius,
                          int16_t Bands) {
  if (Given->Description) return DRIVERINTRO(Given->Description, std::strlen(Given->Description), Radius, Bands);
  return DRIVERINTRO(CONLINETEXT(Description), CONLINELENGTH(Description), Radius, Bands);
}

void SPHEREGEN(const Options *Given) {
  int16_t Radius = Given->Radius;
  int16_t Bands = Given->Bands;
  unsigned char OutputFilename[kConlineSize];
  unsigned char Description[kConlineSize];
  const bool AskName = !Given->Output;
  const bool AskDescription = !Given->Description;
  // Only the option names standard output; a typed "-" is a file's name.
  const bool MeshOnStdout = !AskName && std::strcmp(Given->Output, "-") == 0;

  // With the mesh on standard output, the dialogue goes to standard error,
  // so that the mesh reaches its reader alone.
  SESSIONSTART(!Given->RadiusGiven || !Given->BandsGiven || AskName || AskDescription, MeshOnStdout);
  if (!Given->RadiusGiven) ASKNUMBER("Radius: ", &Radius, "Radius: input ended", "Radius: not a number");
  if (!Given->BandsGiven) ASKNUMBER("Bands: ", &Bands, "Bands: input ended", "Bands: not a number");
  const bool NameWhole = !AskName || ASKLINE("Output file: ", OutputFilename);
  // Input that ends before the name is no name, as before a number.
  if (AskName && CONLINEENDED()) COMPLAINRUN(2, "Output file: input ended", nullptr, 0, nullptr);
  // Enter is not echoed, so the next line starts here. A longer description
  // is cut, and kept.
  if (AskDescription) ASKLINE(AskName ? "\nBrief description: " : "Brief description: ", Description);
  // The terminal is the user's again while the file is written: Ctrl-C then
  // interrupts as anywhere else.
  DIALOGUEOVER();
  if (AskName || AskDescription) DIALOGUEPUTS("\n");

  OPENOUTPUTS(Given, OUTPUTNAME(Given, OutputFilename, NameWhole), MeshOnStdout);
  const MeshIntro Intro = RUNINTRO(Given, Description, Radius, Bands);
  PROGRESSSTART(LATTICELINES(Intro.Bands), &gLatticeLinesDone);
  DRIVERPRINTFILES(Given, &Intro);
  // Erased before the files are put in place: the screen is left as it was
  // for whatever the run's end writes.
  PROGRESSEND();
  DRIVERCLOSEFILES(Given);
  DIALOGUEEXIT(0);
}
