#pragma once
// The 3D device: fixed-function state, transforms, lights, clears and indexed
// triangle lists, rendering into a pixel surface in memory. Frames run from
// beginScene to endScene; what was drawn is in the target surface after
// endScene.
#include <cstdint>
#include <functional>
#include <memory>

#include "hostlayer/d3d/device_types.h"

namespace host::d3d {

class Device {
public:
    virtual ~Device() = default;

    virtual DeviceCaps caps() const = 0;

    // targetVersion tells whether the target's pixels changed in memory since
    // the device last wrote them (see targetWritten); a device that keeps its
    // own copy of the target reloads it then.
    virtual bool beginScene(uint32_t targetVersion) = 0;
    // Leaves the picture in the target surface.
    virtual void endScene() = 0;
    // The version the target has now that endScene wrote it.
    virtual void targetWritten(uint32_t version) = 0;

    virtual void setRenderState(RenderState state, uint32_t value) = 0;
    virtual void setStageState(int stage, StageState state, uint32_t value) = 0;
    // A null surface unbinds the stage.
    virtual void setTexture(int stage, const TextureSource& texture) = 0;
    virtual void setTransform(TransformKind kind, const Matrix& matrix) = 0;
    virtual void setMaterial(const Material& material) = 0;
    virtual void setLight(int index, const Light& light) = 0;
    virtual void enableLight(int index, bool on) = 0;
    virtual void setViewport(const Viewport& viewport) = 0;
    // Clears the viewport's colour and/or depth.
    virtual void clear(bool target, bool depth, uint32_t argb, float z) = 0;
    // A triangle list over vertices [firstVertex, firstVertex + vertexCount);
    // each index counts from firstVertex. The caller has checked every index.
    virtual void drawIndexed(const Vertex* vertices, int firstVertex, int vertexCount, const uint16_t* indices,
                             int indexCount) = 0;
};

// Makes the device for a target surface; null when none can be made.
using DeviceMaker = std::function<std::unique_ptr<Device>(const std::shared_ptr<Surface>& target)>;

// The device every new scene gets: the OpenGL device unless a maker was set
// (tests set the recording device). An empty maker restores the default.
void setDeviceMaker(DeviceMaker maker);
std::unique_ptr<Device> makeDevice(const std::shared_ptr<Surface>& target);

}  // namespace host::d3d
