/*
 * Keeps display surfaces behind a KRGraphics and makes them again on demand. The constructor makes
 * no surfaces; they come from validate, which fill, lock, blit and getDC turn to when the present
 * ones are missing or lost. New surfaces do not take over the old pixels. Locks are counted, with
 * the surface locked at the first and unlocked at the last. Graphics of the kinds kPrimary and
 * kFlipping share one place, primaryOwner, so making the surfaces of one releases those of the
 * other.
 */
#include "guiruntime/graphics/directdraw/win32dd_graphics.h"

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/graphics/virtual_display.h"
#include "guiruntime/module/krmodule.h"

namespace {

// The graphics that holds the primary surfaces now, not owned here; null when none does.
Win32DDGraphics* primaryOwner = nullptr;
Win32DDGraphics* desktopGraphics = nullptr;

class Win32DD final : public KRModule {
public:
    Win32DD() { init("Win32DD", "Graphics", "DirectDraw"); }
    bool startup() override { return true; }
    void shutdown() override {
        KRObject::release(desktopGraphics);
        // Cleared so that a later ddDesktopGraphics makes a new graphics instead of using the
        // released one.
        desktopGraphics = nullptr;
    }
};

// System memory has a fixed layout; the other kinds take the display's format at the time their
// surfaces are made, so a change of mode shows only once they are made again.
host::PixelLayout layoutForKind(int32_t kind) {
    if (kind == Win32DDGraphics::kSystem || kind == Win32DDGraphics::kSystemWithVideoCopy)
        return host::PixelLayout::r8g8b8();
    return pixelFormatToDD(virtual_display::currentFormat());
}

}  // namespace

KRModule& win32DDModule() {
    static Win32DD module;
    return module;
}

int32_t ddToPixelFormat(const host::PixelLayout& l, bool report) {
    using host::PixelLayout;
    const PixelLayout plain{l.depth, 0, l.rmask, l.gmask, l.bmask};  // alpha is not looked at
    if (plain == PixelLayout::r5g6b5()) return 1;
    if (plain == PixelLayout::x1r5g5b5()) return 2;
    if (plain == PixelLayout::r8g8b8()) return 3;
    if (plain == PixelLayout::x8r8g8b8()) return 4;
    if (report)
        raiseError("Unrecognized DirectDraw pixel format: bpp=%i rmask=%x gmask=%x bmask=%x amask=%x", l.depth,
                   l.rmask, l.gmask, l.bmask, l.amask);
    return 0;
}

host::PixelLayout pixelFormatToDD(int32_t format) {
    switch (format) {
    case 1: return host::PixelLayout::r5g6b5();
    case 2: return host::PixelLayout::x1r5g5b5();
    case 3: return host::PixelLayout::r8g8b8();
    case 4: return host::PixelLayout::x8r8g8b8();
    default: raiseError("Unrecognized Korvo pixel format: %i", format);
    }
}

Win32DDGraphics* ddDesktopGraphics() {
    // The front surface is also gone after a full screen took over the primary, and then a whole
    // new graphics is made at the desktop's present size. A pointer from an earlier call may be
    // stale afterwards.
    if (desktopGraphics && desktopGraphics->frontSurface()) return desktopGraphics;
    KRObject::release(desktopGraphics);
    desktopGraphics =
        new Win32DDGraphics(virtual_display::desktopWidth(), virtual_display::desktopHeight(), Win32DDGraphics::kPrimary);
    // The graphics is returned even when this fails, so a caller can still meet a null surface.
    // When it succeeds, it takes the primary from any graphics that held it.
    desktopGraphics->validate();
    return desktopGraphics;
}

Win32DDGraphics::Win32DDGraphics(int32_t w, int32_t h, int32_t k) : KRGraphics(w, h), kind(k) {
    // The companion is of kind kVideo, so it gets no companion of its own.
    if (kind == kSystemWithVideoCopy) companion_ = adopted(new Win32DDGraphics(w, h, kVideo));
}

Win32DDGraphics::~Win32DDGraphics() {
    companion_.reset();
    // Open locks are cut to one, so that a single unlock does the final work: a count of 3 becomes
    // 1, then 0.
    if (lockCount_ > 0) {
        lockCount_ = 1;
        unlock();
    }
    releaseSurfaces();
}

int32_t Win32DDGraphics::query(int32_t qid) {
    // Both queries answer 0 while their surface is missing or lost.
    if (qid == 101) return static_cast<int32_t>(reinterpret_cast<intptr_t>(surface()));
    if (qid == 102) return static_cast<int32_t>(reinterpret_cast<intptr_t>(frontSurface()));
    return KRGraphics::query(qid);
}

KRGraphics* Win32DDGraphics::createCompatible(int32_t w, int32_t h) {
    return new Win32DDGraphics(w, h, kind);
}

host::VideoSurface* Win32DDGraphics::surface() const {
    return surface_ && !surface_->isLost() ? surface_.get() : nullptr;
}

host::VideoSurface* Win32DDGraphics::frontSurface() const {
    // For kPrimary the front is the drawing surface itself; for kFlipping it is the second
    // surface.
    if (kind != kPrimary && kind != kFlipping) return nullptr;
    host::VideoSurface* f = front();
    return f && !f->isLost() ? f : nullptr;
}

void Win32DDGraphics::releaseSurfaces() {
    if (primaryOwner == this) primaryOwner = nullptr;
    if (lockCount_ > 0) {
        // The program's pointer stays valid until its last unlock.
        if (surface_) retired_.push_back(std::move(surface_));
        if (front_) retired_.push_back(std::move(front_));
    }
    surface_.reset();
    front_.reset();
    // Format 0 stands for having no surfaces, until makeSurfaces sets the real one.
    format = 0;
}

bool Win32DDGraphics::makeSurfaces() {
    // The size is tried with the four-byte format 4 whatever the real layout; empty and negative
    // sizes fail as well.
    if (rowPitch(width, height, 4, 4) < 0 || width <= 0 || height <= 0) return false;
    // The former owner gives up its surfaces before the new ones are tried, so it has lost them
    // even if the creation below fails.
    if ((kind == kPrimary || kind == kFlipping) && primaryOwner && primaryOwner != this)
        primaryOwner->releaseSurfaces();
    const host::PixelLayout layout = layoutForKind(kind);
    host::SurfaceStatus status;
    surface_ = host::VideoSurface::create(width, height, layout, &status);
    if (!surface_) return false;
    if (kind == kFlipping) {
        front_ = host::VideoSurface::create(width, height, layout, &status);
        // A flipping pair exists whole or not at all, so the back buffer is dropped when the front
        // one fails.
        if (!front_) {
            surface_.reset();
            return false;
        }
    }
    if (kind == kPrimary || kind == kFlipping) primaryOwner = this;
    format = ddToPixelFormat(layout, true);
    return true;
}

bool Win32DDGraphics::validate() {
    // A flipping graphics needs both surfaces alive; losing either one makes both again.
    if (surface() && (kind != kFlipping || frontSurface())) return true;
    // A surface held for text is given back before it is replaced. The holder's own releaseDC then
    // finds dcTaken_ false and does nothing.
    if (dcTaken_) releaseDC();
    releaseSurfaces();
    return makeSurfaces();
}

bool Win32DDGraphics::flipChain() {
    if (!surface() || !frontSurface()) return false;
    // The two pointers change places and no pixels are copied, so the back buffer then holds the
    // picture shown before. During a lock the swap is left out, because the program is still
    // writing through a pointer into the back buffer, yet the answer is still true.
    if (kind == kFlipping && lockCount_ == 0) std::swap(surface_, front_);
    return true;
}

void Win32DDGraphics::fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb) {
    dirty = true;
    // The first round uses the surface as it is; if there is none, validate makes it and the
    // second round fills it. If validate fails, the fill is dropped.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (host::VideoSurface* s = surface()) {
            if (format == 3 || format == 4 || format == 1 || format == 2) {
                s->fill({x, y, w, h}, argbToFormat(format, argb));
                return;
            }
        }
        if (attempt == 0 && !validate()) return;
    }
}

void Win32DDGraphics::writePixels(int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t* src,
                                  int32_t srcPitch) {
    dirty = true;
    KRGraphics::writePixels(x, y, w, h, src, srcPitch);
}

void Win32DDGraphics::blit(int32_t dx, int32_t dy, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
                           int32_t flags) {
    dirty = true;
    auto* from = dynamic_cast<Win32DDGraphics*>(src);
    // A source of another class has no surface to copy from, so its pixels go through the software
    // path.
    if (!from) return softwareBlit(dx, dy, w, h, src, sx, sy, flags);
    // A system-memory image drawn to video memory comes from its video copy.
    if (from->kind == kSystemWithVideoCopy && kind != kSystem && kind != kSystemWithVideoCopy) {
        Win32DDGraphics* copy = from->companion_;
        // The video copy is refreshed only when the source changed or the copy was lost, so
        // repeated drawing of an unchanged image costs one upload.
        if (from->dirty || !copy->surface()) {
            if (!copy->validate()) return;
            copy->softwareBlit(0, 0, from->width, from->height, from, 0, 0, 0);
            // Cleared only after the copy, because lock sets dirty, and a lock taken by the copy
            // would undo an earlier clearing.
            from->dirty = false;
        }
        // The mask is carried over at each blit, even when the pixels are still current.
        copy->mask = from->mask;
        from = copy;
    }
    // After this both surfaces exist, which the direct copy below needs for its dereferences.
    if (!validate() || !from->validate()) return;
    // Surface copies for the plain case; keyed copies compare colours the
    // way the software copy does, so they go through it.
    if (!(flags & 1) && format == from->format && lockCount_ == 0 && from->lockCount_ == 0) {
        if (!clipCopy(dx, dy, w, h, *from, sx, sy)) return;
        surface_->blit({dx, dy, w, h}, *from->surface_, {sx, sy, w, h});
        return;
    }
    softwareBlit(dx, dy, w, h, from, sx, sy, flags);
}

void Win32DDGraphics::lock(uint8_t** pixels, int32_t* pitch, int32_t* outFormat) {
    // The caller may write through the pointer, so a lock alone counts as a change and makes a
    // video copy stale.
    dirty = true;
    // Only the outermost lock touches the surface; inner ones get the same pointer, pitch and
    // format.
    if (lockCount_ == 0) {
        host::LockedPixels locked;
        bool ok = false;
        for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
            if (host::VideoSurface* s = surface()) ok = s->lock(&locked) == host::SurfaceStatus::Ok;
            if (!ok && attempt == 0 && !validate()) break;
        }
        if (ok) {
            pixels_ = locked.pixels;
            pitch_ = locked.pitch;
            // Kept apart from format, which releaseSurfaces sets to 0 while the pointer is still
            // in use.
            lockedFormat_ = format;
        } else {
            // Drawing lands in a stand-by pixmap and is lost.
            if (!fallback_) fallback_ = adopted(new KRPixmap(width, height, 4, 4));
            pixels_ = fallback_->pixels;
            pitch_ = fallback_->pitch;
            lockedFormat_ = fallback_->pixels ? 4 : 0;
        }
    }
    // Counted even when no surface could be locked, so the caller pairs each lock with an unlock
    // either way.
    ++lockCount_;
    *pixels = pixels_;
    *pitch = pitch_;
    *outFormat = lockedFormat_;
}

void Win32DDGraphics::unlock() {
    // An unlock too many is ignored, and an inner one only lowers the count.
    if (lockCount_ <= 0 || --lockCount_ > 0) return;
    if (surface_) surface_->unlock();
    // No lock is left, so the surfaces kept for the old pointer can go.
    retired_.clear();
    fallback_.reset();
    pixels_ = nullptr;
}

bool Win32DDGraphics::getDC(uint8_t** pixels, int32_t* pitch, int32_t* outFormat) {
    if (dcTaken_) raiseError("Failed to lock HDC");
    dirty = true;
    // Made valid before the lock, so a lost surface is replaced first and failure to do so is
    // reported as false with nothing taken.
    if (!validate()) return false;
    lock(pixels, pitch, outFormat);
    dcTaken_ = true;
    return true;
}

void Win32DDGraphics::releaseDC() {
    if (!dcTaken_) return;
    dcTaken_ = false;
    unlock();
}
