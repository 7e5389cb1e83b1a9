#include "progress.h"

#include "dialogue.h"
#include "outstream.h"
#include "platform/platform.h"

// Shown from a second after the writing began (a shorter run shows
// nothing), and drawn at most four times a second.
constexpr unsigned long long kProgressDelayMs = 1000;
constexpr unsigned long long kProgressEveryMs = 250;

static const unsigned long long *gCounted;
static unsigned long long gTotal, gBegan, gLastLook;
static unsigned gPercent;

static void PROGRESSLOOK() {
  const unsigned long long Now = PLATFORMMILLISECONDS();
  if (Now - gBegan < kProgressDelayMs || Now - gLastLook < kProgressEveryMs) return;
  gLastLook = Now;
  if (!PLATFORMPROGRESSROOM()) return;
  const unsigned long long Done = *gCounted < gTotal ? *gCounted : gTotal;
  // Below 100 until the last line is written; never lower than shown.
  const unsigned Reached = static_cast<unsigned>(Done == gTotal ? 100 : Done * 100 / gTotal);
  if (Reached > gPercent) gPercent = Reached;
  char Text[kPlatformProgressMax] = "spheregen: ";
  size_t Len = 11;
  if (gPercent >= 100) Text[Len++] = '1';
  if (gPercent >= 10) Text[Len++] = static_cast<char>('0' + gPercent / 10 % 10);
  Text[Len++] = static_cast<char>('0' + gPercent % 10);
  Text[Len++] = '%';
  // On a row too narrow for it, it would wrap, and its erase miss a row.
  if (Len < static_cast<size_t>(PLATFORMWIDTH())) PLATFORMSHOWPROGRESS(Text, Len);
}

void PROGRESSSTART(unsigned long long Lines, unsigned long long *Done) {
  *Done = 0;
  gCounted = Done;
  gPercent = 0;
  gTotal = Lines;
  gBegan = gLastLook = PLATFORMMILLISECONDS();
  // Not even the clock is asked where it can never show; and a cursor in
  // the middle of a row would put it into that row.
  STREAMONFLUSH(gTotal > 0 && PLATFORMSTDERRTERMINAL() && DIALOGUEATROWSTART() ? PROGRESSLOOK : nullptr);
}

void PROGRESSEND() {
  STREAMONFLUSH(nullptr);
  PLATFORMHIDEPROGRESS();
}
