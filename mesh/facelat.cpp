// The face lattice: the top cap's triangles, the bands of quadrilaterals,
// the bottom cap's triangles, then the face name list and the face size list.
// The formulas run as they stand for every band count: below 2 bands, or once
// the counts wrap, the lists no longer match the faces, and that is the file.
#include "lattice.h"
#include "meshfile.h"

// (i + 1) mod BandsX2: the ring's last position comes back to its first.
// Only called inside loops that run for 0 <= i < BandsX2, where i + 1 is
// positive and at most BandsX2, so the remainder of the truncating division
// is i + 1 itself except at BandsX2, where it is 0; that is how it is worked
// out, with no division in the innermost loops.
static int16_t NEXTPOS(int16_t i, int16_t BandsX2) {
  const int16_t Next = W16(i + 1);
  return Next == BandsX2 ? int16_t{0} : Next;
}

void FACELATTICE(int16_t Bands, int16_t BandsX2) {
  int16_t FaceNum = 0;

  for (int16_t i = 0; i < BandsX2; i = W16(i + 1)) {
    PRINT3INDEXES(FaceNum, 0, W16(NEXTPOS(i, BandsX2) + 1), W16(i + 1));
    FaceNum = W16(FaceNum + 1);
  }

  for (int16_t j = 0; j < W16(Bands - 2); j = W16(j + 1)) {
    const int16_t TopBandStartIndex = W16(j * BandsX2 + 1);
    const int16_t BottomBandStartIndex = W16(W16(j + 1) * BandsX2 + 1);
    for (int16_t i = 0; i < BandsX2; i = W16(i + 1)) {
      PRINT4INDEXES(FaceNum, W16(TopBandStartIndex + i), W16(TopBandStartIndex + NEXTPOS(i, BandsX2)),
                    W16(BottomBandStartIndex + NEXTPOS(i, BandsX2)), W16(BottomBandStartIndex + i));
      FaceNum = W16(FaceNum + 1);
    }
  }

  const int16_t LastIndex = W16(W16(Bands - 1) * BandsX2 + 1);
  const int16_t LastBandStartIndex = W16(W16(Bands - 2) * BandsX2 + 1);
  for (int16_t i = 0; i < BandsX2; i = W16(i + 1)) {
    PRINT3INDEXES(FaceNum, W16(LastBandStartIndex + i), W16(LastBandStartIndex + NEXTPOS(i, BandsX2)), LastIndex);
    FaceNum = W16(FaceNum + 1);
  }

  MESHPUTS("\nstatic int *VertNumList[] = {\n");
  for (int16_t k = 0; k < W16(Bands * BandsX2); k = W16(k + 1)) PRINTFACENAME(k);
  MESHPUTS("};\n");

  MESHPUTS("\nstatic int VertsInFace[] = {\n");
  for (int16_t k = 0; k < BandsX2; k = W16(k + 1)) PRINTFACESIZE(3);
  for (int16_t k = 0; k < W16(W16(Bands - 2) * BandsX2); k = W16(k + 1)) PRINTFACESIZE(4);
  for (int16_t k = 0; k < BandsX2; k = W16(k + 1)) PRINTFACESIZE(3);
  MESHPUTS("};\n");
}
