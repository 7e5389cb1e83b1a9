// A long write, and the progress it shows: a reader of the mesh that takes
// it slowly, about a megabyte a second, as a slow disk or a link would,
// the end of a shell line that runs the built program into it
// (`spheregen ... -o - | ` kSlowReader). A run of Bands 127 (3.4 MB, a
// megabyte of it taken by the pipe at once) then writes for two seconds or
// more, long enough for its progress to show a few times.
#ifndef TESTS_SLOWWRITE_H
#define TESTS_SLOWWRITE_H

#include <string>
#include <vector>

inline const char kSlowReader[] =
    "while [ \"$(dd bs=65536 count=1 status=none | wc -c)\" -gt 0 ]; do sleep 0.06; done";

// The percentages drawn ("spheregen: N%") in what reached a terminal, in
// order.
inline std::vector<int> PERCENTSSHOWN(const std::string &Drawn) {
  std::vector<int> Seen;
  for (size_t At = Drawn.find("spheregen: "); At != std::string::npos; At = Drawn.find("spheregen: ", At + 1)) {
    size_t End = At + 11;
    int Percent = 0;
    while (End < Drawn.size() && Drawn[End] >= '0' && Drawn[End] <= '9') Percent = Percent * 10 + (Drawn[End++] - '0');
    if (End > At + 11 && End < Drawn.size() && Drawn[End] == '%') Seen.push_back(Percent);
  }
  return Seen;
}

#endif
