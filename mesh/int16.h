// The generator's integers: Radius, Bands and every count, index, loop
// counter and face number are 16-bit signed, and their arithmetic wraps
// modulo 65536 as two's complement does. INT16WRAP makes the wrap, by
// explicit conversion: never by signed overflow, which C++ leaves undefined.
#ifndef MESH_INT16_H
#define MESH_INT16_H

#include <cstdint>

constexpr int16_t INT16WRAP(int Value) { return static_cast<int16_t>(static_cast<uint16_t>(Value)); }

#endif
