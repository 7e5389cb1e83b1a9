// The built program with the open hook's variables set (openhook.cpp): its
// environment and program, the hook preloaded (OPENHOOK_PATH), or, where the
// program is static and preloads nothing, a copy of it with the hook linked
// in (OPENHOOK_PROGRAM). A test that includes this is given one of the two
// by its build (tests/CMakeLists.txt).
#ifndef TESTS_OPENHOOK_H
#define TESTS_OPENHOOK_H

#include <cstdlib>
#include <string>
#include <vector>

#include "runprog.h"

struct HookedTool {
  std::vector<std::string> Env;  // NAME=VALUE
  std::string Program;
};

inline HookedTool HOOKED(const std::vector<std::string> &Variables) {
#ifdef OPENHOOK_PROGRAM
  return {Variables, OPENHOOK_PROGRAM};
#else
  const char *Asan = std::getenv("ASAN_OPTIONS");
  HookedTool Tool = {{"LD_PRELOAD=" OPENHOOK_PATH}, SPHEREGEN_PATH};
  Tool.Env.insert(Tool.Env.end(), Variables.begin(), Variables.end());
  // A sanitizer's runtime would otherwise insist on being loaded first.
  Tool.Env.push_back("ASAN_OPTIONS=" + std::string(Asan ? Asan : "") + ":verify_asan_link_order=0");
  return Tool;
#endif
}

// The hooked program as a shell would start it: each of the environment's
// entries as NAME='VALUE', then the program.
inline std::string HOOKEDCOMMAND(const std::vector<std::string> &Variables) {
  const HookedTool Tool = HOOKED(Variables);
  std::string Command;
  for (const std::string &Entry : Tool.Env) {
    const size_t Equals = Entry.find('=');
    Command += Entry.substr(0, Equals + 1) + "'" + Entry.substr(Equals + 1) + "' ";
  }
  return Command + Tool.Program;
}

#endif
