// The generator's run from start to end: the dialogue, the two counts, the
// mesh file's header and vertex-array frame around the vertex lattice, then
// the face lattice; with a header given (-H), the header's file after it,
// the two put in place together. The answers Given as options are not
// asked; the others are, in the dialogue's order and with its prompts. It
// never returns: the process ends with
//   0  the file (and the header) is complete
//   1  an output file could not be opened, or writing it failed, or the
//      typed name was longer than the line keeps ("Error"); neither file is
//      left new
//   2  a number prompt was answered with no number, or input ended ("Error")
//   3  a floating-point error: Bands 0 (message on standard error)
// With 1 and 2, one line on standard error says what failed. The prompts
// and "Error" go to standard output, or to standard error when the mesh
// goes to standard output (-o -), which then carries the mesh alone; with
// nothing asked, "Error" is not written at all.
#ifndef MESH_DRIVER_H
#define MESH_DRIVER_H

#include "meshfile.h"
#include "options.h"

[[noreturn]] void SPHEREGEN(const Options *Given);

// The whole file, through OutputFile as opened and in the form set: the
// first lines that Intro gives, the vertex array around the vertex lattice,
// then the face lattice. Intro's Radius and Bands are the run's.
void DRIVERPRINTSOURCE(const MeshIntro *Intro);

#endif
