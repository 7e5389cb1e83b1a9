// The face lattice: the top cap's triangles, the bands of quadrilaterals,
// the bottom cap's triangles, then the face name list and the face size list.
// The formulas run as they stand for every band count: below 2 bands, or once
// the counts wrap, the lists no longer match the faces, and that is the file.
//
// Along a band every number of a face line is one more than on the line
// before, or the same, except on the band's last face, which closes the ring
// on its first position; so each band is written as one run of lines and its
// last face on its own.
#include "lattice.h"
#include "meshfile.h"

// How many times a loop "for (k = 0; k < Bound; k++)" runs: the counter
// never passes a 16-bit bound, so it never wraps.
static int TIMES(int16_t Bound) { return Bound > 0 ? Bound : 0; }

void FACELATTICE(int16_t Bands, int16_t BandsX2) {
  int16_t FaceNum = 0;
  const int PerBand = TIMES(BandsX2);

  // Face i of the top cap: (0, NEXTPOS(i) + 1, i + 1).
  if (PerBand > 0) {
    const int16_t First[5] = {FaceNum, 0, 2, 1, 0};
    const int16_t Step[5] = {1, 0, 1, 1, 0};
    PRINTFACERUN(PerBand - 1, 3, First, Step);
    FaceNum = W16(FaceNum + PerBand - 1);
    PRINT3INDEXES(FaceNum, 0, 1, BandsX2);
    FaceNum = W16(FaceNum + 1);
  }

  for (int16_t j = 0; j < W16(Bands - 2); j = W16(j + 1)) {
    const int16_t TopBandStartIndex = W16(j * BandsX2 + 1);
    const int16_t BottomBandStartIndex = W16(W16(j + 1) * BandsX2 + 1);
    if (PerBand == 0) continue;
    // Face i: (Top + i, Top + NEXTPOS(i), Bottom + NEXTPOS(i), Bottom + i).
    const int16_t First[5] = {FaceNum, TopBandStartIndex, W16(TopBandStartIndex + 1), W16(BottomBandStartIndex + 1),
                              BottomBandStartIndex};
    const int16_t Step[5] = {1, 1, 1, 1, 1};
    PRINTFACERUN(PerBand - 1, 4, First, Step);
    FaceNum = W16(FaceNum + PerBand - 1);
    const int16_t Last = W16(PerBand - 1);
    PRINT4INDEXES(FaceNum, W16(TopBandStartIndex + Last), TopBandStartIndex, BottomBandStartIndex,
                  W16(BottomBandStartIndex + Last));
    FaceNum = W16(FaceNum + 1);
  }

  const int16_t LastIndex = W16(W16(Bands - 1) * BandsX2 + 1);
  const int16_t LastBandStartIndex = W16(W16(Bands - 2) * BandsX2 + 1);
  // Face i of the bottom cap: (Last + i, Last + NEXTPOS(i), LastIndex).
  if (PerBand > 0) {
    const int16_t First[5] = {FaceNum, LastBandStartIndex, W16(LastBandStartIndex + 1), LastIndex, 0};
    const int16_t Step[5] = {1, 1, 1, 0, 0};
    PRINTFACERUN(PerBand - 1, 3, First, Step);
    FaceNum = W16(FaceNum + PerBand - 1);
    PRINT3INDEXES(FaceNum, W16(LastBandStartIndex + PerBand - 1), LastBandStartIndex, LastIndex);
  }

  MESHPUTS("\n");
  PRINTOPENER(MESH_VERTNUMLIST);
  PRINTFACENAMES(0, TIMES(W16(Bands * BandsX2)));
  MESHPUTS("};\n");

  MESHPUTS("\n");
  PRINTOPENER(MESH_VERTSINFACE);
  PRINTFACESIZES(3, PerBand);
  PRINTFACESIZES(4, TIMES(W16(W16(Bands - 2) * BandsX2)));
  PRINTFACESIZES(3, PerBand);
  MESHPUTS("};\n");
}
