/* Images without a display: animation cells, transforms, masks, tiling,
 * collisions and handle checks. Argument 0 is a folder for files; the driver
 * is the one the test names (useTestGfxDriver). */
#include "korvo_graphics.h"

static KRString* path(KRString* dir, const char* name) {
    return R(__krStrConcat(dir, T(name)));
}

/* One image whose 16 x 16 cells of a 64 x 32 picture are coloured by their
 * number, saved as a BMP file. */
static void makeSheet(KRString* file) {
    int sheet = _fcreateimage(64, 32, 1, 2);
    int previous = _fsetbuffer(_fimagebuffer(sheet, 0));
    for (int cell = 0; cell < 8; ++cell) {
        _fcolor(cell * 30, 0, 0);
        _frect(cell % 4 * 16, cell / 4 * 16, 16, 16, 1);
    }
    _fsetbuffer(previous);
    printInt("sheet_saved=", _fsaveimage(sheet, file, 0));
    _ffreeimage(sheet);
}

void __MAIN(void) {
    KRString* dir = argument(0);
    useTestGfxDriver();
    _fgraphics(100, 80, 32, 2);

    KRString* sheetFile = path(dir, "/sheet.bmp");
    makeSheet(sheetFile);
    int anim = _floadanimimage(sheetFile, 16, 16, 2, 4, 1);
    for (int frame = 0; frame < 4; ++frame) {
        _fsetbuffer(_fimagebuffer(anim, frame));
        printInt("cell_red=", (_freadpixel(8, 8, 0) >> 16) & 255);
    }
    _fsetbuffer(_fbackbuffer());
    printInt("not_enough_frames=", _floadanimimage(sheetFile, 16, 16, 2, 7, 1));
    printInt("negative_first=", _floadanimimage(sheetFile, 16, 16, -1, 2, 1));
    printInt("overflowing_count=", _floadanimimage(sheetFile, 16, 16, 2, 0x7FFFFFFF, 1));

    /* Scale by 2 moves the handle with the picture. */
    int square = _fcreateimage(10, 10, 1, 2);
    _fhandleimage(square, 5, 5);
    _fscaleimage(square, 2.0f, 2.0f);
    printInt("scaled_width=", _fimagewidth(square));
    printInt("scaled_height=", _fimageheight(square));
    printInt("scaled_handle_x=", _fimagexhandle(square));
    printInt("scaled_handle_y=", _fimageyhandle(square));

    /* A black-masked image with a white centre: DrawImage keeps what lies
     * under the black, DrawBlock draws it. */
    int sprite = _fcreateimage(4, 4, 1, 2);
    _fsetbuffer(_fimagebuffer(sprite, 0));
    _fcolor(255, 255, 255);
    _frect(1, 1, 2, 2, 1);
    _fsetbuffer(_fbackbuffer());
    _fclscolor(0, 0, 255);
    _fcls();
    _fdrawimage(sprite, 10, 10, 0);
    printInt("image_corner=", _freadpixel(10, 10, 0) & 0xFFFFFF);
    printInt("image_centre=", _freadpixel(11, 11, 0) & 0xFFFFFF);
    _fdrawblock(sprite, 20, 10, 0);
    printInt("block_corner=", _freadpixel(20, 10, 0) & 0xFFFFFF);

    /* Tiles at negative positions: a 10-wide image at x = -19 covers column
     * 0 with its column 9; at x = -20 with its column 0. */
    int stripes = _fcreateimage(10, 10, 1, 2);
    _fsetbuffer(_fimagebuffer(stripes, 0));
    for (int c = 0; c < 10; ++c) {
        _fcolor(c * 20, 0, 0);
        _frect(c, 0, 1, 10, 1);
    }
    _fsetbuffer(_fbackbuffer());
    _ftileblock(stripes, -19, 0, 0);
    printInt("tile_at_minus19=", (_freadpixel(0, 0, 0) >> 16) & 255);
    printInt("tile_bottom_right=", (_freadpixel(99, 79, 0) >> 16) & 255);
    _ftileblock(stripes, -20, 0, 0);
    printInt("tile_at_minus20=", (_freadpixel(0, 0, 0) >> 16) & 255);

    /* One solid pixel in each of two 40 x 8 images meets at offsets that
     * are and are not multiples of 32. */
    int left = _fcreateimage(40, 8, 1, 2), right = _fcreateimage(40, 8, 1, 2);
    const int offsets[] = {1, 31, 32, 33};
    for (int i = 0; i < 4; ++i) {
        int d = offsets[i];
        _fsetbuffer(_fimagebuffer(left, 0));
        _fcls();
        _fwritepixel(d + 2, 3, 0xFFFFFFFF, 0);
        _fsetbuffer(_fimagebuffer(right, 0));
        _fcls();
        _fwritepixel(2, 3, 0xFFFFFFFF, 0);
        printInt("collide_hit=", _fimagescollide(left, 0, 0, 0, right, d, 0, 0));
        printInt("collide_miss=", _fimagescollide(left, 0, 0, 0, right, d + 1, 0, 0));
        printInt("collide_swapped=", _fimagescollide(right, d, 0, 0, left, 0, 0, 0));
    }
    _fsetbuffer(_fbackbuffer());
    printInt("touching_overlap=", _fimagesoverlap(left, 0, 0, right, 40, 0));
    printInt("rect_collide=", _fimagerectcollide(right, 33, 0, 0, 35, 3, 1, 1));
    printInt("rect_miss=", _fimagerectcollide(right, 33, 0, 0, 36, 3, 1, 1));

    /* Freeing twice and drawing a freed image do nothing. */
    _ffreeimage(sprite);
    _ffreeimage(sprite);
    _fdrawimage(sprite, 0, 0, 0);
    printInt("freed_width=", _fimagewidth(sprite));
    printInt("bad_frame_buffer=", _fimagebuffer(left, 5));
    _fendgraphics();
    printInt("done=", 1);
}
