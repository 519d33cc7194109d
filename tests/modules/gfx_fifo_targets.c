/* Picture and font files that are FIFOs, in the current folder: "quiet" and
 * "quiet.ttf" have no reader, "heard" one that the test holds open. Nothing
 * waits on them: saving onto "quiet" and loading from it fail at once, a
 * font named "quiet.ttf" is a substitute; saving onto "heard" writes
 * through, as WriteFile does. */
#include "korvo_graphics.h"

void __MAIN(void) {
    krStr* s = S("");
    int image;
    _fgraphics(8, 8, 32, 2);
    image = _fcreateimage(4, 4, 1);
    s = addInt(s, "savebuffer=", _fsavebuffer(_ffrontbuffer(), S("quiet")));
    s = addInt(s, " saveimage=", _fsaveimage(image, S("quiet"), 0));
    s = addInt(s, " loadimage=", _floadimage(S("quiet")));
    s = addInt(s, " loadbuffer=", _floadbuffer(_ffrontbuffer(), S("quiet")));
    s = addInt(s, " font=", _floadfont(S("quiet.ttf"), 12, 0, 0, 0) != 0);
    s = addInt(s, " heard=", _fsaveimage(image, S("heard"), 0));
    _fruntimeerror(s);
}
