// The output file's contract, as a table of cases: the files a folder holds
// before, the run's arguments, and what the run ends with (its status, its
// line on standard error, every file left and what each holds). One table
// for two runners (replacecontract_test.cpp): the whole run in the test's
// process over the fake system, and the built program on a real disk, so
// that the fake cannot drift from the real system's file.
//
// A row holds only what both can make: regular files, folders (one that
// may not be written too), symbolic and hard links, standard input read
// from a file and standard output appended to one, and a file-size limit
// of nothing. One kind of folder the fake alone can make: one that takes
// no new name but lets one be removed, as a Windows folder's rights may
// have it and no POSIX folder's can; its rows run over the fake alone,
// for the shared rules that Windows meets there. What only one of them
// can show stays with its own tests: a
// failed rename or close, a signal at a chosen byte and mount points over
// the fake (inprocess_test.cpp); signals, FIFOs, names of open files,
// another user's files and long paths through the built program
// (replace_test.cpp, hostile_test.cpp).
#ifndef TESTS_REPLACECASES_H
#define TESTS_REPLACECASES_H

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "dialoguetext.h"
#include "runprog.h"

enum CaseKind {
  kCaseFile,      // a regular file of Bytes
  kCaseFolder,    // a folder
  kCaseLink,      // a symbolic link to Bytes, a path from its own folder
  kCaseHardLink   // another name of the regular file at Bytes (made before it)
};

struct CaseEntry {
  std::string Path;
  CaseKind Kind = kCaseFile;
  std::string Bytes;
  bool ReadOnly = false;  // a file nobody may write; a folder in which nothing may be made or removed
  bool NoNewNames = false;  // a folder in which no name may be made, though one may be removed (the fake's alone)
};

struct ReplaceCase {
  std::vector<CaseEntry> Before;
  std::vector<std::string> Args;  // after the program's name
  std::string Stdin, Stdout;      // entries standard input is read from, and standard output appended to ("" a pipe)
  bool NoBytes;                   // a file-size limit of nothing: the first byte written fails
  int Status;
  std::string Err;
  // Every name left, as CASELISTING shows it; with Unchanged, those of Before.
  std::vector<std::string> After;
  bool Unchanged;
  // A file that must be the very file that stood there before (written in
  // place, or left alone), or a new one that took the name ("" neither).
  std::string Where;
  bool SameFile;
  const char *Why;
};

// What a run writes, as a listing shows it: the file of -r 1 -b 2 -d test,
// the external form and its header of CASEHEADERARGS.
inline const std::string kCaseMesh = "<mesh>", kCaseHeader = "<header>";

// A file's bytes as a listing shows them: each whole mesh or header the
// run writes, wherever it stands in them, as kCaseMesh or kCaseHeader.
inline std::string CASEBYTES(std::string Bytes) {
  static const std::pair<std::string, std::string> kGolden[] = {
      {READFILE(TESTDATA_DIR "/radius1-bands2-external.c"), kCaseMesh},
      {READFILE(TESTDATA_DIR "/radius1-bands2.c"), kCaseMesh},
      {READFILE(TESTDATA_DIR "/radius1-bands2.h"), kCaseHeader},
  };
  for (const auto &[Text, Shown] : kGolden)
    for (size_t At = Bytes.find(Text); At != std::string::npos; At = Bytes.find(Text, At + Shown.size()))
      Bytes.replace(At, Text.size(), Shown);
  return Bytes;
}

// One name of a listing: a folder "dir/", a link "l.c -> where", a file
// "m.c: what it holds"; a hidden name (".m.c.x7Qa2k") as "<hidden>".
inline std::string CASELINE(const std::string &Path, CaseKind Kind, const std::string &Bytes) {
  std::string Shown;
  for (size_t Start = 0; Start <= Path.size();) {
    const size_t Slash = std::min(Path.find('/', Start), Path.size());
    const std::string Part = Path.substr(Start, Slash - Start);
    Shown += (!Part.empty() && Part[0] == '.' ? "<hidden>" : Part) + (Slash < Path.size() ? "/" : "");
    Start = Slash + 1;
  }
  if (Kind == kCaseFolder) return Shown + "/";
  if (Kind == kCaseLink) return Shown + " -> " + Bytes;
  return Shown + ": " + CASEBYTES(Bytes);
}

// The listing of Entries as a folder holds them: a hard link holds what the
// file it names holds.
inline std::vector<std::string> CASELISTING(const std::vector<CaseEntry> &Entries) {
  std::vector<std::string> Lines;
  for (const CaseEntry &E : Entries) {
    if (E.Kind != kCaseHardLink) {
      Lines.push_back(CASELINE(E.Path, E.Kind, E.Bytes));
      continue;
    }
    const auto Of =
        std::find_if(Entries.begin(), Entries.end(), [&E](const CaseEntry &F) { return F.Path == E.Bytes; });
    Lines.push_back(CASELINE(E.Path, kCaseFile, Of == Entries.end() ? "<missing>" : Of->Bytes));
  }
  std::sort(Lines.begin(), Lines.end());
  return Lines;
}

// The arguments of a run that writes Name, and one that writes Mesh and its
// header Header in the golden files' forms.
inline std::vector<std::string> CASEARGS(const std::string &Name) {
  return {"-r", "1", "-b", "2", "-o", Name, "-d", "test"};
}
inline std::vector<std::string> CASEHEADERARGS(const std::string &Mesh, const std::string &Header) {
  return {"-r", "1", "-b", "2", "-d", "A bead", "-p", "ball_", "--const", "--lf", "-o", Mesh, "-H", Header};
}

inline std::string CASECANNOT(const std::string &Name, const std::string &Why) {
  return "spheregen: cannot create '" + Name + "': " + Why + "\n";
}
// The system's words, as the C library the tests are built with has them.
inline std::string CASECANNOT(const std::string &Name, int Error) { return CASECANNOT(Name, std::strerror(Error)); }

inline std::vector<ReplaceCase> REPLACECASES() {
  const CaseEntry Earlier = {"m.c", kCaseFile, "earlier"};
  const CaseEntry OtherLink = {"other.c", kCaseHardLink, "m.c"};
  const std::string Mesh = "m.c: " + kCaseMesh, KeptLink = "other.c: earlier";
  const std::string Meshs = "it is the file the mesh is written to";
  // A chain of Count links to target.c, l1 the first, each next one to the
  // one before; and its listing.
  auto Chain = [](int Count) {
    std::vector<CaseEntry> Links = {{"target.c", kCaseFile, "earlier"}, {"other.c", kCaseHardLink, "target.c"}};
    for (int i = 1; i <= Count; i++)
      Links.push_back({"l" + std::to_string(i), kCaseLink, i == 1 ? "target.c" : "l" + std::to_string(i - 1)});
    return Links;
  };
  // The listing of Entries with the file at Path holding Bytes now.
  auto Replaced = [](const std::vector<CaseEntry> &Entries, const std::string &Path, const std::string &Bytes) {
    std::vector<std::string> Lines = CASELISTING(Entries);
    for (std::string &Line : Lines)
      if (Line.rfind(Path + ": ", 0) == 0) Line = Path + ": " + Bytes;
    return Lines;
  };
  // Bands 0 is refused as an option (status 2): it is answered at its prompt.
  const CaseEntry AnswersZero = {"answers", kCaseFile, "0\n"};
  const std::vector<std::string> AskBands = {"-r", "1", "-d", "test", "-o"};
  const CaseEntry ReadOnlyFolder = {"ro", kCaseFolder, "", true};
  const CaseEntry InReadOnly = {"ro/m.c", kCaseFile, "earlier"};
  const std::string N255(255, 'n'), N250(250, 'n'), N256(256, 'n');
  auto WITH = [](std::vector<std::string> Args, const std::string &Last) {
    Args.push_back(Last);
    return Args;
  };
  // Each row: Before; Args, Stdin, Stdout, NoBytes; Status, Err; After,
  // Unchanged; Where, SameFile; Why.
  const std::vector<CaseEntry> Sub = {{"sub", kCaseFolder, ""}};
  auto In = [](std::vector<CaseEntry> Entries, const std::vector<CaseEntry> &More) {
    Entries.insert(Entries.end(), More.begin(), More.end());
    return Entries;
  };
  const std::string SubMesh = "sub/m.c: " + kCaseMesh, Header = "m.h: " + kCaseHeader;
  const std::string Input = "it is standard input";
  return {
      {{}, CASEARGS("m.c"), "", "", false,
       0, "", {Mesh}, false, "", false, "a new name: the file made, nothing beside"},
      {{Earlier, OtherLink}, CASEARGS("m.c"), "", "", false,
       0, "", {Mesh, KeptLink}, false, "m.c", false,
       "an earlier file: a new file takes its name, its other link keeps the earlier bytes"},
      {In(Sub, {{"sub/m.c", kCaseFile, "earlier"}, {"link.c", kCaseLink, "sub/m.c"}}), CASEARGS("link.c"), "", "", false,
       0, "", {"link.c -> sub/m.c", "sub/", SubMesh}, false, "sub/m.c", false,
       "through a link: the file it leads to replaced beside it, the link kept"},
      {In(Sub, {{"link.c", kCaseLink, "sub/m.c"}}), CASEARGS("link.c"), "", "", false,
       0, "", {"link.c -> sub/m.c", "sub/", SubMesh}, false, "", false, "a link to nowhere: the file it names made"},
      {In(Sub, {{"link.c", kCaseLink, "sub/hop.c"}, {"sub/hop.c", kCaseLink, "m.c"}, {"sub/m.c", kCaseFile, "earlier"}}),
       CASEARGS("link.c"), "", "", false,
       0, "", {"link.c -> sub/hop.c", "sub/", "sub/hop.c -> m.c", SubMesh}, false, "sub/m.c", false,
       "a chain of two links, the second read from its own folder"},
      {Chain(39), CASEARGS("l39"), "", "", false,
       0, "", Replaced(Chain(39), "target.c", kCaseMesh), false, "target.c", false,
       "39 links: the file they lead to replaced by a rename, its other link kept"},
      {Chain(40), CASEARGS("l40"), "", "", false,
       0, "", Replaced(Chain(40), "target.c", kCaseMesh), false, "target.c", false, "40, as many as Linux follows"},
      {Chain(41), CASEARGS("l41"), "", "", false,
       1, CASECANNOT("l41", ELOOP), {}, true, "target.c", true,
       "41, one more than Linux follows: refused as the system refuses it"},
      {{{"l1", kCaseLink, "l2"}, {"l2", kCaseLink, "l1"}}, CASEARGS("l2"), "", "", false,
       1, CASECANNOT("l2", ELOOP), {}, true, "", false, "two links that lead to each other"},
      {{{"m.c", kCaseFile, "earlier", true}}, CASEARGS("m.c"), "", "", false,
       1, CASECANNOT("m.c", EACCES), {}, true, "m.c", true,
       "a read-only file: refused even where the system lets this user through"},
      {{}, CASEARGS("no/m.c"), "", "", false,
       1, CASECANNOT("no/m.c", ENOENT), {}, true, "", false, "a folder that is not there"},
      {{}, CASEARGS(N256), "", "", true,
       1, CASECANNOT(N256, ENAMETOOLONG), {}, true, "", false,
       "a name longer than its folder holds: refused before any byte is written"},
      {{{"l.c", kCaseLink, N256}}, CASEARGS("l.c"), "", "", true,
       1, CASECANNOT("l.c", ENAMETOOLONG), {}, true, "", false, "a link to such a name"},
      {{{N255, kCaseFile, "earlier"}, {"other.c", kCaseHardLink, N255}}, CASEARGS(N255), "", "", false,
       0, "", {N255 + ": " + kCaseMesh, KeptLink}, false, N255, false,
       "255 bytes, the longest name: replaced by a rename, its hidden name shortened to fit"},
      {{{N250, kCaseFile, "earlier"}, {"other.c", kCaseHardLink, N250}}, CASEARGS(N250), "", "", false,
       0, "", {N250 + ": " + kCaseMesh, KeptLink}, false, N250, false, "250 bytes, too long for the whole hidden name"},
      {{ReadOnlyFolder, InReadOnly}, CASEARGS("ro/m.c"), "", "", false,
       0, "", {"ro/", "ro/m.c: " + kCaseMesh}, false, "ro/m.c", true,
       "a folder that may not be written: its file written in place"},
      {{ReadOnlyFolder, InReadOnly, AnswersZero}, WITH(AskBands, "ro/m.c"), "answers", "", false,
       3, kFpError, {}, true, "ro/m.c", true, "and Bands 0 stops before anything reaches it"},
      {{ReadOnlyFolder, InReadOnly}, CASEARGS("ro/new.c"), "", "", false,
       1, CASECANNOT("ro/new.c", EACCES), {}, true, "", false, "and no new file is made there"},
      {{{"nn", kCaseFolder, "", false, true}, {"nn/m.c", kCaseFile, "earlier"}}, CASEARGS("nn/m.c"), "", "", true,
       1, "spheregen: writing 'nn/m.c': " + std::string(std::strerror(EFBIG)) + "\n", {"nn/"}, false, "", false,
       "a folder that takes no new name but lets one go: its file, written in place, is the run's own once emptied, "
       "and its failed write removes it rather than leave it cut"},
      {{Earlier, OtherLink, AnswersZero}, WITH(AskBands, "m.c"), "answers", "", false,
       3, kFpError, {}, true, "m.c", true, "Bands 0: the earlier file left as it was, nothing beside it"},
      {{{"in.txt", kCaseFile, "input"}}, CASEARGS("in.txt"), "in.txt", "", false,
       1, CASECANNOT("in.txt", Input), {}, true, "in.txt", true, "standard input's own file: refused"},
      {{{"in.txt", kCaseFile, "input"}, {"other.txt", kCaseHardLink, "in.txt"}}, CASEARGS("other.txt"), "in.txt", "", false,
       1, CASECANNOT("other.txt", Input), {}, true, "in.txt", true, "another name of standard input's file"},
      {{{"out.c", kCaseFile, "the log\n"}}, CASEARGS("out.c"), "", "out.c", false,
       0, "", {"out.c: the log\n" + kCaseMesh}, false, "out.c", true,
       "standard output's own file: written through it, after what it held"},
      {{}, CASEHEADERARGS("m.c", "m.h"), "", "", false,
       0, "", {Mesh, Header}, false, "", false, "with a header: both made"},
      {{Earlier, {"m.h", kCaseFile, "earlier"}}, CASEHEADERARGS("m.c", "m.h"), "", "", false,
       0, "", {Mesh, Header}, false, "m.c", false, "both replaced, nothing beside"},
      {{Earlier}, CASEHEADERARGS("m.c", "no/m.h"), "", "", false,
       1, CASECANNOT("no/m.h", ENOENT), {}, true, "m.c", true,
       "a header that cannot be created: the mesh's hidden file, its name still holding it, removed"},
      {{}, CASEHEADERARGS("m.c", "m.c"), "", "", false,
       1, CASECANNOT("m.c", Meshs), {}, true, "", false,
       "a header that names the mesh's file: one new name, refused before anything is made"},
      {{Earlier}, CASEHEADERARGS("m.c", "m.c"), "", "", false,
       1, CASECANNOT("m.c", Meshs), {}, true, "m.c", true, "one earlier file"},
      {{{"l.h", kCaseLink, "m.c"}}, CASEHEADERARGS("m.c", "l.h"), "", "", false,
       1, CASECANNOT("l.h", Meshs), {}, true, "", false, "a link to the mesh's name, yet to be made"},
      {{Earlier, {"l.h", kCaseLink, "m.c"}}, CASEHEADERARGS("m.c", "l.h"), "", "", false,
       1, CASECANNOT("l.h", Meshs), {}, true, "m.c", true, "a link to the mesh's earlier file"},
      {{Earlier, OtherLink}, CASEHEADERARGS("m.c", "other.c"), "", "", false,
       1, CASECANNOT("other.c", Meshs), {}, true, "m.c", true, "another hard link of the mesh's earlier file"},
      {{{"dir", kCaseFolder, ""}, {"dl", kCaseLink, "dir"}}, CASEHEADERARGS("dir/m.c", "dl/m.c"), "", "", false,
       1, CASECANNOT("dl/m.c", Meshs), {}, true, "", false, "the same name through a link to its folder"},
      {{{"out.c", kCaseFile, "earlier"}}, CASEHEADERARGS("-", "out.c"), "", "out.c", false,
       1, CASECANNOT("out.c", Meshs), {}, true, "out.c", true, "standard output's own file, when the mesh goes there"},
  };
}

#endif
