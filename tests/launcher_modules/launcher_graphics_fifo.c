/* Picture files that are FIFOs, in the folder given as argument 0: "quiet"
 * and "quiet.bmp" have no reader, "heard" one that the test holds open. Nothing waits on
 * them: saving onto "quiet" and loading from it fail at once; saving onto
 * "heard" writes through, as WriteFile does. */
#include "korvo_graphics.h"

static KRString* path(KRString* dir, const char* name) {
    return R(__krStrConcat(dir, T(name)));
}

void __MAIN(void) {
    KRString* dir = argument(0);
    _fgraphics(8, 8, 32, 2);
    int image = _fcreateimage(4, 4, 1, 2);
    printInt("savebuffer=", _fsavebuffer(_fbackbuffer(), path(dir, "quiet")));
    printInt("saveimage=", _fsaveimage(image, path(dir, "quiet"), 0));
    printInt("loadimage=", _floadimage(path(dir, "quiet.bmp"), 2));
    printInt("loadbuffer=", _floadbuffer(_fbackbuffer(), path(dir, "quiet.bmp")));
    printInt("heard=", _fsaveimage(image, path(dir, "heard"), 0));
}
