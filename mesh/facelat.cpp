// The face lattice: the top cap's triangles, the bands of quadrilaterals,
// the bottom cap's triangles, then the face name list and the face size list.
// The formulas run as they stand for every band count: below 2 bands, or once
// the counts wrap, the lists no longer match the faces, and that is the file.
//
// Along a band every number of a face line is one more than on the line
// before, or the same, except on the band's last face, which closes the ring
// on its first position; so each band is written as one run of lines and its
// last face on its own. Each writer of faces takes the number of its first
// face and returns the number after its last.
#include "lattice.h"
#include "meshfile.h"

// How many times a loop "for (k = 0; k < Bound; k++)" runs: the counter
// never passes a 16-bit bound, so it never wraps.
static int LOOPTIMES(int16_t Bound) { return Bound > 0 ? Bound : 0; }

// Each writer of faces counts its lines for the run's progress, once a cap
// or a band.

// Face i of the top cap: (0, NEXTPOS(i) + 1, i + 1).
static int16_t TOPCAPFACES(int16_t FaceNum, int16_t BandsX2) {
  const int PerBand = LOOPTIMES(BandsX2);
  if (PerBand == 0) return FaceNum;
  const int16_t First[5] = {FaceNum, 0, 2, 1, 0};
  const int16_t Step[5] = {1, 0, 1, 1, 0};
  MESHPRINTFACERUN(PerBand - 1, 3, First, Step);
  FaceNum = INT16WRAP(FaceNum + PerBand - 1);
  PRINT3INDEXES(FaceNum, 0, 1, BandsX2);
  gLatticeLinesDone += static_cast<unsigned>(PerBand);
  return INT16WRAP(FaceNum + 1);
}

// Face i of band j: (Top + i, Top + NEXTPOS(i), Bottom + NEXTPOS(i),
// Bottom + i), Top and Bottom the first vertices of its two rings.
static int16_t BANDFACES(int16_t FaceNum, int16_t j, int16_t BandsX2) {
  const int16_t TopBandStartIndex = INT16WRAP(j * BandsX2 + 1);
  const int16_t BottomBandStartIndex = INT16WRAP(INT16WRAP(j + 1) * BandsX2 + 1);
  const int PerBand = LOOPTIMES(BandsX2);
  if (PerBand == 0) return FaceNum;
  const int16_t First[5] = {FaceNum, TopBandStartIndex, INT16WRAP(TopBandStartIndex + 1),
                            INT16WRAP(BottomBandStartIndex + 1), BottomBandStartIndex};
  const int16_t Step[5] = {1, 1, 1, 1, 1};
  MESHPRINTFACERUN(PerBand - 1, 4, First, Step);
  FaceNum = INT16WRAP(FaceNum + PerBand - 1);
  const int16_t Last = INT16WRAP(PerBand - 1);
  PRINT4INDEXES(FaceNum, INT16WRAP(TopBandStartIndex + Last), TopBandStartIndex, BottomBandStartIndex,
                INT16WRAP(BottomBandStartIndex + Last));
  gLatticeLinesDone += static_cast<unsigned>(PerBand);
  return INT16WRAP(FaceNum + 1);
}

// Face i of the bottom cap: (Last + i, Last + NEXTPOS(i), LastIndex).
static void BOTTOMCAPFACES(int16_t FaceNum, int16_t Bands, int16_t BandsX2) {
  const int16_t LastIndex = INT16WRAP(LATTICENUMVERTS(Bands) - 1);
  const int16_t LastBandStartIndex = INT16WRAP(INT16WRAP(Bands - 2) * BandsX2 + 1);
  const int PerBand = LOOPTIMES(BandsX2);
  if (PerBand == 0) return;
  const int16_t First[5] = {FaceNum, LastBandStartIndex, INT16WRAP(LastBandStartIndex + 1), LastIndex, 0};
  const int16_t Step[5] = {1, 1, 1, 0, 0};
  MESHPRINTFACERUN(PerBand - 1, 3, First, Step);
  FaceNum = INT16WRAP(FaceNum + PerBand - 1);
  PRINT3INDEXES(FaceNum, INT16WRAP(LastBandStartIndex + PerBand - 1), LastBandStartIndex, LastIndex);
  gLatticeLinesDone += static_cast<unsigned>(PerBand);
}

static void FACELISTS(int16_t Bands, int16_t BandsX2) {
  const int Names = LOOPTIMES(LATTICENUMFACES(Bands));
  MESHPUTS("\n");
  MESHPRINTOPENER(kMeshVertNumList);
  MESHPRINTFACENAMES(0, Names);
  MESHPUTS("};\n");
  gLatticeLinesDone += static_cast<unsigned>(Names);

  const int Caps = LOOPTIMES(BandsX2), Between = LOOPTIMES(INT16WRAP(INT16WRAP(Bands - 2) * BandsX2));
  MESHPUTS("\n");
  MESHPRINTOPENER(kMeshVertsInFace);
  MESHPRINTFACESIZES(3, Caps);
  MESHPRINTFACESIZES(4, Between);
  MESHPRINTFACESIZES(3, Caps);
  MESHPUTS("};\n");
  gLatticeLinesDone += static_cast<unsigned>(2 * Caps + Between);
}

unsigned long long gLatticeLinesDone;

unsigned long long LATTICELINES(int16_t Bands) {
  const int16_t BandsX2 = LATTICEBANDSX2(Bands);
  const unsigned long long PerBand = static_cast<unsigned>(LOOPTIMES(BandsX2));
  const unsigned long long Rings = Bands > 1 ? static_cast<unsigned>(Bands - 1) : 0;
  const unsigned long long Between = static_cast<unsigned>(LOOPTIMES(INT16WRAP(Bands - 2)));
  const unsigned long long Names = static_cast<unsigned>(LOOPTIMES(LATTICENUMFACES(Bands)));
  const unsigned long long Sizes =
      2 * PerBand + static_cast<unsigned>(LOOPTIMES(INT16WRAP(INT16WRAP(Bands - 2) * BandsX2)));
  return 2 + Rings * PerBand + (2 + Between) * PerBand + Names + Sizes;
}

void LATTICEFACES(int16_t Bands, int16_t BandsX2) {
  int16_t FaceNum = TOPCAPFACES(0, BandsX2);
  for (int16_t j = 0; j < INT16WRAP(Bands - 2); j = INT16WRAP(j + 1)) FaceNum = BANDFACES(FaceNum, j, BandsX2);
  BOTTOMCAPFACES(FaceNum, Bands, BandsX2);
  FACELISTS(Bands, BandsX2);
}
