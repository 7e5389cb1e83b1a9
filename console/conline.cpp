#include "conline.h"

#include "keyline.h"
#include "numin.h"
#include "screen.h"

// Ctrl-C, Ctrl-D and Ctrl-Z are characters of the line like any other.
static const KeyLineRules kConlineRules = {
    .LeftErases = true, .ControlKeys = false, .Continues = false, .PieceRoom = 0};

static bool gEnded;

bool CONLINEREAD(unsigned char Line[kConlineSize]) {
  // The line of the last number stays with standard input: none of it is a key.
  NUMINFINISH();
  Line[0] = kConlineMaxLen;
  LineEditor Editor;
  KEYLINESTART(&Editor, Line + 2, Line[0] - 1);
  gEnded = KEYLINEREAD(&Editor, &kConlineRules) == kKeyLineInputEnded && LINEEDITCOUNT(&Editor) == 0;
  SCREENSETCOLUMN(LINEEDITCOLUMN(&Editor));
  Line[1] = static_cast<unsigned char>(LINEEDITCOUNT(&Editor));
  Line[2 + LINEEDITCOUNT(&Editor)] = 0;
  return !LINEEDITFULL(&Editor);
}

bool CONLINEENDED() { return gEnded; }
