// The file's forms for the tests: what --const and --lf make of a file in
// the seed's form, as a reader would do it by hand, and the file and its
// header written in any form in the test's own process (over the fake
// system).
#ifndef TESTS_MESHFORM_H
#define TESTS_MESHFORM_H

#include <cstdint>
#include <cstring>
#include <string>

#include "driver.h"
#include "fakesystem.h"
#include "meshfile.h"
#include "meshheader.h"
#include "outstream.h"

inline std::string REPLACEALL(const std::string &Text, const std::string &From, const std::string &To) {
  std::string Out;
  size_t Done = 0;
  for (size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, Done)) {
    Out.append(Text, Done, At - Done);
    Out += To;
    Done = At + From.size();
  }
  return Out.append(Text, Done);
}

// Mesh, written in the seed's form (CR LF, nothing const), in the form of
// Const and Lf: every opening of a line that defines an array made const,
// every CR LF an LF.
inline std::string INFORM(const std::string &Mesh, bool Const, bool Lf) {
  // Every definition starts a line; the leading LF finds the first one too.
  std::string Text = "\n" + Mesh;
  if (Const) {
    Text = REPLACEALL(Text, "\nPoint3 ", "\nconst Point3 ");
    Text = REPLACEALL(Text, "\nstatic int *", "\nstatic const int *const ");
    Text = REPLACEALL(Text, "\nstatic int ", "\nstatic const int ");
  }
  if (Lf) Text = REPLACEALL(Text, "\r\n", "\n");
  return Text.substr(1);
}

// The first lines' answers of a run; Description lives as long as it is used.
inline MeshIntro INTRO(int16_t Radius, int16_t Bands, const char *Description) {
  const int16_t BandsX2 = static_cast<int16_t>(Bands * 2);
  return MeshIntro{Description, std::strlen(Description), Radius, Bands,
                   static_cast<int16_t>(BandsX2 * Bands), static_cast<int16_t>((Bands - 1) * BandsX2 + 2)};
}

// The file for Intro in Form, and its header, each written whole through a
// stream of its own and read back.
inline std::string FORMSOURCE(const MeshForm &Form, const MeshIntro &Intro) {
  FAKERESET();
  MESHFORM(&Form);
  if (!MESHOPEN("mesh.c")) return "<not opened>";
  DRIVERPRINTSOURCE(&Intro);
  MESHCLOSE();
  return FAKEREAD("mesh.c");
}

inline std::string FORMHEADER(const MeshForm &Form, const MeshIntro &Intro) {
  FAKERESET();
  MESHFORM(&Form);
  OutStream Header;
  char Buf[64];  // small, so that the header goes out in many writes
  if (!STREAMOPENFILE(&Header, "mesh.h", Buf, sizeof Buf, MESHCRLF())) return "<not opened>";
  HEADERPRINT(&Header, &Intro);
  STREAMCLOSE(&Header);
  return FAKEREAD("mesh.h");
}

#endif
