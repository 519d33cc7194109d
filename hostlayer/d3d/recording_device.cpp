/*
 * Stands in for a real device by turning each call into a short line of text for the log, drawing
 * nothing. Matrices, the material, lights and the vertices of the last draw are also kept as
 * copies, since their contents are not in the text. A caller can then count lines by prefix or
 * look at the kept state.
 */
#include "hostlayer/d3d/recording_device.h"

#include <cstdio>

namespace host::d3d {

namespace {

// Text beyond 159 characters is cut off. The arguments go through C varargs, so enums are cast to
// int by the callers.
std::string format(const char* fmt, auto... args) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

}  // namespace

// Matches plain text, not whole fields: "rs 7" also counts "rs 70 1", while "rs 7 " with a
// trailing space does not. An empty prefix counts every entry.
int RecordingDevice::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls_)
        if (c.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

const Matrix& RecordingDevice::transform(TransformKind kind) const {
    return transforms_[kind];
}

bool RecordingDevice::beginScene(uint32_t targetVersion) {
    log(format("begin %u", targetVersion));
    return true;
}

void RecordingDevice::endScene() {
    log("end");
}

void RecordingDevice::targetWritten(uint32_t version) {
    log(format("written %u", version));
}

void RecordingDevice::setRenderState(RenderState state, uint32_t value) {
    log(format("rs %d %u", static_cast<int>(state), value));
}

void RecordingDevice::setStageState(int stage, StageState state, uint32_t value) {
    log(format("tss %d %d %u", stage, static_cast<int>(state), value));
}

void RecordingDevice::setTexture(int stage, const TextureSource& texture) {
    log(format("texture %d %s", stage, texture.surface ? "set" : "none"));
}

void RecordingDevice::setTransform(TransformKind kind, const Matrix& matrix) {
    transforms_[kind] = matrix;
    log(format("transform %d", static_cast<int>(kind)));
}

void RecordingDevice::setMaterial(const Material& material) {
    material_ = material;
    log("material");
}

void RecordingDevice::setLight(int index, const Light& light) {
    // An index out of range is not stored but is still logged.
    if (index >= 0 && index < kMaxStages) lights_[index] = light;
    log(format("light %d %d", index, light.type));
}

void RecordingDevice::enableLight(int index, bool on) {
    log(format("enable %d %d", index, on ? 1 : 0));
}

void RecordingDevice::setViewport(const Viewport& v) {
    log(format("viewport %d %d %d %d", v.x, v.y, v.width, v.height));
}

void RecordingDevice::clear(bool target, bool depth, uint32_t argb, float z) {
    log(format("clear %d %d %08x %g", target ? 1 : 0, depth ? 1 : 0, argb, static_cast<double>(z)));
}

void RecordingDevice::drawIndexed(const Vertex* vertices, int firstVertex, int vertexCount, const uint16_t*,
                                  int indexCount) {
    log(format("draw %d %d %d", firstVertex, vertexCount, indexCount));
    // Replaces the vertices of the previous draw. A firstVertex of 4 with a count of 3 keeps
    // vertices 4 to 6.
    drawnVertices_.assign(vertices + firstVertex, vertices + firstVertex + vertexCount);
}

}  // namespace host::d3d
