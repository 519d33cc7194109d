/* Opens a window and waits for an event. The argument says what else runs
 * meanwhile: "timer" a timer, whose first tick ends the wait; "paused" a
 * paused timer; "key" waits with WaitKey instead; anything else nothing. */
#include "korvo_launcher.h"

void __MAIN(void) {
    KRString* how = argument(0);
    _fcreatewindow(T("Waiting"), 10, 10, 200, 150, 0, 15);
    if (__krStrCompare(how, T("timer")) == 0) _fcreatetimer(20.0f);
    if (__krStrCompare(how, T("paused")) == 0) _fpausetimer(_fcreatetimer(20.0f));
    if (__krStrCompare(how, T("key")) == 0) printInt("key=", _fwaitkey());
    else printInt("event=", _fwaitevent(-1));
}
