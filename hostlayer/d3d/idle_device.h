#pragma once
// A device that takes every call and does nothing: what remains of a frame
// drawn on it is the engine's own work. Tests derive from it to watch only
// the calls they override.
#include "hostlayer/d3d/device.h"

namespace host::d3d {

class IdleDevice : public Device {
public:
    DeviceCaps caps() const override { return {2, 2048, true, false, true}; }
    bool beginScene(uint32_t) override { return true; }
    void endScene() override {}
    void targetWritten(uint32_t) override {}
    void setRenderState(RenderState, uint32_t) override {}
    void setStageState(int, StageState, uint32_t) override {}
    void setTexture(int, const TextureSource&) override {}
    void setTransform(TransformKind, const Matrix&) override {}
    void setMaterial(const Material&) override {}
    void setLight(int, const Light&) override {}
    void enableLight(int, bool) override {}
    void setViewport(const Viewport&) override {}
    void clear(bool, bool, uint32_t, float) override {}
    void drawIndexed(const Vertex*, int, int, const uint16_t*, int) override {}
};

}  // namespace host::d3d
