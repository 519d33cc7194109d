/*
 * Chooses how devices are made: a stored maker function if one is set, otherwise the OpenGL
 * device, decided anew at each call.
 */
#include "hostlayer/d3d/device.h"
#include "hostlayer/d3d/gl_device.h"

namespace host::d3d {

namespace {

DeviceMaker& currentMaker() {
    static DeviceMaker maker;
    return maker;
}

}  // namespace

void setDeviceMaker(DeviceMaker maker) {
    currentMaker() = std::move(maker);
}

std::unique_ptr<Device> makeDevice(const std::shared_ptr<Surface>& target) {
    if (currentMaker()) return currentMaker()(target);
    return GlDevice::create(target);
}

}  // namespace host::d3d
