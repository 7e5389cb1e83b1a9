// Micro-benchmarks of the pieces every vertex and face line goes through:
// the point step, the fixed-point conversion, the digit writer of the
// coordinates (beside std::to_chars, the writer it replaced), the ring walk
// and the coordinates' split on each path the machine has, and the line
// writers into the mesh file's buffer, sent to /dev/null.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "digits.h"
#include "splitdigits.h"
#include "meshfile.h"
#include "ringwalk.h"
#include "xform.h"

namespace {

// One ring of a sphere of radius 30000 with 2000 bands, walked as the
// vertex lattice walks it: coordinates as the file meets them.
std::vector<Point3> RING() {
  Xform Step = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  APPENDROTATIONY(Step, 3.141592653589793 / 2000);
  std::vector<Point3> Ring(4000);
  Point3 P = {-30000 * std::sin(0.3), 30000 * std::cos(0.3), 0, 1};
  for (Point3 &Q : Ring) {
    Q = P;
    XFORMVEC(Step, &Q, &P);
  }
  return Ring;
}

std::vector<int32_t> COORDINATES() {
  std::vector<int32_t> Values;
  for (const Point3 &P : RING())
    for (double V : {P.X, P.Y, P.Z}) Values.push_back(MESHFIXED1616(V));
  return Values;
}

void BM_PointStep(benchmark::State &State) {
  Xform Step = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  APPENDROTATIONY(Step, 3.141592653589793 / 2000);
  Point3 P = {-9000, 28000, 0, 1}, Q;
  for (auto _ : State) {
    XFORMVEC(Step, &P, &Q);
    P = Q;
    benchmark::DoNotOptimize(P);
  }
}
BENCHMARK(BM_PointStep);

void BM_Fixed1616(benchmark::State &State) {
  std::vector<double> Values;
  for (const Point3 &P : RING())
    for (double V : {P.X, P.Y, P.Z}) Values.push_back(V);
  for (auto _ : State)
    for (double V : Values) benchmark::DoNotOptimize(MESHFIXED1616(V));
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Values.size()));
}
BENCHMARK(BM_Fixed1616);

// Formats every value into a buffer, back to back, as a line writer does.
void BM_PutDec(benchmark::State &State, const std::vector<int32_t> &Values) {
  static char gBuf[12000 * 12 + 16];
  for (auto _ : State) {
    char *At = gBuf;
    for (int32_t V : Values) At = DIGITSPUTDEC(At, V);
    benchmark::DoNotOptimize(At);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Values.size()));
}
BENCHMARK_CAPTURE(BM_PutDec, Coordinates, COORDINATES());

// The same with std::to_chars, the writer DIGITSPUTDEC replaced, for comparison.
void BM_ToChars(benchmark::State &State, const std::vector<int32_t> &Values) {
  static char gBuf[12000 * 12 + 16];
  for (auto _ : State) {
    char *At = gBuf;
    for (int32_t V : Values) At = std::to_chars(At, At + 11, V).ptr;
    benchmark::DoNotOptimize(At);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Values.size()));
}
BENCHMARK_CAPTURE(BM_ToChars, Coordinates, COORDINATES());

// Four rings of 4000 positions walked side by side, on one path.
void BM_WalkLanes(benchmark::State &State, void (*Walk)(const TurnAboutY &, double *, double *, int, int32_t (*const *)[2])) {
#if defined(SPHEREGEN_VECTOR_X86)
  if (Walk == RINGWALK_AVX2 && !CPUHASAVX2()) State.SkipWithError("no AVX2 here");
#endif
  Xform Step = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  APPENDROTATIONY(Step, 3.141592653589793 / 2000);
  const TurnAboutY T = {Step[0][0], Step[0][2], Step[2][0], Step[2][2]};
  static int32_t gRings[4][4000][2];
  int32_t (*const Out[4])[2] = {gRings[0], gRings[1], gRings[2], gRings[3]};
  for (auto _ : State) {
    double X[4] = {-9000, -9100, -9200, -9300}, Z[4] = {0, 0, 0, 0};
    Walk(T, X, Z, 4000, Out);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * 16000);
}
BENCHMARK_CAPTURE(BM_WalkLanes, Portable, RINGWALK_PORTABLE);
#if defined(SPHEREGEN_VECTOR_X86)
BENCHMARK_CAPTURE(BM_WalkLanes, SSE2, RINGWALK_SSE2);
BENCHMARK_CAPTURE(BM_WalkLanes, AVX2, RINGWALK_AVX2);
#endif
#if defined(SPHEREGEN_VECTOR_NEON)
BENCHMARK_CAPTURE(BM_WalkLanes, NEON, RINGWALK_NEON);
#endif

// The coordinates of a ring split for writing, on one path.
void BM_SplitDigits(benchmark::State &State, void (*Split)(const int32_t *, int, uint32_t *, uint32_t *, uint64_t *)) {
#if defined(SPHEREGEN_VECTOR_X86)
  if (Split == SPLITDIGITS_AVX2 && !CPUHASAVX2()) State.SkipWithError("no AVX2 here");
#endif
  const std::vector<int32_t> Values = COORDINATES();
  const int N = static_cast<int>(Values.size());
  std::vector<uint32_t> Top(Values.size()), Low(Values.size());
  std::vector<uint64_t> Ascii(Values.size());
  for (auto _ : State) {
    Split(Values.data(), N, Top.data(), Low.data(), Ascii.data());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK_CAPTURE(BM_SplitDigits, Portable, SPLITDIGITS_PORTABLE);
#if defined(SPHEREGEN_VECTOR_X86)
BENCHMARK_CAPTURE(BM_SplitDigits, SSE2, SPLITDIGITS_SSE2);
BENCHMARK_CAPTURE(BM_SplitDigits, AVX2, SPLITDIGITS_AVX2);
#endif
#if defined(SPHEREGEN_VECTOR_NEON)
BENCHMARK_CAPTURE(BM_SplitDigits, NEON, SPLITDIGITS_NEON);
#endif

// The writers through the real stream, its buffer flushed to /dev/null.
void BM_WriteVertexLines(benchmark::State &State) {
  const std::vector<Point3> Ring = RING();
  if (!MESHOPEN("/dev/null")) State.SkipWithError("cannot open /dev/null");
  for (auto _ : State)
    for (const Point3 &P : Ring) PRINTVERTEX(&P);
  MESHCLOSE();
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Ring.size()));
}
BENCHMARK(BM_WriteVertexLines);

// A ring's lines as the vertex lattice writes them, from its fixed-point X and Z.
void BM_WriteRing(benchmark::State &State) {
  std::vector<std::array<int32_t, 2>> XZ;
  for (const Point3 &P : RING()) XZ.push_back({MESHFIXED1616(P.X), MESHFIXED1616(P.Z)});
  if (!MESHOPEN("/dev/null")) State.SkipWithError("cannot open /dev/null");
  for (auto _ : State)
    MESHPRINTRING(reinterpret_cast<const int32_t(*)[2]>(XZ.data()), static_cast<int>(XZ.size()), 29999.5);
  MESHCLOSE();
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(XZ.size()));
}
BENCHMARK(BM_WriteRing);

void BM_WriteFaceLines(benchmark::State &State) {
  if (!MESHOPEN("/dev/null")) State.SkipWithError("cannot open /dev/null");
  int16_t FaceNum = 0;
  for (auto _ : State)
    for (int i = 0; i < 4000; i++) {
      // A band of the face lattice at 2000 bands, numbers wrapping in 16 bits.
      const int16_t Top = static_cast<int16_t>(20001 + i);
      PRINT4INDEXES(FaceNum, Top, static_cast<int16_t>(Top + 1), static_cast<int16_t>(Top + 4001),
                    static_cast<int16_t>(Top + 4000));
      FaceNum = static_cast<int16_t>(FaceNum + 1);
    }
  MESHCLOSE();
  State.SetItemsProcessed(State.iterations() * 4000);
}
BENCHMARK(BM_WriteFaceLines);

// The same band as one run, as the face lattice writes it.
void BM_WriteFaceRun(benchmark::State &State) {
  if (!MESHOPEN("/dev/null")) State.SkipWithError("cannot open /dev/null");
  int16_t FaceNum = 0;
  const int16_t Step[5] = {1, 1, 1, 1, 1};
  for (auto _ : State) {
    const int16_t First[5] = {FaceNum, 20001, 20002, 24002, 24001};
    MESHPRINTFACERUN(4000, 4, First, Step);
    FaceNum = static_cast<int16_t>(FaceNum + 4000);
  }
  MESHCLOSE();
  State.SetItemsProcessed(State.iterations() * 4000);
}
BENCHMARK(BM_WriteFaceRun);

}  // namespace

BENCHMARK_MAIN();
