/* Textures and brushes as a program sees them, over image files that the
 * test puts in the working folder: textures/Logo.png, Logo.TGA, valid.BMP,
 * dpi.jpeg, strip.bmp (128 x 64, 32 x 32 cells whose red is 20 x the cell
 * number) and broken.png. Writes name=value pairs to report.txt. */
#include "korvo_meshes.h"

void __MAIN(void) {
    krStr* s = S("");
    int png, again, alpha, tga, bmp, jpg, anim, k, buffer, brush, cube, surf, tex, before;
    _fgraphics3d(160, 120, 32, 2);
    io_report_open();
    before = _factivetextures();

    /* Other letter case, backslashes and a ".\" prefix find the file. */
    png = _floadtexture(S(".\\TEXTURES\\logo.PNG"), 1);
    s = addInt(s, " png=", png != 0);
    s = __krStrConcat(__krStrConcat(s, S(" name=")), _ftexturename(png));
    again = _floadtexture(S("textures/LOGO.png"), 1);
    s = line(s);
    s = addInt(s, " shared=", _factivetextures() - before);
    alpha = _floadtexture(S("textures/logo.png"), 2);
    s = addInt(s, " apart=", _factivetextures() - before);
    s = line(s);
    tga = _floadtexture(S("logo.tga"), 1);
    bmp = _floadtexture(S("VALID.bmp"), 1);
    jpg = _floadtexture(S("dpi.jpeg"), 1);
    s = addInt(s, " sizes=", _ftexturewidth(png));
    s = addInt(s, "x", _ftextureheight(png));
    s = addInt(s, ",", _ftexturewidth(tga) > 0);
    s = addInt(s, ",", _ftexturewidth(bmp) > 0);
    s = addInt(s, ",", _ftexturewidth(jpg) > 0);
    s = addInt(s, " missing=", _floadtexture(S("missing.png"), 1));
    s = addInt(s, " broken=", _floadtexture(S("broken.png"), 1));
    s = addInt(s, " active=", _factivetextures() - before);

    s = line(s);
    /* Frames cut from a strip: cells 5, 6 and 7. */
    anim = _floadanimtexture(S("strip.bmp"), 1, 32, 32, 5, 3);
    for (k = 0; k < 3; ++k) s = addInt(s, k ? "," : " cells=", (_freadpixel(3, 3, _ftexturebuffer(anim, k)) >> 16) & 255);
    s = addInt(s, " frame3=", _ftexturebuffer(anim, 3));
    s = addInt(s, " short=", _floadanimtexture(S("strip.bmp"), 1, 32, 32, 6, 3));

    s = line(s);
    /* Drawing on a texture; freeing it while it is the buffer. */
    buffer = _ftexturebuffer(png, 0);
    _fwritepixel(1, 1, 0xFF00FF00, buffer);
    s = addHex(s, " drawn=", _freadpixel(1, 1, buffer));
    _fsetbuffer(buffer);
    _ffreetexture(png);
    s = addInt(s, " stillset=", _fgraphicsbuffer() == buffer);
    _ffreetexture(again);
    s = addInt(s, " back=", _fgraphicsbuffer() == _fbackbuffer());

    s = line(s);
    /* Brushes. */
    brush = _floadbrush(S("Logo.tga"), 1, 1, 1);
    cube = _fcreatecube(0);
    _fpaintentity(cube, brush);
    tex = _fgetbrushtexture(_fgetentitybrush(cube), 0);
    s = __krStrConcat(__krStrConcat(s, S(" entitytex=")), _ftexturename(tex));
    tex = _fgetbrushtexture(_fcreatebrush(255, 255, 255), 0);
    s = addInt(s, " emptylayer=", tex != 0);
    s = __krStrConcat(__krStrConcat(s, S("/")), _ftexturename(tex));
    s = line(s);
    _fpaintmesh(cube, brush);
    surf = _fgetsurface(cube, 1);
    s = addInt(s, " found=", _ffindsurface(cube, brush) == surf);
    _fbrushcolor(brush, 255, 0, 0);
    s = addInt(s, ",", _ffindsurface(cube, brush) == surf);
    s = addInt(s, ",", _ffindsurface(cube, _fgetsurfacebrush(surf)) == surf);
    _fentitytexture(cube, tga, 0, 9);
    _fentitytexture(cube, tga, 0, -1);

    s = line(s);
    _fclearworld(0, 0, 1);
    s = addInt(s, " kept=", _factivetextures() - before);
    _fclearworld(1, 1, 1);
    s = addInt(s, " none=", _factivetextures() - before);
    tex = _fcreatetexture(64, 32, 0, 1);
    s = addInt(s, " made=", _ftexturewidth(tex));
    s = addInt(s, "x", _ftextureheight(tex));
    s = addInt(s, " alpha=", alpha != 0);
    line(s);
    io_report_close();
    _fend();
}
