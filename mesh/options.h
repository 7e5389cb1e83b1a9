// The command line: the dialogue's answers given as options, in the GNU
// style that getopt_long reads, so that a build can run the tool with no
// dialogue at all.
//
//   -r N, --radius=N          Radius
//   -b N, --bands=N           Bands
//   -o FILE, --output=FILE    Output file ("-": standard output)
//   -d TEXT, --description=TEXT
//                             Brief description
//   -p PREFIX, --prefix=PREFIX
//                             written before every name the file declares
//   --const                   every array the file defines const
//   --lf                      lines end in LF alone
//   -h, --help / --version    answered alone
//
// A value follows its option as the next argument or joined to it (-r100,
// --radius=100); as -h, the one short option without a value, stands alone,
// no two short options share an argument. A long option may be shortened to
// any start that names it alone (--rad). "--" ends the options. The last of
// a repeated option holds. No other argument is taken.
//
// Every value is checked as it is read: N a whole decimal integer from
// -32768 to 32767, and no 0 for the bands (at the prompt 0 stops the run with
// the floating-point error once the file is opened); TEXT and PREFIX at
// most 126 bytes; PREFIX letters, digits and "_", not starting with a digit.
// FILE is any path, of any length. A wrong argument is a usage error: one
// line on standard error names the option and why, and the run ends with
// status 2 before anything is asked or touched.
#ifndef MESH_OPTIONS_H
#define MESH_OPTIONS_H

#include <cstdint>

struct Options {
  bool Help;                // -h or --help, alone
  bool Version;             // --version, alone
  bool RadiusGiven;
  int16_t Radius;
  bool BandsGiven;
  int16_t Bands;
  const char *Output;       // nullptr: asked; "-": standard output
  const char *Description;  // nullptr: asked
  const char *Prefix;       // "" unless given
  bool Const;               // --const
  bool Lf;                  // --lf
};

// Reads main's arguments (Argv[0] the program's name; the strings live as
// long as the run) into Given. A usage error ends the run there.
void READOPTIONS(int Argc, char **Argv, Options *Given);

#endif
