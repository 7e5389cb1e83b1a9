// Every option of the command line, once: what options.cpp reads, what the
// help lists (main.cpp), and what the shells' completions offer, which the
// build makes from this file (cmake/completions.cmake). That reads the
// table as it stands here: an entry's first line holds its Long, Letter,
// Value, Answer and Brief, the Brief a plain text (no quote, no backslash);
// the Help follows on lines of its own.
#ifndef MESH_OPTIONTABLE_H
#define MESH_OPTIONTABLE_H

struct OptionEntry {
  const char *Long;   // --Long, which may be shortened to any start that names it alone
  char Letter;        // -Letter; 0 for none
  bool Answer;        // it answers one of the dialogue's prompts
  const char *Value;  // its value's name in the help; nullptr: it takes none. FILE is a path
  const char *Brief;  // what it does in a few words, for a shell's list of options
  const char *Help;   // its lines in the help, each ended by "\n"
};

// In the help's order: the answers in the dialogue's, then the others.
inline constexpr OptionEntry kOptionsTable[] = {
    {"radius", 'r', true, "N", "the radius in model units",
     "Radius: the radius in model units\n"},
    {"bands", 'b', true, "N", "the bands from pole to pole (2 to 127)",
     "Bands: the bands from pole to pole\n"},
    {"output", 'o', true, "FILE", "the file to create or replace (-: standard output)",
     "Output file: the file to create, or to replace;\n"
     "-o - writes the mesh to standard output\n"},
    {"description", 'd', true, "TEXT", "one line for the file's first comment",
     "Brief description: one line for the file's first\n"
     "comment (a \"*/\" in it is written \"* /\")\n"},
    {"prefix", 'p', false, "PREFIX", "put PREFIX before every name the file declares",
     "put PREFIX before every name the file declares\n"
     "(NUM_FACES, Verts, Face0, VertNumList, ...)\n"},
    {"header", 'H', false, "FILE", "also write a header for the file to FILE",
     "also write a header to FILE: the counts and the\n"
     "declarations of Verts, VertNumList and VertsInFace,\n"
     "which the file then defines for other files to use;\n"
     "the two are written whole and put in place together\n"},
    {"const", 0, false, nullptr, "make every array const",
     "make every array const, so that a compiler may keep\n"
     "the mesh in read-only memory\n"},
    {"lf", 0, false, nullptr, "end every line in LF alone",
     "end every line in LF alone, not CR LF\n"},
    {"help", 'h', false, nullptr, "show the help and exit",
     "show this help and exit\n"},
    {"version", 0, false, nullptr, "show the version and the licence and exit",
     "show the version and the licence and exit\n"},
};
inline constexpr int kOptionsCount = sizeof kOptionsTable / sizeof kOptionsTable[0];

#endif
