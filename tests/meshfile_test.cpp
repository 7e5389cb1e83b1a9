// The file's writers: the fixed-point conversion, the number formatting and
// the line-end translation, each against an independent reference.
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "digits.h"
#include "fakesystem.h"
#include "lattice.h"
#include "meshfile.h"
#include "meshform.h"
#include "outstream.h"
#include "ringwalk.h"
#include "runprog.h"
#include "splitdigits.h"

namespace {

TEST(Fixed1616, ConvertsAsTruncOfTheExactSumPlusOneHalf) {
  struct Case {
    double Scaled;  // v * 65536
    int32_t Want;
    const char *Why;
  } Cases[] = {
      {65536.0, 65536, "1.0 is exact"},
      {-65536.0, -65535, "-1.0: truncation toward zero of -65535.5"},
      {16384.0, 16384, "0.25"},
      {-16384.0, -16383, "-0.25"},
      {0.49999999999999994, 0, "the largest double below 0.5: the sum is not rounded first"},
      {0.5, 1, "exactly one half rounds up"},
      {-0.5, 0, "trunc(0.0)"},
      {-1.5, -1, "a scaled value ending in exactly .5 is exact"},
      {std::nextafter(-1.5, 0.0), 0, "just above -1.5: everything up to 0.5 is 0"},
      {1e-12 * 65536, 0, "a tiny residue vanishes"},
      {-1e-12 * 65536, 0, "on both sides"},
      {-0.0, 0, "negative zero"},
      {5675583.5 + 0.0001, 5675584, "a mirror-image pair"},
      {-5675583.5 - 0.0001, -5675583, "the other of the pair"},
      {2147483648.0, INT32_MIN, "+32768.0 keeps the low 32 bits"},
      {-2147483648.0, -2147483647, "-32768.0"},
  };
  for (const Case &K : Cases) EXPECT_EQ(MESHFIXED1616(K.Scaled / 65536.0), K.Want) << K.Why;
}

TEST(Fixed1616, AgreesWithWideArithmeticAroundEveryHalf) {
  // A long double of 64 or more bits holds v * 65536 + 0.5 exactly here, so
  // its truncation is the reference. The neighbours of each k + 0.5 are where
  // a rounded sum would go wrong, and so are those of each power of two and
  // the half below it, where a sum in double passes into the next binade.
  if (LDBL_MANT_DIG < 64) GTEST_SKIP() << "no wide long double on this machine";
  std::vector<double> Centres;
  for (int k = -70000; k <= 70000; k += 7) Centres.push_back(k + 0.5);
  for (int e = 0; e <= 31; e++)
    for (double C : {std::ldexp(1.0, e), std::ldexp(1.0, e) - 0.5}) {
      Centres.push_back(C);
      Centres.push_back(-C);
    }
  for (double Centre : Centres) {
    double Scaled = Centre;
    for (int Step = 0; Step < 3; Step++) Scaled = std::nextafter(Scaled, -1e300);
    for (int Step = 0; Step < 7; Step++, Scaled = std::nextafter(Scaled, 1e300)) {
      const long double Exact = static_cast<long double>(Scaled) + 0.5L;
      const auto Want = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(std::trunc(Exact))));
      EXPECT_EQ(MESHFIXED1616(Scaled / 65536.0), Want) << Scaled;
    }
  }
}

// The seed's form: CR LF, nothing const, no prefix.
constexpr MeshForm kSeedForm = {.Prefix = "", .Const = false, .Lf = false, .External = false};

// Writes through the real mesh file, in Form, into the fake system's
// memory, and returns what reached it.
template <typename Write>
std::string WRITTEN(Write Body, const MeshForm &Form = kSeedForm) {
  FAKERESET();
  MESHFORM(&Form);
  EXPECT_TRUE(MESHOPEN("out.c"));
  Body();
  MESHCLOSE();
  EXPECT_EQ(FAKEPATHS(), std::vector<std::string>{"out.c"}) << "the hidden file put in place, nothing beside it";
  return FAKEREAD("out.c");
}

// Where the digit writer changes path: every power of ten up to Top and one
// either side, both signs, and the type's limits Min and Max with their
// neighbours.
std::vector<int> DIGITEDGES(int Top, int Min, int Max) {
  std::vector<int> Values = {Min, Min + 1, Max - 1, Max};
  for (int64_t P = 1; P <= Top; P *= 10)
    for (int64_t V : {P - 1, P, P + 1}) {
      Values.push_back(static_cast<int>(V));
      Values.push_back(static_cast<int>(-V));
    }
  return Values;
}

TEST(Digits, MatchToCharsOnAStrideThroughEveryThirtyTwoBitValue) {
  // Eight digits are worked out side by side in one word: a prime stride
  // puts every digit value in every place, in every length, both signs.
  char Got[16];
  char Want[16];
  for (uint64_t U = 0; U < (uint64_t{1} << 32); U += 7919) {
    const auto V = static_cast<int32_t>(static_cast<uint32_t>(U));
    const std::string_view G(Got, static_cast<size_t>(DIGITSPUTDEC(Got, V) - Got));
    const std::string_view W(Want, static_cast<size_t>(std::to_chars(Want, Want + sizeof Want, V).ptr - Want));
    ASSERT_EQ(G, W) << V;
  }
}

TEST(Writers, FormatIndicesAsSnprintfDoesAtEveryPowerOfTen) {
  std::string Want;
  const std::string Got = WRITTEN([&] {
    for (int V : DIGITEDGES(10000, INT16_MIN, INT16_MAX)) {
      const int16_t I = static_cast<int16_t>(V);
      PRINT3INDEXES(I, I, 0, I);
      PRINT4INDEXES(0, I, I, I, I);
      char Line[128];
      std::snprintf(Line, sizeof Line, "static int Face%d[] = {%d,%d,%d};\r\n", V, V, 0, V);
      Want += Line;
      std::snprintf(Line, sizeof Line, "static int Face%d[] = {%d,%d,%d,%d};\r\n", 0, V, V, V, V);
      Want += Line;
    }
  });
  EXPECT_EQ(Got, Want);
}

TEST(Writers, FormatVertexCoordinatesAsSnprintfDoesAtEveryPowerOfTen) {
  // Every digit count from 1 to 10, the 32-bit limits among them. A scaled
  // coordinate that converts to the wanted value V is exact: V itself, or
  // V - 1 below zero, where the sum truncates toward zero.
  std::string Want;
  const std::string Got = WRITTEN([&] {
    for (int V : DIGITEDGES(1000000000, INT32_MIN, INT32_MAX)) {
      const double Scaled = static_cast<double>(V) - (V < 0);
      const Point3 P = {Scaled / 65536, 0.0, Scaled / 65536, 1};
      ASSERT_EQ(MESHFIXED1616(P.X), V);
      PRINTVERTEX(&P);
      char Line[64];
      std::snprintf(Line, sizeof Line, "{%d, 0, %d},\r\n", V, V);
      Want += Line;
    }
  });
  EXPECT_EQ(Got, Want);
}

TEST(Writers, FormatEverySixteenBitNumberAsSnprintfDoesTheFirstTimeAndAfter) {
  // Face numbers and indices come from a table filled as numbers are first
  // met, one at a time on a lone line: every value twice, the second time
  // from what the first left.
  std::string Want;
  const std::string Got = WRITTEN([&] {
    for (int Pass = 0; Pass < 2; Pass++)
      for (int V = INT16_MIN; V <= INT16_MAX; V++) {
        const int16_t I = static_cast<int16_t>(V);
        PRINT3INDEXES(I, I, I, I);
        const std::string T = std::to_string(V);
        Want += "static int Face" + T + "[] = {" + T + "," + T + "," + T + "};\r\n";
      }
  });
  EXPECT_EQ(Got, Want);
}

TEST(Writers, FormatVertexLinesAsSnprintfDoesAsHeightsRepeatAndChange) {
  // A repeated Y is written from the text kept of it: runs of one height,
  // changes of length and of sign, 0.0 and -0.0 alternating, and a return
  // to an earlier height, beside X and Z of every length.
  const double Heights[] = {0.0,   0.0,    -0.0, 0.0, 1.0, 1.0,   1.0, -1.0,    -1.0, 30000.0,
                            -30000.0, 30000.0, 7.5, 7.5, -0.0, 12345.678, 1.0, 12345.678};
  std::string Want;
  const std::string Got = WRITTEN([&] {
    double Side = 0.25;
    for (double Y : Heights) {
      Side = -Side * 3.7;
      const Point3 P = {Side, Y, -Side / 3, 1};
      PRINTVERTEX(&P);
      char Line[64];
      std::snprintf(Line, sizeof Line, "{%d, %d, %d},\r\n", MESHFIXED1616(P.X), MESHFIXED1616(P.Y),
                    MESHFIXED1616(P.Z));
      Want += Line;
    }
  });
  EXPECT_EQ(Got, Want);
}

// Each vector split this build has that the processor can run, by name.
using SplitDigits = void (*)(const int32_t *, int, uint32_t *, uint32_t *, uint64_t *);
std::vector<std::pair<const char *, SplitDigits>> SPLITPATHS() {
  std::vector<std::pair<const char *, SplitDigits>> Paths = {{"dispatched", SPLITDIGITS}};
#if defined(SPHEREGEN_VECTOR_X86)
  Paths.push_back({"SSE2", SPLITDIGITS_SSE2});
  if (CPUHASAVX2()) Paths.push_back({"AVX2", SPLITDIGITS_AVX2});
#endif
#if defined(SPHEREGEN_VECTOR_NEON)
  Paths.push_back({"NEON", SPLITDIGITS_NEON});
#endif
  return Paths;
}

TEST(Digits, SplitsMatchThePortableOnesOnEveryPath) {
  // Each vector split beside the portable one, and the portable one beside
  // division and std::to_chars: every power of ten with its neighbours, the
  // 32-bit limits, and a prime stride through every 32-bit value, each
  // value in every place of a register, with a count that leaves a tail.
  std::vector<int32_t> Values;
  for (int V : DIGITEDGES(1000000000, INT32_MIN, INT32_MAX)) Values.push_back(V);
  for (uint64_t U = 0; U < (uint64_t{1} << 32); U += 999983) Values.push_back(static_cast<int32_t>(static_cast<uint32_t>(U)));
  const int N = static_cast<int>(Values.size());
  std::vector<uint32_t> WantTop(N), WantLow(N), Top(N), Low(N);
  std::vector<uint64_t> WantAscii(N), Ascii(N);
  SPLITDIGITS_PORTABLE(Values.data(), N, WantTop.data(), WantLow.data(), WantAscii.data());
  for (int k = 0; k < N; k++) {
    const uint32_t Mag = Values[k] < 0 ? 0u - static_cast<uint32_t>(Values[k]) : static_cast<uint32_t>(Values[k]);
    ASSERT_EQ(WantTop[k], Mag / 100000000) << Values[k];
    ASSERT_EQ(WantLow[k], Mag % 100000000) << Values[k];
    char Text[16];
    std::snprintf(Text, sizeof Text, "%08u", Mag % 100000000);
    ASSERT_EQ(std::string(reinterpret_cast<const char *>(&WantAscii[k]), 8), Text) << Values[k];
  }
  for (const auto &[Name, Split] : SPLITPATHS())
    for (int Shift = 0; Shift < 8; Shift++) {
      // Each start moves the values one place in the registers.
      Split(Values.data() + Shift, N - Shift, Top.data(), Low.data(), Ascii.data());
      for (int k = 0; k < N - Shift; k++) {
        ASSERT_EQ(Top[k], WantTop[k + Shift]) << Name << " " << Values[k + Shift];
        ASSERT_EQ(Low[k], WantLow[k + Shift]) << Name << " " << Values[k + Shift];
        ASSERT_EQ(Ascii[k], WantAscii[k + Shift]) << Name << " " << Values[k + Shift];
      }
    }
}

TEST(Writers, FormatRingsAsSnprintfDoesAtEveryPowerOfTen) {
  // X of every digit count beside Z of every other, two lines at a time and
  // an odd one at the end, under heights of every length and both signs.
  const std::vector<int> Edges = DIGITEDGES(1000000000, INT32_MIN, INT32_MAX);
  std::vector<std::array<int32_t, 2>> XZ;
  for (size_t k = 0; k < Edges.size(); k++) XZ.push_back({Edges[k], Edges[(k * 7 + 3) % Edges.size()]});
  XZ.push_back({0, 0});
  std::string Want;
  const std::string Got = WRITTEN([&] {
    for (double Y : {0.0, -0.0, 1.0, -1.0, 30000.0, -30000.0, 12345.678, -32768.0, 32768.0, 1e-12}) {
      MESHPRINTRING(reinterpret_cast<const int32_t(*)[2]>(XZ.data()), static_cast<int>(XZ.size()), Y);
      for (const auto &P : XZ) {
        char Line[64];
        std::snprintf(Line, sizeof Line, "{%d, %d, %d},\r\n", P[0], MESHFIXED1616(Y), P[1]);
        Want += Line;
      }
    }
  });
  EXPECT_EQ(Got, Want);
}

TEST(Writers, FormatFaceRunsAsSnprintfDoesAcrossEveryChangeOfLength) {
  // Runs that start a little before each power of ten, each limit and the
  // wrap from 32767 to -32768, with the steps of the caps and the bands (and
  // two other shapes, which take the general path), so that every number
  // gains or loses a digit, or wraps, inside some run.
  struct Shape {
    int Corners;
    int16_t Step[5];
  } Shapes[] = {{3, {1, 0, 1, 1, 0}}, {4, {1, 1, 1, 1, 1}}, {3, {1, 1, 1, 0, 0}}, {3, {1, 1, 0, 1, 0}},
                {4, {1, 0, 1, 0, 1}}};
  std::string Want;
  const std::string Got = WRITTEN([&] {
    for (const Shape &K : Shapes)
      for (int V : DIGITEDGES(10000, INT16_MIN, INT16_MAX)) {
        const int16_t Start = static_cast<int16_t>(V - 5);
        // The numbers apart, so that they cross their edges on different lines.
        const int16_t First[5] = {Start, static_cast<int16_t>(Start + 3), static_cast<int16_t>(Start + 4),
                                  static_cast<int16_t>(Start - 2), static_cast<int16_t>(Start + 1)};
        const int Count = 150;
        MESHPRINTFACERUN(Count, K.Corners, First, K.Step);
        for (int n = 0; n < Count; n++) {
          int F[5];
          for (int f = 0; f < 5; f++) F[f] = static_cast<int16_t>(First[f] + K.Step[f] * n);
          char Line[128];
          if (K.Corners == 3) {
            std::snprintf(Line, sizeof Line, "static int Face%d[] = {%d,%d,%d};\r\n", F[0], F[1], F[2], F[3]);
          } else {
            std::snprintf(Line, sizeof Line, "static int Face%d[] = {%d,%d,%d,%d};\r\n", F[0], F[1], F[2], F[3], F[4]);
          }
          Want += Line;
        }
      }
  });
  EXPECT_EQ(Got, Want);
}

TEST(Writers, FormatTheListsAsSnprintfDoesThroughEveryWrap) {
  // The name list past the 16-bit wrap twice over, from a start where the
  // table is not yet made, and size lists of many lengths.
  std::string Want;
  const std::string Got = WRITTEN([&] {
    MESHPRINTFACENAMES(-12345, 140000);
    for (int k = 0; k < 140000; k++) Want += "Face" + std::to_string(static_cast<int16_t>(-12345 + k)) + ",\r\n";
    for (int Count : {0, 1, 63, 64, 65, 1000}) {
      MESHPRINTFACESIZES(4, Count);
      for (int k = 0; k < Count; k++) Want += "4,\r\n";
      MESHPRINTFACESIZES(3, 1);
      Want += "3,\r\n";
    }
  });
  EXPECT_EQ(Got, Want);
}

// Each vector walk this build has that the processor can run, by name.
using WalkLanes = void (*)(const TurnAboutY &, double *, double *, int, int32_t (*const *)[2]);
std::vector<std::pair<const char *, WalkLanes>> WALKPATHS() {
  std::vector<std::pair<const char *, WalkLanes>> Paths = {{"dispatched", RINGWALK}};
#if defined(SPHEREGEN_VECTOR_X86)
  Paths.push_back({"SSE2", RINGWALK_SSE2});
  if (CPUHASAVX2()) Paths.push_back({"AVX2", RINGWALK_AVX2});
#endif
#if defined(SPHEREGEN_VECTOR_NEON)
  Paths.push_back({"NEON", RINGWALK_NEON});
#endif
  return Paths;
}

TEST(RingWalk, LanesGiveTheBitsOfThePlainStepOnEveryPath) {
  // Each vector walk beside the plain loop and beside XFORMVEC, for the step
  // of several band counts, from points of large and small coordinates,
  // both signs, and +32768.0, which only lanes converted one by one get
  // right (alone in its lane, and at the second step, beside other lanes).
  for (const auto &[Name, Walk] : WALKPATHS())
    for (int Bands : {2, 3, 123, 2000, 16383, -7}) {
      Xform Step = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
      APPENDROTATIONY(Step, 3.141592653589793 / Bands);
      const TurnAboutY T = {Step[0][0], Step[0][2], Step[2][0], Step[2][2]};
      const double Start[4][2] = {{-30000 * 0.3, 1234.5}, {32768.0, 0.0}, {1e-12, -1e-12}, {-32767.9, 17.25}};
      constexpr int Count = 300;
      static int32_t gGot[4][Count][2], gWant[4][Count][2];
      int32_t (*const G[4])[2] = {gGot[0], gGot[1], gGot[2], gGot[3]};
      int32_t (*const W[4])[2] = {gWant[0], gWant[1], gWant[2], gWant[3]};
      double GX[4], GZ[4], WX[4], WZ[4];
      for (int l = 0; l < 4; l++) {
        GX[l] = WX[l] = Start[l][0];
        GZ[l] = WZ[l] = Start[l][1];
      }
      Walk(T, GX, GZ, Count, G);
      RINGWALK_PORTABLE(T, WX, WZ, Count, W);
      for (int l = 0; l < 4; l++) {
        Point3 P = {Start[l][0], 5.0, Start[l][1], 1.0};
        for (int j = 0; j < Count; j++) {
          ASSERT_EQ(gGot[l][j][0], gWant[l][j][0]) << Name << " bands " << Bands << " lane " << l << " step " << j;
          ASSERT_EQ(gGot[l][j][1], gWant[l][j][1]) << Name << " bands " << Bands << " lane " << l << " step " << j;
          ASSERT_EQ(gWant[l][j][0], MESHFIXED1616(P.X)) << "bands " << Bands << " lane " << l << " step " << j;
          ASSERT_EQ(gWant[l][j][1], MESHFIXED1616(P.Z)) << "bands " << Bands << " lane " << l << " step " << j;
          Point3 Next;
          XFORMVEC(Step, &P, &Next);
          P = Next;
        }
        EXPECT_EQ(GX[l], P.X) << Name;
        EXPECT_EQ(GZ[l], P.Z) << Name;
      }
    }
}

TEST(VertexLattice, WritesTheLinesOfTheWalkByFullMatrixProducts) {
  // The lattice walks rings side by side with the step's four entries that
  // are not 0 or 1; the walk it stands for, XFORMVEC of the whole matrix at
  // every step and PRINTVERTEX, is the reference here. A step of another
  // form (a trace of Y in its first row) is walked the plain way, and must
  // agree with the same reference. Rings fill the lanes and leave some
  // empty; the radius gives every digit count and the 32-bit wrap.
  struct Case {
    int Radius, Bands;
    double Trace;
  } Cases[] = {{30000, 123, 0}, {-32768, 2, 0}, {-32768, 10, 0}, {32767, 6, 0}, {1, 64, 0}, {100, 3, 0},
               {-7, 5, 0}, {30000, 123, 1e-300}, {12345, 9, 1e-3}};
  for (const Case &K : Cases) {
    const int16_t Radius = static_cast<int16_t>(K.Radius), Bands = static_cast<int16_t>(K.Bands);
    const int16_t BandsX2 = static_cast<int16_t>(2 * K.Bands);
    // Each run sets its steps afresh, whatever the run before left in them.
    const std::string Got = WRITTEN([&] {
      if (K.Trace == 0) {
        LATTICEVERTICES(Radius, Bands, BandsX2);
      } else {
        LATTICESTEPS(Bands);
        YXform[0][1] = K.Trace;
        LATTICEVERTEXLINES(Radius, Bands, BandsX2);
      }
    });

    // The reference, from the identity.
    Xform Y = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    Xform Z = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    APPENDROTATIONY(Y, 3.141592653589793 / K.Bands);
    APPENDROTATIONZ(Z, 3.141592653589793 / K.Bands);
    if (K.Trace != 0) Y[0][1] = K.Trace;
    std::string Want;
    auto Line = [&Want](const Point3 &P) {
      char Text[64];
      std::snprintf(Text, sizeof Text, "{%d, %d, %d},\r\n", MESHFIXED1616(P.X), MESHFIXED1616(P.Y), MESHFIXED1616(P.Z));
      Want += Text;
    };
    Point3 Pole = {0.0, static_cast<double>(Radius), 0.0, 1.0}, Band = Pole;
    Line(Pole);
    for (int i = 1; i < K.Bands; i++) {
      Point3 Next;
      XFORMVEC(Z, &Band, &Next);
      Band = Next;
      Point3 P = Band;
      for (int j = 0; j < 2 * K.Bands; j++) {
        Line(P);
        XFORMVEC(Y, &P, &Next);
        P = Next;
      }
    }
    Pole.Y = static_cast<double>(static_cast<int16_t>(-Radius));
    Line(Pole);
    EXPECT_EQ(Got, Want) << "radius " << K.Radius << " bands " << K.Bands << " trace " << K.Trace;
  }
}

TEST(OutStream, TranslatesLineEndsAcrossEveryBufferEdge) {
  // A 7-byte buffer and a text with LF at every offset: each LF lands on the
  // buffer's edge at some point, and the CR must never be lost or doubled.
  FAKERESET();
  for (size_t Offset = 0; Offset < 16; Offset++) {
    const std::string Path = "t" + std::to_string(Offset);
    char Buf[7];
    OutStream S;
    ASSERT_TRUE(STREAMOPENFILE(&S, Path.c_str(), Buf, sizeof Buf, true));
    std::string Text(Offset, 'a');
    Text += "\nxy\n\n\rz\n";
    STREAMWRITE(&S, Text.data(), Text.size());
    STREAMWRITE(&S, "\n", 1);
    STREAMCLOSE(&S);
    EXPECT_EQ(FAKEREAD(Path), std::string(Offset, 'a') + "\r\nxy\r\n\r\n\rz\r\n\r\n") << Offset;
  }
}

// Every line writer's lines, each run where its numbers change length or
// wrap: face runs of every shape, lone faces, rings and vertices of every
// coordinate length, the name list through its wrap, size lists.
void EVERYLINE() {
  const int16_t Steps[][5] = {{1, 0, 1, 1, 0}, {1, 1, 1, 1, 1}, {1, 1, 1, 0, 0}, {1, 1, 0, 1, 0}};
  for (int V : DIGITEDGES(10000, INT16_MIN, INT16_MAX)) {
    const int16_t S = static_cast<int16_t>(V - 5);
    const int16_t First[5] = {S, static_cast<int16_t>(S + 3), static_cast<int16_t>(S + 4),
                              static_cast<int16_t>(S - 2), static_cast<int16_t>(S + 1)};
    for (int k = 0; k < 4; k++) MESHPRINTFACERUN(20, k == 1 ? 4 : 3, First, Steps[k]);
    PRINT3INDEXES(S, S, 0, S);
    PRINT4INDEXES(0, S, S, S, S);
  }
  const std::vector<int> Edges = DIGITEDGES(1000000000, INT32_MIN, INT32_MAX);
  std::vector<std::array<int32_t, 2>> XZ;
  for (size_t k = 0; k < Edges.size(); k++) XZ.push_back({Edges[k], Edges[(k * 7 + 3) % Edges.size()]});
  for (double Y : {0.0, -1.0, 12345.678, 32768.0}) {
    MESHPRINTRING(reinterpret_cast<const int32_t(*)[2]>(XZ.data()), static_cast<int>(XZ.size()), Y);
    const Point3 P = {Y / 3, Y, -Y / 7, 1};
    PRINTVERTEX(&P);
  }
  MESHPRINTFACENAMES(-12345, 70000);
  for (int Count : {1, 63, 64, 65}) MESHPRINTFACESIZES(4, Count);
}

TEST(Forms, EveryLineWriterWritesTheSeedsLinesWithTheFormsOpeningsAndLineEnds) {
  // The seed's lines are checked against snprintf above; each form must give
  // the same lines but for the opening of a face line, the prefix before
  // every name and the line end.
  const std::string Seed = WRITTEN(EVERYLINE);
  struct Case {
    MeshForm Form;
    const char *Why;
  } Cases[] = {
      {{.Prefix = "", .Const = true, .Lf = false, .External = false}, "const, the opening of fixed length"},
      {{.Prefix = "", .Const = false, .Lf = true, .External = false}, "LF"},
      {{.Prefix = "", .Const = true, .Lf = true, .External = false}, "both"},
      {{.Prefix = "ball_", .Const = true, .Lf = false, .External = false}, "a prefix, the opening read at run time"},
      {{.Prefix = "b", .Const = true, .Lf = true, .External = true}, "all of them"},
      {{.Prefix = "ball_", .Const = false, .Lf = true, .External = false}, "a prefix and LF"},
  };
  for (const Case &K : Cases) {
    const std::string Want = INFORM(REPLACEALL(Seed, "Face", std::string(K.Form.Prefix) + "Face"), K.Form.Const, K.Form.Lf);
    EXPECT_TRUE(WRITTEN(EVERYLINE, K.Form) == Want) << K.Why;
  }
}

TEST(Forms, TheExternalFormDeclaresTheHeadersNamesFirstAndDefinesThemWithoutStatic) {
  // The fixture is the seed's file (radius1-bands2.c) made over by hand:
  // prefix ball_, const, LF, the declarations after the counts.
  const MeshIntro Intro = INTRO(1, 2, "A bead");
  const MeshForm Form = {.Prefix = "ball_", .Const = true, .Lf = true, .External = true};
  const std::string Golden = READFILE(TESTDATA_DIR "/radius1-bands2-external.c");
  EXPECT_EQ(FORMSOURCE(Form, Intro), Golden);
  // In CR LF, and with nothing const: "const " goes from every opening and
  // declaration alike.
  MeshForm Plain = Form;
  Plain.Const = false;
  Plain.Lf = false;
  std::string Want = REPLACEALL(REPLACEALL(Golden, "const int *const ", "int *"), "const ", "");
  EXPECT_EQ(FORMSOURCE(Plain, Intro), REPLACEALL(Want, "\n", "\r\n"));
}

TEST(Forms, TheHeaderGuardsDeclaresAndCountsInTheSourcesForm) {
  const MeshForm Form = {.Prefix = "ball_", .Const = true, .Lf = true, .External = true};
  const std::string Golden = READFILE(TESTDATA_DIR "/radius1-bands2.h");
  EXPECT_EQ(FORMHEADER(Form, INTRO(1, 2, "A bead")), Golden);
  struct Case {
    MeshForm Form;
    std::string Want;
  } Cases[] = {
      // The line ends are the stream's: CR LF as the source's.
      {{.Prefix = "ball_", .Const = true, .Lf = false, .External = true}, REPLACEALL(Golden, "\n", "\r\n")},
      {{.Prefix = "ball_", .Const = false, .Lf = true, .External = true},
       REPLACEALL(REPLACEALL(Golden, "const int *const ", "int *"), "const ", "")},
      // No prefix: the guard is the tool's name alone.
      {{.Prefix = "", .Const = true, .Lf = true, .External = true}, REPLACEALL(Golden, "ball_", "")},
  };
  for (const Case &K : Cases) EXPECT_EQ(FORMHEADER(K.Form, INTRO(1, 2, "A bead")), K.Want) << K.Form.Prefix;
  // The first lines are the source's, description and all.
  const MeshIntro Odd = INTRO(-32768, -3, "x */ y \\\n/");
  const std::string Source = FORMSOURCE(Form, Odd);
  const std::string Header = FORMHEADER(Form, Odd);
  const size_t Guard = Header.find("#ifndef");
  EXPECT_EQ(Header.substr(0, Guard), Source.substr(0, Guard));
  EXPECT_EQ(Header.substr(0, Guard), "/* x * / y \\\n/ */\n/* Created with radius = -32768, bands = -3 */\n");
  EXPECT_NE(Header.find("\n#define ball_NUM_FACES 18\n#define ball_NUM_VERTS 26\n"), std::string::npos) << Header;
}

}  // namespace
