// A mesh file read back into plain data, for the tests and the fuzz targets
// to check: the bytes in, the numbers and texts out, and where the reading
// stopped if the file is not what the writer makes.
//
// The reading goes section by section, line by line, and is as lenient as
// it can be while still reading the same numbers: a line may end in LF
// alone, and a comma may be followed by any number of spaces or none.
// Exact then says whether every byte was as the writer lays it out: CR LF
// after every line, the last one too; ", " between a vertex's coordinates
// and "," alone in a face; every number as std::to_string writes it.
#ifndef TESTS_MESHPARSE_H
#define TESTS_MESHPARSE_H

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct MeshFace {
  long Number = 0;             // the k of "static int Facek[]", as written
  std::vector<long> Indexes;   // three or four
};

struct ParsedMesh {
  // Empty when all five sections were read to the end of the file; else
  // the line (counted from 1) where the reading stopped, and what it wanted.
  std::string Error;
  bool Exact = false;
  // The first comment's text, between "/* " and " */". A line end in it (a
  // Ctrl-J typed at a terminal) is as written, CR LF.
  std::string Description;
  long Radius = 0, Bands = 0;      // of "/* Created with radius = R, bands = B */"
  long NumFaces = 0, NumVerts = 0;
  std::vector<std::array<long, 3>> Verts;  // in units of 1/65536
  std::vector<MeshFace> Faces;             // in the order of the file
  std::vector<long> FaceNames;             // the k of each "Facek," of VertNumList
  std::vector<long> FaceSizes;             // each number of VertsInFace
};

ParsedMesh PARSEMESH(std::string_view Bytes);

#endif
