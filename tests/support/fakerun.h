// The tool's run in the test's own process, over the fake system
// (fakesystem.h): main's arguments read and the dialogue held as the built
// program holds them, until the run takes its way out.
#ifndef TESTS_FAKERUN_H
#define TESTS_FAKERUN_H

#include <string>
#include <vector>

#include "driver.h"
#include "fakesystem.h"
#include "options.h"

// Runs spheregen with Args (not counting the program's name) over gFake as
// it stands: how it ended is in gFake.End and gFake.Status.
inline FakeEnd FAKESPHEREGEN(const std::vector<std::string> &Args = {}) {
  std::vector<std::string> Strings = {"spheregen"};
  Strings.insert(Strings.end(), Args.begin(), Args.end());
  // The strings, then a null pointer, as main is given them.
  std::vector<char *> Argv(Strings.size() + 1);
  for (size_t i = 0; i < Strings.size(); i++) Argv[i] = Strings[i].data();
  return FAKERUN([&Argv] {
    Options Given;
    OPTIONSREAD(static_cast<int>(Argv.size()) - 1, Argv.data(), &Given);
    SPHEREGEN(&Given);
  });
}

// The file the dialogue writes for Radius and Bands, description "test",
// run over a fresh fake through a pipe: the bytes the built program writes
// for the same answers, without a process for each. "<status N>" when the
// run ends otherwise.
inline std::string FAKEGENERATE(int Radius, int Bands) {
  FAKERESET();
  gFake.Input = std::to_string(Radius) + "\n" + std::to_string(Bands) + "\nmesh.c\ntest\n";
  FAKESPHEREGEN();
  return gFake.End == kFakeExited && gFake.Status == 0 ? FAKEREAD("mesh.c")
                                                       : "<status " + std::to_string(gFake.Status) + ">";
}

#endif
