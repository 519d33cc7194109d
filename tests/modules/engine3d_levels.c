/* Frames of three levels at 160 x 120, each saved as a BMP for the test to
 * read. The levels are level0.bsp to level2.bsp in the working folder, and
 * views.bin holds five floats for each: the camera's x, y, z, pitch and
 * yaw. For level N it saves levelN_lit.bmp, then, with lightmaps off,
 * levelN_unlit.bmp. */
#include "korvo_io.h"
#include "korvo_render3d.h"

void __MAIN(void) {
    static const char* names[3] = {"level0.bsp", "level1.bsp", "level2.bsp"};
    static const char* lit[3] = {"level0_lit.bmp", "level1_lit.bmp", "level2_lit.bmp"};
    static const char* unlit[3] = {"level0_unlit.bmp", "level1_unlit.bmp", "level2_unlit.bmp"};
    int n, cam, level, views;
    float x, y, z, pitch, yaw;
    _fgraphics3d(160, 120, 32, 2);
    views = _freadfile(S("views.bin"));
    cam = _fcreatecamera(0);
    _fcamerarange(cam, 1, 10000);
    for (n = 0; n < 3; ++n) {
        level = _floadbsp(S(names[n]), 0, 0);
        if (!level) _fruntimeerror(S("A level did not load"));
        x = _freadfloat(views);
        y = _freadfloat(views);
        z = _freadfloat(views);
        pitch = _freadfloat(views);
        yaw = _freadfloat(views);
        _fpositionentity(cam, x, y, z, 0);
        _frotateentity(cam, pitch, yaw, 0, 0);
        _frenderworld(1);
        _fsavebuffer(_fbackbuffer(), S(lit[n]));
        _fbsplighting(level, 0);
        _frenderworld(1);
        _fsavebuffer(_fbackbuffer(), S(unlit[n]));
        _ffreeentity(level);
    }
    _fclosefile(views);
}
