#pragma once
// A 3D device for tests that keeps the draws of the current frame: which
// vertex buffer, the range, and the vertices; and a fixture that makes it
// the device of every 3D mode.
#include <memory>
#include <vector>

#include "hostlayer/d3d/device.h"
#include "tests/engine3d/engine3d_program.h"

namespace engine3d_test {

// A device that keeps the draws of the current frame: which vertex buffer,
// the range, and the vertices.
class DrawLog final : public host::d3d::Device {
public:
    struct Draw {
        const host::d3d::Vertex* buffer;
        int firstVertex, vertexCount, indexCount;
        std::vector<host::d3d::Vertex> vertices;
    };
    static inline std::vector<Draw> draws;

    host::d3d::DeviceCaps caps() const override { return {2, 2048, true, false, true}; }
    bool beginScene(uint32_t) override {
        draws.clear();
        return true;
    }
    void endScene() override {}
    void targetWritten(uint32_t) override {}
    void setRenderState(host::d3d::RenderState, uint32_t) override {}
    void setStageState(int, host::d3d::StageState, uint32_t) override {}
    void setTexture(int, const host::d3d::TextureSource&) override {}
    void setTransform(host::d3d::TransformKind, const host::d3d::Matrix&) override {}
    void setMaterial(const host::d3d::Material&) override {}
    void setLight(int, const host::d3d::Light&) override {}
    void enableLight(int, bool) override {}
    void setViewport(const host::d3d::Viewport&) override {}
    void clear(bool, bool, uint32_t, float) override {}
    void drawIndexed(const host::d3d::Vertex* vertices, int firstVertex, int vertexCount, const uint16_t*,
                     int indexCount) override {
        draws.push_back({vertices, firstVertex, vertexCount, indexCount,
                         {vertices + firstVertex, vertices + firstVertex + vertexCount}});
    }
};

class DrawLogTest : public Engine3DTest {
protected:
    void SetUp() override {
        Engine3DTest::SetUp();
        host::d3d::setDeviceMaker([](const std::shared_ptr<host::Surface>&) { return std::make_unique<DrawLog>(); });
    }
};

}  // namespace engine3d_test
