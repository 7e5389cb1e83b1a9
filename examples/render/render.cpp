// Draws a sphere written by spheregen as an SVG picture, the way a program of
// fixed-point 3D code uses the file: the mesh source file is compiled in, its
// 16.16 vertices are turned back into model units and into the view, faces
// turned away from the viewer are dropped by their winding, and every other
// face is filled with a flat shade of how squarely it faces the viewer, and
// outlined.
//
//   render OUTPUT.svg        (render --help: the usage)
//
// The view is orthographic: the viewer stands on the +Z side of the view and
// looks down -Z. A sphere is convex, so the faces that face the viewer never
// cover one another and are drawn in file order without depth sorting. The
// picture depends only on the mesh: the same file gives the same bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "exampleargs.h"
#include "xform.h"

// The file names its element type Point3, and so does the transform math: the
// mesh's own, three 32-bit integers of 16.16, is kept in a namespace of its own.
namespace MeshFile {
struct Point3 {
  int32_t X, Y, Z;
};
#include "sphere.c"
}  // namespace MeshFile

static const double kPi = 3.141592653589793;
static const int kPictureSize = 320;
static const int kMargin = 10;

// Turns the sphere a little about its axis, then tips its top pole towards the
// viewer, so that both a cap and the bands show.
static void SETUPVIEW(Xform View) {
  Xform Turn = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  Xform Tilt = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  APPENDROTATIONY(Turn, -20.0 * kPi / 180.0);
  APPENDROTATIONX(Tilt, 25.0 * kPi / 180.0);
  CONCATXFORMS(Tilt, Turn, View);
}

static Point3 TOMODELUNITS(const MeshFile::Point3 &Fixed) {
  return {Fixed.X / 65536.0, Fixed.Y / 65536.0, Fixed.Z / 65536.0, 1.0};
}

// The face's area vector: sum of Vk x Vk+1 around it, which for a triangle is
// (V2 - V1) x (V3 - V1). The faces run clockwise seen from outside, so it
// points into the sphere.
static Point3 INWARDNORMAL(const std::vector<Point3> &ViewVerts, const int *Face, int Size) {
  Point3 Normal = {0.0, 0.0, 0.0, 0.0};
  for (int k = 0; k < Size; k++) {
    const Point3 &A = ViewVerts[Face[k]];
    const Point3 &B = ViewVerts[Face[(k + 1) % Size]];
    Normal.X += A.Y * B.Z - A.Z * B.Y;
    Normal.Y += A.Z * B.X - A.X * B.Z;
    Normal.Z += A.X * B.Y - A.Y * B.X;
  }
  return Normal;
}

// A face lit straight on keeps the full colour; one seen edge-on keeps a
// fifth of it.
static void PRINTFACE(FILE *Svg, const std::vector<Point3> &ViewVerts, const int *Face, int Size, double Scale,
                      double Facing) {
  std::fputs("<polygon points=\"", Svg);
  for (int k = 0; k < Size; k++) {
    const Point3 &P = ViewVerts[Face[k]];
    std::fprintf(Svg, "%s%.2f,%.2f", k ? " " : "", kPictureSize / 2.0 + Scale * P.X, kPictureSize / 2.0 - Scale * P.Y);
  }
  const double Light = 0.2 + 0.8 * Facing;
  std::fprintf(Svg, "\" fill=\"#%02x%02x%02x\"/>\n", static_cast<int>(std::lround(90 * Light)),
               static_cast<int>(std::lround(160 * Light)), static_cast<int>(std::lround(230 * Light)));
}

static const char kUsage[] = R"(Usage: render OUTPUT.svg
Draws the sphere compiled into it, a file written by spheregen, as an SVG
picture into OUTPUT.svg.
)";

int main(int argc, char **argv) {
  const std::vector<const char *> Operands = EXAMPLEOPERANDS(argc, argv, "render", kUsage);
  if (Operands.size() != 1) EXAMPLEUSAGEERROR("render", "takes one OUTPUT.svg");
  const char *SvgPath = Operands[0];

  Xform View;
  SETUPVIEW(View);
  std::vector<Point3> ViewVerts(NUM_VERTS);
  double Extent = 0.0;
  for (int i = 0; i < NUM_VERTS; i++) {
    const Point3 ModelVec = TOMODELUNITS(MeshFile::Verts[i]);
    XFORMVEC(View, &ModelVec, &ViewVerts[i]);
    const Point3 &P = ViewVerts[i];
    Extent = std::fmax(Extent, std::sqrt(P.X * P.X + P.Y * P.Y + P.Z * P.Z));
  }
  const double Scale = Extent > 0.0 ? (kPictureSize / 2.0 - kMargin) / Extent : 1.0;

  FILE *Svg = std::fopen(SvgPath, "w");
  if (!Svg) {
    std::perror(SvgPath);
    return 1;
  }
  std::fprintf(Svg,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n"
               "<rect width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n"
               "<g stroke=\"#102030\" stroke-width=\"0.6\" stroke-linejoin=\"round\">\n",
               kPictureSize, kPictureSize, kPictureSize, kPictureSize, kPictureSize, kPictureSize);
  for (int k = 0; k < NUM_FACES; k++) {
    const int *Face = MeshFile::VertNumList[k];
    const int Size = MeshFile::VertsInFace[k];
    const Point3 Normal = INWARDNORMAL(ViewVerts, Face, Size);
    const double Length = std::sqrt(Normal.X * Normal.X + Normal.Y * Normal.Y + Normal.Z * Normal.Z);
    // The viewer is towards +Z: a face is seen when its outward normal, the
    // opposite of this one, points there.
    if (Length == 0.0 || Normal.Z >= 0.0) continue;
    PRINTFACE(Svg, ViewVerts, Face, Size, Scale, -Normal.Z / Length);
  }
  std::fputs("</g>\n</svg>\n", Svg);
  const bool WriteFailed = std::ferror(Svg) != 0;
  if (std::fclose(Svg) != 0 || WriteFailed) {
    std::perror(SvgPath);
    std::remove(SvgPath);
    return 1;
  }
  return 0;
}
