// The arguments of an example program, read as GNU programs read theirs:
// -h or --help anywhere prints Usage on standard output and ends with status
// 0; any other argument that starts with "-" (not "-" alone), before "--",
// is an unknown option: a usage error, status 2, with the line that points
// to --help. What is left are the operands, in order.
#ifndef EXAMPLES_EXAMPLEARGS_H
#define EXAMPLES_EXAMPLEARGS_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// A usage error of the program Name: the reason, then where to look.
[[noreturn]] inline void EXAMPLEUSAGEERROR(const char *Name, const std::string &Reason) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", Name, Reason.c_str(), Name);
  std::exit(2);
}

inline std::vector<const char *> EXAMPLEOPERANDS(int argc, char **argv, const char *Name, const char *Usage) {
  bool Ended = false;
  for (int k = 1; k < argc && !Ended; k++) {
    Ended = std::strcmp(argv[k], "--") == 0;
    if (std::strcmp(argv[k], "-h") == 0 || std::strcmp(argv[k], "--help") == 0) {
      const bool Written = std::fputs(Usage, stdout) >= 0 && std::fflush(stdout) == 0;
      std::exit(Written ? 0 : 1);
    }
  }
  std::vector<const char *> Operands;
  Ended = false;
  for (int k = 1; k < argc; k++) {
    const char *Arg = argv[k];
    if (!Ended && std::strcmp(Arg, "--") == 0) {
      Ended = true;
    } else if (!Ended && Arg[0] == '-' && Arg[1] != 0) {
      EXAMPLEUSAGEERROR(Name, "unknown option '" + std::string(Arg) + "'");
    } else {
      Operands.push_back(Arg);
    }
  }
  return Operands;
}

#endif
