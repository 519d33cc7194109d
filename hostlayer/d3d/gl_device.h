#pragma once
// The 3D device over OpenGL 1.x fixed function (Mesa): a headless context on
// EGL's surfaceless platform rendering into a framebuffer object, whose
// colour is read back into the target surface at the end of every scene.
#include <memory>

#include "hostlayer/d3d/device.h"

namespace host::d3d {

class GlDevice {
public:
    // Null when no OpenGL context can be made.
    static std::unique_ptr<Device> create(const std::shared_ptr<Surface>& target);
    // Whether a device can be made on this machine (asked once, then kept).
    static bool available();
};

}  // namespace host::d3d
