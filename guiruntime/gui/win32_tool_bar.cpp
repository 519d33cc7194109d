/*
 * Turns a picture into an icon strip and shows a strip as a row of buttons. setIconStrip() creates
 * the buttons and resizes the bar to their height; a click then emits a gadget action with the
 * button's index. Tips are limited by the current strip, so the strip must be set before them.
 */
#include "guiruntime/gui/win32_tool_bar.h"

#include <vector>

#include "guiruntime/event/krevent.h"
#include "hostlayer/image/image_file.h"

Win32IconStrip::Win32IconStrip(const host::ImageFile& image) {
    // The picture's rows run bottom up; the strip takes them top down.
    const int width = image.width(), height = image.height();
    auto rowOf = [&](int y) {
        // With a height of 4, y 0 reads stored row 3, the top of the picture.
        return reinterpret_cast<const uint32_t*>(image.bits() + (height - 1 - y) * image.pitch());
    };
    const uint32_t mask = width > 0 && height > 0 ? rowOf(0)[0] & 0xFFFFFFu : 0;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = rowOf(y);
        for (int x = 0; x < width; ++x) {
            const uint32_t c = row[x];
            uint32_t& pixel = pixels[static_cast<size_t>(y) * width + x];
            // The top byte is ignored in the comparison. Other pixels are made opaque when the
            // picture has no alpha of its own.
            if ((c & 0xFFFFFFu) == mask) pixel = 0;
            else pixel = image.hasAlpha() ? c : (c | 0xFF000000u);
        }
    }
    strip_ = std::make_shared<host::gui::NativeIconStrip>(pixels.data(), width, height, width);
}

Win32ToolBar::Win32ToolBar(KRGroup* group, int32_t style)
    : Win32Control(group, style, host::gui::NativeToolBar::create(nativeClientOf(group))) {
    native_->onClicked = [this](int index) { emit(kr_event::kGadgetAction, index, 0, 0, 0); };
}

void Win32ToolBar::setIconStrip(KRIconStrip* strip) {
    auto* icons = dynamic_cast<Win32IconStrip*>(strip);
    // Null or another kind of strip changes nothing: the present buttons stay.
    if (!icons) return;
    native_->setButtons(icons->native());
    KRToolBar::setIconStrip(strip);
    setShape(0, 0, group ? group->clientWidth : width, native_->height());
}

void Win32ToolBar::enableItem(int32_t index, bool on) {
    native_->enableButton(index, on);
}

void Win32ToolBar::setTips(KRString* tips) {
    // Comma-separated; a piece longer than 255 characters ends the list, and
    // there are no more tips than icons.
    constexpr size_t kLongest = 255;
    const size_t most = iconStrip ? static_cast<size_t>(iconStrip->count()) : 0;
    std::vector<std::string> pieces;
    const std::string& text = tips->str();
    size_t start = 0;
    // start may equal the size, so a trailing comma yields an empty last tip: "a,b," with four
    // icons gives "a", "b" and "".
    while (pieces.size() < most && start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma - start > kLongest) break;
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    native_->setTips(pieces);
}
