#pragma once
// A 3D device for tests that keeps the draws of the current frame: which
// vertex buffer, the range, and the vertices; and a fixture that makes it
// the device of every 3D mode.
#include <memory>
#include <vector>

#include "hostlayer/d3d/idle_device.h"
#include "tests/engine3d/engine3d_program.h"

namespace engine3d_test {

// A device that keeps the draws of the current frame: which vertex buffer,
// the range, and the vertices.
class DrawLog final : public host::d3d::IdleDevice {
public:
    struct Draw {
        const host::d3d::Vertex* buffer;
        int firstVertex, vertexCount, indexCount;
        std::vector<host::d3d::Vertex> vertices;
    };
    static inline std::vector<Draw> draws;

    bool beginScene(uint32_t) override {
        draws.clear();
        return true;
    }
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
