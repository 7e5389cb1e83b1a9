#include <cstring>

#include "complain.h"
#include "driver.h"
#include "platform/platform.h"

static const char Usage[] = R"(Usage: spheregen
       spheregen --help | --version

Writes a sphere as a C source file of 16.16 fixed-point vertices and faces.
It takes no other arguments, and asks for four answers:
  Radius:             a decimal integer, the radius in model units (16-bit)
  Bands:              a decimal integer, the bands from pole to pole (16-bit)
  Output file:        the file to create, or to empty and overwrite
  Brief description:  one line for the file's first comment (a "*/" in it
                      is written "* /", so the comment ends where it should)
The file name and the description keep at most 126 bytes.

Keys at a terminal: Enter ends an answer; Backspace (DEL or Ctrl-H) removes
the last character, and so does Left in a name or description; Ctrl-D on an
empty number line ends input; Ctrl-C at a number prompt interrupts the run,
and Ctrl-Z there stops it.

From a script, one answer a line (ended by LF, CR or CR LF):
  printf '100\n3\nball.c\nA ball\n' | spheregen

Exit status:
  0  the file is complete
  1  the file cannot be created, or writing it failed
  2  a number prompt got no number, or an argument is not known
  3  Bands 0: a floating-point error
)";

static const char Version[] = "spheregen " SPHEREGEN_VERSION "\n";

[[noreturn]] static void ANSWER(const char *Text) {
  if (PLATFORMWRITE(PLATFORM_STDOUT, Text, std::strlen(Text))) PLATFORMEXIT(0);
  COMPLAINABOUT("writing", "standard output", 15, PLATFORMREASON());
  PLATFORMEXIT(1);
}

int main(int argc, char **argv) {
  if (argc == 1) SPHEREGEN();
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) ANSWER(Usage);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) ANSWER(Version);
  // Only one of the two may stand, and alone.
  const bool FirstKnown = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0;
  const char *Unknown = FirstKnown ? argv[2] : argv[1];
  COMPLAINABOUT("unknown argument", Unknown, std::strlen(Unknown), "try 'spheregen --help'");
  PLATFORMEXIT(2);
}
