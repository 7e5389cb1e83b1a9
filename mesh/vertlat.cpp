// The vertex lattice: every vertex reached from the one before by one more
// rotation, never placed by its own sines and cosines, so the written values
// are those of the walk, rounding and all.
#include <utility>

#include "fpstop.h"
#include "lattice.h"
#include "meshfile.h"

Xform YXform = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
Xform ZXform = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// The double nearest to pi, bit pattern 400921FB54442D18.
static const double Pi = 3.141592653589793;

void VERTEXLATTICE(int16_t Radius, int16_t Bands, int16_t BandsX2) {
  // An infinite step angle is not allowed to go on.
  if (Bands == 0) FPSTOP("Divide by 0");
  const double Theta = Pi / static_cast<double>(Bands);
  APPENDROTATIONY(YXform, Theta);
  APPENDROTATIONZ(ZXform, Theta);

  Point3 BaseVec = {0.0, static_cast<double>(Radius), 0.0, 1.0};
  PRINTVERTEX(&BaseVec);

  Point3 BandVec = BaseVec;
  // WorkingVec and TempVec trade places at every step: "WorkingVec <-
  // TempVec" without copying the point just computed, as a copy would wait
  // for that point's stores to land before it could read them.
  Point3 Points[2];
  Point3 *WorkingVec = &Points[0];
  Point3 *TempVec = &Points[1];
  for (int16_t i = 1; i < Bands; i = W16(i + 1)) {
    XFORMVEC(ZXform, &BandVec, TempVec);
    // Each ring restarts from BandVec, so rounding does not run on around it.
    BandVec = *TempVec;
    for (int16_t j = 0; j < BandsX2; j = W16(j + 1)) {
      std::swap(WorkingVec, TempVec);
      // The next point first: it is ready by the time this one's digits are.
      XFORMVEC(YXform, WorkingVec, TempVec);
      PRINTVERTEX(WorkingVec);
    }
  }

  BaseVec.Y = static_cast<double>(W16(-Radius));
  PRINTVERTEX(&BaseVec);
}
