/* An MD2 model that no one here wrote (assimp-testmodels' sydney.md2), drawn
 * at 160 x 120 in two poses, each frame saved as a BMP in the current
 * folder; a missing file loads as 0. Writes one line of numbers (times in
 * thousandths) to the file named by the command line. */
#include "korvo_collide3d.h"
#include "korvo_render3d.h"

static void frame(const char* file) {
    _frenderworld(1);
    _fsavebuffer(_fbackbuffer(), S(file));
}

void __MAIN(void) {
    int md2;
    krStr* s;
    openReport();
    _fgraphics3d(160, 120, 32, 2);
    _fcreatecamera(0);
    _fcreatelight(1, 0);
    s = addInt(S("missing="), "", _floadmd2(S("/nonexistent/model.md2"), 0));
    md2 = _floadmd2(S("/usr/share/assimp/models/MD2/sydney.md2"), 0);
    _fpositionentity(md2, 0, 0, 80, 0);
    _frotateentity(md2, 0, 90, 0, 0);
    s = addInt(s, " frames=", _fmd2animlength(md2));
    /* Standing, one-shot at speed 2: 5 units of time reach frame 10. */
    _fanimatemd2(md2, 3, 2, 0, 39, 0);
    _fupdateworld(5);
    s = addInt(s, " time=", milli(_fmd2animtime(md2)));
    s = addInt(s, " animating=", _fmd2animating(md2));
    frame("stand.bmp");
    /* Lying dead: the last frame of the file, held. */
    _fanimatemd2(md2, 3, 1, 178, 9999, 0);
    _fupdateworld(100);
    s = addInt(s, " end=", milli(_fmd2animtime(md2)));
    s = addInt(s, " stopped=", !_fmd2animating(md2));
    frame("dead.bmp");
    report(s);
    closeReport();
}
