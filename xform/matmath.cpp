// MATMATH: a transform applied to a point, and two transforms concatenated.
#include "xform.h"

// One row of M . v. The running sum starts at 0 and takes one product at a
// time in column order; the written vertices depend on exactly this order.
static double ROWDOT(const double Row[4], const Point3 *SourceVec) {
  double Sum = 0.0;
  Sum = Row[0] * SourceVec->X + Sum;
  Sum = Row[1] * SourceVec->Y + Sum;
  Sum = Row[2] * SourceVec->Z + Sum;
  Sum = Row[3] * SourceVec->W + Sum;
  return Sum;
}

void XFORMVEC(const Xform Transform, const Point3 *SourceVec, Point3 *DestVec) {
  DestVec->X = ROWDOT(Transform[0], SourceVec);
  DestVec->Y = ROWDOT(Transform[1], SourceVec);
  DestVec->Z = ROWDOT(Transform[2], SourceVec);
  DestVec->W = ROWDOT(Transform[3], SourceVec);
}

void CONCATXFORMS(const Xform SourceXform1, const Xform SourceXform2, Xform DestXform) {
  for (int i = 0; i < 4; i++) {
    for (int j = 0; j < 4; j++) {
      DestXform[i][j] = 0.0;
      for (int k = 0; k < 4; k++) {
        DestXform[i][j] = SourceXform1[i][k] * SourceXform2[k][j] + DestXform[i][j];
      }
    }
  }
}
