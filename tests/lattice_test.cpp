// The whole file for known cases, the counts at the edges of 16 bits, and the
// file compiled by a real C compiler.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "lattice.h"
#include "runprog.h"

namespace {

// Lines of a file, CR LF stripped.
std::vector<std::string> LINES(const std::string &Text) {
  std::vector<std::string> Lines;
  size_t At = 0;
  while (At < Text.size()) {
    const size_t End = Text.find("\r\n", At);
    Lines.push_back(Text.substr(At, End - At));
    At = End + 2;
  }
  return Lines;
}

size_t COUNTPREFIX(const std::string &Text, const std::string &Prefix) {
  size_t N = 0;
  for (const std::string &L : LINES(Text)) N += L.compare(0, Prefix.size(), Prefix) == 0;
  return N;
}

TEST(Lattice, WritesTheKnownFilesByteForByte) {
  EXPECT_EQ(GENERATE(1, 2), READFILE(TESTDATA_DIR "/radius1-bands2.c"));
  // The fourteen vertices of radius 100 with 3 bands, mirror pairs and all.
  std::string Want = READFILE(TESTDATA_DIR "/radius100-bands3.c");
  Want.replace(3, 1, "test");
  EXPECT_EQ(GENERATE(100, 3), Want);
}

TEST(Lattice, FollowsTheWalkInPlainDoubleArithmetic) {
  // The one coordinate of this sphere where a wider accumulator would write
  // -478966230: the walk is in plain double on every build.
  const std::vector<std::string> Lines = LINES(GENERATE(30000, 123));
  ASSERT_GT(Lines.size(), 6u + 12537u);
  EXPECT_EQ(Lines[6 + 12537], "{-1834297451, 520974832, -478966229},");
}

TEST(Lattice, CountsWrapIn16Bits) {
  struct Case {
    int Bands;
    int Faces, Verts;
    size_t VertexLines, FaceLines, Names, Threes, Fours;
  } Cases[] = {
      {1, 2, 2, 2, 4, 2, 4, 0},
      {2, 8, 6, 6, 8, 8, 8, 0},
      {127, 32258, 32006, 32006, 32258, 32258, 508, 31750},
      {128, -32768, 32514, 32514, 32768, 0, 512, 32256},
      {16384, 0, -32766, 2, 0, 0, 0, 0},
      {-1, 2, 6, 2, 0, 2, 0, 6},
      {-5, 50, 62, 2, 0, 50, 0, 70},
      {-32768, 0, 2, 2, 0, 0, 0, 0},
  };
  for (const Case &K : Cases) {
    const std::string Mesh = GENERATE(50, K.Bands);
    const std::vector<std::string> L = LINES(Mesh);
    ASSERT_GT(L.size(), 4u) << K.Bands;
    EXPECT_EQ(L[2], "#define NUM_FACES " + std::to_string(K.Faces)) << K.Bands;
    EXPECT_EQ(L[3], "#define NUM_VERTS " + std::to_string(K.Verts)) << K.Bands;
    EXPECT_EQ(COUNTPREFIX(Mesh, "{"), K.VertexLines) << K.Bands;
    EXPECT_EQ(COUNTPREFIX(Mesh, "static int Face"), K.FaceLines) << K.Bands;
    EXPECT_EQ(COUNTPREFIX(Mesh, "Face"), K.Names) << K.Bands;
    EXPECT_EQ(COUNTPREFIX(Mesh, "3,"), K.Threes) << K.Bands;
    EXPECT_EQ(COUNTPREFIX(Mesh, "4,"), K.Fours) << K.Bands;
    EXPECT_EQ(Mesh.substr(Mesh.size() - 4), "};\r\n") << K.Bands;
    // What a run's progress counts: every line but the 14 of the file's frame.
    EXPECT_EQ(LATTICELINES(static_cast<int16_t>(K.Bands)), L.size() - 14) << K.Bands;
  }
}

TEST(Lattice, OneBandGivesTheCapsOfItsFormulas) {
  const std::string Mesh = GENERATE(1, 1);
  for (const char *Line : {"static int Face0[] = {0,2,1};", "static int Face1[] = {0,1,2};",
                           "static int Face2[] = {-1,0,1};", "static int Face3[] = {0,-1,1};"})
    EXPECT_NE(Mesh.find(std::string(Line) + "\r\n"), std::string::npos) << Line;
}

TEST(Lattice, ANegativeRadiusMirrorsEveryVertexBeforeConversion) {
  // Negation is exact, so each written coordinate is the conversion of -v.
  const std::vector<std::string> Pos = LINES(GENERATE(100, 3)), Neg = LINES(GENERATE(-100, 3));
  ASSERT_EQ(Pos.size(), Neg.size());
  EXPECT_EQ(Neg[6], "{0, -6553599, 0},");
  EXPECT_EQ(Neg[7], "{5675584, -3276799, 0},");
  EXPECT_EQ(Neg[19], "{0, 6553600, 0},");
  for (size_t i = 20; i < Pos.size(); i++) EXPECT_EQ(Pos[i], Neg[i]) << "faces do not depend on the radius";
}

TEST(Lattice, TheMostNegativeRadiusKeepsTheLow32BitsOfItsCoordinates) {
  // -Radius wraps back to -32768, so both poles sit at -32768.0; +32768.0 is
  // one past the 32-bit range and comes out as its low 32 bits.
  const std::vector<std::string> L = LINES(GENERATE(-32768, 2));
  ASSERT_GT(L.size(), 12u);
  EXPECT_EQ(L[6], "{0, -2147483647, 0},");
  EXPECT_EQ(L[7], "{-2147483648, 0, 0},");
  EXPECT_EQ(L[9], "{-2147483647, 0, 0},");
  EXPECT_EQ(L[11], "{0, -2147483647, 0},");
}

TEST(Lattice, TheFileCompilesAsStrictC99AgainstAConsumersPoint3) {
  const Scratch S;
  for (int Bands : {2, 3, 12, 127}) {
    const std::string Mesh = GENERATE(32767, Bands);
    WRITEFILE(S / "mesh.c", Mesh);
    WRITEFILE(S / "use.c",
              "typedef struct { int X, Y, Z; } Point3;\n"
              "#include \"mesh.c\"\n"
              "int main(void) {\n"
              "  int i, n = 0;\n"
              "  for (i = 0; i < NUM_FACES; i++) n += VertsInFace[i] + VertNumList[i][0];\n"
              "  return (int)(sizeof Verts / sizeof Verts[0]) == NUM_VERTS && n > 0 ? 0 : 1;\n"
              "}\n");
    const std::string Cmd = "cd '" + S.Dir + "' && cc -std=c99 -Wall -Wextra -pedantic -Werror -o use use.c && ./use";
    EXPECT_EQ(std::system(Cmd.c_str()), 0) << Bands;
  }
}

// FNV-1a, 64 bits: enough to tell two files apart.
uint64_t FNV1A(const std::string &Bytes, uint64_t Hash = 14695981039346656037ull) {
  for (unsigned char C : Bytes) Hash = (Hash ^ C) * 1099511628211ull;
  return Hash;
}

TEST(Lattice, KeepsEveryByteOfTheFilesWrittenBeforeTheFastWriters) {
  // Sizes and hashes of files as the release before the fast digit writers
  // wrote them (std::to_chars for every number): a change of one byte in
  // how any number is formatted shows here.
  struct Case {
    int Radius, Bands;
    size_t Size;
    uint64_t Hash;
    const char *Why;
  } Cases[] = {
      {30000, 127, 3389608u, 14247115606470207029ull, "the most bands whose counts fit in 16 bits"},
      {30000, 128, 3058551u, 11688236254779475045ull, "the face count wraps"},
      {30000, 500, 46089892u, 18443379829117600186ull, "indices and face numbers wrap many times"},
      {-32768, 2, 678u, 2981433497088236840ull, "a coordinate of +32768.0 keeps the low 32 bits"},
      {-32768, 64, 818205u, 4958670853171597578ull, "the most negative radius over many digit counts"},
      {32767, 100, 2073672u, 11227839074812958883ull, "the largest radius: ten-digit coordinates"},
      {1, 200, 6422742u, 6566047070923051354ull, "a small radius: short coordinates and residues near zero"},
      {0, 12, 18918u, 4421248620387852604ull, "every coordinate 0"},
      {30000, -200, 223769u, 7103004034265369145ull, "negative bands: the lists alone"},
      {30000, 32767, 288u, 2503391670083777208ull, "rings walked with no positions"},
  };
  for (const Case &K : Cases) {
    const std::string Mesh = GENERATE(K.Radius, K.Bands);
    EXPECT_EQ(Mesh.size(), K.Size) << K.Radius << " " << K.Bands << ": " << K.Why;
    EXPECT_EQ(FNV1A(Mesh), K.Hash) << K.Radius << " " << K.Bands << ": " << K.Why;
  }
  // Every band count from 1 to 64, as one stream of files.
  uint64_t Sweep = 14695981039346656037ull;
  for (int Bands = 1; Bands <= 64; Bands++) Sweep = FNV1A(GENERATE(30000, Bands), Sweep);
  EXPECT_EQ(Sweep, 11063363672575033162ull) << "radius 30000, bands 1 to 64";
}

}  // namespace
