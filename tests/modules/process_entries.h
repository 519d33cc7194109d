/* Counting what a process holds (/proc/self/fd, /proc/self/task), so that a
 * test program can tell what its commands left behind. */
#ifndef PROCESS_ENTRIES_H
#define PROCESS_ENTRIES_H

#include "korvo.h"

static int countEntries(const char* folder) {
    int dir = _freaddir(S(folder));
    int n = 0;
    while (n < 100000 && __krStrCompare(_fnextfile(dir), S("")) != 0) ++n;
    _fclosedir(dir);
    return n;
}

#endif
