// The vertex lattice: every vertex reached from the one before by one more
// rotation, never placed by its own sines and cosines, so the written values
// are those of the walk, rounding and all.
#include <cstddef>
#include <utility>

#include "fpstop.h"
#include "lattice.h"
#include "meshfile.h"
#include "ringwalk.h"

Xform YXform;
Xform ZXform;

// The double nearest to pi, bit pattern 400921FB54442D18.
static const double kPi = 3.141592653589793;

// Rings walked side by side, one a lane; the fixed-point X and Z of each
// lane's ring kept until the rings before it are written, the lanes' rings
// one after another. The most positions a ring has is 32766 (16383 bands):
// 1 MiB, touched only as far as the rings reach, so that a small sphere
// touches one page of it, not one a lane.
constexpr int kLanes = 4;
static int32_t gRingXZ[kLanes * 32766][2];

// True when the step is a turn about Y of the form it takes from the
// identity: rows (a, 0, b, 0), (0, 1, 0, 0), (c, 0, d, 0), (0, 0, 0, 1).
// Then, as long as the points stay finite, each product with a 0 is a zero
// that adds nothing to a sum that has anything else in it, and the step's X
// is a * X + b * Z and its Z c * X + d * Z, in that order, rounded as
// XFORMVEC rounds them; Y and W stay as they are. The one difference is the
// sign of a zero result, which converts to 0 either way and is only ever
// multiplied by the step again.
static bool ISTURNABOUTY(const Xform M) {
  return M[0][1] == 0.0 && M[0][3] == 0.0 && M[1][0] == 0.0 && M[1][1] == 1.0 && M[1][2] == 0.0 && M[1][3] == 0.0 &&
         M[2][1] == 0.0 && M[2][3] == 0.0 && M[3][0] == 0.0 && M[3][1] == 0.0 && M[3][2] == 0.0 && M[3][3] == 1.0;
}

// Rings of BandsX2 positions, each from its first point, walked kLanes at a
// time and written in order. Lanes past the last ring repeat it, unwritten.
static void WALKRINGS(Point3 *BandVec, int Rings, int16_t BandsX2) {
  const TurnAboutY Turn = {YXform[0][0], YXform[0][2], YXform[2][0], YXform[2][2]};
  const ptrdiff_t Ring = BandsX2;
  int32_t (*const Out[kLanes])[2] = {gRingXZ, gRingXZ + Ring, gRingXZ + 2 * Ring, gRingXZ + 3 * Ring};
  for (int r = 0; r < Rings; r += kLanes) {
    double X[kLanes], Y[kLanes], Z[kLanes];
    for (int l = 0; l < kLanes; l++) {
      if (r + l < Rings) {
        Point3 TempVec;
        XFORMVEC(ZXform, BandVec, &TempVec);
        *BandVec = TempVec;
      }
      X[l] = BandVec->X;
      Y[l] = BandVec->Y;
      Z[l] = BandVec->Z;
    }
    RINGWALK(Turn, X, Z, BandsX2, Out);
    for (int l = 0; l < kLanes && r + l < Rings; l++) MESHPRINTRING(Out[l], BandsX2, Y[l]);
    const int Written = Rings - r < kLanes ? Rings - r : kLanes;
    gLatticeLinesDone += static_cast<unsigned long long>(Ring) * static_cast<unsigned>(Written);
  }
}

static void TOIDENTITY(Xform M) {
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) M[r][c] = r == c ? 1.0 : 0.0;
}

void LATTICESTEPS(int16_t Bands) {
  // An infinite step angle is not allowed to go on.
  if (Bands == 0) FPSTOP("Divide by 0");
  const double Theta = kPi / static_cast<double>(Bands);
  TOIDENTITY(YXform);
  TOIDENTITY(ZXform);
  APPENDROTATIONY(YXform, Theta);
  APPENDROTATIONZ(ZXform, Theta);
}

void LATTICEVERTICES(int16_t Radius, int16_t Bands, int16_t BandsX2) {
  LATTICESTEPS(Bands);
  LATTICEVERTEXLINES(Radius, Bands, BandsX2);
}

void LATTICEVERTEXLINES(int16_t Radius, int16_t Bands, int16_t BandsX2) {
  // The lines are counted for the run's progress once a ring, here rather
  // than in the writers, whose code stays as it was laid out.
  Point3 BaseVec = {0.0, static_cast<double>(Radius), 0.0, 1.0};
  PRINTVERTEX(&BaseVec);
  gLatticeLinesDone++;

  Point3 BandVec = BaseVec;
  if (ISTURNABOUTY(YXform) && BandsX2 > 0 && Bands > 1) {
    WALKRINGS(&BandVec, Bands - 1, BandsX2);
  } else {
    // WorkingVec and TempVec trade places at every step: "WorkingVec <-
    // TempVec" without copying the point just computed, as a copy would
    // wait for that point's stores to land before it could read them.
    Point3 Points[2];
    Point3 *WorkingVec = &Points[0];
    Point3 *TempVec = &Points[1];
    for (int16_t i = 1; i < Bands; i = INT16WRAP(i + 1)) {
      XFORMVEC(ZXform, &BandVec, TempVec);
      // Each ring restarts from BandVec, so rounding does not run on around it.
      BandVec = *TempVec;
      for (int16_t j = 0; j < BandsX2; j = INT16WRAP(j + 1)) {
        std::swap(WorkingVec, TempVec);
        // The next point first: it is ready by the time this one's digits are.
        XFORMVEC(YXform, WorkingVec, TempVec);
        PRINTVERTEX(WorkingVec);
      }
      gLatticeLinesDone += BandsX2 > 0 ? static_cast<unsigned>(BandsX2) : 0;
    }
  }

  BaseVec.Y = static_cast<double>(INT16WRAP(-Radius));
  PRINTVERTEX(&BaseVec);
  gLatticeLinesDone++;
}
