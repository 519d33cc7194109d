// Image commands: creating, loading, copying and freeing images, drawing and
// tiling them on the current buffer, handles, masks, transforms and the
// overlap and pixel-exact collision tests.
#include <cmath>
#include <vector>

#include "runtime/core/lang/krstr.h"
#include "shared/run/errors.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/images.h"
#include "shared/handles/handle_registry.h"
#include "shared/run/command_thunk.h"

namespace {

// Runs the image commands on frames that are device canvases, each with its own size, handle and
// mask. A command's int handle is resolved through imageArg, frameArg or framedImageArg, and a
// null result makes the command do nothing or return 0. Images enter the registry through addImage
// once their frames are complete, and leave it through freeImage or freeAllImages. Drawing goes to
// g.buffer, the current buffer, so code that destroys an image's frames first calls leaveFrames to
// keep g.buffer from pointing at a freed canvas. linkImageCommands ties the functions to their
// command names.
GraphicsState& g = graphicsState;

// An image may have no frames at all, because createImage accepts a count of 0, so code that needs
// a frame has to check for one.
struct krImage {
    std::vector<gxCanvas*> frames;
};

HandleRegistry<krImage> images;
// Applies to images made by loadImage, createImage and loadAnimImage while it is set. copyImage
// ignores it and takes over the handles of its source.
bool autoMidHandle = false;

// The handle is the object's own address as an int, so it stays the same while the image lives,
// and null becomes 0.
int handleOf(krImage* image) {
    return static_cast<int>(reinterpret_cast<intptr_t>(image));
}

int handleOf(gxCanvas* canvas) {
    return static_cast<int>(reinterpret_cast<intptr_t>(canvas));
}

// A live image, or null (after "Image does not exist" in debug runs).
krImage* imageArg(int handle) {
    return images.check(handle, "Image does not exist");
}

// A frame of a live image, or null.
gxCanvas* frameArg(int handle, int frame) {
    krImage* image = imageArg(handle);
    if (!image) return nullptr;
    // The cast lets one comparison reject both ends of the range: a frame of -1 becomes
    // 4294967295, which is never below the frame count.
    if (static_cast<unsigned>(frame) < image->frames.size()) return image->frames[frame];
    if (debugMode) runtimePanic("Image frame out of range");
    return nullptr;
}

// A live image with at least one frame, for commands that use them all.
krImage* framedImageArg(int handle) {
    krImage* image = imageArg(handle);
    if (image && image->frames.empty()) {
        if (debugMode) runtimePanic("Image frame out of range");
        return nullptr;
    }
    return image;
}

// Undoes a partly built frame list when a later canvas cannot be made. The frames are not yet
// registered or selectable as a buffer, so leaveFrames is not needed.
void freeFrames(std::vector<gxCanvas*>& frames) {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) g.gfx->freeCanvas(*it);
    frames.clear();
}

// Takes over the canvases in the list; from here on releaseImage is what frees them.
int addImage(std::vector<gxCanvas*> frames) {
    krImage* image = new krImage{std::move(frames)};
    images.insert(image);
    return handleOf(image);
}

void midHandle(gxCanvas* frame) {
    // Integer division rounds down, so a frame 33 pixels wide gets a handle at 16.
    frame->setHandle(frame->getWidth() / 2, frame->getHeight() / 2);
}

// The front buffer becomes current when the current buffer is about to go.
void leaveFrames(const krImage* image) {
    // Must run while the frames still exist. The search stops at the first match, since g.buffer
    // is a single canvas.
    for (gxCanvas* frame : image->frames)
        if (frame == g.buffer) {
            selectBuffer(g.gfx->getFrontCanvas());
            return;
        }
}

// Does not touch the registry: freeImage erases the entry itself before calling this, and
// freeAllImages hands this function to the registry.
void releaseImage(krImage* image) {
    leaveFrames(image);
    for (gxCanvas* frame : image->frames) g.gfx->freeCanvas(frame);
    delete image;
}

int loadImage(krStr* file) {
    const std::string name = krStr::take(file);
    gxCanvas* canvas = g.gfx->loadCanvas(name, 0);
    if (!canvas) return 0;
    if (autoMidHandle) midHandle(canvas);
    return addImage({canvas});
}

// Copies frame by frame, and either every frame is copied or the copies made so far are freed and
// 0 is returned. A source with no frames gives a new image with no frames.
int copyImage(int handle) {
    krImage* source = imageArg(handle);
    if (!source) return 0;
    std::vector<gxCanvas*> copies;
    for (gxCanvas* frame : source->frames) {
        gxCanvas* copy = g.gfx->createCanvas(frame->getWidth(), frame->getHeight(), 0);
        if (!copy) {
            freeFrames(copies);
            return 0;
        }
        int hx, hy;
        frame->getHandle(&hx, &hy);
        // A blit shifts the picture back by the source's handle, so the handle is zeroed for the
        // copy and put back afterwards. With a handle of 16,16 left in place, the copy would lose
        // its first 16 columns and rows.
        frame->setHandle(0, 0);
        copy->blit(0, 0, frame, 0, 0, frame->getWidth(), frame->getHeight(), true);
        frame->setHandle(hx, hy);
        copy->setHandle(hx, hy);
        copy->setMask(frame->getMask());
        copies.push_back(copy);
    }
    return addImage(std::move(copies));
}

// The most pixel memory one image may take. Beyond it the frames would not
// fit in the address space beside everything else; they are refused before
// any is made.
constexpr int64_t kMaxImageBytes = int64_t(1) << 30;

int createImage(int width, int height, int count) {
    // Counts 4 bytes a pixel, in 64 bits because 65536 x 65536 already overflows an int. One frame
    // of 16384 x 16384 is exactly the limit and passes; two are refused. Sizes or counts below 1
    // skip this test, and a count below 1 yields an image with no frames.
    if (count > 0 && width > 0 && height > 0 && int64_t(width) * height * 4 * count > kMaxImageBytes) return 0;
    std::vector<gxCanvas*> frames;
    for (int i = 0; i < count; ++i) {
        gxCanvas* frame = g.gfx->createCanvas(width, height, 0);
        if (!frame) {
            freeFrames(frames);
            return 0;
        }
        if (autoMidHandle) midHandle(frame);
        frames.push_back(frame);
    }
    return addImage(std::move(frames));
}

int loadAnimImage(krStr* file, int cellWidth, int cellHeight, int first, int count) {
    const std::string name = krStr::take(file);
    if (count < 1) runtimePanic("Illegal frame count");
    if (first < 0) runtimePanic("Illegal first frame");
    // A strip cannot be cut into cells with no width or height.
    if (cellWidth < 1 || cellHeight < 1) return 0;
    gxCanvas* strip = g.gfx->loadCanvas(name, gxCanvas::kSystemMemory);
    if (!strip) return 0;
    // Whole cells only: a strip 100 pixels wide with cells of 32 holds 3 across, and the last 4
    // columns are ignored.
    const int across = strip->getWidth() / cellWidth, down = strip->getHeight() / cellHeight;
    // The sum is widened so that a huge first plus count cannot wrap. A cell larger than the strip
    // makes the product 0, which fails here, ahead of the division by across below. The strip is
    // freed before the panic because the code after it relies on the panic not returning.
    if (static_cast<int64_t>(first) + count > static_cast<int64_t>(across) * down) {
        g.gfx->freeCanvas(strip);
        runtimePanic("Not enough frames in bitmap");
    }
    // Cells are numbered along the rows from the top left. With 3 across and cells of 32 x 32,
    // first 4 starts at x 32, y 32.
    int x = cellWidth * (first % across), y = cellHeight * (first / across);
    std::vector<gxCanvas*> frames;
    for (int i = 0; i < count; ++i) {
        gxCanvas* frame = g.gfx->createCanvas(cellWidth, cellHeight, 0);
        if (!frame) {
            freeFrames(frames);
            g.gfx->freeCanvas(strip);
            return 0;
        }
        frame->blit(0, 0, strip, x, y, cellWidth, cellHeight, true);
        if (autoMidHandle) midHandle(frame);
        frames.push_back(frame);
        x += cellWidth;
        // Moves to the next row when another whole cell would not fit. In a strip 100 wide, x 64
        // still fits a cell of 32, but x 96 would reach 128 and wraps to 0.
        if (x + cellWidth > strip->getWidth()) {
            x = 0;
            y += cellHeight;
        }
    }
    g.gfx->freeCanvas(strip);
    return addImage(std::move(frames));
}

void freeImage(int handle) {
    krImage* image = images.find(handle);
    if (!image) return;
    // Erased before it is released, so the registry does not hold a pointer to a deleted image.
    images.erase(image);
    releaseImage(image);
}

int saveImage(int handle, krStr* file, int frame) {
    const std::string name = krStr::take(file);
    gxCanvas* canvas = frameArg(handle, frame);
    // A missing frame and a failed write both give 0.
    return canvas && saveCanvasBmp(canvas, name) ? 1 : 0;
}

// The counterpart of drawImage: it fetches the area that drawing the frame at the same x, y would
// cover. With no origin and a handle of 16, a grab at x 100 reads from column 84.
void grabImage(int handle, int x, int y, int frame) {
    gxCanvas* canvas = frameArg(handle, frame);
    if (!canvas) return;
    int ox, oy, hx, hy;
    g.buffer->getOrigin(&ox, &oy);
    canvas->getHandle(&hx, &hy);
    // Opens the viewport to the whole frame so that a smaller one set earlier does not cut the
    // grab. It stays that way afterwards.
    canvas->setViewport(0, 0, canvas->getWidth(), canvas->getHeight());
    canvas->blit(0, 0, g.buffer, x + ox - hx, y + oy - hy, canvas->getWidth(), canvas->getHeight(), true);
}

int imageBuffer(int handle, int frame) {
    // A missing frame gives the handle 0.
    return handleOf(frameArg(handle, frame));
}

void draw(int handle, int x, int y, int frame, bool solid) {
    if (gxCanvas* canvas = frameArg(handle, frame))
        g.buffer->blit(x, y, canvas, 0, 0, canvas->getWidth(), canvas->getHeight(), solid);
}

void drawImage(int handle, int x, int y, int frame) {
    draw(handle, x, y, frame, false);
}

void drawBlock(int handle, int x, int y, int frame) {
    draw(handle, x, y, frame, true);
}

// Start of a tiling axis: the tile position at or before the viewport's
// edge that lines up with a draw at `at`.
int tileStart(int at, int viewStart, int origin, int handle, int size) {
    // A draw at coordinate c lands on pixel c + origin - handle, so base is the coordinate that
    // lands exactly on the viewport's edge.
    const int base = viewStart - origin + handle;
    const int d = at - base;
    // The two branches keep the remainder from being taken of a negative number. With base 0 and
    // size 32, a draw at 70 gives 6 and one at -10 gives 22. The result lies between base and base
    // + size, both included, which is why tile begins one tile earlier.
    return d >= 0 ? base + d % size : base + size - (-d) % size;
}

void tile(int handle, int x, int y, int frame, bool solid) {
    gxCanvas* canvas = frameArg(handle, frame);
    if (!canvas) return;
    const int w = canvas->getWidth(), h = canvas->getHeight();
    // An empty frame would divide by zero in tileStart and leave the loops below without a step.
    if (w < 1 || h < 1) return;
    int hx, hy, ox, oy, vx, vy, vw, vh;
    canvas->getHandle(&hx, &hy);
    g.buffer->getOrigin(&ox, &oy);
    g.buffer->getViewport(&vx, &vy, &vw, &vh);
    const int sx = tileStart(x, vx, ox, hx, w), sy = tileStart(y, vy, oy, hy, h);
    // Starting at -h and -w covers the strip between the viewport's edge and the first aligned
    // tile.
    for (int ty = -h; ty < vh; ty += h)
        for (int tx = -w; tx < vw; tx += w) g.buffer->blit(sx + tx, sy + ty, canvas, 0, 0, w, h, solid);
}

void tileImage(int handle, int x, int y, int frame) {
    tile(handle, x, y, frame, false);
}

void tileBlock(int handle, int x, int y, int frame) {
    tile(handle, x, y, frame, true);
}

void drawImageRect(int handle, int x, int y, int rx, int ry, int rw, int rh, int frame) {
    if (gxCanvas* canvas = frameArg(handle, frame)) g.buffer->blit(x, y, canvas, rx, ry, rw, rh, false);
}

void drawBlockRect(int handle, int x, int y, int rx, int ry, int rw, int rh, int frame) {
    if (gxCanvas* canvas = frameArg(handle, frame)) g.buffer->blit(x, y, canvas, rx, ry, rw, rh, true);
}

void maskImage(int handle, int red, int green, int blue) {
    krImage* image = framedImageArg(handle);
    if (!image) return;
    // Packed with red highest: 255, 0, 255 gives 0xFF00FF. Components are expected to be 0 to 255,
    // as nothing here limits them.
    const uint32_t mask = static_cast<uint32_t>((red << 16) | (green << 8) | blue);
    for (gxCanvas* frame : image->frames) frame->setMask(mask);
}

void handleImage(int handle, int x, int y) {
    if (krImage* image = framedImageArg(handle))
        for (gxCanvas* frame : image->frames) frame->setHandle(x, y);
}

void midHandleImage(int handle) {
    // Each frame is centred by its own size.
    if (krImage* image = framedImageArg(handle))
        for (gxCanvas* frame : image->frames) midHandle(frame);
}

void setAutoMidHandle(int enable) {
    autoMidHandle = enable != 0;
}

int imageWidth(int handle) {
    gxCanvas* frame = frameArg(handle, 0);
    return frame ? frame->getWidth() : 0;
}

int imageHeight(int handle) {
    gxCanvas* frame = frameArg(handle, 0);
    return frame ? frame->getHeight() : 0;
}

int imageXHandle(int handle) {
    gxCanvas* frame = frameArg(handle, 0);
    int x = 0, y = 0;
    if (frame) frame->getHandle(&x, &y);
    return x;
}

int imageYHandle(int handle) {
    gxCanvas* frame = frameArg(handle, 0);
    int x = 0, y = 0;
    if (frame) frame->getHandle(&x, &y);
    return y;
}

void transformImage(krImage* image, float a, float b, float c, float d) {
    // Every frame is about to be replaced by a new canvas, so a current buffer among them has to
    // be left first.
    leaveFrames(image);
    for (gxCanvas*& frame : image->frames) {
        int hx, hy;
        frame->getHandle(&hx, &hy);
        // The middle two coefficients change places on the way to transformCanvas: a, b, c, d
        // arrives as a, c, b, d. The handle is read before the old canvas is freed and passed as
        // the point to transform about.
        gxCanvas* turned = transformCanvas(frame, a, c, b, d, static_cast<float>(hx), static_cast<float>(hy));
        g.gfx->freeCanvas(frame);
        frame = turned;
    }
}

void tformImage(int handle, float a, float b, float c, float d) {
    if (krImage* image = framedImageArg(handle)) transformImage(image, a, b, c, d);
}

void scaleImage(int handle, float xs, float ys) {
    if (krImage* image = framedImageArg(handle)) transformImage(image, xs, 0, 0, ys);
}

void resizeImage(int handle, float width, float height) {
    krImage* image = framedImageArg(handle);
    if (!image) return;
    const gxCanvas* frame = image->frames[0];
    // The factors come from frame 0 and apply to all frames: a first frame 64 wide resized to 96
    // scales every frame by 1.5.
    transformImage(image, width / static_cast<float>(frame->getWidth()), 0, 0,
                   height / static_cast<float>(frame->getHeight()));
}

void rotateImage(int handle, float angle) {
    krImage* image = framedImageArg(handle);
    if (!image) return;
    // The factor is pi / 180, turning degrees into radians, and the sign reverses the direction.
    // An angle of 90 gives coefficients of about 0, 1, -1, 0.
    const float r = -(angle * 0.0174532924f);
    transformImage(image, std::cos(r), -std::sin(r), std::sin(r), std::cos(r));
}

void setTformFilter(int enable) {
    g.tformFilter = enable != 0;
}

int imagesOverlap(int image1, int x1, int y1, int image2, int x2, int y2) {
    // Both images are looked up before either is tested, so in a debug run a bad second handle is
    // reported even when the first is bad too, provided the first report returns.
    gxCanvas* a = frameArg(image1, 0);
    gxCanvas* b = frameArg(image2, 0);
    return a && b && a->collide(x1, y1, b, x2, y2, true) ? 1 : 0;
}

int imagesCollide(int image1, int x1, int y1, int frame1, int image2, int x2, int y2, int frame2) {
    gxCanvas* a = frameArg(image1, frame1);
    gxCanvas* b = frameArg(image2, frame2);
    return a && b && a->collide(x1, y1, b, x2, y2, false) ? 1 : 0;
}

int rectsOverlap(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) {
    // The comparisons are strict, so rectangles that only touch do not overlap: x 0 with width 10
    // against x 10 gives 0.
    return x2 < x1 + w1 && x1 < x2 + w2 && y2 < y1 + h1 && y1 < y2 + h2 ? 1 : 0;
}

int imageRectOverlap(int handle, int x, int y, int rx, int ry, int rw, int rh) {
    gxCanvas* frame = frameArg(handle, 0);
    return frame && frame->rectCollide(x, y, rx, ry, rw, rh, true) ? 1 : 0;
}

int imageRectCollide(int handle, int x, int y, int f, int rx, int ry, int rw, int rh) {
    gxCanvas* frame = frameArg(handle, f);
    return frame && frame->rectCollide(x, y, rx, ry, rw, rh, false) ? 1 : 0;
}

}  // namespace

void freeAllImages() {
    images.freeAll(releaseImage);
}

void linkImageCommands(SymbolAdder add) {
    // In these signatures a type mark before the name is the result and each later one a
    // parameter: % for int, $ for string, # for float. A value after = is the default. Order and
    // types must match the C++ function named in the template argument.
    registerCommand<loadImage>(add, "%LoadImage$bmpfile");
    registerCommand<copyImage>(add, "%CopyImage%image");
    registerCommand<createImage>(add, "%CreateImage%width%height%frames=1");
    registerCommand<loadAnimImage>(add, "%LoadAnimImage$bmpfile%cellwidth%cellheight%first%count");
    registerCommand<freeImage>(add, "FreeImage%image");
    registerCommand<saveImage>(add, "%SaveImage%image$bmpfile%frame=0");
    registerCommand<grabImage>(add, "GrabImage%image%x%y%frame=0");
    registerCommand<imageBuffer>(add, "%ImageBuffer%image%frame=0");
    registerCommand<drawImage>(add, "DrawImage%image%x%y%frame=0");
    registerCommand<drawBlock>(add, "DrawBlock%image%x%y%frame=0");
    registerCommand<tileImage>(add, "TileImage%image%x=0%y=0%frame=0");
    registerCommand<tileBlock>(add, "TileBlock%image%x=0%y=0%frame=0");
    registerCommand<drawImageRect>(add, "DrawImageRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0");
    registerCommand<drawBlockRect>(add, "DrawBlockRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0");
    registerCommand<maskImage>(add, "MaskImage%image%red%green%blue");
    registerCommand<handleImage>(add, "HandleImage%image%x%y");
    // The command MidHandle runs midHandleImage, which covers all frames; midHandle centres a
    // single canvas.
    registerCommand<midHandleImage>(add, "MidHandle%image");
    registerCommand<setAutoMidHandle>(add, "AutoMidHandle%enable");
    registerCommand<imageWidth>(add, "%ImageWidth%image");
    registerCommand<imageHeight>(add, "%ImageHeight%image");
    registerCommand<imageXHandle>(add, "%ImageXHandle%image");
    registerCommand<imageYHandle>(add, "%ImageYHandle%image");
    registerCommand<tformImage>(add, "TFormImage%image#a#b#c#d");
    registerCommand<scaleImage>(add, "ScaleImage%image#xscale#yscale");
    registerCommand<resizeImage>(add, "ResizeImage%image#width#height");
    registerCommand<rotateImage>(add, "RotateImage%image#angle");
    registerCommand<setTformFilter>(add, "TFormFilter%enable");
    registerCommand<imagesOverlap>(add, "%ImagesOverlap%image1%x1%y1%image2%x2%y2");
    registerCommand<imagesCollide>(add, "%ImagesCollide%image1%x1%y1%frame1%image2%x2%y2%frame2");
    registerCommand<rectsOverlap>(add, "%RectsOverlap%x1%y1%width1%height1%x2%y2%width2%height2");
    registerCommand<imageRectOverlap>(add, "%ImageRectOverlap%image%x%y%rect_x%rect_y%rect_width%rect_height");
    registerCommand<imageRectCollide>(add,
                                      "%ImageRectCollide%image%x%y%frame%rect_x%rect_y%rect_width%rect_height");
}
