// The transform math: facts that hold whatever the code, and the exact
// order of the sums that the written vertices depend on.
#include <cmath>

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

TEST(StepAngles, TheMathLibraryGivesTheNearestCosineAndSine) {
  // The written vertices depend on the last bit of cos and sin of every step
  // angle pi / Bands; a library one unit off there changes coordinates. A
  // 113-bit reference rounded to double is the nearest double.
#ifdef HAVE_QUADMATH
  for (int Bands = -32768; Bands <= 32767; Bands++) {
    if (Bands == 0) continue;
    const double Theta = 3.141592653589793 / Bands;
    ASSERT_EQ(std::cos(Theta), static_cast<double>(cosq(static_cast<__float128>(Theta)))) << Bands;
    ASSERT_EQ(std::sin(Theta), static_cast<double>(sinq(static_cast<__float128>(Theta)))) << Bands;
  }
#else
  GTEST_SKIP() << "no 113-bit reference (libquadmath) on this machine";
#endif
}

}  // namespace
