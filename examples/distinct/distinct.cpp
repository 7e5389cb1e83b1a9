// Measures, for each band count, the smallest radius at which every vertex
// spheregen writes stays distinct: no two vertex lines hold the same three
// fixed-point values. A small radius with many bands puts neighbouring
// vertices closer than one unit of 1/65536, and they fall onto each other.
//
//   distinct [BANDS...]      (without arguments: the counts of the README;
//                            distinct --help: the usage)
//
// For each count it runs the built spheregen at radius 1, 2, 3, ... and
// compares every vertex line with every other (sorted, so the poles and all
// ring positions are checked alike), and it measures how far each written
// vertex lies from its place on the exact sphere. It stops at the radius from
// which no collision can happen any more: where the nearest two vertices of
// the exact sphere (neighbours on the ring next to a pole) are farther apart
// than twice the largest error a written vertex can have.
//
// It does the same for negative radii, whose vertices are the mirror images
// and so are converted to fixed point differently.
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exampleargs.h"

typedef std::array<int64_t, 3> FIXEDVERTEX;

static const double kPi = 3.141592653589793;

// Each coordinate is written as trunc(v * 65536 + 0.5): up to half a unit low
// and, for negative values, up to one and a half units high. Three such
// errors make at most 2.6 units; the rounding of the walk adds less than a
// thousandth at 1000 bands and the largest radius.
static const double kMaxVertexError = 3.0;

[[noreturn]] static void DIE(const std::string &Message) {
  std::fprintf(stderr, "distinct: %s\n", Message.c_str());
  std::exit(1);
}

// Runs spheregen in the current folder, its answers through a pipe, and reads
// back the vertex lines of the file it writes.
static std::vector<FIXEDVERTEX> GENERATEVERTICES(int Radius, int Bands) {
  const std::string Command = "'" SPHEREGEN_PATH "' > /dev/null";
  FILE *Dialogue = popen(Command.c_str(), "w");
  if (!Dialogue) DIE("cannot start " SPHEREGEN_PATH);
  std::fprintf(Dialogue, "%d\n%d\nmesh.c\nmeasure\n", Radius, Bands);
  if (pclose(Dialogue) != 0) DIE("spheregen failed for radius " + std::to_string(Radius));

  FILE *Mesh = std::fopen("mesh.c", "r");
  if (!Mesh) DIE("no mesh.c");
  std::vector<FIXEDVERTEX> Verts;
  char Line[256];
  bool InVerts = false;
  while (std::fgets(Line, sizeof Line, Mesh)) {
    if (!InVerts) {
      InVerts = std::strncmp(Line, "Point3 Verts[] = {", 18) == 0;
      continue;
    }
    long long X, Y, Z;
    if (std::sscanf(Line, "{%lld, %lld, %lld},", &X, &Y, &Z) != 3) break;
    Verts.push_back({X, Y, Z});
  }
  std::fclose(Mesh);
  std::remove("mesh.c");
  return Verts;
}

static bool ALLDISTINCT(std::vector<FIXEDVERTEX> Verts) {
  std::sort(Verts.begin(), Verts.end());
  return std::adjacent_find(Verts.begin(), Verts.end()) == Verts.end();
}

// The largest distance, in units of 1/65536, from a written vertex to its place
// on the exact sphere: ring i, position j at
// (-R sin i.t cos j.t, R cos i.t, R sin i.t sin j.t), t = pi / Bands.
static double LARGESTERROR(const std::vector<FIXEDVERTEX> &Verts, int Radius, int Bands) {
  const double Theta = kPi / Bands;
  const size_t PerRing = 2 * static_cast<size_t>(Bands);
  double Largest = 0.0;
  for (size_t k = 0; k < Verts.size(); k++) {
    double X = 0.0, Y = Radius, Z = 0.0;
    if (k == Verts.size() - 1) {
      Y = -Radius;
    } else if (k > 0) {
      const double i = static_cast<double>((k - 1) / PerRing + 1), j = static_cast<double>((k - 1) % PerRing);
      X = -Radius * std::sin(i * Theta) * std::cos(j * Theta);
      Y = Radius * std::cos(i * Theta);
      Z = Radius * std::sin(i * Theta) * std::sin(j * Theta);
    }
    const double DX = Verts[k][0] - X * 65536.0, DY = Verts[k][1] - Y * 65536.0, DZ = Verts[k][2] - Z * 65536.0;
    Largest = std::fmax(Largest, std::sqrt(DX * DX + DY * DY + DZ * DZ));
  }
  return Largest;
}

// The nearest two vertices of the exact sphere of radius 1, in units of
// 1/65536: neighbours on the first ring, 2 sin t sin(t/2) apart. Vertical
// neighbours and a pole with its ring are 2 sin(t/2) apart, never nearer.
static double NEARESTPERUNITRADIUS(int Bands) {
  const double Theta = kPi / Bands;
  return 2.0 * std::sin(Theta) * std::sin(Theta / 2.0) * 65536.0;
}

struct MEASUREMENT {
  int FirstDistinct = 0;  // smallest radius with all vertices distinct
  int DistinctFrom = 0;   // smallest radius from which every larger one is
  int Collisions = 0;     // radii below DistinctFrom with a collision
  double LargestError = 0.0;
};

// Sign is +1 or -1: the radii walked are Sign * 1, Sign * 2, ...
static MEASUREMENT MEASURE(int Bands, int Sign) {
  MEASUREMENT Result;
  const int SafeRadius = static_cast<int>(std::ceil(2.0 * kMaxVertexError / NEARESTPERUNITRADIUS(Bands)));
  for (int R = 1; R <= SafeRadius + 1; R++) {
    const std::vector<FIXEDVERTEX> Verts = GENERATEVERTICES(Sign * R, Bands);
    const size_t Expected = 2 * static_cast<size_t>(Bands) * static_cast<size_t>(Bands - 1) + 2;
    if (Verts.size() != Expected) DIE("vertex count for bands " + std::to_string(Bands));
    Result.LargestError = std::fmax(Result.LargestError, LARGESTERROR(Verts, Sign * R, Bands));
    if (ALLDISTINCT(Verts)) {
      if (!Result.FirstDistinct) Result.FirstDistinct = R;
      if (!Result.DistinctFrom) Result.DistinctFrom = R;
    } else {
      Result.DistinctFrom = 0;
      Result.Collisions++;
    }
  }
  if (Result.LargestError > kMaxVertexError) DIE("a vertex is off by more than the bound");
  return Result;
}

static const char kUsage[] = R"(Usage: distinct [BANDS]...
For each band count (from 2 to 16383; without one, the counts of spheregen's
README), the smallest radius from which every vertex spheregen writes is
distinct, found by running spheregen at every radius up to it: minutes.
)";

// A band count whose file holds every ring: 2 to 16383, in decimal.
static int BANDCOUNT(const char *Text) {
  char *End = nullptr;
  errno = 0;
  const long Bands = std::strtol(Text, &End, 10);
  if (End == Text || *End != 0 || errno != 0 || Bands < 2 || Bands > 16383)
    EXAMPLEUSAGEERROR("distinct", "'" + std::string(Text) + "': not a band count from 2 to 16383");
  return static_cast<int>(Bands);
}

int main(int argc, char **argv) {
  std::vector<int> BandCounts;
  for (const char *Operand : EXAMPLEOPERANDS(argc, argv, "distinct", kUsage)) BandCounts.push_back(BANDCOUNT(Operand));
  if (BandCounts.empty()) BandCounts = {8, 12, 16, 24, 32, 48, 64, 96, 127, 256, 1000, 2000};

  char Folder[] = "/tmp/spheregen-distinct-XXXXXX";
  if (!mkdtemp(Folder) || chdir(Folder) != 0) DIE(std::strerror(errno));

  std::printf(
      "| Bands | distinct from radius | negative: from radius | nearest neighbours there (1/65536) | "
      "radii with collisions (+/-) | largest vertex error (1/65536) |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (int Bands : BandCounts) {
    const MEASUREMENT Pos = MEASURE(Bands, 1), Neg = MEASURE(Bands, -1);
    std::printf("| %d | %d | -%d | %.2f | %d / %d | %.3f |\n", Bands, Pos.DistinctFrom, Neg.DistinctFrom,
                Pos.DistinctFrom * NEARESTPERUNITRADIUS(Bands), Pos.Collisions, Neg.Collisions,
                std::fmax(Pos.LargestError, Neg.LargestError));
    if (Pos.FirstDistinct != Pos.DistinctFrom || Neg.FirstDistinct != Neg.DistinctFrom)
      std::printf("|   | (first distinct at %d / -%d) | | | | |\n", Pos.FirstDistinct, Neg.FirstDistinct);
    std::fflush(stdout);
  }
  rmdir(Folder);
  return 0;
}
