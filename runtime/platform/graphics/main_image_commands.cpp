// Main's binding of the image commands: an image is a sequence of frames,
// each a canvas of the device with its own handle and mask colour; drawing
// goes to the current buffer, whose blit places by origin and handle.
#include <vector>

#include "runtime/core/lang/main_text.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/images.h"
#include "shared/handles/handle_registry.h"
#include "shared/images/image_commands.h"
#include "shared/run/command_thunk.h"
#include "shared/run/errors.h"

namespace {

// Supplies the shared ImageCommands template with its operations on images, through the static
// members of MainImages. image and frame turn a program's handle and frame number into pointers,
// and the other members work on those pointers. New images reach the registry through addImage
// after all their frames are made. Drawing and grabbing use g.buffer, so leaveFrames must run
// before an image's frames are freed or replaced. linkImageCommands registers the commands.
GraphicsState& g = graphicsState;

struct krImage {
    std::vector<gxCanvas*> frames;
};

HandleRegistry<krImage> images;

// Cleans up frames that never became an image, when a later one could not be made.
void freeFrames(std::vector<gxCanvas*>& frames) {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) g.gfx->freeCanvas(*it);
    frames.clear();
}

// Takes over the canvases, which releaseImage later frees.
krImage* addImage(std::vector<gxCanvas*> frames) {
    krImage* image = new krImage{std::move(frames)};
    images.insert(image);
    return image;
}

// The front buffer becomes current when the current buffer is about to go.
void leaveFrames(const krImage* image) {
    // Compares addresses, so it has to run before any frame is freed; otherwise g.buffer would be
    // left pointing at a dead canvas.
    for (gxCanvas* frame : image->frames)
        if (frame == g.buffer) {
            selectBuffer(g.gfx->getFrontCanvas());
            return;
        }
}

// Leaves the registry alone. freeImage erases the entry beforehand.
void releaseImage(krImage* image) {
    leaveFrames(image);
    for (gxCanvas* frame : image->frames) g.gfx->freeCanvas(frame);
    delete image;
}

// The most pixel memory one image may take. Beyond it the frames would not
// fit in the address space beside everything else; they are refused before
// any is made.
constexpr int64_t kMaxImageBytes = int64_t(1) << 30;

struct MainImages {
    using Text = MainText;
    using Image = krImage;
    using Frame = gxCanvas;

    // A live image, or null (after "Image does not exist" in debug runs).
    static krImage* image(int handle) { return images.check(handle, "Image does not exist"); }

    // A live image with at least one frame, for commands that use them all.
    static krImage* wholeImage(int handle) {
        krImage* image = MainImages::image(handle);
        // create accepts a count of 0, so a live image can be without frames.
        if (image && image->frames.empty()) {
            if (debugMode) runtimePanic("Image frame out of range");
            return nullptr;
        }
        return image;
    }

    static gxCanvas* frame(krImage* image, int frame) {
        if (!image) return nullptr;
        // As an unsigned number a negative frame is huge, so one comparison covers both ends.
        // Outside debug runs a bad frame just gives null.
        if (static_cast<unsigned>(frame) < image->frames.size()) return image->frames[frame];
        if (debugMode) runtimePanic("Image frame out of range");
        return nullptr;
    }

    static krImage* load(const std::string& name) {
        gxCanvas* canvas = g.gfx->loadCanvas(name, 0);
        return canvas ? addImage({canvas}) : nullptr;
    }

    static krImage* loadAnim(const std::string& name, int cellWidth, int cellHeight, int first, int count) {
        if (count < 1) runtimePanic("Illegal frame count");
        if (first < 0) runtimePanic("Illegal first frame");
        // A strip cannot be cut into cells with no width or height.
        if (cellWidth < 1 || cellHeight < 1) return nullptr;
        // The strip is a temporary source for cutting and is freed on every path below.
        gxCanvas* strip = g.gfx->loadCanvas(name, gxCanvas::kSystemMemory);
        if (!strip) return nullptr;
        const int across = strip->getWidth() / cellWidth, down = strip->getHeight() / cellHeight;
        // Widened to 64 bits so that first + count cannot wrap. With a strip 100 x 64 and cells of
        // 32, there are 3 x 2 = 6 cells, so first 4 with count 2 passes and count 3 panics. A cell
        // larger than the strip gives 0 cells and also fails.
        if (static_cast<int64_t>(first) + count > static_cast<int64_t>(across) * down) {
            g.gfx->freeCanvas(strip);
            runtimePanic("Not enough frames in bitmap");
        }
        std::vector<gxCanvas*> frames;
        // The callback receives each cell's top left corner in the strip. Its false, when a canvas
        // cannot be made, comes back as made, and the frames cut so far are then freed.
        const bool made = forEachCell(first, count, cellWidth, cellHeight, strip->getWidth(), [&](int, int x, int y) {
            gxCanvas* frame = g.gfx->createCanvas(cellWidth, cellHeight, 0);
            if (!frame) return false;
            frame->blit(0, 0, strip, x, y, cellWidth, cellHeight, true);
            frames.push_back(frame);
            return true;
        });
        g.gfx->freeCanvas(strip);
        if (made) return addImage(std::move(frames));
        freeFrames(frames);
        return nullptr;
    }

    static krImage* create(int width, int height, int count) {
        // At 4 bytes a pixel, 1024 x 1024 frames take 4 MiB each, so 256 of them are allowed and
        // 257 refused. A count below 1 passes and gives an image with no frames.
        if (count > 0 && width > 0 && height > 0 && int64_t(width) * height * 4 * count > kMaxImageBytes)
            return nullptr;
        std::vector<gxCanvas*> frames;
        for (int i = 0; i < count; ++i) {
            gxCanvas* frame = g.gfx->createCanvas(width, height, 0);
            if (!frame) {
                freeFrames(frames);
                return nullptr;
            }
            frames.push_back(frame);
        }
        return addImage(std::move(frames));
    }

    // Needs a non-null source. The result is either a complete copy or null, with the partial
    // copies freed.
    static krImage* copy(krImage* source) {
        std::vector<gxCanvas*> copies;
        for (gxCanvas* frame : source->frames) {
            gxCanvas* copy = g.gfx->createCanvas(frame->getWidth(), frame->getHeight(), 0);
            if (!copy) {
                freeFrames(copies);
                return nullptr;
            }
            int hx, hy;
            frame->getHandle(&hx, &hy);
            // The source's handle would shift the picture within the copy, so it is set aside for
            // the blit. It is restored at once, before anything else reads the frame.
            frame->setHandle(0, 0);
            copy->blit(0, 0, frame, 0, 0, frame->getWidth(), frame->getHeight(), true);
            frame->setHandle(hx, hy);
            copy->setHandle(hx, hy);
            copy->setMask(frame->getMask());
            copies.push_back(copy);
        }
        return addImage(std::move(copies));
    }

    static void size(krImage*, gxCanvas* frame, int* w, int* h) {
        *w = frame->getWidth();
        *h = frame->getHeight();
    }

    static void handle(krImage*, gxCanvas* frame, int* x, int* y) { frame->getHandle(x, y); }

    template <class HandleFor>
    static void setHandles(krImage* image, HandleFor handleFor) {
        // handleFor is asked once per frame with that frame's size, so a centred handle can differ
        // between frames.
        for (gxCanvas* frame : image->frames) {
            const auto [x, y] = handleFor(frame->getWidth(), frame->getHeight());
            frame->setHandle(x, y);
        }
    }

    static void setMask(krImage* image, uint32_t rgb) {
        for (gxCanvas* frame : image->frames) frame->setMask(rgb);
    }

    // Each frame turns about its own handle.
    static void transform(krImage* image, float a, float b, float c, float d) {
        // The old canvases go away one by one below, so the current buffer must not be one of
        // them.
        leaveFrames(image);
        for (gxCanvas*& frame : image->frames) {
            int hx, hy;
            frame->getHandle(&hx, &hy);
            // b and c are passed in swapped order, as transformCanvas takes them. The old canvas
            // is freed only after the new one has been made from it.
            gxCanvas* turned = transformCanvas(frame, a, c, b, d, static_cast<float>(hx), static_cast<float>(hy));
            g.gfx->freeCanvas(frame);
            frame = turned;
        }
    }

    // Returned by reference, so that the caller can both read and change the shared setting.
    static bool& tformFilter() { return g.tformFilter; }

    static gxCanvas* bufferOf(krImage*, int, gxCanvas* frame) { return frame; }

    static bool save(gxCanvas* frame, const std::string& name) { return saveCanvasBmp(frame, name); }

    static void draw(krImage*, gxCanvas* frame, int x, int y, bool solid) {
        // The position is given as the program wrote it; blit itself applies the buffer's origin
        // and the frame's handle.
        g.buffer->blit(x, y, frame, 0, 0, frame->getWidth(), frame->getHeight(), solid);
    }

    static void drawRect(krImage*, gxCanvas* frame, int x, int y, int rx, int ry, int rw, int rh, bool solid) {
        g.buffer->blit(x, y, frame, rx, ry, rw, rh, solid);
    }

    // Reads the area that draw would cover at the same x, y, hence adding the origin and
    // subtracting the handle by hand. With origin 10, handle 4 and x 50, it starts at column 56.
    static void grab(krImage*, gxCanvas* frame, int x, int y) {
        int ox, oy, hx, hy;
        g.buffer->getOrigin(&ox, &oy);
        frame->getHandle(&hx, &hy);
        // A smaller viewport on the frame would cut the copy, so it is opened to the full size and
        // left so.
        frame->setViewport(0, 0, frame->getWidth(), frame->getHeight());
        frame->blit(0, 0, g.buffer, x + ox - hx, y + oy - hy, frame->getWidth(), frame->getHeight(), true);
    }

    // Tiles are placed as DrawImage places: the buffer's viewport, moved by
    // its origin and the frame's handle, is the area to cover.
    static bool tileArea(krImage*, gxCanvas* frame, int*, int*, TileArea* area) {
        int hx, hy, ox, oy, vx, vy, vw, vh;
        frame->getHandle(&hx, &hy);
        g.buffer->getOrigin(&ox, &oy);
        g.buffer->getViewport(&vx, &vy, &vw, &vh);
        // Solves pixel = x + origin - handle for the viewport's edge. With viewport 0, origin 10
        // and handle 4, x0 is -6, and a tile drawn at -6 lands on pixel 0. The sums are 64-bit so
        // that extreme origins or handles do not overflow. The two unnamed pointers are left
        // unchanged.
        area->x0 = int64_t{vx} - ox + hx, area->y0 = int64_t{vy} - oy + hy;
        area->x1 = area->x0 + vw, area->y1 = area->y0 + vh;
        return true;
    }

    static void blitTile(krImage*, gxCanvas* frame, int x, int y, const TileArea&, bool solid) {
        // The area is not needed here, since blit places the tile from the same origin and handle
        // that tileArea allowed for.
        g.buffer->blit(x, y, frame, 0, 0, frame->getWidth(), frame->getHeight(), solid);
    }

    static const CollisionMask& mask(krImage*, gxCanvas* frame, int) { return frame->collisionMask(); }

    static void freeImage(int handle) {
        krImage* image = images.find(handle);
        if (!image) return;
        // Erasing first keeps a deleted image out of the registry. A handle that is not found is
        // ignored.
        images.erase(image);
        releaseImage(image);
    }

    static constexpr bool kFlags = false;
    // The mark before a name is the result type and the later ones are parameters, % for int and $
    // for string, with defaults after =. These texts must agree with the parameters the shared
    // commands take.
    static constexpr const char* kLoadImage = "%LoadImage$bmpfile";
    static constexpr const char* kLoadAnimImage = "%LoadAnimImage$bmpfile%cellwidth%cellheight%first%count";
    static constexpr const char* kCreateImage = "%CreateImage%width%height%frames=1";
    static constexpr const char* kSaveImage = "%SaveImage%image$bmpfile%frame=0";
    static constexpr const char* kHandleImage = "HandleImage%image%x%y";
    static constexpr ImageGroup kOrder[] = {
        ImageGroup::loadImage, ImageGroup::copyImage,     ImageGroup::createImage,   ImageGroup::loadAnimImage,
        ImageGroup::freeImage, ImageGroup::saveImage,     ImageGroup::grabImage,     ImageGroup::imageBuffer,
        ImageGroup::drawing,   ImageGroup::handles,       ImageGroup::transforms,    ImageGroup::tformFilter,
        ImageGroup::imageOverlaps, ImageGroup::rectsOverlap, ImageGroup::rectOverlaps};
};

}  // namespace

void freeAllImages() {
    // Each image is passed to releaseImage, so a current buffer that is an image frame gives way
    // to the front buffer, which needs the device to be still there.
    images.freeAll(releaseImage);
}

void linkImageCommands(SymbolAdder add) {
    ImageCommands<MainImages>::registerAll(add);
}
