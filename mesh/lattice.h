// The sphere's lattice: the state of the run that the vertex lattice and the
// face lattice share, and the two steps themselves.
//
// Radius, Bands and BandsX2 (LATTICEBANDSX2, below) are the driver's,
// passed down. Every count, index, loop counter and face number is a 16-bit
// signed integer, and all of their arithmetic wraps modulo 65536 (int16.h);
// every loop bound is worked out again, in 16 bits, at each test, and a
// bound of 0 or less runs its loop no times.
//
// Vertex numbering: 0 is the top pole; ring r (1 <= r < Bands) holds
// 1 + (r - 1) * BandsX2 + k for its positions k = 0 .. BandsX2 - 1; the bottom
// pole is the last, (Bands - 1) * BandsX2 + 1. For Bands of 2 or more every
// face runs clockwise seen from outside (right-handed frame): the cross
// product (V2 - V1) x (V3 - V1) points into the sphere.
#ifndef MESH_LATTICE_H
#define MESH_LATTICE_H

#include <cstdint>

#include "int16.h"
#include "xform.h"

// The lattice's sizes from Bands, each formula written here alone:
//   LATTICEBANDSX2   Bands shifted left by one: vertices per ring, faces
//                    per band
//   LATTICENUMFACES  BandsX2 * Bands, the file's NUM_FACES
//   LATTICENUMVERTS  (Bands - 1) * BandsX2 + 2, the file's NUM_VERTS; the
//                    bottom pole is vertex LATTICENUMVERTS - 1
constexpr int16_t LATTICEBANDSX2(int16_t Bands) { return INT16WRAP(Bands * 2); }
constexpr int16_t LATTICENUMFACES(int16_t Bands) { return INT16WRAP(LATTICEBANDSX2(Bands) * Bands); }
constexpr int16_t LATTICENUMVERTS(int16_t Bands) { return INT16WRAP(INT16WRAP(Bands - 1) * LATTICEBANDSX2(Bands) + 2); }

// The step rotations: the turn about Y from one position of a ring to the
// next, and about Z from one ring to the next.
extern Xform YXform;
extern Xform ZXform;

// Sets the two step rotations by pi / Bands, each from the identity, as
// every run starts them. Bands 0 stops the run with the floating-point
// error.
void LATTICESTEPS(int16_t Bands);

// Writes every vertex line with the steps as they stand: the top pole, each
// ring walked by repeated rotation, the bottom pole.
void LATTICEVERTEXLINES(int16_t Radius, int16_t Bands, int16_t BandsX2);

// The vertex lattice of a run: LATTICESTEPS, then LATTICEVERTEXLINES.
void LATTICEVERTICES(int16_t Radius, int16_t Bands, int16_t BandsX2);

// Writes every face line, then the face name list and the face size list.
void LATTICEFACES(int16_t Bands, int16_t BandsX2);

// The lines the two lattices write in all for Bands, as their loops run:
// the two poles and Bands - 1 rings of BandsX2 vertices; BandsX2 faces in
// each cap and in each of the Bands - 2 bands between; the name of each of
// NUM_FACES faces; the size of each face of the caps and of the bands, as
// the size list counts them. A count of 0 or less is none.
unsigned long long LATTICELINES(int16_t Bands);

// The lines the lattices have written since it was last set to 0, counted
// once a ring, a cap or a band, never in the writers' loops: what a run's
// progress reads (progress.h).
extern unsigned long long gLatticeLinesDone;

#endif
