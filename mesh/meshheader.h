// The mesh's header: what a program needs to use a mesh source file that is
// compiled once, in a translation unit of its own (written in the External
// form, meshfile.h), from any number of others. With prefix P, in the form
// set by MESHFORM:
//
//   /* <description> */                      as in the source file
//   /* Created with radius = R, bands = B */
//   #ifndef PSPHEREGEN_H
//   #define PSPHEREGEN_H
//                                             (empty line)
//   #define PNUM_FACES F                      as in the source file
//   #define PNUM_VERTS V
//                                             (empty line)
//   #ifdef __cplusplus                        the source file's declarations
//   extern "C" {                              (MESHPUTEXTERNS)
//   #endif
//   extern Point3 PVerts[];
//   extern int *PVertNumList[];
//   extern int PVertsInFace[];
//   #ifdef __cplusplus
//   }
//   #endif
//                                             (empty line)
//   #endif /* PSPHEREGEN_H */
//
// The guard is the prefix's, not the header file's name: every name a mesh
// declares starts with its prefix, so two meshes that can share a program
// have two prefixes and so two guards, whatever their files are called or
// wherever a build puts them; and the same answers give the same bytes
// under any file name. It ends in H, as no name the file declares does, so
// it can meet none of another mesh's. Point3 is the including program's,
// declared before the header is included.
#ifndef MESH_MESHHEADER_H
#define MESH_MESHHEADER_H

#include "meshfile.h"
#include "outstream.h"

// Writes the header to Stream, whose line ends are its own (MESHCRLF tells
// the source file's).
void HEADERPRINT(OutStream *Stream, const MeshIntro *Intro);

// The header's own file, written with the mesh file (OutputFile) by the same
// rules, whole or not at all, in the form's line ends. Opened after the mesh
// file; false when it cannot be opened, or names the mesh's own file.
extern OutStream gHeaderFile;
bool HEADEROPEN(const char *Path);

// Flushes both and closes them together: each takes its name only once both
// are complete and closed, and a failure of either ends the run with
// "Error", neither file new (see platform.h for where a system cannot keep
// that).
void HEADERCLOSEBOTH();

#endif
