// Wine's time.h lacks the C11 struct timespec that the runtime's own header
// declares, and libc++'s threading support names it.
#include_next <time.h>

#ifndef SHIM_TIMESPEC_DEFINED
#define SHIM_TIMESPEC_DEFINED
struct timespec {
  time_t tv_sec;
  long tv_nsec;
};
#endif
