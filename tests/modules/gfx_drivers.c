/* Reports the driver and mode lists and what Graphics and EndGraphics open. */
#include "korvo_graphics.h"

/* Reads the current mode, so it must run right after the call whose result it reports; it appends
   text such as " 320x200x32". */
static krStr* addMode(krStr* s) {
    s = addInt(s, " ", _fgraphicswidth());
    s = addInt(s, "x", _fgraphicsheight());
    return addInt(s, "x", _fgraphicsdepth());
}

void __MAIN(void) {
    krStr* s = S("drivers=");
    int modes, i, knownDepths = 1, has640 = 0, modes3d = 0;
    s = __krStrConcat(__krStrConcat(addInt(s, "", _fcountgfxdrivers()), S(" ")), _fgfxdrivername(1));
    s = addInt(s, " 3d=", _fgfxdriver3d(1));
    _fsetgfxdriver(1);
    modes = _fcountgfxmodes();
    /* Modes are numbered from 1, so the loop includes the count itself. */
    for (i = 1; i <= modes; ++i) {
        int d = _fgfxmodedepth(i);
        if (d != 16 && d != 24 && d != 32) knownDepths = 0;
        /* Adding up the flags gives a count only while each one is 0 or 1. */
        modes3d += _fgfxmode3d(i);
        if (_fgfxmodewidth(i) == 640 && _fgfxmodeheight(i) == 480 && d == 32 && _fgfxmode3d(i)) has640 = 1;
    }
    s = addInt(s, " modes>0=", modes > 0);
    s = addInt(s, " depths=", knownDepths);
    s = addInt(s, " has640=", has640);
    /* Cross-multiplying tests for exactly two thirds without integer division: 30 modes need 20 in
       3D. An empty list would pass too, as 0 equals 0, which is why modes>0 is reported
       separately. */
    s = addInt(s, " modes3d=", _fcountgfxmodes3d() == modes3d && modes3d * 3 == modes * 2);
    s = addInt(s, " exists=", _fgfxmodeexists(640, 480, 32));
    s = addInt(s, " exists24=", _fgfxmodeexists(640, 480, 24));
    s = addInt(s, " exists641=", _fgfxmodeexists(641, 480, 32));
    s = addInt(s, " exists3d=", _fgfxmode3dexists(640, 480, 16));
    s = addInt(s, " w3d=", _fwindowed3d());
    s = addMode(__krStrConcat(s, S(" default")));
    /* Every call from here asks for a different size, so one that left the previous mode in place
       would show in the report. */
    _fgraphics(320, 200, 0, 1);
    s = addMode(__krStrConcat(s, S(" full")));
    _fgraphics(321, 201, 0, 2);
    s = addMode(__krStrConcat(s, S(" window")));
    _fgraphics(322, 202, 16, 3);
    s = addMode(__krStrConcat(s, S(" scaled")));
    _fgraphics(323, 203, 24, 1);
    s = addMode(__krStrConcat(s, S(" deep")));
    _fendgraphics();
    s = addMode(__krStrConcat(s, S(" end")));
    _fruntimeerror(s);
}
