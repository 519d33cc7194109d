#include "hostlayer/d3d/gl_device.h"

namespace host::d3d {

std::unique_ptr<Device> GlDevice::create(const std::shared_ptr<Surface>&) {
    return nullptr;
}

bool GlDevice::available() {
    return false;
}

}  // namespace host::d3d
