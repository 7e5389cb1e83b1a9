// MATMATH: two transforms concatenated. A transform applied to a point is
// inline, in xform.h.
#include "xform.h"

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
