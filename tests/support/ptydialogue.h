// The dialogue on a pseudo-terminal, for tests: answers typed once their
// prompts are on the screen, and an interactive shell to run the program
// under job control.
#ifndef TESTS_PTYDIALOGUE_H
#define TESTS_PTYDIALOGUE_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialoguetext.h"
#include "ptyrun.h"

// Types each answer once its prompt is on the screen.
inline void ANSWERATPROMPTS(PtyRun *Run, const std::vector<std::string> &Answers) {
  size_t From = 0;
  for (size_t i = 0; i < Answers.size(); i++) {
    ASSERT_TRUE(PTYWAITFOR(Run, kPrompts[i], From)) << "no prompt " << kPrompts[i] << " in " << Run->Screen;
    From = Run->Screen.find(kPrompts[i], From) + 1;
    PTYTYPE(Run, Answers[i]);
  }
}

// The dialogue at a terminal in Dir: Radius 1, Bands 2, the file m.c, and
// Typed as the description's keys, then Enter. The run's status.
inline int DESCRIBEATTERMINAL(const std::string &Dir, const std::string &Typed) {
  PtyRun Run = PTYSTART(Dir);
  EXPECT_TRUE(PTYWAITFOR(&Run, kRadiusPrompt)) << Run.Screen;
  PTYTYPE(&Run, "1\r2\rm.c\r" + Typed + "\r");
  return PTYFINISH(&Run);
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
