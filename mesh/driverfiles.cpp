// The files' part of a run, from the answers on: the form, the first lines,
// and the writing and closing of the files, for every front end alike.
#include <cstdint>

#include "driver.h"
#include "lattice.h"
#include "meshfile.h"
#include "meshheader.h"

MeshForm DRIVERFORM(const Options *Given) {
  // With a header, the source is compiled on its own and its three arrays
  // read through it.
  return MeshForm{.Prefix = Given->Prefix, .Const = Given->Const, .Lf = Given->Lf, .External = Given->Header != nullptr};
}

MeshIntro DRIVERINTRO(const char *Description, size_t DescriptionLen, int16_t Radius, int16_t Bands) {
  MeshIntro Intro;
  Intro.Description = Description;
  Intro.DescriptionLen = DescriptionLen;
  Intro.Radius = Radius;
  Intro.Bands = Bands;
  Intro.NumFaces = LATTICENUMFACES(Bands);
  Intro.NumVerts = LATTICENUMVERTS(Bands);
  return Intro;
}

// The header after the mesh, so that a stop before the mesh's vertex lines
// (Bands 0) leaves a header written in place untouched too.
void DRIVERPRINTFILES(const Options *Given, const MeshIntro *Intro) {
  DRIVERPRINTSOURCE(Intro);
  if (Given->Header) HEADERPRINT(&gHeaderFile, Intro);
}

void DRIVERCLOSEFILES(const Options *Given) {
  if (Given->Header) {
    HEADERCLOSEBOTH();
  } else {
    MESHCLOSE();
  }
}

void DRIVERPRINTSOURCE(const MeshIntro *Intro) {
  const int16_t BandsX2 = LATTICEBANDSX2(Intro->Bands);
  MESHPRINTHEAD(Intro);
  MESHPRINTOPENER(kMeshVerts);
  LATTICEVERTICES(Intro->Radius, Intro->Bands, BandsX2);
  MESHPUTS("};\n\n");
  LATTICEFACES(Intro->Bands, BandsX2);
}
