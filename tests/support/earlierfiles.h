// The earlier files a run may replace, and what a run that fails or is
// killed must leave of them: m.c, an earlier mesh with a second hard link
// other.c (which shows whether m.c was replaced by a rename or written in
// place), with or without an earlier header m.h; nothing else in the
// folder.
#ifndef TESTS_EARLIERFILES_H
#define TESTS_EARLIERFILES_H

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "runprog.h"

inline const std::string kEarlierMesh = "/* an earlier mesh */\r\n";
inline const std::string kEarlierHeader = "/* an earlier header */\r\n";

enum EarlierSet { kMeshAlone, kWithHeader };

// m.c, an earlier mesh, with a second hard link other.c; and with a header,
// m.h, an earlier header.
inline void EARLIERFILES(const Scratch &S, EarlierSet Set = kMeshAlone) {
  WRITEFILE(S / "m.c", kEarlierMesh);
  ASSERT_EQ(link((S / "m.c").c_str(), (S / "other.c").c_str()), 0);
  if (Set == kWithHeader) WRITEFILE(S / "m.h", kEarlierHeader);
}

// The folder holds the earlier files' names and nothing beside them, and
// other.c is still the earlier mesh: what a run leaves however it ends.
inline void EXPECTNOTHINGBESIDE(const Scratch &S, EarlierSet Set, const std::string &Why) {
  const std::vector<std::string> Names =
      Set == kWithHeader ? std::vector<std::string>{"m.c", "m.h", "other.c"} : std::vector<std::string>{"m.c", "other.c"};
  EXPECT_EQ(ENTRIES(S.Dir), Names) << Why;
  EXPECT_EQ(READFILE(S / "other.c"), kEarlierMesh) << Why;
}

// And the earlier files as they were: m.c the very file (Mesh, its inode
// number, where given), its other link still its own.
inline void EXPECTEARLIERFILES(const Scratch &S, EarlierSet Set, const std::string &Why, unsigned long long Mesh = 0) {
  EXPECTNOTHINGBESIDE(S, Set, Why);
  EXPECT_EQ(READFILE(S / "m.c"), kEarlierMesh) << Why;
  if (Set == kWithHeader) {
    EXPECT_EQ(READFILE(S / "m.h"), kEarlierHeader) << Why;
  }
  if (Mesh != 0) {
    EXPECT_EQ(INODEOF(S / "m.c"), Mesh) << Why << ": the earlier mesh itself";
  }
  struct stat St = {};
  EXPECT_EQ(stat((S / "m.c").c_str(), &St), 0) << Why;
  EXPECT_EQ(St.st_nlink, 2u) << Why << ": and its other link";
}

#endif
