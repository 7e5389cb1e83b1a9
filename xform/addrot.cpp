// ADDROT: a rotation about one coordinate axis appended to a transform.
// The six new entries are computed from the old ones only, first row first,
// and stored once all are known, so no entry reads a value already replaced.
#include <cmath>

#include "xform.h"

// Each function multiplies the matrix in place, from the left, by a rotation of Angle radians, so
// the turn comes after whatever the transform did before. Only columns 0 to 2 of the two rows in
// the turned plane change. The translation column stays as it was, so a placed object turns where
// it stands and does not swing about the origin.
void APPENDROTATIONX(Xform XformToChange, double Angle) {
  const double CosTemp = std::cos(Angle);
  const double SinTemp = std::sin(Angle);
  double (*M)[4] = XformToChange;
  // Each entry is the sum of two products rounded separately, as in CONCATXFORMS, and the tests
  // compare the two exactly; fusing a product into the sum could change the last bit.
  const double Temp10 = (-SinTemp) * M[2][0] + M[1][0] * CosTemp;
  const double Temp11 = (-SinTemp) * M[2][1] + M[1][1] * CosTemp;
  const double Temp12 = (-SinTemp) * M[2][2] + M[1][2] * CosTemp;
  const double Temp20 = M[1][0] * SinTemp + M[2][0] * CosTemp;
  const double Temp21 = M[1][1] * SinTemp + M[2][1] * CosTemp;
  const double Temp22 = M[1][2] * SinTemp + M[2][2] * CosTemp;
  M[1][0] = Temp10;
  M[1][1] = Temp11;
  M[1][2] = Temp12;
  M[2][0] = Temp20;
  M[2][1] = Temp21;
  M[2][2] = Temp22;
}

void APPENDROTATIONY(Xform XformToChange, double Angle) {
  const double CosTemp = std::cos(Angle);
  const double SinTemp = std::sin(Angle);
  double (*M)[4] = XformToChange;
  // The signs are the other way round from X and Z, because a positive turn about Y takes z
  // towards x: (0, 0, 1) goes to (1, 0, 0) in a quarter turn.
  const double Temp00 = M[0][0] * CosTemp + M[2][0] * SinTemp;
  const double Temp01 = M[0][1] * CosTemp + M[2][1] * SinTemp;
  const double Temp02 = M[0][2] * CosTemp + M[2][2] * SinTemp;
  const double Temp20 = (-SinTemp) * M[0][0] + M[2][0] * CosTemp;
  const double Temp21 = (-SinTemp) * M[0][1] + M[2][1] * CosTemp;
  const double Temp22 = (-SinTemp) * M[0][2] + M[2][2] * CosTemp;
  // With 1 in M[0][0] and 7 in M[2][0], a quarter turn gives about 7 and -1; storing row 0 before
  // Temp20 was computed would give about -7.
  M[0][0] = Temp00;
  M[0][1] = Temp01;
  M[0][2] = Temp02;
  M[2][0] = Temp20;
  M[2][1] = Temp21;
  M[2][2] = Temp22;
}

void APPENDROTATIONZ(Xform XformToChange, double Angle) {
  const double CosTemp = std::cos(Angle);
  const double SinTemp = std::sin(Angle);
  double (*M)[4] = XformToChange;
  const double Temp00 = (-SinTemp) * M[1][0] + M[0][0] * CosTemp;
  const double Temp01 = (-SinTemp) * M[1][1] + M[0][1] * CosTemp;
  const double Temp02 = (-SinTemp) * M[1][2] + M[0][2] * CosTemp;
  // Nothing is snapped to zero: a half turn of the identity leaves sin(pi) in double, about
  // 1.22e-16, in M[1][0].
  const double Temp10 = M[0][0] * SinTemp + M[1][0] * CosTemp;
  const double Temp11 = M[0][1] * SinTemp + M[1][1] * CosTemp;
  const double Temp12 = M[0][2] * SinTemp + M[1][2] * CosTemp;
  M[0][0] = Temp00;
  M[0][1] = Temp01;
  M[0][2] = Temp02;
  M[1][0] = Temp10;
  M[1][1] = Temp11;
  M[1][2] = Temp12;
}
