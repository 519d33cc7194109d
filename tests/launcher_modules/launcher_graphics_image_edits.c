/* Images loaded, copied, masked, handled, transformed, drawn in part, tiled
 * and grabbed, each checked by its pixels. Argument 0 is a folder for files;
 * the driver is the one the test names (useTestGfxDriver). */
#include "korvo_graphics.h"

/* The low 24 bits of a pixel of an image's frame 0. */
static int imagePixel(int image, int x, int y) {
    int previous = _fsetbuffer(_fimagebuffer(image, 0));
    int rgb = _freadpixel(x, y, 0) & 0xFFFFFF;
    _fsetbuffer(previous);
    return rgb;
}

static int screenPixel(int x, int y) {
    return _freadpixel(x, y, 0) & 0xFFFFFF;
}

/* 6 x 4 pixels, each of its own colour: red 40 x column, green 60 x row,
 * blue 1. */
static int makePattern(void) {
    int image = _fcreateimage(6, 4, 1, 2);
    int previous = _fsetbuffer(_fimagebuffer(image, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) _fwritepixel(x, y, (int)(0xFF000000u | (x * 40) << 16 | (y * 60) << 8 | 1), 0);
    _fsetbuffer(previous);
    return image;
}

static void clearScreen(void) {
    _fclscolor(0, 0, 255);
    _fcls();
}

static void loadAndCopy(KRString* dir) {
    int pattern = makePattern();
    KRString* file = R(__krStrConcat(dir, T("/pattern.bmp")));
    _fsaveimage(pattern, file, 0);
    int loaded = _floadimage(file, 1);
    printInt("loaded_size=", _fimagewidth(loaded) * 100 + _fimageheight(loaded));
    printInt("loaded_pixel=", imagePixel(loaded, 5, 3));
    printInt("missing_file=", _floadimage(R(__krStrConcat(dir, T("/none.bmp"))), 1));

    _fautomidhandle(1);
    int centred = _floadimage(file, 1);
    int created = _fcreateimage(7, 5, 1, 2);
    printInt("auto_loaded_handle=", _fimagexhandle(centred) * 10 + _fimageyhandle(centred));
    printInt("auto_created_handle=", _fimagexhandle(created) * 10 + _fimageyhandle(created));
    _fautomidhandle(0);
    int plain = _fcreateimage(7, 5, 1, 2);
    printInt("plain_handle=", _fimagexhandle(plain) * 10 + _fimageyhandle(plain));
    _fmidhandle(plain);
    printInt("mid_handle=", _fimagexhandle(plain) * 10 + _fimageyhandle(plain));

    /* The copy keeps handle and mask colour; drawing into it leaves the
     * source alone. */
    _fhandleimage(pattern, 1, 2);
    _fmaskimage(pattern, 0, 60, 1);
    int copy = _fcopyimage(pattern);
    printInt("copy_handle=", _fimagexhandle(copy) * 10 + _fimageyhandle(copy));
    printInt("copy_pixel=", imagePixel(copy, 4, 2));
    clearScreen();
    _fdrawimage(copy, 11, 12, 0); /* top-left corner at (10, 10) */
    printInt("copy_masked=", screenPixel(10, 11));  /* pattern (0, 1): the mask colour */
    printInt("copy_drawn=", screenPixel(11, 11));   /* pattern (1, 1) */
    int previous = _fsetbuffer(_fimagebuffer(copy, 0));
    _fcolor(255, 255, 255);
    _fplot(4, 2);
    _fsetbuffer(previous);
    printInt("source_after_copy_drawn=", imagePixel(pattern, 4, 2));
    _ffreeimage(copy);
    _ffreeimage(loaded);
    _ffreeimage(centred);
    _ffreeimage(created);
    _ffreeimage(plain);
    _ffreeimage(pattern);
}

static void partsTilesAndGrabs(void) {
    int pattern = makePattern();
    clearScreen();
    /* Columns 2-4 of rows 1-2 with their top-left at (50, 50). */
    _fdrawblockrect(pattern, 50, 50, 2, 1, 3, 2, 0);
    printInt("block_rect_first=", screenPixel(50, 50));
    printInt("block_rect_last=", screenPixel(52, 51));
    printInt("block_rect_beyond=", screenPixel(53, 50));
    /* Masked with the colour of pattern (1, 1). */
    _fmaskimage(pattern, 40, 60, 1);
    _fdrawimagerect(pattern, 60, 60, 0, 0, 2, 2, 0);
    printInt("image_rect_shown=", screenPixel(60, 60));
    printInt("image_rect_masked=", screenPixel(61, 61));

    /* One white pixel at (1, 1) of a black 4 x 4 tile, tiled masked from
     * (2, 3): white wherever x = 3 and y = 0 modulo 4. */
    int tile = _fcreateimage(4, 4, 1, 2);
    int previous = _fsetbuffer(_fimagebuffer(tile, 0));
    _fclscolor(0, 0, 0);
    _fcls();
    _fwritepixel(1, 1, (int)0xFFFFFFFF, 0);
    _fsetbuffer(previous);
    clearScreen();
    _ftileimage(tile, 2, 3, 0);
    printInt("tile_white=", screenPixel(3, 0));
    printInt("tile_white_far=", screenPixel(99, 76));
    printInt("tile_under=", screenPixel(4, 0));

    /* Grabbed from (10, 20) less the handle, then drawn back solid. */
    clearScreen();
    _fdrawblock(pattern, 10, 20, 0);
    int grabbed = _fcreateimage(6, 4, 1, 2);
    _fhandleimage(grabbed, 1, 1);
    _fgrabimage(grabbed, 11, 21, 0);
    printInt("grabbed_pixel=", imagePixel(grabbed, 5, 3));
    printInt("grabbed_equals=", imagePixel(grabbed, 2, 1) == imagePixel(pattern, 2, 1));

    printInt("rects_overlap=", _frectsoverlap(0, 0, 10, 10, 9, 9, 5, 5));
    printInt("rects_touch=", _frectsoverlap(0, 0, 10, 10, 10, 0, 5, 5));
    _fhandleimage(grabbed, 0, 0);
    printInt("image_rect_inside=", _fimagerectoverlap(grabbed, 20, 20, 25, 23, 1, 1));
    printInt("image_rect_touch=", _fimagerectoverlap(grabbed, 20, 20, 26, 20, 3, 3));
    _ffreeimage(tile);
    _ffreeimage(grabbed);
    _ffreeimage(pattern);
}

static void transforms(void) {
    /* 2 x 1, black then white, made 4 wide: filtered, column 1 blends a
     * quarter of the white; unfiltered it is black. */
    int pair = _fcreateimage(2, 1, 1, 2);
    int previous = _fsetbuffer(_fimagebuffer(pair, 0));
    _fwritepixel(0, 0, (int)0xFF000000, 0);
    _fwritepixel(1, 0, (int)0xFFFFFFFF, 0);
    _fsetbuffer(previous);
    int sharp = _fcopyimage(pair);
    _fresizeimage(pair, 4.0f, 1.0f);
    printInt("resized_width=", _fimagewidth(pair));
    printInt("filtered_red=", imagePixel(pair, 1, 0) >> 16);
    _ftformfilter(0);
    _fresizeimage(sharp, 4.0f, 1.0f);
    printInt("unfiltered_red=", imagePixel(sharp, 1, 0) >> 16);
    printInt("unfiltered_right=", imagePixel(sharp, 2, 0) >> 16);

    /* Turned 45 degrees clockwise: a 10 x 10 square, top half red and bottom
     * half green, becomes 16 x 15 with its top-left corner at the top. */
    int square = _fcreateimage(10, 10, 1, 2);
    previous = _fsetbuffer(_fimagebuffer(square, 0));
    _fcolor(255, 0, 0);
    _frect(0, 0, 10, 5, 1);
    _fcolor(0, 255, 0);
    _frect(0, 5, 10, 5, 1);
    _fsetbuffer(previous);
    _frotateimage(square, 45.0f);
    printInt("rotated_size=", _fimagewidth(square) * 100 + _fimageheight(square));
    printInt("rotated_handle=", _fimagexhandle(square) * 10 + _fimageyhandle(square));
    printInt("rotated_right=", imagePixel(square, 11, 6)); /* from (7, 2) */
    printInt("rotated_left=", imagePixel(square, 4, 6));   /* from (2, 7) */
    printInt("rotated_corner=", imagePixel(square, 0, 0)); /* outside: the mask colour */

    /* Turned upside down: (x, y) goes to (x, -y), the handle to the foot. */
    int pattern = makePattern();
    _ftformimage(pattern, 1.0f, 0.0f, 0.0f, -1.0f);
    printInt("flipped_size=", _fimagewidth(pattern) * 100 + _fimageheight(pattern));
    printInt("flipped_handle=", _fimagexhandle(pattern) * 10 + _fimageyhandle(pattern));
    printInt("flipped_pixel=", imagePixel(pattern, 2, 0)); /* pattern (2, 3) */
    _ftformfilter(1);
    _ffreeimage(pair);
    _ffreeimage(sharp);
    _ffreeimage(square);
    _ffreeimage(pattern);
}

void __MAIN(void) {
    KRString* dir = argument(0);
    useTestGfxDriver();
    _fgraphics(100, 80, 32, 2);
    loadAndCopy(dir);
    partsTilesAndGrabs();
    transforms();
    _fendgraphics();
    printInt("done=", 1);
}
