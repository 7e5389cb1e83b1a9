// Micro-benchmarks of the pieces every vertex and face line goes through:
// the point step, the fixed-point conversion, the digit writer of the
// coordinates (beside std::to_chars, the writer it replaced) and the line
// writers into the mesh file's buffer, sent to /dev/null.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "digits.h"
#include "meshfile.h"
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
    for (double V : {P.X, P.Y, P.Z}) Values.push_back(FIXED1616(V));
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
    for (double V : Values) benchmark::DoNotOptimize(FIXED1616(V));
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Values.size()));
}
BENCHMARK(BM_Fixed1616);

// Formats every value into a buffer, back to back, as a line writer does.
void BM_PutDec(benchmark::State &State, const std::vector<int32_t> &Values) {
  static char Buf[12000 * 12 + 16];
  for (auto _ : State) {
    char *At = Buf;
    for (int32_t V : Values) At = PUTDEC(At, V);
    benchmark::DoNotOptimize(At);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Values.size()));
}
BENCHMARK_CAPTURE(BM_PutDec, Coordinates, COORDINATES());

// The same with std::to_chars, the writer PUTDEC replaced, for comparison.
void BM_ToChars(benchmark::State &State, const std::vector<int32_t> &Values) {
  static char Buf[12000 * 12 + 16];
  for (auto _ : State) {
    char *At = Buf;
    for (int32_t V : Values) At = std::to_chars(At, At + 11, V).ptr;
    benchmark::DoNotOptimize(At);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Values.size()));
}
BENCHMARK_CAPTURE(BM_ToChars, Coordinates, COORDINATES());

// The writers through the real stream, its buffer flushed to /dev/null.
void BM_WriteVertexLines(benchmark::State &State) {
  const std::vector<Point3> Ring = RING();
  if (!OPENMESHFILE("/dev/null")) State.SkipWithError("cannot open /dev/null");
  for (auto _ : State)
    for (const Point3 &P : Ring) PRINTVERTEX(&P);
  CLOSEMESHFILE();
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Ring.size()));
}
BENCHMARK(BM_WriteVertexLines);

void BM_WriteFaceLines(benchmark::State &State) {
  if (!OPENMESHFILE("/dev/null")) State.SkipWithError("cannot open /dev/null");
  int16_t FaceNum = 0;
  for (auto _ : State)
    for (int i = 0; i < 4000; i++) {
      // A band of the face lattice at 2000 bands, numbers wrapping in 16 bits.
      const int16_t Top = static_cast<int16_t>(20001 + i);
      PRINT4INDEXES(FaceNum, Top, static_cast<int16_t>(Top + 1), static_cast<int16_t>(Top + 4001),
                    static_cast<int16_t>(Top + 4000));
      FaceNum = static_cast<int16_t>(FaceNum + 1);
    }
  CLOSEMESHFILE();
  State.SetItemsProcessed(State.iterations() * 4000);
}
BENCHMARK(BM_WriteFaceLines);

}  // namespace

BENCHMARK_MAIN();
