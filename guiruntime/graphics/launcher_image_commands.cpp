// Launcher's binding of the image commands: an image is a KRObject with the
// size, handle and mask colour of all its frames, each frame a K2DBuffer
// over a graphics of the current 2D driver; its collision masks are built on
// first use.
#include <memory>
#include <tuple>
#include <vector>

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/graphics/driver2d.h"
#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/graphics/krgraphics.h"
#include "guiruntime/string/launcher_text.h"
#include "shared/images/image_commands.h"
#include "shared/run/command_thunk.h"

namespace {

bool filterOn = true;

// Entry i of masks belongs to entry i of frames, so addFrame extends both together and dropMasks
// clears slots without removing them. One width and height serve every frame.
class K2DImage final : public KRResource {
public:
    // The frame's mask, built on first use.
    const CollisionMask& mask(int32_t frame);
    void dropMasks() {
        for (auto& m : masks) m.reset();
    }

    std::vector<KRRef<K2DBuffer>> frames;
    std::vector<std::unique_ptr<CollisionMask>> masks;
    int32_t width = 0, height = 0;
    int32_t handleX = 0, handleY = 0;
    int32_t flags = 0;
    uint32_t maskColor = 0;
};

// Copies the frame into a temporary 32-bit pixmap and marks the pixels that differ from the mask
// colour. The frame index must already be in range.
const CollisionMask& K2DImage::mask(int32_t frame) {
    if (!masks[frame]) {
        auto m = std::make_unique<CollisionMask>(width, height);
        KRGraphics* g = frames[frame]->graphics;
        // The temporary lock ends with this statement, before the blit below reads the frame. The
        // key follows the frame's own format, since the copied pixels carry that format's
        // rounding.
        const uint32_t key = maskKey(GraphicsLock(g).format, maskColor);
        if (KRRef<KRPixmap> copy = adopted(KRPixmap::create(width, height, 4, 4))) {
            // Flags 0 copies the mask-coloured pixels too; a masked copy would leave those places
            // with whatever the pixmap held before.
            copy->blit(0, 0, width, height, g, 0, 0, 0);
            for (int32_t y = 0; y < height; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(copy->pixels + intptr_t{y} * copy->pitch);
                m->setRow(y, 0, width, [&](int32_t x) { return (row[x] & 0xFFFFFF) != key; });
            }
        }
        masks[frame] = std::move(m);
    }
    return *masks[frame];
}

// A frame's graphics, retained by a buffer made over it; false when its
// memory cannot be had.
bool addFrame(K2DImage* image, KRGraphics* g) {
    {
        const GraphicsLock memory(g);
        if (!memory.pixels || !memory.format) return false;
    }
    // Opaque black matches a new image's mask colour of 0, so an untouched frame has no solid
    // pixel: 0xFF000000 & 0xFFFFFF is 0, equal to the key.
    g->fill(0, 0, g->width, g->height, 0xFF000000);
    g->setMask(image->maskColor);
    image->frames.push_back(adopted(new K2DBuffer(g)));
    image->masks.emplace_back();
    return true;
}

// The drawing position of an image on the current buffer: origin added,
// handle subtracted.
bool placeOnBuffer(K2DImage* image, int* x, int* y) {
    K2DBuffer* b = k2d::currentBuffer();
    // On false, x and y stay untouched and callers draw nothing; on true, callers use the buffer
    // and driver without testing them again. An x of 100 with origin 10 and handle 16 becomes 94,
    // summed in 64 bits against overflow.
    if (!b || !b->context || !current2DDriver()) return false;
    *x = static_cast<int32_t>(int64_t{*x} + b->originX - image->handleX);
    *y = static_cast<int32_t>(int64_t{*y} + b->originY - image->handleY);
    return true;
}

// Blit flags: bit 0 makes the mask colour transparent.
int32_t blitFlags(bool solid) {
    return solid ? 0 : 1;
}

struct LauncherImages {
    using Text = LauncherText;
    using Image = K2DImage;
    using Frame = K2DBuffer;

    static K2DImage* image(int handle) { return liveHandle<K2DImage>(handle); }
    static K2DImage* wholeImage(int handle) { return image(handle); }

    // Null for a bad handle or a frame out of range.
    static K2DBuffer* frame(K2DImage* image, int frame) {
        if (!image || frame < 0 || frame >= static_cast<int>(image->frames.size())) return nullptr;
        return image->frames[frame];
    }

    // Null when a frame's memory cannot be had or the size exceeds what an
    // image may take.
    static K2DImage* create(int width, int height, int frames, int flags) {
        if (width < 1 || height < 1 || frames < 1) raiseError("Illegal Parameter for CreateImage");
        KRGrDriver2D* driver = current2DDriver();
        const int64_t pitch = rowPitch(width, height, 4, 4);
        // Each frame is counted at 4 bytes a pixel, whatever depth the driver uses. At 1024 x 1024
        // a frame takes 4 MiB, so 256 frames just reach the limit and 257 are refused.
        if (!driver || pitch < 0 || pitch * height * frames > kMaxGraphicsBytes) return nullptr;
        // This reference frees the partly built image if a later frame fails; take() gives it up
        // only after the module has been handed the image.
        auto image = adopted(new K2DImage);
        image->width = width, image->height = height, image->flags = flags;
        for (int i = 0; i < frames; ++i) {
            if (!addFrame(image, driver->createGraphics(width, height, 0, flags))) return nullptr;
        }
        k2dGraphicsModule().addResource(image);
        return image.take();
    }

    static K2DImage* load(const std::string& file, int flags) {
        KRRef<KRPixmap> pixmap = adopted(loadPixmap(file.c_str()));
        if (!pixmap) return nullptr;
        K2DImage* image = create(pixmap->width, pixmap->height, 1, flags);
        if (image) image->frames[0]->graphics->blit(0, 0, pixmap->width, pixmap->height, pixmap, 0, 0, 0);
        return image;
    }

    static K2DImage* loadAnim(const std::string& file, int w, int h, int first, int count, int flags) {
        KRRef<KRPixmap> pixmap = adopted(loadPixmap(file.c_str()));
        if (!pixmap) return nullptr;
        // Counts whole cells only; a width or height below 1 gives 0 instead of a division by
        // zero. A 100 x 64 picture with 32 x 32 cells holds 3 x 2 = 6, so first 4 passes with
        // count 2 but not with count 3.
        const int64_t across = w > 0 ? pixmap->width / w : 0, down = h > 0 ? pixmap->height / h : 0;
        // A negative first cell or more cells than the picture holds is refused.
        if (first < 0 || count < 1 || int64_t{first} + count > across * down) {
            if (w < 1 || h < 1 || count < 1) raiseError("Illegal Parameter for CreateImage");
            return nullptr;
        }
        K2DImage* image = create(w, h, count, flags);
        if (image)
            forEachCell(first, count, w, h, pixmap->width, [&](int i, int x, int y) {
                image->frames[i]->graphics->blit(0, 0, w, h, pixmap, x, y, 0);
                return true;
            });
        return image;
    }

    static K2DImage* copy(K2DImage* src) {
        K2DImage* copy = create(src->width, src->height, static_cast<int>(src->frames.size()), src->flags);
        if (!copy) return nullptr;
        copy->handleX = src->handleX, copy->handleY = src->handleY;
        // create() ran with a mask colour of 0, so the loop below must also set the colour on each
        // new graphics.
        copy->maskColor = src->maskColor;
        for (size_t i = 0; i < src->frames.size(); ++i) {
            KRGraphics* g = copy->frames[i]->graphics;
            g->blit(0, 0, src->width, src->height, src->frames[i]->graphics, 0, 0, 0);
            g->setMask(copy->maskColor);
        }
        return copy;
    }

    static void size(K2DImage* image, K2DBuffer*, int* w, int* h) { *w = image->width, *h = image->height; }
    static void handle(K2DImage* image, K2DBuffer*, int* x, int* y) { *x = image->handleX, *y = image->handleY; }

    template <class HandleFor>
    static void setHandles(K2DImage* image, HandleFor handleFor) {
        std::tie(image->handleX, image->handleY) = handleFor(image->width, image->height);
    }

    // The colour is kept twice: mask() and transform read the image's, masked blits read the one
    // in the source graphics.
    static void setMask(K2DImage* image, uint32_t rgb) {
        image->maskColor = rgb;
        for (K2DBuffer* f : image->frames) f->graphics->setMask(rgb);
    }

    // All frames turn about the image's handle; each is made before any is
    // replaced, so that a failure leaves the image as it was.
    static void transform(K2DImage* image, float a, float b, float c, float d) {
        // b and c change places to suit transformPixmap's order: x becomes a*x + c*y and y becomes
        // b*x + d*y. With a 0, b 1, c -1 and d 0, the point (10, 0) goes to (0, 10).
        const float m[4] = {a, c, b, d};
        std::vector<KRRef<KRGraphics>> made;
        // Working copies, so an early return leaves the handle alone. Only the first frame is
        // given their addresses; otherwise the handle would be moved once per frame.
        int32_t hx = image->handleX, hy = image->handleY;
        for (size_t i = 0; i < image->frames.size(); ++i) {
            KRRef<KRGraphics> g = adopted(transformPixmap(image->frames[i]->graphics, m, filterOn, image->maskColor,
                                                          i == 0 ? &hx : nullptr, i == 0 ? &hy : nullptr));
            if (!g) return;
            made.push_back(std::move(g));
        }
        for (size_t i = 0; i < made.size(); ++i) {
            made[i]->setMask(image->maskColor);
            image->frames[i] = adopted(new K2DBuffer(made[i]));
        }
        image->handleX = hx, image->handleY = hy;
        // made[0] exists because create() insists on at least one frame, and its size stands for
        // the others, which had equal sizes and the same matrix.
        image->width = made[0]->width, image->height = made[0]->height;
        // The old masks describe the former pixels and size.
        image->dropMasks();
    }

    static bool& tformFilter() { return filterOn; }

    static K2DBuffer* bufferOf(K2DImage* image, int index, K2DBuffer* frame) {
        image->masks[index].reset();  // the program may draw into it
        return frame;
    }

    static bool save(K2DBuffer* frame, const std::string& file) { return k2d::saveBuffer(frame, file.c_str()); }

    static void draw(K2DImage* image, K2DBuffer* frame, int x, int y, bool solid) {
        if (placeOnBuffer(image, &x, &y))
            current2DDriver()->blit(x, y, image->width, image->height, frame->graphics, 0, 0, blitFlags(solid));
    }

    static void drawRect(K2DImage* image, K2DBuffer* frame, int x, int y, int rx, int ry, int rw, int rh,
                         bool solid) {
        if (!placeOnBuffer(image, &x, &y)) return;
        // Both rectangles have the same size, and clipping the source to the image trims the
        // target equally. With rx -8, rw 32 and a placed x of 100, columns 0 to 24 of the image
        // land at 108 to 132.
        ClipRect src = rectOf(rx, ry, rw, rh), dst = rectOf(x, y, rw, rh);
        const ClipRect bounds{0, 0, image->width, image->height};
        if (!bounds.clipRectPair(src, dst)) return;
        current2DDriver()->blit(dst.x0, dst.y0, dst.x1 - dst.x0, dst.y1 - dst.y0, frame->graphics, src.x0, src.y0,
                                blitFlags(solid));
    }

    static void grab(K2DImage* image, K2DBuffer* frame, int x, int y) {
        if (!placeOnBuffer(image, &x, &y)) return;
        K2DBuffer* b = k2d::currentBuffer();
        ClipRect r = rectOf(x, y, image->width, image->height), s{0, 0, image->width, image->height};
        // Here the buffer's rectangle is clipped and the frame's follows, so frame pixels with no
        // source inside the viewport keep their contents. A 50-wide image grabbed at -10, with the
        // viewport starting at 0, fills only columns 10 to 49.
        if (!current2DDriver()->viewport().clipRectPair(r, s)) return;
        frame->graphics->blit(s.x0, s.y0, r.x1 - r.x0, r.y1 - r.y0, b->graphics, r.x0, r.y0, 0);
    }

    // Tiles are placed on the buffer, so the viewport is the area to cover.
    static bool tileArea(K2DImage* image, K2DBuffer*, int* x, int* y, TileArea* area) {
        if (!placeOnBuffer(image, x, y)) return false;
        const ClipRect v = current2DDriver()->viewport();
        *area = {v.x0, v.y0, v.x1, v.y1};
        return true;
    }

    static void blitTile(K2DImage* image, K2DBuffer* frame, int x, int y, const TileArea& area, bool solid) {
        const ClipRect v{int32_t(area.x0), int32_t(area.y0), int32_t(area.x1), int32_t(area.y1)};
        ClipRect r{x, y, int32_t(int64_t{x} + image->width), int32_t(int64_t{y} + image->height)};
        ClipRect s{0, 0, image->width, image->height};
        // x and y were already placed by tileArea, so no handle or origin is applied here. A tile
        // wholly outside the area is an error, not a skip. A 64-wide tile at -20 with the area
        // starting at 0 draws its last 44 columns at 0.
        if (!v.clipRectPair(r, s)) raiseError(solid ? "TileBlock clip error" : "TileImage clip error");
        current2DDriver()->blit(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, frame->graphics, s.x0, s.y0, blitFlags(solid));
    }

    static const CollisionMask& mask(K2DImage* image, K2DBuffer*, int index) { return image->mask(index); }

    static void freeImage(int handle) {
        // A handle that yields no image is ignored.
        if (K2DImage* image = LauncherImages::image(handle)) KRObject::release(image);
    }

    static constexpr bool kFlags = true;
    static constexpr const char* kLoadImage = "%LoadImage$file%flags=1";
    static constexpr const char* kLoadAnimImage = "%LoadAnimImage$file%width%height%first%count%flags=1";
    static constexpr const char* kCreateImage = "%CreateImage%width%height%frames=1%flags=2";
    static constexpr const char* kSaveImage = "%SaveImage%image$file%frame=0";
    static constexpr const char* kHandleImage = "HandleImage%image%handle_x%handle_y";
    static constexpr ImageGroup kOrder[] = {
        ImageGroup::loadImage,    ImageGroup::loadAnimImage, ImageGroup::createImage, ImageGroup::copyImage,
        ImageGroup::freeImage,    ImageGroup::handles,       ImageGroup::imageBuffer, ImageGroup::saveImage,
        ImageGroup::tformFilter,  ImageGroup::transforms,    ImageGroup::drawing,     ImageGroup::grabImage,
        ImageGroup::rectsOverlap, ImageGroup::imageOverlaps, ImageGroup::rectOverlaps};
};

}  // namespace

// Needs no driver yet: the operations look up the current one when they run.
void registerImageCommands(SymbolAdder add) {
    ImageCommands<LauncherImages>::registerAll(add);
}
