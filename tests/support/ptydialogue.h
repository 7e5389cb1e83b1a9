// The dialogue on a pseudo-terminal, for tests: answers typed once their
// prompts are on the screen, and an interactive shell to run the program
// under job control.
#ifndef TESTS_PTYDIALOGUE_H
#define TESTS_PTYDIALOGUE_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ptyrun.h"

inline const char *const PROMPTS[] = {"Radius: ", "Bands: ", "Output file: ", "Brief description: "};

// Types each answer once its prompt is on the screen.
inline void ANSWERATPROMPTS(PtyRun *Run, const std::vector<std::string> &Answers) {
  size_t From = 0;
  for (size_t i = 0; i < Answers.size(); i++) {
    ASSERT_TRUE(PTYWAITFOR(Run, PROMPTS[i], From)) << "no prompt " << PROMPTS[i] << " in " << Run->Screen;
    From = Run->Screen.find(PROMPTS[i], From) + 1;
    PTYTYPE(Run, Answers[i]);
  }
}

// An interactive bash in Dir, waiting at its prompt "$ ".
inline PtyRun PTYSHELL(const std::string &Dir) {
  PtyOptions Shell;
  Shell.Argv = {"/bin/bash", "--norc", "--noprofile", "-i"};
  Shell.Env = {"PS1=$ ", "TERM=dumb"};
  PtyRun Run = PTYSTART(Dir, Shell);
  EXPECT_TRUE(PTYWAITFOR(&Run, "$ ")) << Run.Screen;
  return Run;
}

#endif
