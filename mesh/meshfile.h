// The mesh source file: C declarations of the sphere written once, top to
// bottom, through the one stream OutputFile, every line ending in CR LF (LF
// alone in the LF form) and nothing after the last one. Numbers are plain
// decimal, minus sign only.
//
// With a name prefix P, every name the file declares or defines is P
// directly followed by the name below: PNUM_FACES, PVerts, PFace0.
//
//   /* <description> */                      header
//   /* Created with radius = R, bands = B */
//   #define NUM_FACES F
//   #define NUM_VERTS V
//                                             (empty line)
//   Point3 Verts[] = {                        vertex array
//   {X, Y, Z},                                  one line a vertex, 16.16
//   };                                          (then an empty line)
//   static int FaceN[] = {a,b,c};             face arrays, 3 or 4 indices
//                                             (empty line)
//   static int *VertNumList[] = {             face name list
//   FaceN,
//   };
//                                             (empty line)
//   static int VertsInFace[] = {              face size list
//   3,
//   };
//
// The form (MESHFORM) changes only these, each alone:
//   Const     every array const: "const Point3 Verts[]", "static const int
//             FaceN[]", "static const int *const VertNumList[]", "static
//             const int VertsInFace[]"; the compiler may then keep them all
//             in read-only memory
//   Lf        every line ends in LF alone
//   External  Verts, VertNumList and VertsInFace are defined without
//             "static" and declared first, after the count lines, by the
//             declarations of the header (meshheader.h) and an empty line:
//             so they have external linkage in C and in C++, where a const
//             object would otherwise have internal linkage. The face arrays
//             stay static.
//
// Nothing reaches the file before the vertex lines begin: the header and the
// opener stay in the stream's buffer until then. A failed write ends the run
// with "Error" and removes the incomplete file (outstream.h).
#ifndef MESH_MESHFILE_H
#define MESH_MESHFILE_H

#include <cstddef>
#include <cstdint>

#include "conline.h"
#include "outstream.h"
#include "xform.h"

extern OutStream OutputFile;

// How the file is written, as Given. Prefix goes directly before every name the file
// declares or defines: NUM_FACES, NUM_VERTS, Verts, each Face<N> (in its face
// line and in the face name list), VertNumList and VertsInFace; at most
// kMeshPrefixMax bytes, "" for none. The rest as above; all false is the
// file's own form, which holds until MESHFORM is called. Set before the file
// is opened; Prefix lives as long as the run.
constexpr size_t kMeshPrefixMax = kConlineCap;
struct MeshForm {
  const char *Prefix;
  bool Const;
  bool Lf;
  bool External;
};
void MESHFORM(const MeshForm *Given);

// Whether lines end in CR LF in the form set: also how another stream of the
// run (the header's) is to be opened.
bool MESHCRLF();

// Opens the file, to be made or to replace an earlier one once closed;
// false when it cannot be opened.
bool MESHOPEN(const char *Path);

// Standard output as the file, written where it stands.
void MESHOPENSTDOUT();

// Writes text, every LF as the form's line end.
void MESHPUTS(const char *Text);

// What the file's first lines tell: the description (Len bytes, at most
// kMeshDescriptionMax, what a typed line keeps and -d takes; the rest is
// left out), the answers and the two counts, as they are written.
constexpr size_t kMeshDescriptionMax = kConlineCap;
struct MeshIntro {
  const char *Description;
  size_t DescriptionLen;
  int16_t Radius;
  int16_t Bands;
  int16_t NumFaces;
  int16_t NumVerts;
};

// The first lines up to the vertex array's opener: the two comment lines,
// the two count lines and the empty line after them, then in the External
// form the declarations and another empty line.
void MESHPRINTHEAD(const MeshIntro *Intro);

// The opener of one of the three arrays whose names the header declares,
// "<storage and type> <P><Name>[] = {\n", as the form has it.
enum MeshArray { kMeshVerts, kMeshVertNumList, kMeshVertsInFace };
void MESHPRINTOPENER(MeshArray Which);

// The pieces the header shares with the file, to any stream, in the form
// set (its line ends are the stream's own).
//   MESHPUTINTRO     "/* <description> */\n/* Created with radius = R, bands = B */\n"
//   MESHPUTCOUNTS    "#define <P>NUM_FACES F\n#define <P>NUM_VERTS V\n"
//   MESHPUTEXTERNS   the declarations of Verts, VertNumList and VertsInFace,
//                    of external linkage and inside extern "C" for C++:
//                      #ifdef __cplusplus
//                      extern "C" {
//                      #endif
//                      extern const Point3 <P>Verts[];
//                      extern const int *const <P>VertNumList[];
//                      extern const int <P>VertsInFace[];
//                      #ifdef __cplusplus
//                      }
//                      #endif
//                    ("const " left out unless Const). The sizes are left
//                    out: the counts are the macros', and the file's arrays
//                    have as many entries as it has lines, which differ from
//                    the counts where these wrap.
//   MESHPUTNAME      Name with the prefix before it
// The description is written as the text of a comment, which it must not
// end: every "*/" is written "* /", one that a line splice makes too ("*\",
// then a line end, then "/"), and NUL bytes, which C text cannot hold, are
// left out. Nothing else changes.
void MESHPUTINTRO(OutStream *Stream, const MeshIntro *Intro);
void MESHPUTCOUNTS(OutStream *Stream, const MeshIntro *Intro);
void MESHPUTEXTERNS(OutStream *Stream);
void MESHPUTNAME(OutStream *Stream, const char *Name);

// Flushes and closes the file; a failure ends the run with "Error".
void MESHCLOSE();

// The 16.16 fixed-point value of a coordinate v: trunc(v * 65536 + 0.5),
// truncated toward zero from the exact sum (never from the sum rounded to a
// double), keeping the low 32 bits. So 1.0 gives 65536 but -1.0 gives -65535,
// and 0.49999999999999994 / 65536 gives 0. For |v| below 2^36, which every
// coordinate of a sphere of 16-bit radius is.
// Inline, so that a walk converting many values keeps it in its loop.
inline int32_t MESHFIXED1616(double V) {
  // The product is exact; the sum, added in double, may not be, but for
  // scaled values below 2^52 in size its truncation is that of the exact sum
  // everywhere but in [0, 0.5). Below -0.5 the sum is exact (0.5 is a
  // multiple of the value's last place). Between -0.5 and 0 it lies in
  // (0, 0.5] and truncates to 0 however it rounds. From 0.5 up it is exact
  // unless it passes a power of two, and then it rounds to no less than that
  // power and less than one above it. In [0, 0.5) it can round up to 1
  // (0.49999999999999994 + 0.5 is 1.0 in double), and the value there is 0.
  const double Scaled = V * 65536.0;
  const double Sum = Scaled + 0.5;
  const int64_t Result = Scaled >= 0.0 && Scaled < 0.5 ? 0 : static_cast<int64_t>(Sum);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Result)));
}

// "{X, Y, Z},\n" with the fixed-point values of the point; W is not written.
void PRINTVERTEX(const Point3 *Vec);

// Count vertex lines "{X, Y, Z},\n" of one ring: X and Z the fixed-point
// values XZ[k][0] and XZ[k][1], Y the conversion of the ring's height.
void MESHPRINTRING(const int32_t (*XZ)[2], int Count, double Y);

// "static int Face<FaceNum>[] = {V1,V2,V3};\n"
void PRINT3INDEXES(int16_t FaceNum, int16_t V1, int16_t V2, int16_t V3);

// "static int Face<FaceNum>[] = {V1,V2,V3,V4};\n"
void PRINT4INDEXES(int16_t FaceNum, int16_t V1, int16_t V2, int16_t V3, int16_t V4);

// Count face lines of Corners (3 or 4) indices, the first with face number
// First[0] and indices First[1..Corners], and on each line after it every
// number that has Step 1 one more (in 16 bits) than on the line before, every
// one that has Step 0 the same. The same lines as PRINT3INDEXES or
// PRINT4INDEXES called Count times.
void MESHPRINTFACERUN(int Count, int Corners, const int16_t First[5], const int16_t Step[5]);

// Count lines "Face<FaceNum>,\n" of the face name list, from FaceNum up (in
// 16 bits).
void MESHPRINTFACENAMES(int16_t FaceNum, int Count);

// Count lines "<Size>,\n" of the face size list.
void MESHPRINTFACESIZES(int16_t Size, int Count);

#endif
