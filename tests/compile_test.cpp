// The file in the C and C++ builds of today, compiled by real compilers:
// every standard from C89 and C++98 on with warnings as errors, meshes made
// with their headers (-H) compiled once and used from other translation
// units, and a
// bare-metal target that must keep a const mesh out of RAM.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runprog.h"

namespace {

// A compiler and the standards it is tried with; C23 is -std=c2x, the name
// GCC 12 and Clang 14 know it by.
struct Compiler {
  std::string Name;
  bool Cxx;
  std::vector<std::string> Standards;
  std::string Extra;  // warnings of its own beyond the common ones
};
const Compiler kCompilers[] = {
    {"gcc", false, {"c89", "c99", "c11", "c17", "c2x"}, ""},
    {"clang", false, {"c89", "c99", "c11", "c17", "c2x"}, " -Wmissing-variable-declarations"},
    {"g++", true, {"c++98", "c++11", "c++14", "c++17", "c++20"}, ""},
    {"clang++", true, {"c++98", "c++11", "c++14", "c++17", "c++20"}, " -Wmissing-variable-declarations"},
};
const char kStrict[] = " -Wall -Wextra -Werror -pedantic";

// Fails the test, rather than skipping it, where a compiler is missing: a
// check that could not run has not passed.
void NEED(const std::string &Tool, const std::string &Package) {
  ASSERT_EQ(RUNSHELL("/", "command -v " + Tool + " >/dev/null").Status, 0)
      << Tool << " is missing (Debian: apt-get install " << Package << ")";
}

const char kPoint3[] = "typedef struct { int X, Y, Z; } Point3;\n";

TEST(CBuild, ConstMeshesIncludedAndLeftUnusedCompileWithoutAWarningInEveryStandard) {
  // The seed's form warns "defined but not used" (GCC) for the lists a
  // program does not read; const arrays of an included file are not warned
  // about. Two meshes in one program, nothing of them read but the counts.
  for (const Compiler &C : kCompilers) NEED(C.Name, C.Name == "clang" || C.Name == "clang++" ? "clang" : C.Name);
  Scratch S;
  ASSERT_EQ(RUNSHELL(S.Dir, "\"$SPHEREGEN\" --const --lf -r 100 -b 12 -o ball.c -d Ball -p ball_").Status, 0);
  ASSERT_EQ(RUNSHELL(S.Dir, "\"$SPHEREGEN\" --lf --const -r 30 -b 6 -o bead.c -d Bead -p bead_").Status, 0);
  WRITEFILE(S / "main.c", std::string("#include <stdio.h>\n") + kPoint3 + R"(#include "ball.c"
#include "bead.c"
int main(void) {
  printf("%d %d %d %d\n", ball_NUM_VERTS, ball_NUM_FACES, bead_NUM_VERTS, bead_NUM_FACES);
  return 0;
}
)");
  for (const Compiler &C : kCompilers)
    for (const std::string &Std : C.Standards) {
      const std::string Language = C.Cxx ? " -x c++" : "";
      const RunResult R = RUNSHELL(S.Dir, C.Name + " -std=" + Std + kStrict + Language + " -o m main.c && ./m");
      EXPECT_EQ(R.Status, 0) << C.Name << " -std=" << Std << "\n" << R.Err;
      EXPECT_EQ(R.Out, "266 288 62 72\n") << C.Name << " -std=" << Std;
    }
}

// The two meshes of a program, each made by the built program with its
// header (-H) and the three options, and a third translation unit that uses
// them through their headers.
void HEADERFORMPROGRAM(const Scratch &S) {
  ASSERT_EQ(RUNSHELL(S.Dir, "\"$SPHEREGEN\" -r 100 -b 12 -d ball -p ball_ --const --lf -o ball.c -H ball.h").Status, 0);
  ASSERT_EQ(RUNSHELL(S.Dir, "\"$SPHEREGEN\" --lf --header=bead.h --const -r 30 -b 6 -d bead -p bead_ -o bead.c").Status, 0);
  WRITEFILE(S / "point3.h", kPoint3);
  // Every array read through its declaration; each header twice, which
  // its guard allows.
  WRITEFILE(S / "main.c", R"(#include <stdio.h>
#include "point3.h"
#include "ball.h"
#include "bead.h"
#include "ball.h"
int main(void) {
  printf("%d %d %d %d %d %d %d %d\n", ball_NUM_VERTS, ball_NUM_FACES, bead_NUM_VERTS, bead_NUM_FACES,
         ball_Verts[0].Y, bead_Verts[bead_NUM_VERTS - 1].Y, ball_VertNumList[ball_NUM_FACES - 1][2],
         bead_VertsInFace[bead_NUM_FACES / 2]);
  return 0;
}
)");
}
// What the program prints: the counts, the top pole's height, the bottom
// pole's (one unit high, as -30.0 converts), the last face's last index (the
// bottom pole of Bands 12) and a quadrilateral's size.
const char kHeaderFormOut[] = "266 288 62 72 6553600 -1966079 265 4\n";

TEST(CBuild, HeaderFormMeshesCompiledOnceLinkIntoAProgramThatUsesThemThroughTheirHeaders) {
  // Each source is compiled as a file of its own (Point3 given by -include),
  // so an unused or undeclared array would be warned about; as C++ a const
  // definition not declared extern first would have internal linkage and
  // the link would fail.
  for (const Compiler &C : kCompilers) NEED(C.Name, C.Name == "clang" || C.Name == "clang++" ? "clang" : C.Name);
  Scratch S;
  HEADERFORMPROGRAM(S);
  for (const Compiler &C : kCompilers)
    for (const std::string &Std : C.Standards) {
      const std::string Cc = C.Name + " -std=" + Std + kStrict + C.Extra + (C.Cxx ? " -x c++" : "");
      const RunResult R = RUNSHELL(S.Dir, Cc + " -include point3.h -c ball.c && " + Cc + " -include point3.h -c bead.c && " +
                                        Cc + " -c main.c && " + C.Name + " -o m main.o ball.o bead.o && ./m");
      EXPECT_EQ(R.Status, 0) << C.Name << " -std=" << Std << "\n" << R.Err;
      EXPECT_EQ(R.Out, kHeaderFormOut) << C.Name << " -std=" << Std;
    }
  // The meshes compiled as C serve a C++ program, and compiled as C++ a C
  // program: the names keep C's linkage either way.
  const RunResult Mixed =
      RUNSHELL(S.Dir, std::string("gcc -std=c99") + kStrict + " -include point3.h -c ball.c bead.c && g++ -std=c++11" +
                    kStrict + " -x c++ -c main.c && g++ -o m main.o ball.o bead.o && ./m && " + "g++ -std=c++11" +
                    kStrict + " -x c++ -include point3.h -c ball.c bead.c && gcc -std=c99" + kStrict +
                    " -c main.c && g++ -o m main.o ball.o bead.o && ./m");
  EXPECT_EQ(Mixed.Status, 0) << Mixed.Err;
  EXPECT_EQ(Mixed.Out, std::string(kHeaderFormOut) + kHeaderFormOut);
}

// The sizes of an object's sections, by name, as size -A gives them.
long SECTION(const std::string &SizeOutput, const std::string &Name) {
  std::istringstream Lines(SizeOutput);
  std::string Section;
  long Size = 0, Address = 0;
  std::string Line;
  while (std::getline(Lines, Line)) {
    std::istringstream Fields(Line);
    if (Fields >> Section >> Size >> Address && Section == Name) return Size;
  }
  return 0;
}

TEST(CBuild, AConstMeshStaysInReadOnlyMemoryOnABareMetalTarget) {
  // Bands 127, the largest: 32006 vertices of three 32-bit coordinates,
  // 384072 bytes, that a microcontroller must not copy into its RAM. The
  // seed's form puts it all in .data, every list beside it; --const, alone
  // or in the header's form, in .rodata, with nothing in .data.
  NEED("arm-none-eabi-gcc", "gcc-arm-none-eabi");
  NEED("arm-none-eabi-size", "binutils-arm-none-eabi");
  Scratch S;
  ASSERT_EQ(RUNSHELL(S.Dir, "\"$SPHEREGEN\" -r 30000 -b 127 -o seed.c -d Ball").Status, 0);
  ASSERT_EQ(RUNSHELL(S.Dir, "\"$SPHEREGEN\" --const -r 30000 -b 127 -o const.c -d Ball").Status, 0);
  ASSERT_EQ(RUNSHELL(S.Dir, "\"$SPHEREGEN\" --const -r 30000 -b 127 -o external.c -H external.h -d Ball").Status, 0);
  WRITEFILE(S / "point3.h", kPoint3);
  // A program's use of every array, so that none is dropped as unused.
  for (const char *Mesh : {"seed", "const"})
    WRITEFILE(S / ("use-" + std::string(Mesh) + ".c"), std::string(kPoint3) + "#include \"" + Mesh + ".c\"\n" + R"(
int Sum(int Face, int Corner);
int Sum(int Face, int Corner) {
  return Verts[VertNumList[Face][Corner]].X + VertsInFace[Face];
}
)");
  const std::string Cc = "arm-none-eabi-gcc -mcpu=cortex-m4 -mthumb -O2 -std=c99" + std::string(kStrict);
  const long VertsSize = 32006L * 12;
  struct Case {
    std::string Command;
    bool Const;
  } Cases[] = {
      {Cc + " -c use-seed.c -o m.o", false},
      {Cc + " -c use-const.c -o m.o", true},
      {Cc + " -include point3.h -c external.c -o m.o", true},
  };
  for (const Case &K : Cases) {
    const RunResult R = RUNSHELL(S.Dir, K.Command + " && arm-none-eabi-size -A m.o");
    ASSERT_EQ(R.Status, 0) << K.Command << "\n" << R.Err;
    const long Data = SECTION(R.Out, ".data"), Rodata = SECTION(R.Out, ".rodata");
    if (K.Const) {
      EXPECT_EQ(Data, 0) << K.Command << "\n" << R.Out;
      EXPECT_GT(Rodata, VertsSize) << K.Command << "\n" << R.Out;
    } else {
      EXPECT_GT(Data, VertsSize) << K.Command << "\n" << R.Out;
    }
  }
}

}  // namespace
