// A reader of the mesh that takes it slowly, about a megabyte a second, as
// a slow disk or a link would: the end of a shell line that runs the built
// program into it (`spheregen ... -o - | ` kSlowReader). A run of Bands 127
// (3.4 MB, a megabyte of it taken by the pipe at once) then writes for two
// seconds or more, long enough for its progress to show a few times.
#ifndef TESTS_SLOWREADER_H
#define TESTS_SLOWREADER_H

inline const char kSlowReader[] =
    "while [ \"$(dd bs=65536 count=1 status=none | wc -c)\" -gt 0 ]; do sleep 0.06; done";

#endif
