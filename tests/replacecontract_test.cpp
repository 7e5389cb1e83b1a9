// The output file's contract table (support/replacecases.h), run twice: the
// whole run in this process over the fake system, and the built program on
// a real disk. Each row must end the same both ways (status, line, every
// file left), so the fake that the in-process tests stand on says what
// posix.cpp does.
#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "fakerun.h"
#include "fakesystem.h"
#include "replacecases.h"
#include "runprog.h"

namespace {

// ---- Over the fake system ----

void FAKEBEFORE(const ReplaceCase &K) {
  FAKERESET();
  for (const CaseEntry &E : K.Before) {
    if (E.Kind == kCaseHardLink) {
      FAKEHARDLINK(E.Path, E.Bytes);
      continue;
    }
    const FakeKind Kind = E.Kind == kCaseFolder ? kFakeDirectory : E.Kind == kCaseLink ? kFakeLink : kFakeRegular;
    FakeEntry *Put = FAKEPUT(E.Path, E.Bytes, Kind);
    Put->ReadOnly = E.ReadOnly;
    Put->NoNewNames = E.NoNewNames;
  }
  gFake.StdinPath = K.Stdin;
  if (!K.Stdout.empty()) {
    gFake.Stdout = kFakeFile;
    gFake.StdoutPath = K.Stdout;
  }
  if (K.NoBytes) gFake.FileLimit = 0;
}

std::vector<std::string> FAKELISTING() {
  std::vector<std::string> Lines;
  for (const FakeEntry &E : gFake.Files) {
    const CaseKind Kind = E.Kind == kFakeDirectory ? kCaseFolder : E.Kind == kFakeLink ? kCaseLink : kCaseFile;
    Lines.push_back(CASELINE(E.Path, Kind, E.Bytes));
  }
  std::sort(Lines.begin(), Lines.end());
  return Lines;
}

TEST(ReplaceContract, OverTheFakeSystemEachCaseEndsAsTheTableSays) {
  for (const ReplaceCase &K : REPLACECASES()) {
    FAKEBEFORE(K);
    const unsigned long long Before = K.Where.empty() || !FAKEENTRY(K.Where) ? 0 : FAKEENTRY(K.Where)->Index;
    const FakeEnd End = FAKESPHEREGEN(K.Args);
    EXPECT_TRUE(End == kFakeExited || End == kFakeAborted) << K.Why;
    EXPECT_EQ(gFake.Status, K.Status) << K.Why;
    EXPECT_EQ(gFake.Err, K.Err) << K.Why;
    EXPECT_EQ(FAKELISTING(), K.Unchanged ? CASELISTING(K.Before) : K.After) << K.Why;
    if (!K.Where.empty()) {
      ASSERT_NE(FAKEENTRY(K.Where), nullptr) << K.Why;
      EXPECT_EQ(FAKEENTRY(K.Where)->Index == Before, K.SameFile) << K.Why << ": " << K.Where;
    }
    EXPECT_FALSE(gFake.HeldTwice) << K.Why;
  }
}

// ---- Through the built program, on a disk ----

std::string QUOTED(const std::string &Arg) {
  std::string Quoted = "'";
  for (char C : Arg) Quoted += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Quoted + "'";
}

// Makes Before in S; whether the run must be another user's, as root is let
// through what a read-only folder refuses.
bool DISKBEFORE(const ReplaceCase &K, const Scratch &S) {
  bool Refuses = false;
  for (const CaseEntry &E : K.Before) {
    const std::string Path = S / E.Path;
    if (E.Kind == kCaseFile) WRITEFILE(Path, E.Bytes);
    if (E.Kind == kCaseFolder) std::filesystem::create_directory(Path);
    if (E.Kind == kCaseLink) {
      EXPECT_EQ(symlink(E.Bytes.c_str(), Path.c_str()), 0) << K.Why << ": " << E.Path;
    }
    if (E.Kind == kCaseHardLink) {
      EXPECT_EQ(link((S / E.Bytes).c_str(), Path.c_str()), 0) << K.Why << ": " << E.Path;
    }
    Refuses = Refuses || (E.Kind == kCaseFolder && E.ReadOnly);
  }
  const bool AsOther = Refuses && geteuid() == 0;
  // What the other user is to write stays writable to it.
  for (const CaseEntry &E : K.Before) {
    if (E.Kind == kCaseFile) chmod((S / E.Path).c_str(), E.ReadOnly ? 0444 : AsOther ? 0666 : 0644);
    if (E.Kind == kCaseFolder && E.ReadOnly) chmod((S / E.Path).c_str(), 0555);
  }
  if (AsOther) chmod(S.Dir.c_str(), 0755);
  return AsOther;
}

std::vector<std::string> DISKLISTING(const Scratch &S) {
  std::vector<std::string> Lines;
  for (const auto &E : std::filesystem::recursive_directory_iterator(S.Dir)) {
    const std::string Path = E.path().lexically_relative(S.Dir).string();
    if (E.is_symlink()) {
      Lines.push_back(CASELINE(Path, kCaseLink, std::filesystem::read_symlink(E.path()).string()));
    } else {
      Lines.push_back(CASELINE(Path, E.is_directory() ? kCaseFolder : kCaseFile, READFILE(E.path().string())));
    }
  }
  std::sort(Lines.begin(), Lines.end());
  return Lines;
}

TEST(ReplaceContract, ThroughTheBuiltProgramOnADiskEachCaseEndsAsTheTableSays) {
  for (const ReplaceCase &K : REPLACECASES()) {
    // No folder here takes no new name yet lets one be removed.
    if (std::any_of(K.Before.begin(), K.Before.end(), [](const CaseEntry &E) { return E.NoNewNames; })) continue;
    Scratch S;
    const bool AsOther = DISKBEFORE(K, S);
    const unsigned long long Before = K.Where.empty() ? 0 : INODEOF(S / K.Where);
    std::string Shell = std::string(K.NoBytes ? "ulimit -f 0 && " : "") +
                        (AsOther ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") + "\"$SPHEREGEN\"";
    for (const std::string &Arg : K.Args) Shell += " " + QUOTED(Arg);
    if (!K.Stdin.empty()) Shell += " <" + QUOTED(K.Stdin);
    if (!K.Stdout.empty()) Shell += " >>" + QUOTED(K.Stdout);
    const RunResult R = RUNSHELL(S.Dir, Shell);
    EXPECT_EQ(R.Status, K.Status) << K.Why;
    EXPECT_EQ(R.Err, K.Err) << K.Why;
    EXPECT_EQ(DISKLISTING(S), K.Unchanged ? CASELISTING(K.Before) : K.After) << K.Why;
    if (!K.Where.empty()) {
      EXPECT_EQ(INODEOF(S / K.Where) == Before, K.SameFile) << K.Why << ": " << K.Where;
    }
    for (const CaseEntry &E : K.Before)
      if (E.Kind == kCaseFolder) chmod((S / E.Path).c_str(), 0755);
  }
}

}  // namespace
