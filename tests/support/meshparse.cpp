#include "meshparse.h"

#include <charconv>
#include <cstddef>

namespace {

// Past the last line stands one that no section takes, so every section's
// loop stops there.
constexpr std::string_view kEndOfFile = "<end of file>";

// A decimal number at Line[*At]: an optional minus sign and digits. Exact is
// turned off unless it is written as std::to_string writes its value.
bool NUMBER(std::string_view Line, size_t *At, long *Value, bool *Exact) {
  const char *Begin = Line.data() + *At;
  const auto [Stop, Failed] = std::from_chars(Begin, Line.data() + Line.size(), *Value);
  if (Failed != std::errc()) return false;
  if (std::string_view(Begin, static_cast<size_t>(Stop - Begin)) != std::to_string(*Value)) *Exact = false;
  *At = static_cast<size_t>(Stop - Line.data());
  return true;
}

// Spaces after a comma: as many as Want are exact, any number is read.
void COMMASPACES(std::string_view Line, size_t *At, size_t Want, bool *Exact) {
  size_t Got = 0;
  for (; *At < Line.size() && Line[*At] == ' '; ++*At) Got++;
  if (Got != Want) *Exact = false;
}

// Whether Line is Pattern, each % in it standing for a number, which goes to
// Values in order. Exact is changed only when the line matches.
bool MATCH(std::string_view Line, std::string_view Pattern, long *Values, bool *Exact) {
  bool LineExact = true;
  size_t At = 0;
  for (size_t P = 0; P < Pattern.size();) {
    const char C = Pattern[P++];
    if (C == '%') {
      if (!NUMBER(Line, &At, Values++, &LineExact)) return false;
      continue;
    }
    if (At >= Line.size() || Line[At] != C) return false;
    At++;
    if (C == ',') {
      size_t Want = 0;
      for (; P < Pattern.size() && Pattern[P] == ' '; P++) Want++;
      COMMASPACES(Line, &At, Want, &LineExact);
    }
  }
  if (At != Line.size()) return false;
  *Exact = *Exact && LineExact;
  return true;
}

// Whether Line is Head, numbers separated by commas, and Tail; the numbers go
// to Values.
bool LIST(std::string_view Line, std::string_view Head, std::string_view Tail, std::vector<long> *Values,
          bool *Exact) {
  if (Line.size() < Head.size() + Tail.size() || Line.substr(0, Head.size()) != Head ||
      Line.substr(Line.size() - Tail.size()) != Tail)
    return false;
  const std::string_view Body = Line.substr(Head.size(), Line.size() - Head.size() - Tail.size());
  bool LineExact = true;
  Values->clear();
  size_t At = 0;
  for (;;) {
    long Value = 0;
    if (!NUMBER(Body, &At, &Value, &LineExact)) return false;
    Values->push_back(Value);
    if (At == Body.size()) break;
    if (Body[At++] != ',') return false;
    COMMASPACES(Body, &At, 0, &LineExact);
  }
  *Exact = *Exact && LineExact;
  return true;
}

}  // namespace

ParsedMesh PARSEMESH(std::string_view Bytes) {
  ParsedMesh Mesh;
  bool Exact = true;
  // The description: it holds no "*/" of its own, so the first one ends it.
  const size_t Close = Bytes.find("*/", 3);
  if (Bytes.substr(0, 3) != "/* " || Close == std::string_view::npos || Close < 4 || Bytes[Close - 1] != ' ') {
    Mesh.Error = "line 1: the description's comment";
    return Mesh;
  }
  Mesh.Description = std::string(Bytes.substr(3, Close - 4));
  // The lines the comment takes: L[k] below is line First + k + 1 of the file.
  size_t First = 1;
  const std::string &D = Mesh.Description;
  for (size_t i = 0; i < D.size(); i++) {
    if (D[i] == '\n') First++;
    if ((D[i] == '\n' && (i == 0 || D[i - 1] != '\r')) || (D[i] == '\r' && (i + 1 == D.size() || D[i + 1] != '\n')))
      Exact = false;
  }
  std::string_view Rest = Bytes.substr(Close + 2);
  if (Rest.substr(0, 1) == "\r") Rest.remove_prefix(1);
  if (Rest.substr(0, 1) != "\n") {
    Mesh.Error = "line " + std::to_string(First) + ": a line end after the description's comment";
    return Mesh;
  }
  if (Bytes.substr(Close + 2, 2) != "\r\n") Exact = false;
  Rest.remove_prefix(1);

  std::vector<std::string_view> L;
  while (!Rest.empty()) {
    size_t End = Rest.find('\n');
    const bool Ended = End != std::string_view::npos;
    if (!Ended) End = Rest.size();
    std::string_view Line = Rest.substr(0, End);
    if (!Line.empty() && Line.back() == '\r') {
      Line.remove_suffix(1);
    } else {
      Exact = false;
    }
    if (!Ended) Exact = false;
    L.push_back(Line);
    Rest.remove_prefix(Ended ? End + 1 : End);
  }
  auto Stop = [&](size_t k, const char *Wanted) {
    Mesh.Error = "line " + std::to_string(First + k + 1) + ": " + Wanted;
    return Mesh;
  };
  auto Line = [&](size_t k) { return k < L.size() ? L[k] : kEndOfFile; };

  long V[3] = {};
  if (!MATCH(Line(0), "/* Created with radius = %, bands = % */", V, &Exact)) return Stop(0, "the radius and bands");
  Mesh.Radius = V[0];
  Mesh.Bands = V[1];
  if (!MATCH(Line(1), "#define NUM_FACES %", &Mesh.NumFaces, &Exact)) return Stop(1, "the face count");
  if (!MATCH(Line(2), "#define NUM_VERTS %", &Mesh.NumVerts, &Exact)) return Stop(2, "the vertex count");
  if (!Line(3).empty()) return Stop(3, "an empty line");
  if (Line(4) != "Point3 Verts[] = {") return Stop(4, "the vertex array's opener");
  size_t k = 5;
  for (; MATCH(Line(k), "{%, %, %},", V, &Exact); k++) Mesh.Verts.push_back({V[0], V[1], V[2]});
  if (Line(k) != "};") return Stop(k, "a vertex line or the vertex array's closer");
  if (!Line(k + 1).empty()) return Stop(k + 1, "an empty line");
  // "static int Face" N "[] = {" then the indices: the name's number first.
  constexpr std::string_view FaceHead = "static int Face", FaceOpen = "[] = {";
  for (k += 2; Line(k).substr(0, FaceHead.size()) == FaceHead; k++) {
    const std::string_view Text = Line(k);
    MeshFace Face;
    bool FaceExact = true;
    size_t At = FaceHead.size();
    if (!NUMBER(Text, &At, &Face.Number, &FaceExact) || Text.substr(At, FaceOpen.size()) != FaceOpen ||
        !LIST(Text.substr(At + FaceOpen.size()), "", "};", &Face.Indexes, &FaceExact) ||
        (Face.Indexes.size() != 3 && Face.Indexes.size() != 4))
      break;
    Exact = Exact && FaceExact;
    Mesh.Faces.push_back(Face);
  }
  if (!Line(k).empty()) return Stop(k, "a face line of three or four indices, or an empty line");
  if (Line(k + 1) != "static int *VertNumList[] = {") return Stop(k + 1, "the face name list's opener");
  for (k += 2; MATCH(Line(k), "Face%,", V, &Exact); k++) Mesh.FaceNames.push_back(V[0]);
  if (Line(k) != "};") return Stop(k, "a face name or the face name list's closer");
  if (!Line(k + 1).empty()) return Stop(k + 1, "an empty line");
  if (Line(k + 2) != "static int VertsInFace[] = {") return Stop(k + 2, "the face size list's opener");
  for (k += 3; MATCH(Line(k), "%,", V, &Exact); k++) Mesh.FaceSizes.push_back(V[0]);
  if (Line(k) != "};") return Stop(k, "a face size or the face size list's closer");
  if (k + 1 != L.size()) return Stop(k + 1, "the end of the file");
  Mesh.Exact = Exact;
  return Mesh;
}
