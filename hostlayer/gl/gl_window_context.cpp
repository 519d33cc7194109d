/*
 * Draws 2D content into an off-screen frame buffer per context, and makes textures and font lists
 * in the name space these contexts share with a root context. Textured rectangles are not drawn at
 * once: they gather in their context's batch, and pendingContext marks the one context that has a
 * run waiting. Constructing an Entry draws that run before any other OpenGL work, which keeps the
 * drawing order. The flags textured_, modulated_ and alphaTested_ mirror the context's OpenGL
 * state, so code that changes that state must keep them in step.
 */
#include "hostlayer/gl/gl_window_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/d3d/gl_context.h"
#include "hostlayer/gdi/font_face.h"

namespace host::gl {
namespace {

using WindowPos2i = void(APIENTRY*)(GLint, GLint);

// Some context of the shared name space current: the one already current,
// else the root.
bool anySharedContext() {
    return eglGetCurrentContext() != EGL_NO_CONTEXT || d3d::makeGlContextCurrent() != nullptr;
}

// Capabilities switched off for one scope and restored after.
class Disabled {
public:
    // Records only the capabilities that were on, so the destructor does not enable one that was
    // off before.
    explicit Disabled(std::initializer_list<GLenum> caps) {
        for (GLenum cap : caps)
            if (glIsEnabled(cap)) {
                glDisable(cap);
                restore_[count_++] = cap;
            }
    }
    ~Disabled() {
        for (int i = 0; i < count_; ++i) glEnable(restore_[i]);
    }

private:
    // Room for four: a longer list at a call needs a larger array.
    GLenum restore_[4];
    int count_ = 0;
};

// The context whose run of textured rectangles is pending, if any: one at a
// time, so that a call on any other context draws it first.
WindowContext* pendingContext = nullptr;
// Rectangles in one draw at most, so that a long run draws as it goes.
constexpr size_t kBatchQuads = 1024;
// Four corners of x, y, s, t each.
constexpr int kQuadFloats = 16;

}  // namespace

// How every call but drawTexture enters OpenGL: the x87 unit in its default
// state and the pending rectangles drawn, then the context given current.
class Entry {
public:
    Entry() { WindowContext::flushPending(); }
    // The flush comes first because it may make another context current; the context asked for is
    // then made current last.
    explicit Entry(WindowContext& c) : Entry() { c.makeCurrent(); }

private:
    // As a member it is constructed before the constructor's body, so the flush already runs under
    // it.
    DefaultFpuControl fpu_;
};

std::unique_ptr<WindowContext> WindowContext::create(int width, int height) {
    Entry entry;
    void *display = nullptr, *root = nullptr;
    const d3d::GlFunctions* gl = d3d::makeGlContextCurrent();
    if (!gl || !d3d::glShareRoot(&display, &root)) return nullptr;
    // Owned from here on, so each early return below goes through the destructor, which releases
    // whatever exists by then.
    std::unique_ptr<WindowContext> c(new WindowContext);
    c->display_ = display;
    c->width_ = width, c->height_ = height;
    // Sharing with the root makes textures and display lists usable from each of these contexts.
    // No config is needed, since drawing goes to a frame buffer object and not to an EGL surface.
    c->context_ = eglCreateContext(display, EGL_NO_CONFIG_KHR, static_cast<EGLContext>(root), nullptr);
    if (c->context_ == EGL_NO_CONTEXT) return nullptr;
    c->makeCurrent();
    gl->genFramebuffers(1, &c->framebuffer_);
    gl->bindFramebuffer(GL_FRAMEBUFFER, c->framebuffer_);
    gl->genRenderbuffers(1, &c->colorbuffer_);
    gl->bindRenderbuffer(GL_RENDERBUFFER, c->colorbuffer_);
    // An empty window still gets a 1x1 buffer, as a zero-sized attachment would leave the frame
    // buffer incomplete. width_ and height_ keep the sizes as given.
    gl->renderbufferStorage(GL_RENDERBUFFER, GL_RGB8, std::max(width, 1), std::max(height, 1));
    gl->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c->colorbuffer_);
    if (gl->checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return nullptr;
    // New renderbuffer storage has undefined contents until it is cleared.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Only batches of textured rectangles draw from arrays.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    return c;
}

WindowContext::~WindowContext() {
    // Nothing can see this frame buffer any more: its pending run is dropped.
    if (pendingContext == this) pendingContext = nullptr;
    if (!context_ || context_ == EGL_NO_CONTEXT) return;
    Entry entry;
    if (const d3d::GlFunctions* gl = d3d::makeGlContextCurrent()) {
        // The frame buffer object belongs to this context: deleted there.
        makeCurrent();
        if (framebuffer_) gl->deleteFramebuffers(1, &framebuffer_);
        if (colorbuffer_) gl->deleteRenderbuffers(1, &colorbuffer_);
        // Switches away first: EGL puts off destroying a context for as long as it is current.
        d3d::makeGlContextCurrent();
    }
    eglDestroyContext(display_, context_);
}

void WindowContext::makeCurrent() {
    if (eglGetCurrentContext() != context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

void WindowContext::setup2D() {
    Entry entry(*this);
    glViewport(0, 0, width_, height_);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts the origin at the top left with y growing downwards, one unit per pixel.
    glOrtho(0, width_, height_, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Used once a masked run turns the alpha test on: texels with an alpha above one half are
    // drawn, the rest leave the picture untouched.
    glAlphaFunc(GL_GREATER, 0.5f);
    glColor3ub(255, 255, 255);
}

void WindowContext::setViewport(int x, int y, int width, int height) {
    Entry entry(*this);
    glViewport(x, y, width, height);
}

void WindowContext::setColor(uint32_t argb) {
    // Text already pending is drawn by this Entry and so still takes the old colour.
    Entry entry(*this);
    glColor3ub((argb >> 16) & 255, (argb >> 8) & 255, argb & 255);
}

void WindowContext::setScissor(const int* r) {
    Entry entry(*this);
    if (!r) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // The rectangle is left, top, right, bottom from the top edge, while OpenGL counts from the
    // bottom: with a height of 480, {10, 20, 110, 70} becomes x 10, y 410, 100 by 50. A reversed
    // rectangle becomes empty and cuts everything.
    glScissor(r[0], height_ - r[3], std::max(r[2] - r[0], 0), std::max(r[3] - r[1], 0));
    glEnable(GL_SCISSOR_TEST);
}

void WindowContext::clear(uint32_t argb) {
    Entry entry(*this);
    glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f, 1);
    // An enabled scissor rectangle limits this clear too.
    glClear(GL_COLOR_BUFFER_BIT);
}

void WindowContext::draw(Primitive kind, const float* xy, int count) {
    // Indexed by the value of Primitive, so the order must match that enum.
    static const GLenum modes[] = {GL_POINTS, GL_QUADS};
    Entry entry(*this);
    untextured();
    glBegin(modes[static_cast<int>(kind)]);
    for (int i = 0; i < count; ++i) glVertex2f(xy[2 * i], xy[2 * i + 1]);
    glEnd();
    queued(static_cast<size_t>(count));
}

void WindowContext::drawTexture(unsigned texture, float x0, float y0, float x1, float y1, float s0, float t0,
                                float s1, float t1, bool masked) {
    const float quad[kQuadFloats] = {x0, y0, s0, t0, x1, y0, s1, t0, x1, y1, s1, t1, x0, y1, s0, t1};
    // Makes no OpenGL call unless the batch has to be flushed; the corners are copied, and the
    // texture must exist until the run is drawn.
    pendRectangle(texture, masked, false, quad);
}

// A run continues only with the same context, texture and modes, and up to 1024 rectangles (16384
// floats). The flush must come before the batch fields are overwritten, because drawBatch reads
// them for the old run.
void WindowContext::pendRectangle(unsigned texture, bool masked, bool coloured, const float* quad) {
    if (pendingContext != this || texture != batchTexture_ || masked != batchMasked_ ||
        coloured != batchColoured_ || batch_.size() >= kBatchQuads * kQuadFloats) {
        flushPending();
        pendingContext = this;
        batchTexture_ = texture, batchMasked_ = masked, batchColoured_ = coloured;
    }
    batch_.insert(batch_.end(), quad, quad + kQuadFloats);
}

void WindowContext::flushPending() {
    WindowContext* c = pendingContext;
    if (!c) return;
    // Cleared before drawing, so an Entry made while the batch is drawn would find nothing
    // pending.
    pendingContext = nullptr;
    c->drawBatch();
}

void WindowContext::drawBatch() {
    // pendRectangle can get here with no Entry alive, so the x87 state and the current context are
    // set up here as well.
    DefaultFpuControl fpu;
    makeCurrent();
    // Texturing stays on for the next run, as most runs follow one another.
    if (!textured_) {
        glEnable(GL_TEXTURE_2D);
        // Modulating multiplies the white glyph texels by the current colour; replacing takes the
        // texture's own colours and ignores it.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, batchColoured_ ? GL_MODULATE : GL_REPLACE);
        textured_ = true, modulated_ = batchColoured_;
    } else if (modulated_ != batchColoured_) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, batchColoured_ ? GL_MODULATE : GL_REPLACE);
        modulated_ = batchColoured_;
    }
    if (batchMasked_ != alphaTested_) {
        if (batchMasked_) glEnable(GL_ALPHA_TEST);
        else glDisable(GL_ALPHA_TEST);
        alphaTested_ = batchMasked_;
    }
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    constexpr GLsizei stride = 4 * sizeof(float);
    glVertexPointer(2, GL_FLOAT, stride, batch_.data());
    // Both pointers refer to the batch's own memory, which glDrawArrays reads before it returns.
    // The batch can therefore be emptied right after, but not earlier.
    glTexCoordPointer(2, GL_FLOAT, stride, batch_.data() + 2);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(batch_.size() / 4));
    queued(batch_.size() / 4);
    batch_.clear();
}

// Limits how much drawing can pile up in the driver: once the count reaches kQueuedVertices, the
// caller waits for all of it to finish.
void WindowContext::queued(size_t vertices) {
    queued_ += vertices;
    if (queued_ < kQueuedVertices) return;
    glFinish();
    queued_ = 0;
}

void WindowContext::finish() {
    Entry entry(*this);
    glFinish();
    queued_ = 0;
}

// Batches leave texturing and the alpha test on, so plain shapes and bitmaps must call this first.
// modulated_ may stay stale, as drawBatch sets the mode again when it turns texturing on.
void WindowContext::untextured() {
    if (alphaTested_) glDisable(GL_ALPHA_TEST);
    if (textured_) glDisable(GL_TEXTURE_2D);
    textured_ = alphaTested_ = false;
}

void WindowContext::drawText(unsigned listBase, int x, int y, int ascent, const std::string& text) {
    static const auto windowPos = reinterpret_cast<WindowPos2i>(eglGetProcAddress("glWindowPos2i"));
    Entry entry(*this);
    if (!windowPos || text.empty()) return;
    untextured();
    // A window position is valid wherever it lies, so text that begins
    // beyond the window's edge still shows its part inside.
    windowPos(x, height_ - (y + ascent));
    // Each text byte is added to the base to pick its list, and each list moves the raster
    // position on by its character's width.
    glListBase(listBase);
    glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
    // Counts a character as four vertices, the same as a rectangle from the atlas.
    queued(4 * text.size());
}

// Queues one rectangle per character, so text from one atlas in one colour shares a draw. With y
// 10, ascent 12, descent 4 and height 16 the top is 10, the cell's own top edge.
void WindowContext::drawText(const GlyphAtlas& atlas, int x, int y, int ascent, const std::string& text) {
    // The cell's bottom row lies `descent` below the base line, as a
    // bitmap's origin does.
    const float top = float(int64_t{y} + ascent + atlas.descent - atlas.height), bottom = top + float(atlas.height);
    const float sw = float(atlas.texWidth), th = float(atlas.texHeight);
    int64_t pen = x;
    for (unsigned char c : text) {
        const int w = atlas.widths[c];
        if (w <= 0) continue;
        // The atlas is a grid of 16 by 16 cells: byte 65 lies in column 1, row 4. Only the
        // character's own width is taken from the cell, not the padding to its right.
        const float s0 = float((c % 16) * atlas.cellWidth) / sw, s1 = float((c % 16) * atlas.cellWidth + w) / sw;
        const float t0 = float((c / 16) * atlas.height) / th, t1 = float((c / 16 + 1) * atlas.height) / th;
        const float x0 = float(pen), x1 = float(pen + w);
        const float quad[kQuadFloats] = {x0, top, s0, t0, x1, top, s1, t0, x1, bottom, s1, t1, x0, bottom, s0, t1};
        pendRectangle(atlas.texture, true, true, quad);
        pen += w;
    }
}

void WindowContext::readRows(uint8_t* rows, int pitch) {
    Entry entry(*this);
    const size_t rowBytes = static_cast<size_t>(width_) * 3;
    std::vector<uint8_t> bottomUp(rowBytes * height_);
    // Rows are packed tight: at width 5 a row has 15 bytes, which the default alignment of 4 would
    // pad to 16 and so overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_BGR, GL_UNSIGNED_BYTE, bottomUp.data());
    for (int y = 0; y < height_; ++y)
        std::memcpy(rows + static_cast<size_t>(y) * pitch, bottomUp.data() + (height_ - 1 - y) * rowBytes, rowBytes);
}

void WindowContext::writeRows(const uint8_t* rows, int pitch) {
    static const auto windowPos = reinterpret_cast<WindowPos2i>(eglGetProcAddress("glWindowPos2i"));
    Entry entry(*this);
    if (!windowPos) return;
    const size_t rowBytes = static_cast<size_t>(width_) * 3;
    std::vector<uint8_t> bottomUp(rowBytes * height_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(bottomUp.data() + (height_ - 1 - y) * rowBytes, rows + static_cast<size_t>(y) * pitch, rowBytes);
    // The pixels go back as they were read: at the window's corner, with
    // nothing that would cut, test or texture them.
    Disabled off{GL_SCISSOR_TEST, GL_ALPHA_TEST, GL_TEXTURE_2D, GL_BLEND};
    // The window's origin is its bottom left corner, hence the rows turned over above.
    windowPos(0, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(width_, height_, GL_BGR, GL_UNSIGNED_BYTE, bottomUp.data());
}

// The reference is to a member that the next call overwrites. On a little-endian machine each
// pixel reads as 0xAARRGGBB, with alpha 255 because the buffer stores none.
const std::vector<uint32_t>& WindowContext::picture() {
    Entry entry(*this);
    bottomUp_.resize(static_cast<size_t>(width_) * height_);
    picture_.resize(bottomUp_.size());
    if (picture_.empty()) return picture_;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp_.data());
    for (int y = 0; y < height_; ++y)
        std::memcpy(&picture_[static_cast<size_t>(y) * width_],
                    &bottomUp_[static_cast<size_t>(height_ - 1 - y) * width_], static_cast<size_t>(width_) * 4);
    return picture_;
}

int maxTextureSize() {
    Entry entry;
    // The 0 returned here makes createGlyphAtlas give up before it builds any texels.
    if (!anySharedContext()) return 0;
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side;
}

unsigned createTexture(const uint32_t* argb, int w, int h) {
    Entry entry;
    if (!anySharedContext()) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, argb);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Needed for more than sharp pixels: the default minifying filter expects mipmaps, and without
    // them the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

void deleteTexture(unsigned texture) {
    // The Entry draws any run that still uses this texture before its name is deleted.
    Entry entry;
    if (texture && anySharedContext()) glDeleteTextures(1, &texture);
}

unsigned createFontLists(FontFace& face) {
    Entry entry;
    if (!anySharedContext()) return 0;
    // One unbroken block of names, so that first plus a byte is that character's list.
    const GLuint first = glGenLists(256);
    if (!first) return 0;
    const int height = face.height(), descent = face.descent();
    std::vector<uint8_t> bits;
    // Bitmaps are unpacked when a list is compiled: rows of whole bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int c = 0; c < 256; ++c) {
        const FontFace::Glyph glyph = face.glyph(c);
        const int width = glyph.width;
        const uint8_t* cell = glyph.pixels;
        const int rowBytes = (width + 7) / 8;
        // The extra byte keeps the buffer from being empty for a character of width 0. A width of
        // 10 takes 2 bytes a row, and column 9 is bit 0x40 of the second.
        bits.assign(static_cast<size_t>(rowBytes) * height + 1, 0);
        for (int row = 0; row < height; ++row) {
            // Bitmap rows run from the bottom up.
            uint8_t* out = bits.data() + static_cast<size_t>(height - 1 - row) * rowBytes;
            for (int col = 0; col < width; ++col)
                if (cell[static_cast<size_t>(row) * width + col]) out[col / 8] |= 0x80 >> (col % 8);
        }
        glNewList(first + c, GL_COMPILE);
        // The origin lies `descent` rows above the bitmap's bottom, on the base line.
        glBitmap(width, height, 0, static_cast<GLfloat>(descent), static_cast<GLfloat>(width), 0, bits.data());
        glEndList();
    }
    return first;
}

GlyphAtlas createGlyphAtlas(FontFace& face) {
    GlyphAtlas atlas;
    const int height = face.height();
    int widest = 0;
    // The widths are filled in before any check, so they hold even when no texture is made.
    for (int c = 0; c < 256; ++c) widest = std::max(widest, atlas.widths[c] = face.glyph(c).width);
    const int limit = maxTextureSize();
    const int64_t needW = int64_t{16} * widest, needH = int64_t{16} * height;
    if (widest <= 0 || height <= 0 || needW > limit || needH > limit) return atlas;
    // Sides round up to powers of two: 16 cells of 11 pixels need 176 and get 256.
    int tw = 1, th = 1;
    while (tw < needW) tw <<= 1;
    while (th < needH) th <<= 1;
    // Unset texels are white with alpha 0, which the alpha test drops; set ones are opaque white,
    // ready to take the text colour.
    std::vector<uint32_t> texels(static_cast<size_t>(tw) * th, 0x00FFFFFF);
    for (int c = 0; c < 256; ++c) {
        const FontFace::Glyph glyph = face.glyph(c);
        if (!glyph.pixels) continue;
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < glyph.width; ++col)
                if (glyph.pixels[static_cast<size_t>(row) * glyph.width + col])
                    texels[static_cast<size_t>((c / 16) * height + row) * tw + (c % 16) * widest + col] = 0xFFFFFFFF;
    }
    atlas.texture = createTexture(texels.data(), tw, th);
    atlas.cellWidth = widest, atlas.height = height, atlas.descent = face.descent();
    atlas.texWidth = tw, atlas.texHeight = th;
    return atlas;
}

void deleteFontLists(unsigned first) {
    Entry entry;
    if (first && anySharedContext()) glDeleteLists(first, 256);
}

}  // namespace host::gl
