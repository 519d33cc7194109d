// The console: text at a cursor on the front buffer, scrolling up when a
// line would pass the bottom, and a line editor for Input.
#include <algorithm>
#include <string>

#include "hostlayer/base/clock.h"
#include "runtime/core/lang/main_text.h"
#include "runtime/platform/graphics/console.h"
#include "runtime/platform/graphics/graphics_host.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxfont.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/input/gxinput.h"
#include "shared/console/console_commands.h"
#include "shared/input/input_device.h"
#include "shared/run/command_thunk.h"
#include "shared/run/errors.h"

namespace {

// Writes text and edits input lines on the front buffer at a pixel cursor shared by all console
// commands. Each write or input begins with prepareConsole, which opens a graphics mode if there
// is none, saves the drawing state and scrolls if needed, and ends with restoreConsole. inputLine
// polls KeySource for characters, feeds them to LineEditor and blinks the cursor until the line is
// ended. lineCanvas keeps the background behind the edited line and is reused between inputs until
// releaseConsoleCanvas.
GraphicsState& g = graphicsState;

constexpr int kDefaultWidth = 400, kDefaultHeight = 300;
// A held key first repeats after 280 ms and then every 40 ms, as far as the 20 ms polling allows.
constexpr uint32_t kBlinkMs = 320, kRepeatDelayMs = 280, kRepeatMs = 40;
constexpr int kPollMs = 20;

// In pixels of the front buffer, at the top left of the next character.
int cursorX = 0, cursorY = 0;
gxCanvas* lineCanvas = nullptr;

// The front buffer's drawing state while a console command draws on it.
struct SavedState {
    gxCanvas* front;
    int ox, oy, hx, hy, vx, vy, vw, vh;
};

// Returns the state that restoreConsole must be given once drawing is done. In between, the front
// buffer has no origin or handle and its viewport is the whole canvas, so cursor positions are
// plain pixels.
SavedState prepareConsole() {
    if (!g.modeSet) {
        openGraphicsModeOrFail(kDefaultWidth, kDefaultHeight, 0, g.driver, 1);
        g.modeSet = true;
    }
    gxCanvas* f = g.gfx->getFrontCanvas();
    f->lock();
    f->unlock();
    SavedState s{f, 0, 0, 0, 0, 0, 0, 0, 0};
    f->getOrigin(&s.ox, &s.oy);
    f->getHandle(&s.hx, &s.hy);
    f->getViewport(&s.vx, &s.vy, &s.vw, &s.vh);
    f->setOrigin(0, 0);
    f->setHandle(0, 0);
    f->setViewport(0, 0, f->getWidth(), f->getHeight());
    // When another canvas is the current buffer, the front buffer may hold a different font and
    // colour, so it is given the current ones.
    if (f != g.buffer) {
        f->setFont(g.font);
        f->setColor(g.color);
    }
    const int fh = g.font->getHeight(), height = f->getHeight();
    // The number of rows by which the line would pass the bottom. With height 300, a font of 12
    // and the cursor at 295, d is 7: the cursor moves to 288, the picture moves up 7 rows, and the
    // 7 rows from 293 are cleared.
    const int d = cursorY + fh - height;
    if (d > 0) {
        cursorY = height - fh;
        f->blit(0, 0, f, 0, d, f->getWidth(), height - d, true);
        f->setColor(g.clsColor);
        f->rect(0, height - d, f->getWidth(), d, true);
        f->setColor(g.color);
    }
    return s;
}

// Puts back viewport, handle and origin; font and colour stay as the console set them.
void restoreConsole(const SavedState& s) {
    s.front->setViewport(s.vx, s.vy, s.vw, s.vh);
    s.front->setHandle(s.hx, s.hy);
    s.front->setOrigin(s.ox, s.oy);
}

void idleOrEnd() {
    if (!graphicsHost().idle()) runtimeEndQuietly();
}

// Text at the cursor; ending the line moves the cursor to the next one.
void putText(const std::string& text, bool endLine) {
    const SavedState s = prepareConsole();
    s.front->text(cursorX, cursorY, text);
    if (endLine) {
        cursorX = 0;
        // May move past the bottom; the scroll waits for the next prepareConsole.
        cursorY += g.font->getHeight();
    } else {
        cursorX += g.font->getWidth(text);
    }
    restoreConsole(s);
    idleOrEnd();
}

void locate(int x, int y) {
    gxCanvas* f = g.gfx->getFrontCanvas();
    // The far edge itself is allowed. A cursor at the full height makes the next write scroll by
    // one font height.
    cursorX = std::clamp(x, 0, f->getWidth());
    cursorY = std::clamp(y, 0, f->getHeight());
}

// The line being edited, drawn on the second row of the line canvas and
// copied to the front buffer's text line.
class LineEditor {
public:
    // Borrows the front canvas. cursorX stays at the start of the typed text during editing, and
    // index_ alone marks the place within it.
    LineEditor(gxCanvas* front, int height) : f_(front), fh_(height) {}

    void redraw() {
        // Row 0 of the line canvas holds the clean background with the prompt. Copying it over row
        // 1 wipes the old text, and the finished row then reaches the front buffer in one blit.
        lineCanvas->blit(0, fh_, lineCanvas, 0, 0, lineCanvas->getWidth(), fh_, true);
        lineCanvas->setColor(g.color);
        lineCanvas->text(cursorX, fh_, line_);
        f_->blit(0, cursorY, lineCanvas, 0, fh_, lineCanvas->getWidth(), fh_, true);
    }

    void drawCursor(bool visible) {
        const int x = cursorX + g.font->getWidth(line_.substr(0, index_));
        const std::string under = index_ < line_.size() ? line_.substr(index_, 1) : std::string();
        // Past the last character there is nothing to measure, so the cursor is as wide as an X.
        const int w = g.font->getWidth(under.empty() ? std::string("X") : under);
        if (visible) {
            // The block has the inverse of the background colour, white on black for instance,
            // with the covered character drawn in the background colour.
            f_->setColor(g.clsColor ^ 0xFFFFFF);
            f_->rect(x, cursorY, w, fh_, true);
            f_->setColor(g.clsColor);
        } else {
            // Hiding takes the background from row 0 and draws the character again in the normal
            // colour.
            f_->blit(x, cursorY, lineCanvas, x, 0, w, fh_, true);
            f_->setColor(g.color);
        }
        f_->text(x, cursorY, under);
        f_->setColor(g.color);
    }

    // False when the key ends the input.
    bool key(int c) {
        // Codes 1 and 2 jump to the start and end, 4 deletes at the cursor, 8 deletes before it,
        // 27 empties the line, and 30 and 31 step right and left. index_ stays between 0 and the
        // line's length, where typing appends.
        switch (c) {
        case 1: index_ = 0; break;
        case 2: index_ = line_.size(); break;
        case 4:
            if (index_ < line_.size()) line_.erase(index_, 1);
            break;
        case 8:
            if (index_ > 0) line_.erase(--index_, 1);
            break;
        case 13: return false;
        case 27:
            line_.clear();
            index_ = 0;
            break;
        case 30: index_ = std::min(index_ + 1, line_.size()); break;
        case 31:
            if (index_ > 0) --index_;
            break;
        default:
            if (g.font->isPrintable(c)) line_.insert(index_++, 1, static_cast<char>(c));
            break;
        }
        return true;
    }

    const std::string& line() const { return line_; }

private:
    gxCanvas* f_;
    int fh_;
    std::string line_;
    size_t index_ = 0;
};

// The next key of the keyboard as a character code, with the held key
// repeating; 0 when there is none.
class KeySource {
public:
    // A new press comes first and restarts the repeat delay. Otherwise the last pressed key
    // repeats if it is still down and its time has come. The time test uses a signed difference,
    // so it survives the wrap of the clock: now 5 against 4294967290 gives 11.
    int next() {
        gxInput* input = graphicsHost().input();
        if (!input) return 0;
        InputDevice* keyboard = input->getKeyboard();
        const uint32_t now = host::millisecs();
        int modifiers = 0;
        if (const int key = keyboard->getKey(&modifiers)) {
            lastKey_ = key;
            lastChar_ = input->toAscii(key, modifiers);
            repeatAt_ = now + kRepeatDelayMs;
            return lastChar_;
        }
        // A held key repeats the character its press typed.
        if (lastKey_ && keyboard->keyDown(lastKey_) && static_cast<int32_t>(now - repeatAt_) >= 0) {
            repeatAt_ = now + kRepeatMs;
            return lastChar_;
        }
        if (lastKey_ && !keyboard->keyDown(lastKey_)) lastKey_ = 0;
        return 0;
    }

private:
    int lastKey_ = 0;
    int lastChar_ = 0;
    uint32_t repeatAt_ = 0;
};

std::string inputLine(const std::string& promptText) {
    const SavedState s = prepareConsole();
    gxCanvas* f = s.front;
    const int fh = g.font->getHeight();
    // Two text rows are needed, so a wider front buffer or a taller font forces a new canvas.
    if (!lineCanvas || lineCanvas->getWidth() < f->getWidth() || lineCanvas->getHeight() < fh * 2) {
        g.gfx->freeCanvas(lineCanvas);
        lineCanvas = g.gfx->createCanvas(f->getWidth(), fh * 2, 0);
        if (!lineCanvas) {
            restoreConsole(s);
            idleOrEnd();
            return {};
        }
    }
    f->text(cursorX, cursorY, promptText);
    cursorX += g.font->getWidth(promptText);
    // Taken after the prompt is drawn, so each redraw brings the prompt back with the background.
    lineCanvas->blit(0, 0, f, 0, cursorY, f->getWidth(), fh, true);
    lineCanvas->setFont(g.font);
    lineCanvas->setColor(g.color);

    LineEditor editor(f, fh);
    KeySource keys;
    bool visible = false;
    bool keysChecked = false;  // whether keys can reach the window at all
    for (;;) {
        // The phase comes from the clock: 320 ms shown, 320 ms hidden.
        const bool phase = (host::millisecs() / kBlinkMs) % 2 == 0;
        if (phase != visible) {
            visible = phase;
            editor.drawCursor(visible);
        }
        const int c = keys.next();
        if (c) {
            if (!editor.key(c)) break;
            editor.redraw();
            // The redraw has painted over the cursor, so it is drawn again at its new place. Going
            // straight on takes all waiting keys before the next pause.
            if (visible) editor.drawCursor(true);
            continue;
        }
        if (!keysChecked) {
            keysChecked = true;
            if (gxInput* input = graphicsHost().input()) input->endWaitThatNoWindowInputEnds("a typed line");
        }
        if (!graphicsHost().delay(kPollMs)) runtimeEndQuietly();
    }
    // Paints the line once more without the cursor block.
    editor.redraw();
    cursorX = 0;
    cursorY += fh;
    restoreConsole(s);
    idleOrEnd();
    return editor.line();
}

struct GraphicsConsole {
    using Text = MainText;
    static constexpr const char* kWrite = "Write$string";
    // The default empty string makes a bare Print end the line.
    static constexpr const char* kPrint = "Print$string=\"\"";
    static void put(const std::string& text, bool endLine) { putText(text, endLine); }
    static std::string input(const std::string& prompt) { return inputLine(prompt); }
};

using Console = ConsoleCommands<GraphicsConsole>;

}  // namespace

void resetConsoleCursor() {
    cursorX = cursorY = 0;
}

void releaseConsoleCanvas() {
    // Without a device there is nothing to free the canvas through, so the pointer is just
    // dropped.
    if (lineCanvas && g.gfx) g.gfx->freeCanvas(lineCanvas);
    lineCanvas = nullptr;
}

void linkConsoleCommands(SymbolAdder add) {
    using enum ConsoleCommand;
    Console::link(add, {write, print, input});
    registerCommand<locate>(add, "Locate%x%y");
}
