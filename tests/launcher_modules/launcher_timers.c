/* Timers: rates that make no timer, the first wait, missed ticks, pause and
 * resume, ticks of a freed timer, and waiting on a paused timer. */
#include "korvo_launcher.h"

void __MAIN(void) {
    printInt("zero=", _fcreatetimer(0.0f));
    printInt("negative=", _fcreatetimer(-5.0f));
    printInt("nan=", _fcreatetimer(__builtin_nanf("")));

    int slow = _fcreatetimer(10.0f);
    printInt("first=", _fwaittimer(slow));
    int since = _fmillisecs();
    _fdelay(500);
    printInt("missed=", _fwaittimer(slow));
    printInt("missed_ms=", _fmillisecs() - since);

    /* A fast timer with ticks waiting in both the tick queue and the
     * thread's queue when it is freed: none of them reaches the program. */
    int fast = _fcreatetimer(1000.0f);
    _fdelay(30);
    _fpeekevent();
    _fdelay(30);
    _ffreetimer(fast);
    _fdelay(30);
    int stale = 0, n = 0;
    while (_fwaitevent(0)) {
        if (_feventsource() == fast) ++stale;
        ++n;
    }
    printInt("stale=", stale);

    _fpausetimer(slow);
    int atPause = _ftimerticks(slow);
    _fdelay(300);
    printInt("paused_same=", _ftimerticks(slow) == atPause);
    _fresumetimer(slow);
    _fwaittimer(slow); /* the ticks from before the pause */
    _fwaittimer(slow);
    printInt("resumed_more=", _ftimerticks(slow) > atPause);
    _fresettimer(slow);
    printInt("reset=", _ftimerticks(slow) <= 1);

    _fpausetimer(slow);
    _fwaittimer(slow);
    printInt("not reached=", 1);
}
