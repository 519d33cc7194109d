#pragma once
// The scene of a 3D mode: the engine's view of the 3D device. Render and
// stage states pass through caches so that unchanged values never reach the
// device; brushes with more texture layers than the device blends in one pass
// are drawn in extra passes.
#include <cstdint>
#include <vector>

#include "hostlayer/d3d/device_types.h"
#include "shared/handles/handle_registry.h"

namespace host::d3d {
class Device;
}
class gxGraphics;
class gxCanvas;
class gxMesh;
class gxLight;

// A 3 x 3 matrix (rows i, j, k: the images of the axes) and a position, as
// the engine keeps its transforms.
struct gxTransform {
    float rows[4][3];
};

class gxScene {
public:
    // Effect flags of a render state.
    enum Fx {
        kFullBright = 1,
        kVertexColor = 2,
        kFlatShaded = 4,
        kNoFog = 8,
        kDoubleSided = 0x10,
        kAlphaRefZero = 0x20,
        kAlphaTest = 0x2000,
        kSecondAmbient = 0x4000,
        kEmissiveVertexColor = 0x8000,
    };
    static constexpr int kMaxLayers = 8;

    struct Layer {
        gxCanvas* canvas = nullptr;        // null: no layer
        const gxTransform* matrix = nullptr;
        int blend = 0;                     // 0 off, 1 alpha, 2 multiply, 3 add, 4 dot3, 5 multiply 2x
        int coords = 0;                    // texture coordinate set 0 or 1
    };
    struct RenderState {
        float color[3] = {1, 1, 1};
        float shininess = 0;
        float alpha = 1;
        int blend = 0;  // 0 none, 1 alpha, 2 multiply, 3 add
        int fx = 0;
        Layer layers[kMaxLayers];
    };

    gxScene(gxGraphics* graphics, host::d3d::Device* device, gxCanvas* target);
    ~gxScene();
    gxScene(const gxScene&) = delete;
    gxScene& operator=(const gxScene&) = delete;

    int hwTexUnits() const { return hwTexUnits_; }
    int gfxDriverCaps3D() const { return capsLevel_; }
    void setHWMultiTex(bool enable);
    void setWBuffer(bool enable);
    void setDither(bool on);
    void setAntialias(bool on);
    void setWireframe(bool on);
    void setFlippedTris(bool on);
    void setAmbient(const float rgb[3]);
    void setAmbient2(const float rgb[3]);
    void setViewport(int x, int y, int w, int h);
    void setOrthoProj(float nr, float fr, float w, float h);
    void setPerspProj(float nr, float fr, float w, float h);
    void setFogColor(const float rgb[3]);
    void setFogRange(float start, float end);
    void setFogMode(int mode);
    void setZMode(int mode);
    void setViewMatrix(const gxTransform* transform);
    void setWorldMatrix(const gxTransform* transform);
    void setRenderState(const RenderState& rs);

    void begin(const std::vector<gxLight*>& lights);
    void clear(const float rgb[3], float alpha, float z, bool clearTarget, bool clearDepth);
    void render(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount);
    void end();

    gxLight* createLight(int type);
    void freeLight(gxLight* light);
    int getTrianglesDrawn() const { return trisDrawn_; }

    gxCanvas* getTarget() const { return target_; }
    const host::d3d::Matrix& projectionMatrix() const { return projMatrix_; }

private:
    struct LayerRecord {
        gxCanvas* canvas = nullptr;
        int blend = 0, coords = 0;
        int version = 0;  // the canvas's modify count when bound
        host::d3d::Matrix matrix = host::d3d::Matrix::identity();
        bool hasMatrix = false;
    };

    void setRS(host::d3d::RenderState state, uint32_t value);
    void setTSS(int stage, host::d3d::StageState state, uint32_t value);
    void unbindStage(int stage);
    void setTextureLayer(int stage, const LayerRecord& record, bool setBlend);
    void applyLights();
    void applyAmbient();
    void applyFog();
    void applyCull();
    void applyZ();
    void applyAlphaRef();
    void setProjection(bool ortho, float nr, float fr, float w, float h, const host::d3d::Matrix& m);

    gxGraphics* graphics_;
    host::d3d::Device* device_;
    gxCanvas* target_;
    bool wbuffer_ = false, dither_ = false, antialias_ = false, wireframe_ = false, flipped_ = false;
    uint32_t ambient_ = 0, ambient2_ = 0, fogColor_ = 0;
    int capsLevel_ = 100;
    int fogMode_ = 0;
    int zMode_ = -1;
    float fogStart_ = 0, fogEnd_ = 0;
    host::d3d::Viewport viewport_;
    bool ortho_ = false;
    float projParams_[4] = {};
    bool hasProjection_ = false;
    host::d3d::Matrix projMatrix_ = host::d3d::Matrix::identity();
    host::d3d::Matrix viewMatrix_ = host::d3d::Matrix::identity();
    host::d3d::Matrix worldMatrix_ = host::d3d::Matrix::identity();
    host::d3d::Matrix invViewRotation_ = host::d3d::Matrix::identity();
    host::d3d::Material material_;
    float shininessCache_ = -1;
    int blendCache_ = -1, fxCache_ = -1;
    LayerRecord layerRecs_[kMaxLayers];
    int layerCount_ = 0;
    int trisDrawn_ = 0;
    int hwTexUnits_ = 1, deviceUnits_ = 1;
    bool wbufferCapable_ = false;
    HandleRegistry<gxLight> lights_;
    std::vector<gxLight*> frameLights_;
    uint32_t rsCache_[host::d3d::kRenderStateCount];
    uint32_t tssCache_[host::d3d::kMaxStages][host::d3d::kStageStateCount];
};
