/* The completion and cancellation records of a program's HTML view. The
 * includer may set RECORD_WAIT_MS, how long to wait for a record. */
#ifndef HTML_VIEW_RECORDS_H
#define HTML_VIEW_RECORDS_H

#include "korvo_launcher.h"

#ifndef RECORD_WAIT_MS
#define RECORD_WAIT_MS 240000
#endif

static int view;

/* The data of the view's next record; -1 after a long wait. */
static int nextRecord(void) {
    int deadline = _fmillisecs() + RECORD_WAIT_MS;
    while (_fmillisecs() < deadline) {
        if (_fwaitevent(50) == 0x401 && _feventsource() == view) return _feventdata();
    }
    return -1;
}

/* The next record's data, then the page current after it. */
static void printRecord(const char* label) {
    printInt(label, nextRecord());
    printText("current=", R(_fhtmlviewcurrenturl(view)));
}

#endif
