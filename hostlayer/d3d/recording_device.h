#pragma once
// A device that draws nothing and writes down every call it gets, one line
// each, so that tests can check the state the scene sends and the draws it
// makes.
#include <string>
#include <vector>

#include "hostlayer/d3d/device.h"

namespace host::d3d {

class RecordingDevice final : public Device {
public:
    explicit RecordingDevice(DeviceCaps caps) : caps_(caps) {}

    // The calls so far, as lines such as "rs 27 1", "tss 0 1 4", "draw 0 3 0 3".
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // How many calls start with the prefix.
    int count(const std::string& prefix) const;

    // The latest value each kind of state took.
    const Matrix& transform(TransformKind kind) const;
    const Material& material() const { return material_; }
    const Light& light(int index) const { return lights_[index]; }
    // The vertex range of the latest draw.
    const std::vector<Vertex>& drawnVertices() const { return drawnVertices_; }

    DeviceCaps caps() const override { return caps_; }
    bool beginScene(uint32_t targetVersion) override;
    void endScene() override;
    void targetWritten(uint32_t version) override;
    void setRenderState(RenderState state, uint32_t value) override;
    void setStageState(int stage, StageState state, uint32_t value) override;
    void setTexture(int stage, const TextureSource& texture) override;
    void setTransform(TransformKind kind, const Matrix& matrix) override;
    void setMaterial(const Material& material) override;
    void setLight(int index, const Light& light) override;
    void enableLight(int index, bool on) override;
    void setViewport(const Viewport& viewport) override;
    void clear(bool target, bool depth, uint32_t argb, float z) override;
    void drawIndexed(const Vertex* vertices, int firstVertex, int vertexCount, const uint16_t* indices,
                     int indexCount) override;

private:
    void log(std::string line) { calls_.push_back(std::move(line)); }

    DeviceCaps caps_;
    std::vector<std::string> calls_;
    Matrix transforms_[kTexture0 + kMaxStages];
    Material material_;
    Light lights_[kMaxStages];
    std::vector<Vertex> drawnVertices_;
};

}  // namespace host::d3d
