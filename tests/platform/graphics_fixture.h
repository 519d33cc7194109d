#pragma once
// Graphics devices in memory for in-process tests.
#include <memory>

#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"

// A device over new surfaces of one layout: one shared surface in a window,
// two in full screen.
inline std::unique_ptr<gxGraphics> makeDevice(int w, int h, const host::PixelLayout& layout, bool windowed = true) {
    std::shared_ptr<host::Surface> front = host::Surface::create(w, h, layout);
    std::shared_ptr<host::Surface> back = windowed ? front : host::Surface::create(w, h, layout);
    return std::make_unique<gxGraphics>(nullptr, front, back);
}

// The four layouts a display mode can have.
inline const host::PixelLayout kScreenLayouts[] = {host::PixelLayout::r5g6b5(), host::PixelLayout::x1r5g5b5(),
                                                   host::PixelLayout::r8g8b8(), host::PixelLayout::x8r8g8b8()};
