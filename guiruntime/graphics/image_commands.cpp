// Images: frames of K2D buffers with a handle and a mask colour; loading,
// copying, transforming, drawing, tiling, grabbing, and the overlap and
// pixel-exact collision tests over lazily built masks.
#include <cmath>
#include <memory>
#include <vector>

#include "guiruntime/errors/errors.h"
#include "guiruntime/graphics/driver2d.h"
#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/graphics/krgraphics.h"
#include "guiruntime/string/krstring.h"
#include "shared/run/command_thunk.h"
#include "shared/util/collision_mask.h"

namespace {

// Read when an image is created, so switching it leaves the handles of existing images alone.
bool autoMid = false;
// Read at each transform and passed on to transformPixmap; it is one setting for all images.
bool filterOn = true;

// One size, handle and mask colour serve all the frames, so whatever changes the size has to
// replace every frame together.
class K2DImage final : public KRResource {
public:
    // The frame's mask, built on first use.
    const CollisionMask& mask(int32_t frame);
    // Needed after the size changes, because a mask has the dimensions the image had when it was
    // built. The slots stay, empty, and mask() fills them again on demand.
    void dropMasks() {
        for (auto& m : masks) m.reset();
    }

    std::vector<KRRef<K2DBuffer>> frames;
    // Runs parallel to frames, one slot per frame under the same index; a null slot means that the
    // mask is not built yet.
    std::vector<std::unique_ptr<CollisionMask>> masks;
    int32_t width = 0, height = 0;
    // The point of the image that lands on the drawing position; it is subtracted from the
    // coordinates when drawing, grabbing and testing images for overlap.
    int32_t handleX = 0, handleY = 0;
    int32_t flags = 0;
    // Packed as 0xRRGGBB; black until maskImage changes it.
    uint32_t maskColor = 0;
};

// The frame must be in range, which callers check with frameOf. The pixels are copied into a
// 32-bit pixmap first, so that one loop serves frames of every format, and a pixel counts as solid
// when its low 24 bits differ from the key.
const CollisionMask& K2DImage::mask(int32_t frame) {
    if (!masks[frame]) {
        auto m = std::make_unique<CollisionMask>(width, height);
        KRGraphics* g = frames[frame]->graphics;
        uint8_t* pixels;
        int32_t pitch, format;
        // The lock only tells the pixel format that maskKey needs; no pixel is read through it.
        g->lock(&pixels, &pitch, &format);
        g->unlock();
        const uint32_t key = maskKey(format, maskColor);
        // Without memory for the copy, the mask is still stored, with no pixel set.
        if (KRRef<KRPixmap> copy = adopted(KRPixmap::create(width, height, 4, 4))) {
            copy->blit(0, 0, width, height, g, 0, 0, 0);
            for (int32_t y = 0; y < height; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(copy->pixels + intptr_t{y} * copy->pitch);
                for (int32_t x = 0; x < width; ++x)
                    if ((row[x] & 0xFFFFFF) != key) m->set(x, y);
            }
        }
        masks[frame] = std::move(m);
    }
    // The slots hold pointers, so this reference survives the building of another frame's mask, as
    // when imagesCollide tests two frames of one image.
    return *masks[frame];
}

K2DImage* imageOf(int handle) {
    return liveHandle<K2DImage>(handle);
}

// The frame of a live image; null for a bad handle or a frame out of range.
K2DBuffer* frameOf(K2DImage* image, int frame) {
    // Accepting a null image lets callers pass the result of imageOf straight in; a non-null
    // result then proves the image too.
    if (!image || frame < 0 || frame >= static_cast<int>(image->frames.size())) return nullptr;
    return image->frames[frame];
}

// A frame's graphics, retained by a buffer made over it; false when its
// memory cannot be had.
bool addFrame(K2DImage* image, KRGraphics* g) {
    uint8_t* pixels;
    int32_t pitch, format;
    // Locked just to see whether there is memory behind the graphics: a null address or a format
    // of 0 means there is none.
    g->lock(&pixels, &pitch, &format);
    g->unlock();
    if (!pixels || !format) return false;
    g->fill(0, 0, g->width, g->height, 0xFF000000);
    g->setMask(image->maskColor);
    image->frames.push_back(adopted(new K2DBuffer(g)));
    // An empty slot for each frame keeps both vectors the same length.
    image->masks.emplace_back();
    return true;
}

// Null when a frame's memory cannot be had or the size exceeds what an image
// may take.
K2DImage* createImage(int width, int height, int frames, int flags) {
    // Sizes and counts below 1 are an error of the program, while lack of memory or of a driver
    // gives null.
    if (width < 1 || height < 1 || frames < 1) raiseError("Illegal Parameter for CreateImage");
    KRGrDriver2D* driver = current2DDriver();
    // The size is reckoned at four bytes a pixel whatever format the driver will choose. For 10
    // frames of 100 by 50 that is 400 * 50 * 10 = 200000 bytes, held against the limit before
    // anything is allocated.
    const int64_t pitch = rowPitch(width, height, 4, 4);
    if (!driver || pitch < 0 || pitch * height * frames > kMaxGraphicsBytes) return nullptr;
    auto image = adopted(new K2DImage);
    image->width = width, image->height = height, image->flags = flags;
    // Halves round down: a width of 5 puts the handle at 2.
    if (autoMid) image->handleX = width / 2, image->handleY = height / 2;
    for (int i = 0; i < frames; ++i) {
        // The image is still held by the local reference, so leaving here releases it with the
        // frames made so far.
        if (!addFrame(image, driver->createGraphics(width, height, 0, flags))) return nullptr;
    }
    // Only a complete image is handed to the module; take then gives the pointer out without
    // releasing it.
    k2dGraphicsModule().addResource(image);
    return image.take();
}

int loadImage(KRString* file, int flags) {
    KRRef<KRPixmap> pixmap = adopted(loadPixmap(file->str().c_str()));
    if (!pixmap) return 0;
    K2DImage* image = createImage(pixmap->width, pixmap->height, 1, flags);
    if (image) image->frames[0]->graphics->blit(0, 0, pixmap->width, pixmap->height, pixmap, 0, 0, 0);
    return handleOf(image);
}

// Cuts cells of w by h from one picture, counted from 0 along each row and then down. A strip at
// the right or bottom too narrow for a whole cell is not used.
int loadAnimImage(KRString* file, int w, int h, int first, int count, int flags) {
    KRRef<KRPixmap> pixmap = adopted(loadPixmap(file->str().c_str()));
    if (!pixmap) return 0;
    // A size below 1 gives 0 cells here, so the test below turns it away before across is used as
    // a divisor.
    const int64_t across = w > 0 ? pixmap->width / w : 0, down = h > 0 ? pixmap->height / h : 0;
    // A negative first cell or more cells than the picture holds is refused.
    if (first < 0 || count < 1 || int64_t{first} + count > across * down) {
        // A bad size or count is an error, but a range of cells that the picture does not hold
        // just returns 0.
        if (w < 1 || h < 1 || count < 1) raiseError("Illegal Parameter for CreateImage");
        return 0;
    }
    K2DImage* image = createImage(w, h, count, flags);
    if (image) {
        // In a picture 130 wide with cells of 32 by 32, across is 4, so cell 5 starts at x = 5 % 4
        // * 32 = 32 and y = 5 / 4 * 32 = 32.
        int64_t x = first % across * w, y = first / across * h;
        for (int i = 0; i < count; ++i) {
            image->frames[i]->graphics->blit(0, 0, w, h, pixmap, static_cast<int32_t>(x), static_cast<int32_t>(y), 0);
            x += w;
            // Goes to the next row when a whole cell no longer fits: in that picture x = 128 would
            // end at 160, past 130.
            if (x + w > pixmap->width) x = 0, y += h;
        }
    }
    return handleOf(image);
}

int createImageCommand(int width, int height, int frames, int flags) {
    return handleOf(createImage(width, height, frames, flags));
}

int copyImage(int handle) {
    K2DImage* src = imageOf(handle);
    if (!src) return 0;
    K2DImage* copy = createImage(src->width, src->height, static_cast<int>(src->frames.size()), src->flags);
    if (!copy) return 0;
    // Replaces the handle that createImage may have centred under autoMid.
    copy->handleX = src->handleX, copy->handleY = src->handleY;
    copy->maskColor = src->maskColor;
    for (size_t i = 0; i < src->frames.size(); ++i) {
        KRGraphics* g = copy->frames[i]->graphics;
        g->blit(0, 0, src->width, src->height, src->frames[i]->graphics, 0, 0, 0);
        // The frames were made while the copy's mask colour was still 0, so the source's colour
        // has to be set on each one.
        g->setMask(copy->maskColor);
    }
    return handleOf(copy);
}

void freeImage(int handle) {
    if (K2DImage* image = imageOf(handle)) KRObject::release(image);
}

void maskImage(int handle, int red, int green, int blue) {
    K2DImage* image = imageOf(handle);
    if (!image) return;
    // Red 255, green 0 and blue 255 give 0xFF00FF.
    image->maskColor = ((static_cast<uint32_t>(red) << 8 | static_cast<uint32_t>(green)) << 8) |
                       static_cast<uint32_t>(blue);
    // Each frame's graphics keeps a mask colour of its own, so changing the image's field alone
    // would not reach the drawing.
    for (K2DBuffer* f : image->frames) f->graphics->setMask(image->maskColor);
}

void handleImage(int handle, int x, int y) {
    if (K2DImage* image = imageOf(handle)) image->handleX = x, image->handleY = y;
}

void midHandle(int handle) {
    if (K2DImage* image = imageOf(handle)) image->handleX = image->width / 2, image->handleY = image->height / 2;
}

void autoMidHandleCommand(int enable) {
    autoMid = enable != 0;
}

int imageWidth(int handle) {
    K2DImage* image = imageOf(handle);
    return image ? image->width : 0;
}

int imageHeight(int handle) {
    K2DImage* image = imageOf(handle);
    return image ? image->height : 0;
}

int imageXHandle(int handle) {
    K2DImage* image = imageOf(handle);
    return image ? image->handleX : 0;
}

int imageYHandle(int handle) {
    K2DImage* image = imageOf(handle);
    return image ? image->handleY : 0;
}

int imageBuffer(int handle, int frame) {
    K2DImage* image = imageOf(handle);
    K2DBuffer* buffer = frameOf(image, frame);
    if (!buffer) return 0;
    // Dropped at each call, so the next collision test reads the pixels as they are then.
    image->masks[frame].reset();  // the program may draw into it
    return handleOf(buffer);
}

int saveImage(int handle, KRString* file, int frame) {
    K2DBuffer* buffer = frameOf(imageOf(handle), frame);
    return buffer && k2d::saveBuffer(buffer, file->str().c_str()) ? 1 : 0;
}

void tformFilterCommand(int enable) {
    filterOn = enable != 0;
}

// Maps (x, y) to (a x + c y, b x + d y).
void transform(int handle, float a, float b, float c, float d) {
    K2DImage* image = imageOf(handle);
    if (!image) return;
    // Row by row: the first pair gives the new x, the second the new y, hence c before b.
    const float m[4] = {a, c, b, d};
    // Every frame first, so that a failure leaves the image as it was.
    std::vector<KRRef<KRGraphics>> made;
    // Working copies: the image's own handle changes only after every frame has succeeded.
    int32_t hx = image->handleX, hy = image->handleY;
    for (size_t i = 0; i < image->frames.size(); ++i) {
        // Only the first frame carries the handle along; passing it with each frame would
        // transform it once per frame.
        KRRef<KRGraphics> g = adopted(transformPixmap(image->frames[i]->graphics, m, filterOn, image->maskColor,
                                                      i == 0 ? &hx : nullptr, i == 0 ? &hy : nullptr));
        if (!g) return;
        made.push_back(std::move(g));
    }
    for (size_t i = 0; i < made.size(); ++i) {
        made[i]->setMask(image->maskColor);
        // Each frame gets a new buffer, so one fetched earlier through imageBuffer is no longer
        // the image's frame.
        image->frames[i] = adopted(new K2DBuffer(made[i]));
    }
    image->handleX = hx, image->handleY = hy;
    // The first frame speaks for all, as they had one size and went through one matrix;
    // createImage guarantees at least one frame.
    image->width = made[0]->width, image->height = made[0]->height;
    image->dropMasks();
}

void tformImage(int handle, float a, float b, float c, float d) {
    transform(handle, a, b, c, d);
}

void scaleImage(int handle, float xscale, float yscale) {
    transform(handle, xscale, 0, 0, yscale);
}

void resizeImage(int handle, float width, float height) {
    K2DImage* image = imageOf(handle);
    // The factors come from the present size: 64 wide to 96 is a factor of 1.5, and asking for 96
    // again gives 1.
    if (image) transform(handle, width / image->width, 0, 0, height / image->height);
}

void rotateImage(int handle, float angle) {
    // The angle is in degrees. For 90, r is minus a quarter turn, so a = 0, b = 1, c = -1 and d =
    // 0: the point (1, 0) goes to (0, 1), which is clockwise with y pointing down.
    const float r = -angle * 0.017453292f;
    transform(handle, std::cos(r), -std::sin(r), std::sin(r), std::cos(r));
}

// The drawing position of an image on the current buffer: origin added,
// handle subtracted.
bool placeOnBuffer(K2DImage* image, int* x, int* y) {
    // False, with x and y untouched, when there is no current buffer, no context on it or no
    // driver. Otherwise x = 100 with an origin of 10 and a handle of 16 becomes 94.
    K2DBuffer* b = k2d::currentBuffer();
    if (!b || !b->context || !current2DDriver()) return false;
    *x = static_cast<int32_t>(int64_t{*x} + b->originX - image->handleX);
    *y = static_cast<int32_t>(int64_t{*y} + b->originY - image->handleY);
    return true;
}

void draw(int handle, int x, int y, int frame, int flags) {
    K2DImage* image = imageOf(handle);
    K2DBuffer* f = frameOf(image, frame);
    if (!f || !placeOnBuffer(image, &x, &y)) return;
    // The whole frame is passed on unclipped, and the flags go through to the driver's blit.
    current2DDriver()->blit(x, y, image->width, image->height, f->graphics, 0, 0, flags);
}

void drawImage(int handle, int x, int y, int frame) {
    draw(handle, x, y, frame, 1);
}

void drawBlock(int handle, int x, int y, int frame) {
    draw(handle, x, y, frame, 0);
}

// Covers the viewport with copies of the frame, laid on a grid that passes through the given
// position. Each tile is clipped here, so blit gets only parts inside the viewport.
void tile(int handle, int x, int y, int frame, int flags) {
    K2DImage* image = imageOf(handle);
    K2DBuffer* f = frameOf(image, frame);
    if (!f || !placeOnBuffer(image, &x, &y)) return;
    KRGrDriver2D* driver = current2DDriver();
    const ClipRect v = driver->viewport();
    const int64_t w = image->width, h = image->height;
    auto firstAt = [](int64_t edge, int64_t at, int64_t step) {
        // The second remainder is needed because % keeps the sign of its left side. With the edge
        // at 0, a tile at 10 and a step of 32, -10 becomes 22, so tiling starts at -22 and the
        // next tile falls on 10.
        const int64_t behind = ((edge - at) % step + step) % step;
        return edge - behind;
    };
    // The first tile starts at or less than one step before the edge, so it reaches into the
    // viewport, and the loop ends before a tile would start beyond it.
    for (int64_t ty = firstAt(v.y0, y, h); ty < v.y1; ty += h)
        for (int64_t tx = firstAt(v.x0, x, w); tx < v.x1; tx += w) {
            // s is the part of the image to show and is trimmed along with r: a tile from -22 to
            // 10 against an edge of 0 leaves r at 0 to 10 and s at 22 to 32.
            ClipRect r{int32_t(tx), int32_t(ty), int32_t(tx + w), int32_t(ty + h)}, s{0, 0, int32_t(w), int32_t(h)};
            // The loop bounds pick only tiles that overlap the viewport, so a failed clip is
            // treated as an error and not skipped.
            if (!v.clipRectPair(r, s)) raiseError(flags ? "TileImage clip error" : "TileBlock clip error");
            driver->blit(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, f->graphics, s.x0, s.y0, flags);
        }
}

void tileImage(int handle, int x, int y, int frame) {
    tile(handle, x, y, frame, 1);
}

void tileBlock(int handle, int x, int y, int frame) {
    tile(handle, x, y, frame, 0);
}

void drawRect(int handle, int x, int y, int rx, int ry, int rw, int rh, int frame, int flags) {
    K2DImage* image = imageOf(handle);
    K2DBuffer* f = frameOf(image, frame);
    if (!f || !placeOnBuffer(image, &x, &y)) return;
    ClipRect src = rectOf(rx, ry, rw, rh), dst = rectOf(x, y, rw, rh);
    const ClipRect bounds{0, 0, image->width, image->height};
    // The source is clipped to the image and the target follows. With rx = -5, rw = 20 and a
    // target at 100, the source becomes 0 to 15 and the target 105 to 120. An empty or wholly
    // outside source draws nothing.
    if (!bounds.clipRectPair(src, dst)) return;
    current2DDriver()->blit(dst.x0, dst.y0, dst.x1 - dst.x0, dst.y1 - dst.y0, f->graphics, src.x0, src.y0, flags);
}

void drawImageRect(int handle, int x, int y, int rx, int ry, int rw, int rh, int frame) {
    drawRect(handle, x, y, rx, ry, rw, rh, frame, 1);
}

void drawBlockRect(int handle, int x, int y, int rx, int ry, int rw, int rh, int frame) {
    drawRect(handle, x, y, rx, ry, rw, rh, frame, 0);
}

// Copies from the current buffer into the frame, from the place where drawImage would put the
// image with the same coordinates.
void grabImage(int handle, int x, int y, int frame) {
    K2DImage* image = imageOf(handle);
    K2DBuffer* f = frameOf(image, frame);
    if (!f || !placeOnBuffer(image, &x, &y)) return;
    K2DBuffer* b = k2d::currentBuffer();
    ClipRect r = rectOf(x, y, image->width, image->height), s{0, 0, image->width, image->height};
    // Here the screen side is clipped and the image side follows. An image 64 wide placed at -10,
    // with the viewport starting at 0, takes 0 to 54 into its columns 10 to 64; the rest of the
    // frame keeps its pixels.
    if (!current2DDriver()->viewport().clipRectPair(r, s)) return;
    f->graphics->blit(s.x0, s.y0, r.x1 - r.x0, r.y1 - r.y0, b->graphics, r.x0, r.y0, 0);
}

bool boxesOverlap(int64_t x1, int64_t y1, int64_t w1, int64_t h1, int64_t x2, int64_t y2, int64_t w2, int64_t h2) {
    // The comparisons are strict, so boxes that only touch do not overlap: 0 to 10 and 10 to 20
    // give false. A box of no width still counts when it lies strictly inside the other. The
    // 64-bit parameters keep the sums of 32-bit values from wrapping.
    return x1 + w1 > x2 && x1 < x2 + w2 && y1 + h1 > y2 && y1 < y2 + h2;
}

int rectsOverlap(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) {
    return boxesOverlap(x1, y1, w1, h1, x2, y2, w2, h2) ? 1 : 0;
}

int imagesOverlap(int h1, int x1, int y1, int h2, int x2, int y2) {
    K2DImage* a = imageOf(h1);
    K2DImage* b = imageOf(h2);
    if (!a || !b) return 0;
    // Only the handles are taken off; the buffer's origin plays no part in these tests, as it
    // would shift both images alike.
    return boxesOverlap(int64_t{x1} - a->handleX, int64_t{y1} - a->handleY, a->width, a->height,
                        int64_t{x2} - b->handleX, int64_t{y2} - b->handleY, b->width, b->height);
}

int imagesCollide(int h1, int x1, int y1, int frame1, int h2, int x2, int y2, int frame2) {
    K2DImage* a = imageOf(h1);
    K2DImage* b = imageOf(h2);
    if (!frameOf(a, frame1) || !frameOf(b, frame2)) return 0;
    const int64_t ax = int64_t{x1} - a->handleX, ay = int64_t{y1} - a->handleY;
    const int64_t bx = int64_t{x2} - b->handleX, by = int64_t{y2} - b->handleY;
    // This cheap test comes first so that masks are built only for boxes that meet. It also bounds
    // the offsets below: bx - ax lies between minus b's width and a's width.
    if (!boxesOverlap(ax, ay, a->width, a->height, bx, by, b->width, b->height)) return 0;
    // Positions relative to the first box, so that they fit 32 bits.
    return masksCollide(a->mask(frame1), 0, 0, b->mask(frame2), int32_t(bx - ax), int32_t(by - ay)) ? 1 : 0;
}

int imageRectOverlap(int handle, int x, int y, int rx, int ry, int rw, int rh) {
    K2DImage* image = imageOf(handle);
    if (!image) return 0;
    // The rectangle is used as given; only the image has a handle to subtract.
    return boxesOverlap(int64_t{x} - image->handleX, int64_t{y} - image->handleY, image->width, image->height, rx,
                        ry, rw, rh);
}

int imageRectCollide(int handle, int x, int y, int frame, int rx, int ry, int rw, int rh) {
    K2DImage* image = imageOf(handle);
    if (!frameOf(image, frame)) return 0;
    const int64_t ix = int64_t{x} - image->handleX, iy = int64_t{y} - image->handleY;
    // Past this point the boxes meet, so the cut below has no negative width or height.
    if (!boxesOverlap(ix, iy, image->width, image->height, rx, ry, rw, rh)) return 0;
    // The rectangle's part that matters, relative to the image box.
    const int64_t left = std::max<int64_t>(rx, ix), top = std::max<int64_t>(ry, iy);
    // An image 32 wide at 100 against a rectangle of 50 at 120 gives left = 120 and right =
    // min(170, 132) = 132, so the mask is tested from column 20 over 12 columns.
    const int64_t right = std::min<int64_t>(int64_t{rx} + rw, ix + image->width);
    const int64_t bottom = std::min<int64_t>(int64_t{ry} + rh, iy + image->height);
    return maskHitsRect(image->mask(frame), 0, 0, int32_t(left - ix), int32_t(top - iy), int32_t(right - left),
                        int32_t(bottom - top))
               ? 1
               : 0;
}

}  // namespace

namespace k2d {

bool autoMidHandle() {
    return autoMid;
}

bool tformFilter() {
    return filterOn;
}

}  // namespace k2d

// Each string has to match its function in the order and type of the parameters: % goes with int,
// # with float and $ with a string. A sign before the command's name marks a returned int, and a
// value after = is the default.
void registerImageCommands(SymbolAdder add) {
    registerCommand<loadImage>(add, "%LoadImage$file%flags=1");
    registerCommand<loadAnimImage>(add, "%LoadAnimImage$file%width%height%first%count%flags=1");
    // The default flags differ from those of the load commands: 2 asks createGraphics for video
    // memory, 1 for system memory with a video copy.
    registerCommand<createImageCommand>(add, "%CreateImage%width%height%frames=1%flags=2");
    registerCommand<copyImage>(add, "%CopyImage%image");
    registerCommand<freeImage>(add, "FreeImage%image");
    registerCommand<maskImage>(add, "MaskImage%image%red%green%blue");
    registerCommand<handleImage>(add, "HandleImage%image%handle_x%handle_y");
    registerCommand<midHandle>(add, "MidHandle%image");
    registerCommand<autoMidHandleCommand>(add, "AutoMidHandle%enable");
    registerCommand<imageWidth>(add, "%ImageWidth%image");
    registerCommand<imageHeight>(add, "%ImageHeight%image");
    registerCommand<imageXHandle>(add, "%ImageXHandle%image");
    registerCommand<imageYHandle>(add, "%ImageYHandle%image");
    registerCommand<imageBuffer>(add, "%ImageBuffer%image%frame=0");
    registerCommand<saveImage>(add, "%SaveImage%image$file%frame=0");
    registerCommand<tformFilterCommand>(add, "TFormFilter%enable");
    registerCommand<tformImage>(add, "TFormImage%image#a#b#c#d");
    registerCommand<scaleImage>(add, "ScaleImage%image#xscale#yscale");
    registerCommand<resizeImage>(add, "ResizeImage%image#width#height");
    registerCommand<rotateImage>(add, "RotateImage%image#angle");
    registerCommand<drawImage>(add, "DrawImage%image%x%y%frame=0");
    registerCommand<drawBlock>(add, "DrawBlock%image%x%y%frame=0");
    // With the default position of 0, 0 the grid is set by the buffer's origin and the image's
    // handle alone.
    registerCommand<tileImage>(add, "TileImage%image%x=0%y=0%frame=0");
    registerCommand<tileBlock>(add, "TileBlock%image%x=0%y=0%frame=0");
    registerCommand<drawImageRect>(add, "DrawImageRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0");
    registerCommand<drawBlockRect>(add, "DrawBlockRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0");
    registerCommand<grabImage>(add, "GrabImage%image%x%y%frame=0");
    registerCommand<rectsOverlap>(add, "%RectsOverlap%x1%y1%width1%height1%x2%y2%width2%height2");
    registerCommand<imagesOverlap>(add, "%ImagesOverlap%image1%x1%y1%image2%x2%y2");
    registerCommand<imagesCollide>(add, "%ImagesCollide%image1%x1%y1%frame1%image2%x2%y2%frame2");
    registerCommand<imageRectOverlap>(add, "%ImageRectOverlap%image%x%y%rect_x%rect_y%rect_width%rect_height");
    registerCommand<imageRectCollide>(
        add, "%ImageRectCollide%image%x%y%frame%rect_x%rect_y%rect_width%rect_height");
}
