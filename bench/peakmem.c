/* Preloaded (LD_PRELOAD) into a run by bench/run.sh: at the run's end it
 * tells, on standard error, the resident memory the process holds then,
 * which for spheregen (it allocates nothing and frees nothing) is its peak:
 *   peak: own <KiB> files <KiB>
 * own is its anonymous memory (data, stack, the buffers it writes), the
 * same from run to run for one band count; files its pages of files
 * mapped (the program's and the shared libraries'), which the system maps
 * as it sees fit. Plain system calls and a static buffer, so that what it
 * measures is the program's and not its own (it adds a page or two). */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

static char gRollup[8192];

static long ROLLUPFIELD(const char *Name) {
  const char *At = strstr(gRollup, Name);
  long Kb = 0;
  if (!At) return -1;
  for (At += strlen(Name); *At == ' '; At++) {}
  for (; *At >= '0' && *At <= '9'; At++) Kb = Kb * 10 + (*At - '0');
  return Kb;
}

static void PUTKIB(char **At, long Value) {
  char Digits[24];
  int Count = 0;
  do Digits[Count++] = (char)('0' + Value % 10);
  while ((Value /= 10) > 0);
  while (Count > 0) *(*At)++ = Digits[--Count];
}

__attribute__((destructor)) static void TELLPEAK(void) {
  const int Fd = open("/proc/self/smaps_rollup", O_RDONLY);
  if (Fd < 0) return;
  const ssize_t Got = read(Fd, gRollup, sizeof gRollup - 1);
  close(Fd);
  if (Got <= 0) return;
  gRollup[Got] = 0;
  const long Rss = ROLLUPFIELD("\nRss:"), Anon = ROLLUPFIELD("\nAnonymous:");
  char Line[96] = "peak: own ";
  char *At = Line + strlen(Line);
  PUTKIB(&At, Anon);
  memcpy(At, " files ", 7);
  At += 7;
  PUTKIB(&At, Rss - Anon);
  *At++ = '\n';
  (void)!write(2, Line, (size_t)(At - Line));
}
