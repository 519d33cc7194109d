#pragma once
// The image commands of both runtimes: the handle and size queries, handles
// and masks, drawing, tiling, the transforms and the collision tests. What
// each runtime makes its own comes through its binding B:
//   Text, Image, Frame      the string type; an image and one of its frames
//   image(handle)           the live image behind a handle or null, under the
//                           runtime's handle policy
//   wholeImage(handle)      the same for the commands that change every frame
//   frame(image, index)     a frame of the image (null for a null image) or
//                           null, under the runtime's policy for the index
//   load(name, flags...), loadAnim(name, w, h, first, count, flags...),
//   create(w, h, frames, flags...), copy(image)
//                           a new live image or null; its handles untouched
//   size(image, frame, &w, &h), handle(image, frame, &x, &y)
//   setHandles(image, fn)   sets each handle to fn(width, height) (a pair)
//   setMask(image, rgb), transform(image, a, b, c, d), tformFilter()
//   bufferOf(image, index, frame), save(frame, name)
//   draw(image, frame, x, y, solid), drawRect(image, frame, x, y, rx, ry,
//   rw, rh, solid), grab(image, frame, x, y)
//   tileArea(image, frame, &x, &y, &area), blitTile(image, frame, x, y, area,
//   solid)                  the area to cover in the coordinates of the tile
//                           positions, and the blit of one tile
//   mask(image, frame, index)  the frame's collision mask
//   freeImage(handle)       FreeImage
//   kFlags                  whether LoadImage, LoadAnimImage and CreateImage
//                           take flags
//   kLoadImage, kLoadAnimImage, kCreateImage, kSaveImage, kHandleImage
//                           those commands' signatures
//   kOrder                  the order of registration, by ImageGroup
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "shared/images/placed_box.h"
#include "shared/run/command_thunk.h"

// The commands in groups that both runtimes register in the same order.
enum class ImageGroup {
    loadImage,
    loadAnimImage,
    createImage,
    copyImage,
    freeImage,
    saveImage,
    grabImage,
    imageBuffer,
    drawing,        // DrawImage to DrawBlockRect
    handles,        // MaskImage, HandleImage, MidHandle, AutoMidHandle, the queries
    transforms,     // TFormImage, ScaleImage, ResizeImage, RotateImage
    tformFilter,
    imageOverlaps,  // ImagesOverlap, ImagesCollide
    rectsOverlap,
    rectOverlaps,   // ImageRectOverlap, ImageRectCollide
};

// The edges of the area TileImage covers, x1 and y1 exclusive.
struct TileArea {
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Calls cell(index, x, y) for `count` cells of a picture `width` pixels wide,
// cut into cells of w x h read row by row from cell `first`; stops at the
// first cell for which it answers false. False when one did.
template <class Cell>
bool forEachCell(int32_t first, int32_t count, int32_t w, int32_t h, int32_t width, Cell cell) {
    const int32_t across = width / w;
    int64_t x = int64_t{first % across} * w, y = int64_t{first / across} * h;
    for (int32_t i = 0; i < count; ++i) {
        if (!cell(i, static_cast<int32_t>(x), static_cast<int32_t>(y))) return false;
        x += w;
        if (x + w > width) x = 0, y += h;
    }
    return true;
}

template <class B>
struct ImageCommands {
    using Text = typename B::Text;
    using Str = typename Text::Str;
    using Image = typename B::Image;
    using Frame = typename B::Frame;

    static inline bool autoMidHandle = false;

    static int32_t handleOf(const void* object) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(object)); }

    // A new image takes its handles from AutoMidHandle.
    static int32_t added(Image* image) {
        if (image && autoMidHandle) midHandleOf(image);
        return handleOf(image);
    }

    template <class... Flags>
    static int32_t loadImage(Str* file, Flags... flags) {
        const std::string name = Text::take(file);
        return added(B::load(name, flags...));
    }

    template <class... Flags>
    static int32_t loadAnimImage(Str* file, int32_t w, int32_t h, int32_t first, int32_t count, Flags... flags) {
        const std::string name = Text::take(file);
        return added(B::loadAnim(name, w, h, first, count, flags...));
    }

    template <class... Flags>
    static int32_t createImage(int32_t w, int32_t h, int32_t frames, Flags... flags) {
        return added(B::create(w, h, frames, flags...));
    }

    static int32_t copyImage(int32_t handle) {
        Image* image = B::image(handle);
        return image ? handleOf(B::copy(image)) : 0;
    }

    static int32_t saveImage(int32_t handle, Str* file, int32_t index) {
        const std::string name = Text::take(file);
        Frame* frame = B::frame(B::image(handle), index);
        return frame && B::save(frame, name) ? 1 : 0;
    }

    static int32_t imageBuffer(int32_t handle, int32_t index) {
        Image* image = B::image(handle);
        Frame* frame = B::frame(image, index);
        return frame ? handleOf(B::bufferOf(image, index, frame)) : 0;
    }

    // Sizes and handles are those of the first frame.
    static int32_t imageWidth(int32_t handle) { return firstFrameSize(handle).first; }
    static int32_t imageHeight(int32_t handle) { return firstFrameSize(handle).second; }
    static int32_t imageXHandle(int32_t handle) { return firstFrameHandle(handle).first; }
    static int32_t imageYHandle(int32_t handle) { return firstFrameHandle(handle).second; }

    static void handleImage(int32_t handle, int32_t x, int32_t y) {
        if (Image* image = B::wholeImage(handle)) B::setHandles(image, [=](int32_t, int32_t) { return std::pair{x, y}; });
    }

    static void midHandle(int32_t handle) {
        if (Image* image = B::wholeImage(handle)) midHandleOf(image);
    }

    static void setAutoMidHandle(int32_t enable) { autoMidHandle = enable != 0; }

    static void maskImage(int32_t handle, int32_t red, int32_t green, int32_t blue) {
        if (Image* image = B::wholeImage(handle))
            B::setMask(image, (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) |
                                  static_cast<uint32_t>(blue));
    }

    // The transforms map (x, y) to (a x + c y, b x + d y) about each handle.
    static void tformImage(int32_t handle, float a, float b, float c, float d) {
        if (Image* image = B::wholeImage(handle)) B::transform(image, a, b, c, d);
    }

    static void scaleImage(int32_t handle, float xscale, float yscale) {
        if (Image* image = B::wholeImage(handle)) B::transform(image, xscale, 0, 0, yscale);
    }

    static void resizeImage(int32_t handle, float width, float height) {
        Image* image = B::wholeImage(handle);
        if (!image) return;
        int32_t w = 0, h = 0;
        B::size(image, B::frame(image, 0), &w, &h);
        B::transform(image, width / static_cast<float>(w), 0, 0, height / static_cast<float>(h));
    }

    static void rotateImage(int32_t handle, float angle) {
        Image* image = B::wholeImage(handle);
        if (!image) return;
        const float r = -(angle * 0.0174532924f);
        B::transform(image, std::cos(r), -std::sin(r), std::sin(r), std::cos(r));
    }

    static void setTformFilter(int32_t enable) { B::tformFilter() = enable != 0; }

    static void drawImage(int32_t handle, int32_t x, int32_t y, int32_t index) { draw(handle, x, y, index, false); }
    static void drawBlock(int32_t handle, int32_t x, int32_t y, int32_t index) { draw(handle, x, y, index, true); }
    static void tileImage(int32_t handle, int32_t x, int32_t y, int32_t index) { tile(handle, x, y, index, false); }
    static void tileBlock(int32_t handle, int32_t x, int32_t y, int32_t index) { tile(handle, x, y, index, true); }

    static void drawImageRect(int32_t handle, int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh,
                              int32_t index) {
        Image* image = B::image(handle);
        if (Frame* frame = B::frame(image, index)) B::drawRect(image, frame, x, y, rx, ry, rw, rh, false);
    }

    static void drawBlockRect(int32_t handle, int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh,
                              int32_t index) {
        Image* image = B::image(handle);
        if (Frame* frame = B::frame(image, index)) B::drawRect(image, frame, x, y, rx, ry, rw, rh, true);
    }

    static void grabImage(int32_t handle, int32_t x, int32_t y, int32_t index) {
        Image* image = B::image(handle);
        if (Frame* frame = B::frame(image, index)) B::grab(image, frame, x, y);
    }

    static int32_t rectsOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2,
                                int32_t h2) {
        return boxesOverlap({x1, y1, w1, h1}, {x2, y2, w2, h2}) ? 1 : 0;
    }

    static int32_t imagesOverlap(int32_t handle1, int32_t x1, int32_t y1, int32_t handle2, int32_t x2, int32_t y2) {
        Image* a = B::image(handle1);
        Frame* fa = B::frame(a, 0);
        Image* b = B::image(handle2);
        Frame* fb = B::frame(b, 0);
        return fa && fb && boxesOverlap(placed(a, fa, x1, y1), placed(b, fb, x2, y2)) ? 1 : 0;
    }

    static int32_t imagesCollide(int32_t handle1, int32_t x1, int32_t y1, int32_t frame1, int32_t handle2, int32_t x2,
                                 int32_t y2, int32_t frame2) {
        Image* a = B::image(handle1);
        Frame* fa = B::frame(a, frame1);
        Image* b = B::image(handle2);
        Frame* fb = B::frame(b, frame2);
        if (!fa || !fb) return 0;
        return boxesCollide(
                   placed(a, fa, x1, y1), [&]() -> decltype(auto) { return B::mask(a, fa, frame1); },
                   placed(b, fb, x2, y2), [&]() -> decltype(auto) { return B::mask(b, fb, frame2); })
                   ? 1
                   : 0;
    }

    static int32_t imageRectOverlap(int32_t handle, int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw,
                                    int32_t rh) {
        Image* image = B::image(handle);
        Frame* frame = B::frame(image, 0);
        return frame && boxesOverlap(placed(image, frame, x, y), {rx, ry, rw, rh}) ? 1 : 0;
    }

    static int32_t imageRectCollide(int32_t handle, int32_t x, int32_t y, int32_t index, int32_t rx, int32_t ry,
                                    int32_t rw, int32_t rh) {
        Image* image = B::image(handle);
        Frame* frame = B::frame(image, index);
        if (!frame) return 0;
        return boxHitsRect(
                   placed(image, frame, x, y), [&]() -> decltype(auto) { return B::mask(image, frame, index); },
                   {rx, ry, rw, rh})
                   ? 1
                   : 0;
    }

    static void freeImage(int32_t handle) { B::freeImage(handle); }

    static void registerAll(SymbolAdder add) {
        for (ImageGroup group : B::kOrder) registerGroup(add, group);
    }

private:
    static void midHandleOf(Image* image) {
        B::setHandles(image, [](int32_t w, int32_t h) { return std::pair{w / 2, h / 2}; });
    }

    static std::pair<int32_t, int32_t> firstFrameSize(int32_t handle) {
        Image* image = B::image(handle);
        std::pair<int32_t, int32_t> size{0, 0};
        if (Frame* frame = B::frame(image, 0)) B::size(image, frame, &size.first, &size.second);
        return size;
    }

    static std::pair<int32_t, int32_t> firstFrameHandle(int32_t handle) {
        Image* image = B::image(handle);
        std::pair<int32_t, int32_t> at{0, 0};
        if (Frame* frame = B::frame(image, 0)) B::handle(image, frame, &at.first, &at.second);
        return at;
    }

    static PlacedBox placed(Image* image, Frame* frame, int32_t x, int32_t y) {
        int32_t w, h, hx, hy;
        B::size(image, frame, &w, &h);
        B::handle(image, frame, &hx, &hy);
        return placedBox(x, y, hx, hy, w, h);
    }

    static void draw(int32_t handle, int32_t x, int32_t y, int32_t index, bool solid) {
        Image* image = B::image(handle);
        if (Frame* frame = B::frame(image, index)) B::draw(image, frame, x, y, solid);
    }

    // The first tile lies at or before the area's edge, lined up with the
    // position given; tiles follow until the area is covered.
    static int64_t firstTile(int64_t edge, int64_t at, int64_t step) { return edge - ((edge - at) % step + step) % step; }

    static void tile(int32_t handle, int32_t x, int32_t y, int32_t index, bool solid) {
        Image* image = B::image(handle);
        Frame* frame = B::frame(image, index);
        if (!frame) return;
        int32_t w, h;
        B::size(image, frame, &w, &h);
        TileArea area;
        if (w < 1 || h < 1 || !B::tileArea(image, frame, &x, &y, &area)) return;
        for (int64_t ty = firstTile(area.y0, y, h); ty < area.y1; ty += h)
            for (int64_t tx = firstTile(area.x0, x, w); tx < area.x1; tx += w)
                B::blitTile(image, frame, static_cast<int32_t>(tx), static_cast<int32_t>(ty), area, solid);
    }

    static void registerGroup(SymbolAdder add, ImageGroup group) {
        switch (group) {
        case ImageGroup::loadImage:
            if constexpr (B::kFlags) return registerCommand<loadImage<int32_t>>(add, B::kLoadImage);
            else return registerCommand<loadImage<>>(add, B::kLoadImage);
        case ImageGroup::loadAnimImage:
            if constexpr (B::kFlags) return registerCommand<loadAnimImage<int32_t>>(add, B::kLoadAnimImage);
            else return registerCommand<loadAnimImage<>>(add, B::kLoadAnimImage);
        case ImageGroup::createImage:
            if constexpr (B::kFlags) return registerCommand<createImage<int32_t>>(add, B::kCreateImage);
            else return registerCommand<createImage<>>(add, B::kCreateImage);
        case ImageGroup::copyImage: return registerCommand<copyImage>(add, "%CopyImage%image");
        case ImageGroup::freeImage: return registerCommand<freeImage>(add, "FreeImage%image");
        case ImageGroup::saveImage: return registerCommand<saveImage>(add, B::kSaveImage);
        case ImageGroup::grabImage: return registerCommand<grabImage>(add, "GrabImage%image%x%y%frame=0");
        case ImageGroup::imageBuffer: return registerCommand<imageBuffer>(add, "%ImageBuffer%image%frame=0");
        case ImageGroup::drawing:
            registerCommand<drawImage>(add, "DrawImage%image%x%y%frame=0");
            registerCommand<drawBlock>(add, "DrawBlock%image%x%y%frame=0");
            registerCommand<tileImage>(add, "TileImage%image%x=0%y=0%frame=0");
            registerCommand<tileBlock>(add, "TileBlock%image%x=0%y=0%frame=0");
            registerCommand<drawImageRect>(add, "DrawImageRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0");
            registerCommand<drawBlockRect>(add, "DrawBlockRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0");
            return;
        case ImageGroup::handles:
            registerCommand<maskImage>(add, "MaskImage%image%red%green%blue");
            registerCommand<handleImage>(add, B::kHandleImage);
            registerCommand<midHandle>(add, "MidHandle%image");
            registerCommand<setAutoMidHandle>(add, "AutoMidHandle%enable");
            registerCommand<imageWidth>(add, "%ImageWidth%image");
            registerCommand<imageHeight>(add, "%ImageHeight%image");
            registerCommand<imageXHandle>(add, "%ImageXHandle%image");
            registerCommand<imageYHandle>(add, "%ImageYHandle%image");
            return;
        case ImageGroup::transforms:
            registerCommand<tformImage>(add, "TFormImage%image#a#b#c#d");
            registerCommand<scaleImage>(add, "ScaleImage%image#xscale#yscale");
            registerCommand<resizeImage>(add, "ResizeImage%image#width#height");
            registerCommand<rotateImage>(add, "RotateImage%image#angle");
            return;
        case ImageGroup::tformFilter: return registerCommand<setTformFilter>(add, "TFormFilter%enable");
        case ImageGroup::imageOverlaps:
            registerCommand<imagesOverlap>(add, "%ImagesOverlap%image1%x1%y1%image2%x2%y2");
            registerCommand<imagesCollide>(add, "%ImagesCollide%image1%x1%y1%frame1%image2%x2%y2%frame2");
            return;
        case ImageGroup::rectsOverlap:
            return registerCommand<rectsOverlap>(add, "%RectsOverlap%x1%y1%width1%height1%x2%y2%width2%height2");
        case ImageGroup::rectOverlaps:
            registerCommand<imageRectOverlap>(add, "%ImageRectOverlap%image%x%y%rect_x%rect_y%rect_width%rect_height");
            registerCommand<imageRectCollide>(add,
                                              "%ImageRectCollide%image%x%y%frame%rect_x%rect_y%rect_width%rect_height");
            return;
        }
    }
};
