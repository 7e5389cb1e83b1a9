// The transform math: facts that hold whatever the code, and the exact
// order of the sums that the written vertices depend on.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#ifdef HAVE_QUADMATH
#include <quadmath.h>
#endif

#include "xform.h"

namespace {

void IDENTITY(Xform M) {
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) M[r][c] = r == c ? 1.0 : 0.0;
}

void EXPECTROWS(const Xform M, const double (&Want)[4][4]) {
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) EXPECT_EQ(M[r][c], Want[r][c]) << "row " << r << " column " << c;
}

TEST(XformVec, IdentityGivesThePointBackAndNegativeZeroAsZero) {
  Xform M;
  IDENTITY(M);
  const Point3 P = {-0.0, 2.5, -7.25, 1.0};
  Point3 Q;
  XFORMVEC(M, &P, &Q);
  EXPECT_EQ(Q.X, 0.0);
  EXPECT_FALSE(std::signbit(Q.X));
  EXPECT_EQ(Q.Y, 2.5);
  EXPECT_EQ(Q.Z, -7.25);
  EXPECT_EQ(Q.W, 1.0);
}

TEST(XformVec, WTakesPartLikeAnyComponent) {
  Xform M;
  IDENTITY(M);
  M[3][0] = 2.0;  // a bottom row that is not (0, 0, 0, 1)
  M[0][3] = 10.0;
  const Point3 P = {3.0, 0.0, 0.0, 1.0};
  Point3 Q;
  XFORMVEC(M, &P, &Q);
  EXPECT_EQ(Q.X, 13.0);
  EXPECT_EQ(Q.W, 7.0);
}

TEST(XformVec, SumsRowTermsInColumnOrderFromZero) {
  // 1e16 + 1 loses the 1 before -1e16 comes in: column order gives 0, any
  // other order would give 1 or 2.
  Xform M;
  IDENTITY(M);
  M[0][0] = 1.0;
  M[0][1] = 1.0;
  M[0][2] = 1.0;
  const Point3 P = {1e16, 1.0, -1e16, 0.0};
  Point3 Q;
  XFORMVEC(M, &P, &Q);
  EXPECT_EQ(Q.X, 0.0);
}

TEST(XformVec, RoundsEveryProductBeforeAddingIt) {
  // a * b is not exact in double. Rounded products cancel to exactly 0; a
  // fused multiply-add would leave the rounding error of a * b instead.
  const double A = 1.0 + std::ldexp(1.0, -30);
  Xform M;
  IDENTITY(M);
  M[0][0] = A;
  M[0][1] = A;
  const Point3 P = {A, -A, 0.0, 0.0};
  Point3 Q;
  XFORMVEC(M, &P, &Q);
  EXPECT_EQ(Q.X, 0.0);
}

TEST(ConcatXforms, AppliesTheSecondFirst) {
  // Small integers keep every product and sum exact, so the facts hold exactly.
  Xform A = {{1, 2, 0, 3}, {0, 1, 4, 0}, {5, 0, 1, 1}, {0, 0, 0, 1}};
  Xform B = {{0, 1, 0, 2}, {-1, 0, 3, 0}, {0, 2, 1, -4}, {0, 0, 0, 1}};
  Xform AB;
  CONCATXFORMS(A, B, AB);
  const Point3 P = {7, -3, 2, 1};
  Point3 BP, ABP, Direct;
  XFORMVEC(B, &P, &BP);
  XFORMVEC(A, &BP, &ABP);
  XFORMVEC(AB, &P, &Direct);
  EXPECT_EQ(Direct.X, ABP.X);
  EXPECT_EQ(Direct.Y, ABP.Y);
  EXPECT_EQ(Direct.Z, ABP.Z);
  EXPECT_EQ(Direct.W, ABP.W);
  Xform BA;
  CONCATXFORMS(B, A, BA);
  EXPECT_NE(BA[0][0], AB[0][0]);  // the order matters
}

TEST(AppendRotation, OnTheIdentityLeavesExactZeros) {
  const double T = 0.3;
  const double C = std::cos(T), S = std::sin(T);
  Xform M;
  IDENTITY(M);
  APPENDROTATIONX(M, T);
  EXPECTROWS(M, {{1, 0, 0, 0}, {0, C, -S, 0}, {0, S, C, 0}, {0, 0, 0, 1}});
  IDENTITY(M);
  APPENDROTATIONY(M, T);
  EXPECTROWS(M, {{C, 0, S, 0}, {0, 1, 0, 0}, {-S, 0, C, 0}, {0, 0, 0, 1}});
  IDENTITY(M);
  APPENDROTATIONZ(M, T);
  EXPECTROWS(M, {{C, -S, 0, 0}, {S, C, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
}

TEST(AppendRotation, TurnsCounterClockwiseAboutThePositiveAxis) {
  // A quarter turn: cos(pi/2) is not 0 in double, so compare within 1e-15.
  const double Quarter = 3.141592653589793 / 2;
  struct Case {
    void (*Append)(Xform, double);
    Point3 From, To;
  } Cases[] = {
      {APPENDROTATIONX, {0, 1, 0, 1}, {0, 0, 1, 1}},
      {APPENDROTATIONY, {0, 0, 1, 1}, {1, 0, 0, 1}},
      {APPENDROTATIONZ, {1, 0, 0, 1}, {0, 1, 0, 1}},
  };
  for (const Case &K : Cases) {
    Xform M;
    IDENTITY(M);
    K.Append(M, Quarter);
    Point3 Got;
    XFORMVEC(M, &K.From, &Got);
    EXPECT_NEAR(Got.X, K.To.X, 1e-15);
    EXPECT_NEAR(Got.Y, K.To.Y, 1e-15);
    EXPECT_NEAR(Got.Z, K.To.Z, 1e-15);
  }
}

TEST(AppendRotation, ChangesOnlyTheOrientationBlockOfItsTwoRows) {
  // Rows the axis leaves alone, the translation column and the bottom row
  // keep their exact values; angle 0 changes nothing at all.
  const Xform Start = {{2, 3, 5, 7}, {11, 13, 17, 19}, {23, 29, 31, 37}, {41, 43, 47, 53}};
  struct Case {
    void (*Append)(Xform, double);
    int Untouched;
  } Cases[] = {{APPENDROTATIONX, 0}, {APPENDROTATIONY, 1}, {APPENDROTATIONZ, 2}};
  for (const Case &K : Cases) {
    Xform M;
    for (int r = 0; r < 4; r++)
      for (int c = 0; c < 4; c++) M[r][c] = Start[r][c];
    K.Append(M, 0.7);
    for (int r = 0; r < 4; r++) {
      EXPECT_EQ(M[r][3], Start[r][3]);
      EXPECT_EQ(M[3][r], Start[3][r]);
      EXPECT_EQ(M[K.Untouched][r], Start[K.Untouched][r]);
    }
    K.Append(M, -0.7);
    Xform Z;
    for (int r = 0; r < 4; r++)
      for (int c = 0; c < 4; c++) Z[r][c] = Start[r][c];
    K.Append(Z, 0.0);
    EXPECTROWS(Z, Start);
  }
}

TEST(AppendRotation, HalfTurnKeepsTheResidueOfSinPi) {
  Xform M;
  IDENTITY(M);
  APPENDROTATIONZ(M, 3.141592653589793);
  EXPECT_EQ(M[0][0], -1.0);
  EXPECT_EQ(M[1][0], 1.2246467991473532e-16);
  EXPECT_EQ(M[0][1], -1.2246467991473532e-16);
}

TEST(AppendRotation, ComputesEveryEntryFromTheOldRows) {
  // Rotating twice by a and once by 2a agree only up to rounding, but each
  // call must read only old entries: a quarter turn of a matrix whose rows
  // are distinct shows whether a new row leaked into the second.
  Xform M = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {0, 0, 0, 1}};
  APPENDROTATIONY(M, 3.141592653589793 / 2);
  const double C = std::cos(3.141592653589793 / 2), S = 1.0;
  EXPECT_EQ(M[0][0], 1 * C + 7 * S);
  EXPECT_EQ(M[2][0], (-S) * 1 + 7 * C);
  EXPECT_EQ(M[2][2], (-S) * 3 + 9 * C);
}

// The rotations as the header states them, written out entry by entry from
// cos and sin and checked below against what they do to the axes: the
// reference the appended rotations are measured by.
void ROTATION(int Axis, double Angle, Xform R) {
  const double C = std::cos(Angle), S = std::sin(Angle);
  IDENTITY(R);
  const int A = (Axis + 1) % 3, B = (Axis + 2) % 3;  // the plane turned, in right-handed order
  R[A][A] = C;
  R[A][B] = -S;
  R[B][A] = S;
  R[B][B] = C;
}

void COPY(const Xform From, Xform To) {
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) To[r][c] = From[r][c];
}

bool SAMEBITS(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }

struct Rotation {
  const char *Name;
  void (*Append)(Xform, double);
  int Axis;
};
const Rotation kRotations[] = {{"X", APPENDROTATIONX, 0}, {"Y", APPENDROTATIONY, 1}, {"Z", APPENDROTATIONZ, 2}};

// Where a quarter turn counter-clockwise about each axis (right-handed) takes
// the unit vectors x, y and z: +1 is x, -2 is -y, and so on.
const int kQuarterTurnImage[3][3] = {{1, 3, -2}, {-3, 2, 1}, {2, -1, 3}};

Point3 UNIT(int Signed) {
  // By member: X, Y and Z are no array, and an optimizer may take a step
  // from &X past X as a write to nothing.
  static constexpr double Point3::*kAxes[] = {&Point3::X, &Point3::Y, &Point3::Z};
  Point3 P = {0, 0, 0, 1};
  P.*kAxes[std::abs(Signed) - 1] = Signed > 0 ? 1.0 : -1.0;
  return P;
}

TEST(AppendRotation, AQuarterTurnTakesEveryAxisToAnAxisAfterAnyOtherQuarterTurn) {
  // A first turn fills the matrix with the entries the second one reads; on
  // the identity alone most of them would be zeros. cos(pi/2) is not 0 in
  // double, so the images are compared within 1e-15.
  const double Quarter = 3.141592653589793 / 2;
  for (int First = -1; First < 3; First++)
    for (const Rotation &Second : kRotations) {
      Xform M;
      IDENTITY(M);
      if (First >= 0) kRotations[First].Append(M, Quarter);
      Second.Append(M, Quarter);
      for (int Axis = 1; Axis <= 3; Axis++) {
        int Want = First >= 0 ? kQuarterTurnImage[First][Axis - 1] : Axis;
        Want = (Want > 0 ? 1 : -1) * kQuarterTurnImage[Second.Axis][std::abs(Want) - 1];
        const Point3 From = UNIT(Axis), To = UNIT(Want);
        Point3 Got;
        XFORMVEC(M, &From, &Got);
        const std::string Case = std::string(First >= 0 ? kRotations[First].Name : "-") + " then " + Second.Name +
                                 ", axis " + std::to_string(Axis);
        EXPECT_NEAR(Got.X, To.X, 1e-15) << Case;
        EXPECT_NEAR(Got.Y, To.Y, 1e-15) << Case;
        EXPECT_NEAR(Got.Z, To.Z, 1e-15) << Case;
        EXPECT_EQ(Got.W, 1.0) << Case;
      }
    }
  // The reference rotations turn the axes the same way.
  for (const Rotation &K : kRotations) {
    Xform R;
    ROTATION(K.Axis, Quarter, R);
    for (int Axis = 1; Axis <= 3; Axis++) {
      const Point3 From = UNIT(Axis), To = UNIT(kQuarterTurnImage[K.Axis][Axis - 1]);
      Point3 Got;
      XFORMVEC(R, &From, &Got);
      EXPECT_NEAR(Got.X, To.X, 1e-15) << K.Name << Axis;
      EXPECT_NEAR(Got.Y, To.Y, 1e-15) << K.Name << Axis;
      EXPECT_NEAR(Got.Z, To.Z, 1e-15) << K.Name << Axis;
    }
  }
}

// Transforms that already do something: a general matrix with no zero in it,
// and translations after a turn about each axis.
std::vector<std::array<std::array<double, 4>, 4>> PLACEDTRANSFORMS() {
  std::vector<std::array<std::array<double, 4>, 4>> Placed;
  Placed.push_back({{{2, 3, 5, 7}, {11, 13, 17, 19}, {23, 29, 31, 37}, {41, 43, 47, 53}}});
  for (int Axis = 0; Axis < 3; Axis++) {
    Xform Turn, Move, M;
    ROTATION(Axis, 0.9 + Axis, Turn);
    IDENTITY(Move);
    Move[0][3] = 1.5;
    Move[1][3] = -2.25;
    Move[2][3] = 3.0;
    CONCATXFORMS(Move, Turn, M);
    std::array<std::array<double, 4>, 4> Copy;
    for (int r = 0; r < 4; r++)
      for (int c = 0; c < 4; c++) Copy[r][c] = M[r][c];
    Placed.push_back(Copy);
  }
  return Placed;
}

TEST(AppendRotation, AppendingMultipliesByTheRotationFromTheLeftAndLeavesTheRestBitForBit) {
  // Each new entry is the sum of the same two rounded products in both, so
  // the orientation block agrees exactly; the row the axis leaves alone, the
  // translation column and the bottom row are not touched at all.
  for (const auto &Placed : PLACEDTRANSFORMS())
    for (const Rotation &K : kRotations)
      for (const double Angle : {0.7, -2.5}) {
        Xform Before, M, R, Want;
        for (int r = 0; r < 4; r++)
          for (int c = 0; c < 4; c++) Before[r][c] = Placed[r][c];
        COPY(Before, M);
        K.Append(M, Angle);
        ROTATION(K.Axis, Angle, R);
        CONCATXFORMS(R, Before, Want);
        for (int r = 0; r < 4; r++)
          for (int c = 0; c < 4; c++) {
            const bool Kept = r == K.Axis || r == 3 || c == 3;
            if (Kept) {
              EXPECT_TRUE(SAMEBITS(M[r][c], Before[r][c])) << K.Name << " row " << r << " column " << c;
            } else {
              EXPECT_EQ(M[r][c], Want[r][c]) << K.Name << " " << Angle << " row " << r << " column " << c;
            }
          }
      }
}

TEST(AppendRotation, TwoTurnsComposeIntoOneByTheSumOfTheirAngles) {
  // Only up to rounding: the operations never renormalise.
  const std::pair<double, double> Angles[] = {{0.3, 1.1}, {-2.0, 0.45}, {3.0, 3.0}};
  for (const auto &Placed : PLACEDTRANSFORMS())
    for (const Rotation &K : kRotations)
      for (const auto &[A, B] : Angles) {
        Xform Twice, Once;
        for (int r = 0; r < 4; r++)
          for (int c = 0; c < 4; c++) Twice[r][c] = Once[r][c] = Placed[r][c];
        K.Append(Twice, A);
        K.Append(Twice, B);
        K.Append(Once, A + B);
        for (int r = 0; r < 4; r++)
          for (int c = 0; c < 4; c++)
            EXPECT_NEAR(Twice[r][c], Once[r][c], 1e-12) << K.Name << " " << A << " + " << B << " row " << r
                                                        << " column " << c;
      }
}

// FNV-1a over the bytes of cos and then sin of every step angle pi / Bands,
// Bands -32768 to 32767 less 0, in that order, as the 113-bit reference gives
// them: a build with no such reference (libquadmath is GCC's) checks its
// library against it all the same.
constexpr uint64_t kStepAnglesDigest = 0x42172949e1c877ee;

TEST(StepAngles, TheMathLibraryGivesTheNearestCosineAndSine) {
  // The written vertices depend on the last bit of cos and sin of every step
  // angle pi / Bands; a library one unit off there changes coordinates. A
  // 113-bit reference rounded to double is the nearest double.
  uint64_t Digest = 14695981039346656037u;
  for (int Bands = -32768; Bands <= 32767; Bands++) {
    if (Bands == 0) continue;
    const double Theta = 3.141592653589793 / Bands;
    const double Cos = std::cos(Theta), Sin = std::sin(Theta);
#ifdef HAVE_QUADMATH
    ASSERT_EQ(Cos, static_cast<double>(cosq(static_cast<__float128>(Theta)))) << Bands;
    ASSERT_EQ(Sin, static_cast<double>(sinq(static_cast<__float128>(Theta)))) << Bands;
#endif
    for (const double Value : {Cos, Sin}) {
      uint64_t Bits;
      std::memcpy(&Bits, &Value, sizeof Bits);
      for (int Byte = 0; Byte < 8; Byte++) {
        Digest ^= (Bits >> (8 * Byte)) & 0xff;
        Digest *= 1099511628211u;
      }
    }
  }
  EXPECT_EQ(Digest, kStepAnglesDigest) << std::hex << Digest;
}

}  // namespace
