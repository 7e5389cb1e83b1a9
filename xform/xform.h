// Transform math: homogeneous points and 4 x 4 transforms of IEEE doubles.
//
// A Point3 is the column vector [X, Y, Z, W]; a position has W = 1.
// An Xform holds 16 doubles row after row, element [r][c] in row r, column c,
// and acts on column vectors from the left: v' = M . v.
// Every operation returns its result through its destination or changes its
// argument in place; none allocates, keeps state or checks its arguments.
// A destination must not share storage with a source.
// Each sum of products is formed in double, one product added at a time and
// rounded at every step (the build forbids fused multiply-adds), so every
// machine and compiler gets the same bits.
#ifndef XFORM_XFORM_H
#define XFORM_XFORM_H

struct Point3 {
  double X, Y, Z, W;
};

typedef double Xform[4][4];

// One row of M . v. The running sum starts at 0 and takes one product at a
// time in column order; the written vertices depend on exactly this order.
inline double XFORMROWDOT(const double Row[4], const Point3 *SourceVec) {
  double Sum = 0.0;
  Sum = Row[0] * SourceVec->X + Sum;
  Sum = Row[1] * SourceVec->Y + Sum;
  Sum = Row[2] * SourceVec->Z + Sum;
  Sum = Row[3] * SourceVec->W + Sum;
  return Sum;
}

// DestVec = Transform . SourceVec. Inline: the vertex walk takes a step a
// vertex, and its point then stays in registers from one step to the next.
inline void XFORMVEC(const Xform Transform, const Point3 *SourceVec, Point3 *DestVec) {
  DestVec->X = XFORMROWDOT(Transform[0], SourceVec);
  DestVec->Y = XFORMROWDOT(Transform[1], SourceVec);
  DestVec->Z = XFORMROWDOT(Transform[2], SourceVec);
  DestVec->W = XFORMROWDOT(Transform[3], SourceVec);
}

// DestXform = SourceXform1 . SourceXform2: applies SourceXform2 first.
void CONCATXFORMS(const Xform SourceXform1, const Xform SourceXform2, Xform DestXform);

// Append a rotation by Angle radians, counter-clockwise about the positive
// axis in a right-handed frame, so that it takes effect after what the
// transform already does (new = R . old). Only the 3 x 3 orientation block
// changes: the translation column and the bottom row are left as they are.
void APPENDROTATIONX(Xform XformToChange, double Angle);
void APPENDROTATIONY(Xform XformToChange, double Angle);
void APPENDROTATIONZ(Xform XformToChange, double Angle);

#endif
