#pragma once
// OpenGL contexts for the windows of Launcher's OpenGL driver: each renders
// off screen into a frame buffer of its own (8-bit RGB) and shares textures
// and display lists with every other through one hidden root context that
// lives as long as the process. Drawing is 2D with y running down; the
// picture is read back for presenting. Every call keeps the x87 unit in its
// default state while Mesa runs.
//
// Textured rectangles (blits and the glyphs of text) are batched: a run of
// them with one texture, masking and colouring goes to OpenGL as a single
// draw. Every other call here, on any
// context, draws the pending run first, so that it lands in order before
// whatever follows; no other code makes OpenGL calls for these contexts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {
class FontFace;
}

namespace host::gl {

enum class Primitive { kPoints, kQuads };

// A font's 256 glyph cells in one texture, 16 to a row, each cellWidth x
// height texels: white where the glyph's pixel is set, transparent elsewhere.
struct GlyphAtlas {
    unsigned texture = 0;
    int cellWidth = 0, height = 0, descent = 0, texWidth = 0, texHeight = 0;
    int widths[256] = {};
};

class WindowContext {
public:
    // Null when there is no OpenGL here or the frame buffer cannot be made.
    static std::unique_ptr<WindowContext> create(int width, int height);
    ~WindowContext();

    int width() const { return width_; }
    int height() const { return height_; }

    // The 2D set-up: the viewport over the frame buffer, an orthographic
    // projection of (0, 0)-(width, height) with y down, alpha testing at 0.5.
    void setup2D();
    void setViewport(int x, int y, int width, int height);
    void setColor(uint32_t argb);
    // A scissor rectangle in the picture's coordinates (y down); off when null.
    void setScissor(const int* rect4);
    // Fills the scissor rectangle (else the whole frame buffer) with one
    // colour, as a solid quad over it would, without drawing a quad.
    void clear(uint32_t argb);
    // Vertices as x, y pairs.
    void draw(Primitive kind, const float* xy, int count);
    // A textured rectangle with texture coordinates (s0, t0)-(s1, t1); with
    // `masked`, texels of alpha 0 are left out. Pending until the run ends.
    void drawTexture(unsigned texture, float x0, float y0, float x1, float y1, float s0, float t0, float s1,
                     float t1, bool masked);
    // The text's bytes through the display lists from `listBase` with the
    // top-left of its first cell at (x, y), the cell's ascent given.
    void drawText(unsigned listBase, int x, int y, int ascent, const std::string& text);
    // The same pixels from the atlas's texture in the current colour: one
    // masked rectangle per glyph, pending with the rest of the run, so that
    // lines of text in one colour go to OpenGL as one draw.
    void drawText(const GlyphAtlas& atlas, int x, int y, int ascent, const std::string& text);

    // Waits until OpenGL has done everything asked of this context so far.
    // Drawing also waits by itself once kQueuedVertices vertices are queued,
    // so that a program that never finishes a frame queues a bounded amount.
    void finish();
    static constexpr size_t kQueuedVertices = size_t{1} << 16;

    // The whole frame buffer as rows of 8-bit B, G, R from the top, `pitch`
    // bytes apart; and drawn back from such rows, unclipped and untextured.
    void readRows(uint8_t* rows, int pitch);
    void writeRows(const uint8_t* rows, int pitch);
    // The picture as 0x..RRGGBB rows (the top byte is the frame buffer's
    // alpha), for presenting; valid until the next call. Its memory is kept
    // from frame to frame, as new memory costs a page fault per page.
    const std::vector<uint32_t>& picture();

    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;

private:
    friend class Entry;
    WindowContext() = default;
    void makeCurrent();
    // Turns off the texturing that textured rectangles leave on.
    void untextured();
    // Adds a rectangle to the pending run, which a change of texture, masking
    // or colouring ends.
    void pendRectangle(unsigned texture, bool masked, bool coloured, const float* quad);
    // Draws the pending run of textured rectangles, of whichever context.
    static void flushPending();
    void drawBatch();
    // Counts vertices handed to OpenGL, finishing when too many are queued.
    void queued(size_t vertices);

    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0, colorbuffer_ = 0;
    int width_ = 0, height_ = 0;
    bool textured_ = false, alphaTested_ = false, modulated_ = false;
    // The pending run: its texture, masking, colouring (the texels times the
    // current colour) and vertices as x, y, s, t.
    unsigned batchTexture_ = 0;
    bool batchMasked_ = false, batchColoured_ = false;
    std::vector<float> batch_;
    size_t queued_ = 0;
    std::vector<uint32_t> bottomUp_, picture_;
};

// The largest texture side; 0 without OpenGL.
int maxTextureSize();
// A texture of w x h 32-bit 0xAARRGGBB pixels with nearest filtering; 0 on
// failure. Made and deleted in the shared name space.
unsigned createTexture(const uint32_t* argb, int w, int h);
void deleteTexture(unsigned texture);
// 256 display lists, one per character, each drawing its glyph as a bitmap
// and moving on by its advance; answers the first (0 on failure).
unsigned createFontLists(FontFace& face);
void deleteFontLists(unsigned first);
// The atlas of a face's glyphs; its texture is 0 when it cannot be made
// (beyond the largest texture side).
GlyphAtlas createGlyphAtlas(FontFace& face);

}  // namespace host::gl
