/* Steps shared with the test through files in a folder: each step creates
 * <dir>/shownN and goes on once the test created <dir>/goN (two minutes at
 * the most). */
#ifndef TEST_STEPS_H
#define TEST_STEPS_H

#include "korvo_launcher.h"

static KRString* stepDir;

static inline KRString* stepFile(const char* name) {
    return R(__krStrConcat(stepDir, T(name)));
}

static inline void step(const char* shown, const char* go) {
    _fclosefile(_fwritefile(stepFile(shown)));
    int until = _fmillisecs() + 120000;
    while (_ffiletype(stepFile(go)) != 1 && _fmillisecs() < until) _fdelay(20);
}

#endif
