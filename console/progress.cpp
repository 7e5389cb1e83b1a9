#include "progress.h"

#include "dialogue.h"
#include "outstream.h"
#include "platform/platform.h"

// Shown from a second after the writing began (a shorter run shows
// nothing), and drawn at most four times a second.
constexpr unsigned long long kProgressDelayMs = 1000;
constexpr unsigned long long kProgressEveryMs = 250;

static const unsigned long long *Counted;
static unsigned long long Total, Began, LastLook;
static unsigned Percent;

static void PROGRESSLOOK() {
  const unsigned long long Now = PLATFORMMILLISECONDS();
  if (Now - Began < kProgressDelayMs || Now - LastLook < kProgressEveryMs) return;
  LastLook = Now;
  if (!PLATFORMPROGRESSROOM()) return;
  const unsigned long long Done = *Counted < Total ? *Counted : Total;
  // Below 100 until the last line is written; never lower than shown.
  const unsigned Reached = static_cast<unsigned>(Done == Total ? 100 : Done * 100 / Total);
  if (Reached > Percent) Percent = Reached;
  char Text[kPlatformProgressMax] = "spheregen: ";
  size_t Len = 11;
  if (Percent >= 100) Text[Len++] = '1';
  if (Percent >= 10) Text[Len++] = static_cast<char>('0' + Percent / 10 % 10);
  Text[Len++] = static_cast<char>('0' + Percent % 10);
  Text[Len++] = '%';
  // On a row too narrow for it, it would wrap, and its erase miss a row.
  if (Len < static_cast<size_t>(PLATFORMWIDTH())) PLATFORMSHOWPROGRESS(Text, Len);
}

void PROGRESSSTART(unsigned long long Lines, unsigned long long *Done) {
  *Done = 0;
  Counted = Done;
  Percent = 0;
  Total = Lines;
  Began = LastLook = PLATFORMMILLISECONDS();
  // Not even the clock is asked where it can never show; and a cursor in
  // the middle of a row would put it into that row.
  STREAMONFLUSH(Total > 0 && PLATFORMSTDERRTERMINAL() && DIALOGUEATROWSTART() ? PROGRESSLOOK : nullptr);
}

void PROGRESSEND() {
  STREAMONFLUSH(nullptr);
  PLATFORMHIDEPROGRESS();
}
