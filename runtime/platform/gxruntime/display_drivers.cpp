// The display drivers and modes of the platform runtime. There is one
// driver, the desktop: a full-screen mode is a desktop-sized window with the
// picture scaled, so the display mode never changes and any mode size
// works. The list offers the usual sizes that fit the desktop at every depth
// that Graphics can open.
#include <algorithm>

#include "hostlayer/d3d/gl_device.h"
#include "runtime/platform/gxruntime/gxruntime.h"

namespace {

constexpr gxGfxMode kStandardSizes[] = {
    {320, 200}, {320, 240}, {400, 300}, {512, 384}, {640, 400}, {640, 480}, {800, 600},
    {1024, 768}, {1152, 864}, {1280, 720}, {1280, 800}, {1280, 960}, {1280, 1024}, {1366, 768},
    {1440, 900}, {1600, 900}, {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440},
    {2560, 1600}, {3840, 2160},
};
constexpr int kModeDepths[] = {16, 24, 32};

// The 3D device renders into memory surfaces of 16 and 32 bits, when there is
// one on this machine.
bool renders3D(int depth) {
    return (depth == 16 || depth == 32) && host::d3d::GlDevice::available();
}

// A driver offers 3D when the 3D device can be made (asked on first need, as
// making it takes a moment).
bool offers3D(const gxGfxDriver& driver) {
    return driver.has3D && host::d3d::GlDevice::available();
}

}  // namespace

void gxRuntime::enumerateDrivers() const {
    drivers_.clear();
    const host::DesktopSize desktop = host::desktopSize();
    gxGfxDriver driver;
    driver.name = "Desktop";
    driver.has3D = true;
    std::vector<gxGfxMode> sizes;
    for (const gxGfxMode& size : kStandardSizes) {
        if (size.width <= desktop.width && size.height <= desktop.height) sizes.push_back(size);
    }
    const bool listed = std::any_of(sizes.begin(), sizes.end(), [&](const gxGfxMode& m) {
        return m.width == desktop.width && m.height == desktop.height;
    });
    if (!listed && desktop.width > 0 && desktop.height > 0) sizes.push_back({desktop.width, desktop.height});
    for (const gxGfxMode& size : sizes) {
        for (int depth : kModeDepths) driver.modes.push_back({size.width, size.height, depth});
    }
    drivers_.push_back(std::move(driver));
}

const std::vector<gxGfxDriver>& gxRuntime::drivers() const {
    startWindow();
    return drivers_;
}

int gxRuntime::numGraphicsDrivers() {
    return static_cast<int>(drivers().size());
}

void gxRuntime::graphicsDriverInfo(int driver, std::string* name, int* is3D) const {
    *name = drivers()[driver].name;
    *is3D = offers3D(drivers()[driver]) ? 1 : 0;
}

int gxRuntime::numGraphicsModes(int driver) const {
    return static_cast<int>(drivers()[driver].modes.size());
}

void gxRuntime::graphicsModeInfo(int driver, int mode, int* width, int* height, int* depth, int* is3D) const {
    const gxGfxDriver& d = drivers()[driver];
    const gxGfxMode& m = d.modes[mode];
    *width = m.width;
    *height = m.height;
    *depth = m.depth;
    *is3D = offers3D(d) && renders3D(m.depth) ? 1 : 0;
}

void gxRuntime::windowed3D(int* is3D) const {
    *is3D = !drivers().empty() && offers3D(drivers()[0]) && renders3D(host::desktopSize().depth) ? 1 : 0;
}

bool gxRuntime::setDisplayMode(int, int, int depth, bool is3D, int* chosenDepth) const {
    if (depth) {
        // The picture is scaled onto the desktop, so every pixel layout that
        // surfaces have can be shown.
        *chosenDepth = depth;
        return depth == 16 || depth == 24 || depth == 32;
    }
    if (is3D) {
        if (!curDriver_ || !offers3D(*curDriver_)) return false;
        *chosenDepth = 32;  // the deepest the 3D device renders
        return true;
    }
    // Depths are tried from 16 up and the first with every blit capability
    // stays; memory surfaces have them all at 16 bits.
    *chosenDepth = 16;
    return true;
}
