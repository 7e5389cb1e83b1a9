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

#include <cstddef>
#include <cstdint>

#include "meshfile.h"
#include "options.h"

[[noreturn]] void SPHEREGEN(const Options *Given);

// The files' part of the run, from the answers on, which every front end
// shares (driverfiles.cpp; the page's too, which writes into memory):
//   DRIVERFORM         the file's form that the options give
//   DRIVERINTRO        what the file's first lines tell: the description
//                      (Len bytes), the answers and the counts of Bands
//   DRIVERPRINTFILES   the file written, then the header when Given names
//                      one, through the streams as opened in the form set
//   DRIVERCLOSEFILES   both closed and put in place together
//   DRIVERPRINTSOURCE  the whole file, through OutputFile as opened and in
//                      the form set: the first lines that Intro gives, the
//                      vertex array around the vertex lattice, then the face
//                      lattice; Intro's Radius and Bands are the run's
MeshForm DRIVERFORM(const Options *Given);
MeshIntro DRIVERINTRO(const char *Description, size_t DescriptionLen, int16_t Radius, int16_t Bands);
void DRIVERPRINTFILES(const Options *Given, const MeshIntro *Intro);
void DRIVERCLOSEFILES(const Options *Given);
void DRIVERPRINTSOURCE(const MeshIntro *Intro);

#endif
