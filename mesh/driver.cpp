#include "driver.h"

#include <cstdint>

#include "conline.h"
#include "lattice.h"
#include "meshfile.h"
#include "numin.h"
#include "outstream.h"
#include "session.h"

[[noreturn]] static void FAIL(int Status) {
  OSPUTS(&StdOut, "Error\n");
  PROCESSEXIT(Status);
}

void SPHEREGEN() {
  int16_t Radius;
  int16_t Bands;
  unsigned char OutputFilename[CONLINE_SIZE];
  unsigned char Description[CONLINE_SIZE];

  CONSOLESTART();

  // A prompt answered with no number ends the run before any file is touched.
  OSPUTS(&StdOut, "Radius: ");
  if (!READNUMBER(&Radius)) FAIL(2);
  OSPUTS(&StdOut, "Bands: ");
  if (!READNUMBER(&Bands)) FAIL(2);
  OSPUTS(&StdOut, "Output file: ");
  READCONLINE(OutputFilename);
  // Enter is not echoed, so the next line starts here.
  OSPUTS(&StdOut, "\nBrief description: ");
  READCONLINE(Description);
  OSPUTS(&StdOut, "\n");

  const int16_t BandsX2 = W16(Bands * 2);

  if (!OPENMESHFILE(reinterpret_cast<const char *>(OutputFilename + 2))) FAIL(1);
  MESHPUTS("/* ");
  MESHPUTS(reinterpret_cast<const char *>(Description + 2));
  MESHPUTS(" */\n");
  MESHPRINTD("/* Created with radius = %d", Radius);
  MESHPRINTD(", bands = %d */\n", Bands);
  MESHPRINTD("#define NUM_FACES %d\n", W16(BandsX2 * Bands));
  MESHPRINTD("#define NUM_VERTS %d\n\n", W16(W16(Bands - 1) * BandsX2 + 2));
  MESHPUTS("Point3 Verts[] = {\n");

  VERTEXLATTICE(Radius, Bands, BandsX2);
  MESHPUTS("};\n\n");
  FACELATTICE(Bands, BandsX2);

  CLOSEMESHFILE();
  PROCESSEXIT(0);
}
