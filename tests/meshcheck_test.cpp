// The generated file read back as a mesh: for every band count from 2 to 40,
// and 127, the last whose counts fit in 16 bits, and for radii small, large
// and negative, the lists agree with the header, the faces close into one
// oriented surface, they turn the way the header of lattice.h says, and the
// vertices lie on the sphere. The files are written by the whole program
// run in this process over the fake system (fakerun.h), 320 of them four
// times over; the built program is shown to write the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fakerun.h"
#include "meshparse.h"
#include "runprog.h"

namespace {

// A mesh source file as the numbers in it: vertices in units of 1/65536.
struct MESH {
  std::string Case;   // the radius and band count it was written for
  std::string Error;  // why the file is not what it should hold
  long HeaderRadius = 0, HeaderBands = 0, NumFaces = 0, NumVerts = 0;
  std::vector<std::array<double, 3>> Verts;
  std::vector<std::vector<int>> Faces;  // in face-number order
  std::vector<long> FaceNames;          // the k of each "Facek," line
  std::vector<long> FaceSizes;
};

// The file read back: its five sections laid out exactly as written, the
// description "test", the faces numbered in order.
MESH READMESH(std::string_view Text) {
  MESH Mesh;
  const ParsedMesh File = PARSEMESH(Text);
  if (!File.Error.empty()) {
    Mesh.Error = File.Error;
    return Mesh;
  }
  if (!File.Exact) Mesh.Error = "not laid out exactly as written";
  if (File.Description != "test") Mesh.Error = "the description";
  for (size_t f = 0; f < File.Faces.size(); f++)
    if (File.Faces[f].Number != static_cast<long>(f)) {
      Mesh.Error = "face " + std::to_string(f) + " numbered " + std::to_string(File.Faces[f].Number);
      break;
    }
  if (!Mesh.Error.empty()) return Mesh;
  Mesh.HeaderRadius = File.Radius;
  Mesh.HeaderBands = File.Bands;
  Mesh.NumFaces = File.NumFaces;
  Mesh.NumVerts = File.NumVerts;
  for (const std::array<long, 3> &V : File.Verts)
    Mesh.Verts.push_back({static_cast<double>(V[0]), static_cast<double>(V[1]), static_cast<double>(V[2])});
  for (const MeshFace &Face : File.Faces) Mesh.Faces.emplace_back(Face.Indexes.begin(), Face.Indexes.end());
  Mesh.FaceNames = File.FaceNames;
  Mesh.FaceSizes = File.FaceSizes;
  return Mesh;
}

// Text with its first From replaced by To.
std::string REPLACED(std::string Text, const std::string &From, const std::string &To) {
  const size_t At = Text.find(From);
  return At == std::string::npos ? "<" + From + " not found>" : Text.replace(At, From.size(), To);
}

TEST(MeshCheck, TheReaderTakesTheFileApartAndTellsWhereItIsNotAsWritten) {
  // The checks below stand on this reader: it must read the numbers the
  // file holds, and notice a byte out of place.
  const std::string Golden = READFILE(TESTDATA_DIR "/radius1-bands2.c");
  const ParsedMesh M = PARSEMESH(Golden);
  EXPECT_EQ(M.Error, "");
  EXPECT_TRUE(M.Exact);
  EXPECT_EQ(M.Description, "test");
  EXPECT_EQ(M.Radius, 1);
  EXPECT_EQ(M.Bands, 2);
  EXPECT_EQ(M.NumFaces, 8);
  EXPECT_EQ(M.NumVerts, 6);
  EXPECT_EQ(M.Verts, (std::vector<std::array<long, 3>>{
                         {0, 65536, 0}, {-65535, 0, 0}, {0, 0, 65536}, {65536, 0, 0}, {0, 0, -65535}, {0, -65535, 0}}));
  ASSERT_EQ(M.Faces.size(), 8u);
  EXPECT_EQ(M.Faces[0].Number, 0);
  EXPECT_EQ(M.Faces[0].Indexes, (std::vector<long>{0, 2, 1}));
  EXPECT_EQ(M.Faces[7].Number, 7);
  EXPECT_EQ(M.Faces[7].Indexes, (std::vector<long>{4, 1, 5}));
  EXPECT_EQ(M.FaceNames, (std::vector<long>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(M.FaceSizes, (std::vector<long>(8, 3)));

  std::string LfOnly;
  for (char C : Golden)
    if (C != '\r') LfOnly += C;
  struct Case {
    std::string Text;
    std::string Error;  // where the reading stopped; empty: read, but not exactly as written
    const char *Why;
  } Cases[] = {
      {LfOnly, "", "LF alone ends the lines"},
      {Golden.substr(0, Golden.size() - 2), "", "no line end after the last line"},
      {REPLACED(Golden, "{0, 65536, 0},", "{0,65536,0},"), "", "a vertex's numbers without their spaces"},
      {REPLACED(Golden, "{0,2,1};", "{0, 2, 1};"), "", "a face's indices spaced"},
      {REPLACED(Golden, "Face1[]", "Face01[]"), "", "a number with a leading zero"},
      {REPLACED(Golden, "/* test */", "/* a\nb */"), "", "a line end in the description without its CR"},
      {Golden + "\r\n", "line 45: the end of the file", "a line after the last"},
      {REPLACED(Golden, "/* test */", "/* test*/"), "line 1: the description's comment", "the comment's end unspaced"},
      {REPLACED(Golden, "/* test */", "/* a\r\nb */") + "x", "line 46: the end of the file",
       "a description over two lines moves every line down one"},
      {REPLACED(Golden, "= 1, bands", "= one, bands"), "line 2: the radius and bands", "a radius that is no number"},
      {REPLACED(Golden, "{0, 0, 65536},", "{0, 0, 65536, 1},"), "line 9: a vertex line or the vertex array's closer",
       "a vertex of four numbers"},
      {REPLACED(Golden, "{0,3,2};", "{0,3,2,1,4};"), "line 16: a face line of three or four indices, or an empty line",
       "a face of five indices"},
      {REPLACED(Golden, "\r\n\r\nstatic int VertsInFace", "\r\nstatic int VertsInFace"), "line 34: an empty line",
       "a missing empty line"},
  };
  for (const Case &K : Cases) {
    const ParsedMesh Bad = PARSEMESH(K.Text);
    EXPECT_EQ(Bad.Error, K.Error) << K.Why;
    EXPECT_FALSE(Bad.Exact) << K.Why;
  }
  // What it reads is what stands there, to be checked by the tests.
  EXPECT_EQ(PARSEMESH(REPLACED(Golden, "Face2,\r\n", "")).FaceNames, (std::vector<long>{0, 1, 3, 4, 5, 6, 7}));
  EXPECT_EQ(PARSEMESH(REPLACED(Golden, "/* test */", "/* a\r\nb */")).Description, "a\r\nb");
  EXPECT_EQ(PARSEMESH(LfOnly).Verts, M.Verts);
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
const int kRadii[] = {1, 3, 100, 5000, 32767, -1, -100, -32767};

// The file for Radius and Bands, read back; one that does not read is a
// failure of its own, and comes back with Error set for the caller to skip.
MESH GENERATEMESH(int Radius, int Bands) {
  MESH Mesh = READMESH(FAKEGENERATE(Radius, Bands));
  Mesh.Case = "radius " + std::to_string(Radius) + ", bands " + std::to_string(Bands);
  if (!Mesh.Error.empty()) ADD_FAILURE() << Mesh.Error << " (" << Mesh.Case << ")";
  return Mesh;
}

TEST(MeshCheck, TheBuiltProgramWritesTheSameFilesAsTheRunInThisProcess) {
  // What the checks below read is what a user gets: the largest sphere,
  // mirrored, on the most bands, and the smallest.
  for (const auto &[Radius, Bands] : {std::pair(-32767, 127), std::pair(1, 2)})
    EXPECT_TRUE(GENERATE(Radius, Bands) == FAKEGENERATE(Radius, Bands)) << Radius << ", " << Bands;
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
  for (const int Radius : kRadii)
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
  for (const int Radius : kRadii)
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
  for (const int Radius : kRadii)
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
  for (const int Radius : kRadii)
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
