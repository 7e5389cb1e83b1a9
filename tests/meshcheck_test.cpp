// The generated file read back as a mesh: for every band count from 2 to 40,
// and 127, the last whose counts fit in 16 bits, and for radii small, large
// and negative, the lists agree with the header, the faces close into one
// oriented surface, they turn the way the header of lattice.h says, and the
// vertices lie on the sphere.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runprog.h"

namespace {

// A mesh source file as the numbers in it: vertices in units of 1/65536.
struct MESH {
  std::string Case;   // the radius and band count it was written for
  std::string Error;  // the first line that is not what the file should hold
  long HeaderRadius = 0, HeaderBands = 0, NumFaces = 0, NumVerts = 0;
  std::vector<std::array<double, 3>> Verts;
  std::vector<std::vector<int>> Faces;  // in face-number order
  std::vector<long> FaceNames;          // the k of each "Facek," line
  std::vector<long> FaceSizes;
};

// Whether Line is Pattern, each % in it standing for a decimal number (a
// minus sign allowed), which goes to Values in order.
bool MATCH(std::string_view Line, std::string_view Pattern, long *Values) {
  size_t At = 0;
  for (const char P : Pattern) {
    if (P == '%') {
      const auto [End, Failed] = std::from_chars(Line.data() + At, Line.data() + Line.size(), *Values++);
      if (Failed != std::errc()) return false;
      At = static_cast<size_t>(End - Line.data());
    } else if (At < Line.size() && Line[At] == P) {
      At++;
    } else {
      return false;
    }
  }
  return At == Line.size();
}

// Reads the file in its five sections, line by line; the first line that
// does not fit its section ends the reading with Error set.
MESH READMESH(std::string_view Text) {
  MESH Mesh;
  std::vector<std::string_view> L;
  for (size_t At = 0; At < Text.size();) {
    const size_t End = Text.find("\r\n", At);
    if (End == std::string_view::npos) {
      Mesh.Error = "no CR LF after the last line";
      return Mesh;
    }
    L.push_back(Text.substr(At, End - At));
    At = End + 2;
  }
  // Past the last line comes one that no section takes, so every loop below
  // stops there.
  L.push_back("<end of file>");
  const size_t LastLine = L.size() - 2;
  long V[5];
  if (L.size() < 7 || !MATCH(L[1], "/* Created with radius = %, bands = % */", V)) {
    Mesh.Error = "header";
    return Mesh;
  }
  Mesh.HeaderRadius = V[0];
  Mesh.HeaderBands = V[1];
  if (!MATCH(L[2], "#define NUM_FACES %", &Mesh.NumFaces) || !MATCH(L[3], "#define NUM_VERTS %", &Mesh.NumVerts) ||
      L[4] != "" || L[5] != "Point3 Verts[] = {") {
    Mesh.Error = "header";
    return Mesh;
  }
  size_t k = 6;
  for (; MATCH(L[k], "{%, %, %},", V); k++)
    Mesh.Verts.push_back({static_cast<double>(V[0]), static_cast<double>(V[1]), static_cast<double>(V[2])});
  if (L[k] != "};" || L[k + 1] != "") {
    Mesh.Error = "vertex line " + std::to_string(k + 1);
    return Mesh;
  }
  for (k += 2; L[k] != ""; k++) {
    const bool Triangle = MATCH(L[k], "static int Face%[] = {%,%,%};", V);
    if (!Triangle && !MATCH(L[k], "static int Face%[] = {%,%,%,%};", V)) break;
    if (V[0] != static_cast<long>(Mesh.Faces.size())) break;
    Mesh.Faces.emplace_back(V + 1, V + (Triangle ? 4 : 5));
  }
  if (L[k] != "" || L[k + 1] != "static int *VertNumList[] = {") {
    Mesh.Error = "face line " + std::to_string(k + 1);
    return Mesh;
  }
  for (k += 2; MATCH(L[k], "Face%,", V); k++) Mesh.FaceNames.push_back(V[0]);
  if (L[k] != "};" || L[k + 1] != "" || L[k + 2] != "static int VertsInFace[] = {") {
    Mesh.Error = "face name line " + std::to_string(k + 1);
    return Mesh;
  }
  for (k += 3; MATCH(L[k], "%,", V); k++) Mesh.FaceSizes.push_back(V[0]);
  if (L[k] != "};" || k != LastLine) Mesh.Error = "face size line " + std::to_string(k + 1);
  return Mesh;
}

// Band counts 2 to 40, and 127.
std::vector<int> BANDCOUNTS() {
  std::vector<int> Counts;
  for (int Bands = 2; Bands <= 40; Bands++) Counts.push_back(Bands);
  Counts.push_back(127);
  return Counts;
}

// 1 and -1 are the smallest spheres with room between their vertices, 32767
// and -32767 the largest whose every coordinate fits in 32 bits (-32768 puts
// both poles on the same point), and a negative radius mirrors the sphere.
const int Radii[] = {1, 3, 100, 5000, 32767, -1, -100, -32767};

// The file for Radius and Bands, read back; one that does not read is a
// failure of its own, and comes back with Error set for the caller to skip.
MESH GENERATEMESH(int Radius, int Bands) {
  MESH Mesh = READMESH(GENERATE(Radius, Bands));
  Mesh.Case = "radius " + std::to_string(Radius) + ", bands " + std::to_string(Bands);
  if (!Mesh.Error.empty()) ADD_FAILURE() << Mesh.Error << " (" << Mesh.Case << ")";
  return Mesh;
}

std::array<double, 3> MINUS(const std::array<double, 3> &A, const std::array<double, 3> &B) {
  return {A[0] - B[0], A[1] - B[1], A[2] - B[2]};
}

std::array<double, 3> CROSS(const std::array<double, 3> &A, const std::array<double, 3> &B) {
  return {A[1] * B[2] - A[2] * B[1], A[2] * B[0] - A[0] * B[2], A[0] * B[1] - A[1] * B[0]};
}

double DOT(const std::array<double, 3> &A, const std::array<double, 3> &B) {
  return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
}

TEST(MeshCheck, ListsMatchTheHeaderAndEveryIndexIsInRange) {
  for (const int Radius : Radii)
    for (const int Bands : BANDCOUNTS()) {
      const MESH M = GENERATEMESH(Radius, Bands);
      if (!M.Error.empty()) continue;
      EXPECT_EQ(M.HeaderRadius, Radius) << M.Case;
      EXPECT_EQ(M.HeaderBands, Bands) << M.Case;
      EXPECT_EQ(M.NumVerts, static_cast<long>(M.Verts.size())) << M.Case;
      EXPECT_EQ(M.NumFaces, static_cast<long>(M.Faces.size())) << M.Case;
      ASSERT_EQ(M.FaceNames.size(), M.Faces.size()) << M.Case;
      ASSERT_EQ(M.FaceSizes.size(), M.Faces.size()) << M.Case;
      int Misnamed = 0, Missized = 0, OutOfRange = 0;
      for (size_t f = 0; f < M.Faces.size(); f++) {
        Misnamed += M.FaceNames[f] != static_cast<long>(f);
        Missized += M.FaceSizes[f] != static_cast<long>(M.Faces[f].size());
        for (int v : M.Faces[f]) OutOfRange += v < 0 || v >= M.NumVerts;
      }
      EXPECT_EQ(Misnamed, 0) << M.Case;
      EXPECT_EQ(Missized, 0) << M.Case;
      EXPECT_EQ(OutOfRange, 0) << M.Case;
    }
}

// Every edge is run once in each direction, by two different faces, and no
// face repeats a vertex: a closed, oriented surface. With V - E + F = 2 it is
// one piece of the sphere's kind, with no vertex left out of it.
TEST(MeshCheck, FacesCloseIntoOneOrientedSurfaceWithEulerCharacteristicTwo) {
  for (const int Radius : Radii)
    for (const int Bands : BANDCOUNTS()) {
      const MESH M = GENERATEMESH(Radius, Bands);
      if (!M.Error.empty()) continue;
      std::vector<std::pair<int, int>> Directed;
      for (const std::vector<int> &Face : M.Faces)
        for (size_t k = 0; k < Face.size(); k++) Directed.push_back({Face[k], Face[(k + 1) % Face.size()]});
      std::sort(Directed.begin(), Directed.end());
      int Bad = 0;
      for (size_t e = 0; e < Directed.size(); e++) {
        const auto [From, To] = Directed[e];
        Bad += From == To || (e > 0 && Directed[e - 1] == Directed[e]) ||
               !std::binary_search(Directed.begin(), Directed.end(), std::pair(To, From));
      }
      EXPECT_EQ(Bad, 0) << M.Case;
      const long Edges = static_cast<long>(Directed.size() / 2);
      EXPECT_EQ(M.NumVerts - Edges + M.NumFaces, 2) << M.Case;
    }
}

// At every corner of every face, (V2 - V1) x (V3 - V1) points into the
// sphere: each face turns clockwise seen from outside, and is convex. A
// negative radius puts every vertex at its mirror point through the centre
// and keeps the faces as they are: that turns the surface inside out, and
// every face runs counter-clockwise seen from outside.
TEST(MeshCheck, FacesRunClockwiseFromOutsideAndANegativeRadiusTurnsThemInsideOut) {
  for (const int Radius : Radii)
    for (const int Bands : BANDCOUNTS()) {
      const MESH M = GENERATEMESH(Radius, Bands);
      if (!M.Error.empty()) continue;
      int WrongWay = 0;
      for (const std::vector<int> &Face : M.Faces) {
        const size_t N = Face.size();
        for (size_t k = 0; k < N; k++) {
          const std::array<double, 3> &V1 = M.Verts[Face[k]], &V2 = M.Verts[Face[(k + 1) % N]],
                                      &V3 = M.Verts[Face[(k + 2) % N]];
          const double Outward = DOT(CROSS(MINUS(V2, V1), MINUS(V3, V1)), V1);
          WrongWay += Radius > 0 ? Outward >= 0 : Outward <= 0;
        }
      }
      EXPECT_EQ(WrongWay, 0) << M.Case;
    }
}

// Written vertices against ring i, position j of the exact sphere,
// (-R sin it cos jt, R cos it, R sin it sin jt) with t = pi / Bands, and the
// quadrilaterals against a flat face: the distance between their two
// diagonals, zero when the four corners lie in one plane. The fixed-point
// conversion alone moves a coordinate by up to half a unit down or one and a
// half up (negative values come out high), so a vertex by up to 2.6 units;
// the walk of rotations adds 0.00001 at the largest radius. Measured over
// these cases: 2.583 units from the sphere, 1.080 between diagonals.
TEST(MeshCheck, VerticesLieOnTheSphereAndQuadrilateralsAreFlatWithinTheConversionError) {
  const double MaxOffSphere = 2.7, MaxDiagonalGap = 1.25;
  double WorstOffSphere = 0.0, WorstDiagonalGap = 0.0;
  for (const int Radius : Radii)
    for (const int Bands : BANDCOUNTS()) {
      const MESH M = GENERATEMESH(Radius, Bands);
      if (!M.Error.empty()) continue;
      const double R = Radius * 65536.0, Theta = 3.141592653589793 / Bands;
      const size_t PerRing = 2 * static_cast<size_t>(Bands);
      for (size_t v = 0; v < M.Verts.size(); v++) {
        std::array<double, 3> Exact = {0.0, v == 0 ? R : -R, 0.0};
        if (v > 0 && v + 1 < M.Verts.size()) {
          const double i = static_cast<double>((v - 1) / PerRing + 1), j = static_cast<double>((v - 1) % PerRing);
          Exact = {-R * std::sin(i * Theta) * std::cos(j * Theta), R * std::cos(i * Theta),
                   R * std::sin(i * Theta) * std::sin(j * Theta)};
        }
        const std::array<double, 3> Off = MINUS(M.Verts[v], Exact);
        WorstOffSphere = std::fmax(WorstOffSphere, std::sqrt(DOT(Off, Off)));
      }
      for (const std::vector<int> &Face : M.Faces) {
        if (Face.size() != 4) continue;
        const std::array<double, 3> &A = M.Verts[Face[0]], &B = M.Verts[Face[1]], &Cc = M.Verts[Face[2]],
                                    &D = M.Verts[Face[3]];
        const std::array<double, 3> Across = CROSS(MINUS(Cc, A), MINUS(D, B));
        WorstDiagonalGap =
            std::fmax(WorstDiagonalGap, std::fabs(DOT(Across, MINUS(B, A))) / std::sqrt(DOT(Across, Across)));
      }
    }
  std::printf("largest distance from the sphere %.3f, between diagonals %.3f (1/65536)\n", WorstOffSphere,
              WorstDiagonalGap);
  EXPECT_LE(WorstOffSphere, MaxOffSphere);
  EXPECT_LE(WorstDiagonalGap, MaxDiagonalGap);
}

}  // namespace
