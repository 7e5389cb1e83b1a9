/*
 * Turns the command line into one of three outcomes: the usage text, the version text, or a run of
 * the generator. The arguments are first passed through the session layer, then read into one
 * Options record, which the generator receives by pointer and uses to decide what it must still
 * ask.
 */
#include "captext.h"
#include "driver.h"
#include "options.h"
#include "session.h"

// The text breaks off twice, each time where a byte limit belongs, so the limit is not typed here
// by hand. Inside the raw strings every space and line break is output as it stands. The upper
// limit of 127 bands follows from the 16-bit face count: 127 gives 254 * 127 = 32258 faces, while
// 128 gives 256 * 128 = 32768, which wraps to -32768.
static constexpr auto kUsage = CAPTEXT(R"(Usage: spheregen [OPTION]...

Writes a sphere as a C source file of 16.16 fixed-point vertices and faces.
Each answer not given as an option is asked, in this order:
  -r, --radius=N          Radius: the radius in model units
  -b, --bands=N           Bands: the bands from pole to pole
  -o, --output=FILE       Output file: the file to create, or to replace;
                          -o - writes the mesh to standard output
  -d, --description=TEXT  Brief description: one line for the file's first
                          comment (a "*/" in it is written "* /")
Other options:
  -p, --prefix=PREFIX     put PREFIX before every name the file declares
                          (NUM_FACES, Verts, Face0, VertNumList, ...)
  -H, --header=FILE       also write a header to FILE: the counts and the
                          declarations of Verts, VertNumList and VertsInFace,
                          which the file then defines for other files to use;
                          the two are written whole and put in place together
      --const             make every array const, so that a compiler may keep
                          the mesh in read-only memory
      --lf                end every line in LF alone, not CR LF
  -h, --help              show this help and exit
      --version           show the version and the licence and exit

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
