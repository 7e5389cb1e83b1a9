// The command line: the dialogue's answers given as options, in the GNU
// style that getopt_long reads, so that a build can run the tool with no
// dialogue at all. The options are the entries of kOptionsTable
// (optiontable.h): -r, -b, -o and -d for the four answers ("-o -":
// standard output), -p, -H, --const and --lf, and -h, --help and
// --version, answered whatever else is given.
//
// A value follows its option as the next argument or joined to it (-r100,
// --radius=100); no two short options share an argument. A long option may
// be shortened to any start that names it alone (--rad). "--" ends the
// options. The last of a repeated option holds. No other argument is taken.
// -h or --help anywhere among the options, and --version, are answered
// whatever else is given, a wrong argument too; the first of them holds.
//
// Every value is checked as it is read: N a whole decimal integer, from
// -32768 to 32767 for the radius and from 2 to 127 for the bands (more
// overflow the file's 16-bit counts; at the prompt any count is taken, and
// wraps); TEXT and PREFIX at most kConlineCap (126) bytes; PREFIX letters,
// digits and "_", not starting with a digit. FILE is any path, of any length;
// the header's is never "-", as standard output holds the mesh or the
// dialogue. A wrong argument is a usage error: one line on standard error
// names the option and why, the line "Try 'spheregen --help' for more
// information." follows, and the run ends with status 2 before anything is
// asked or touched. The rules alone, which end nothing, are OPTIONSPARSE's,
// for a front end that tells a wrong value its own way (the page).
#ifndef MESH_OPTIONS_H
#define MESH_OPTIONS_H

#include <cstddef>
#include <cstdint>

#include "complain.h"

struct Options {
  bool Help;                // -h or --help: nothing else is read
  bool Version;             // --version: nothing else is read
  bool RadiusGiven;
  int16_t Radius;
  bool BandsGiven;
  int16_t Bands;
  const char *Output;       // nullptr: asked; "-": standard output
  const char *Description;  // nullptr: asked
  const char *Prefix;       // "" unless given
  const char *Header;       // nullptr: no header
  bool Const;               // --const
  bool Lf;                  // --lf
};

// Why an argument is wrong, as the usage error's line tells it:
//   <What> '<Name>': <Reason>
// Name (NameLen bytes) left out when nullptr, ": <Reason>" when Reason is.
// What, Name and Reason are the argument's own text or the rules' (some
// held until the next call).
struct OptionsRefusal {
  const char *What;
  const char *Name;
  size_t NameLen;
  const char *Reason;
};

// Reads main's arguments (Argv[0] the program's name; the strings live as
// long as the run) into Given; false at the first wrong one, with why in
// *Refused, and nothing ended.
bool OPTIONSPARSE(int Argc, char **Argv, Options *Given, OptionsRefusal *Refused);

// OPTIONSPARSE, a wrong argument ending the run there as a usage error.
inline void OPTIONSREAD(int Argc, char **Argv, Options *Given) {
  OptionsRefusal Refused;
  if (!OPTIONSPARSE(Argc, Argv, Given, &Refused))
    COMPLAINUSAGE(Refused.What, Refused.Name, Refused.NameLen, Refused.Reason);
}

#endif
