#include "captext.h"
#include "driver.h"
#include "options.h"
#include "optiontable.h"
#include "session.h"

// Text written into Out from At on, Count times over (Out nullptr: only
// measured); where it ends is returned.
constexpr size_t HELPPUT(char *Out, size_t At, const char *Text, size_t Count = 1) {
  for (; Count > 0; Count--)
    for (const char *Next = Text; *Next != 0; Next++, At++)
      if (Out) Out[At] = *Next;
  return At;
}

// An option's names as the help lists them ("  -r, --radius=N",
// "      --const"), written as HELPPUT writes.
constexpr size_t HELPNAMES(char *Out, size_t At, const OptionEntry &Option) {
  const char Short[] = {'-', Option.Letter, ',', ' ', 0};
  At = HELPPUT(Out, At, Option.Letter != 0 ? "  " : "      ");
  if (Option.Letter != 0) At = HELPPUT(Out, At, Short);
  At = HELPPUT(Out, HELPPUT(Out, At, "--"), Option.Long);
  if (Option.Value) At = HELPPUT(Out, HELPPUT(Out, At, "="), Option.Value);
  return At;
}

// The help's options, from the table, the answers first (under the line
// that says they are asked) and then the others: each one's names, then
// the lines of its help from the help's column on. Written as HELPPUT
// writes.
constexpr size_t kHelpColumn = 26;
constexpr size_t HELPOPTIONS(char *Out, size_t At) {
  const bool Groups[] = {true, false};
  for (const bool Answers : Groups) {
    At = HELPPUT(Out, At, Answers ? "Each answer not given as an option is asked, in this order:\n" : "Other options:\n");
    for (const OptionEntry &Option : kOptionsTable) {
      if (Option.Answer != Answers) continue;
      const size_t Names = HELPNAMES(Out, At, Option) - At;
      // Two blanks at least after the names, however long they are.
      At = HELPPUT(Out, At + Names, " ", Names + 2 > kHelpColumn ? 2 : kHelpColumn - Names);
      for (const char *Line = Option.Help; *Line != 0; Line++) {
        if (Out) Out[At] = *Line;
        At++;
        if (*Line == '\n' && Line[1] != 0) At = HELPPUT(Out, At, " ", kHelpColumn);
      }
    }
  }
  return At;
}

static constexpr auto kHelpRest = CAPTEXT(R"(
A value follows its option or is joined to it (-r 100, -r100, --radius=100);
a long option may be shortened (--rad). As an option, N is a decimal integer,
from -32768 to 32767 for the radius and from 2 to 127 for the bands (more
overflow the file's 16-bit counts); TEXT and PREFIX are at most )", R"( bytes,
PREFIX letters, digits and _, not starting with a digit; FILE is any path
(the header's not -).
A wrong value is a usage error: nothing is asked or touched. With all four
answers given nothing is asked. With -o - standard output carries the mesh
alone: the prompts and "Error" go to standard error.

Typed at a prompt, numbers wrap at 16 bits, and a file name or description
keeps at most )", R"( bytes: a longer name is refused, a longer description cut.

Keys at a terminal: Enter ends an answer; Backspace (DEL or Ctrl-H) removes
the last character, and so does Left in a name or description; Ctrl-D on an
empty number line ends input; Ctrl-C at a number prompt interrupts the run,
and Ctrl-Z there stops it.

From a script, one answer a line (ended by LF, CR or CR LF), or options:
  printf '100\n3\nball.c\nA ball\n' | spheregen
  spheregen -r 100 -b 3 -o ball.c -d 'A ball'

Exit status:
  0  the file is complete
  1  the file cannot be created (or its typed name is too long), or writing
     it failed
  2  a number prompt got no number, or an argument is wrong
  3  Bands 0 typed at the prompt: a floating-point error

The whole manual: man spheregen
)");

// The whole help, written as HELPPUT writes: its head, the options, the rest.
constexpr size_t HELPTEXT(char *Out) {
  const size_t At = HELPPUT(Out, 0, R"(Usage: spheregen [OPTION]...

Writes a sphere as a C source file of 16.16 fixed-point vertices and faces.
)");
  return HELPPUT(Out, HELPOPTIONS(Out, At), kHelpRest.Text);
}

static constexpr auto kUsage = [] {
  CapText<HELPTEXT(nullptr) + 1> Help{};
  HELPTEXT(Help.Text);
  return Help;
}();

// SPHEREGEN_VERSION must expand to a string literal, since it is joined to its neighbours at
// compile time. The line break that opens the raw string ends the version line.
static const char kVersion[] = "spheregen " SPHEREGEN_VERSION R"(
Copyright (c) 2026 the spheregen developers
Released under the MIT License: see the LICENSE file that comes with it.
)";

int main(int argc, char **argv) {
  // Takes both by address, so it may change them; it has to come before OPTIONSREAD, which gets
  // the values it leaves.
  SESSIONARGUMENTS(&argc, &argv);
  Options Given;
  OPTIONSREAD(argc, argv, &Given);
  // Help is tested before the version, so it comes first when both are set.
  if (Given.Help) SESSIONANSWER(kUsage.Text);
  if (Given.Version) SESSIONANSWER(kVersion);
  // Does not return: the process ends inside with the run's exit status, so main needs no return
  // of its own.
  SPHEREGEN(&Given);
}
