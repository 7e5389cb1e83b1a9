// The mesh source file: C declarations of the sphere written once, top to
// bottom, through the one stream OutputFile, every line ending in CR LF and
// nothing after the last one. Numbers are plain decimal, minus sign only.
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
// Nothing reaches the file before the vertex lines begin: the header and the
// opener stay in the stream's buffer until then. A failed write ends the run
// with "Error" and removes the incomplete file (outstream.h).
#ifndef MESH_MESHFILE_H
#define MESH_MESHFILE_H

#include <cstddef>
#include <cstdint>

#include "outstream.h"
#include "xform.h"

extern OutStream OutputFile;

// Creates or truncates the file; false when it cannot be opened.
bool OPENMESHFILE(const char *Path);

// Writes text, every LF as CR LF.
void MESHPUTS(const char *Text, size_t Len);
void MESHPUTS(const char *Text);

// Writes Template with its one "%d" replaced by Value, every LF as CR LF.
void MESHPRINTD(const char *Template, int Value);

// Flushes and closes the file; a failure ends the run with "Error".
void CLOSEMESHFILE();

// The 16.16 fixed-point value of a coordinate v: trunc(v * 65536 + 0.5),
// truncated toward zero from the exact sum (never from the sum rounded to a
// double), keeping the low 32 bits. So 1.0 gives 65536 but -1.0 gives -65535,
// and 0.49999999999999994 / 65536 gives 0. For |v| below 2^36, which every
// coordinate of a sphere of 16-bit radius is.
int32_t FIXED1616(double V);

// "{X, Y, Z},\n" with the fixed-point values of the point; W is not written.
void PRINTVERTEX(const Point3 *Vec);

// "static int Face<FaceNum>[] = {V1,V2,V3};\n"
void PRINT3INDEXES(int16_t FaceNum, int16_t V1, int16_t V2, int16_t V3);

// "static int Face<FaceNum>[] = {V1,V2,V3,V4};\n"
void PRINT4INDEXES(int16_t FaceNum, int16_t V1, int16_t V2, int16_t V3, int16_t V4);

// "Face<FaceNum>,\n": one line of the face name list.
void PRINTFACENAME(int16_t FaceNum);

// "<Size>,\n": one line of the face size list.
void PRINTFACESIZE(int16_t Size);

#endif
