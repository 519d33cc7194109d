/*
 * Drives the 3D device for one target canvas. Setters keep the engine's settings and pass them on
 * through the state caches, while the apply functions combine a setting with the effect flags of
 * the current brush, so they run when either side changes. A frame goes begin, then setRenderState
 * and render for each brush, then end. setRenderState records the brush's texture layers and binds
 * those that fit the texture units; render draws the mesh once with these and again for each layer
 * left over, then puts the first stages back.
 */
#include "runtime/platform/graphics/gxscene.h"

#include <algorithm>
#include <cstring>

#include "hostlayer/d3d/device.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxlight.h"
#include "runtime/platform/graphics/gxmesh.h"

using namespace host::d3d;

namespace {

// The constructor fills both state caches with this value, which stands for a state not yet sent,
// so that its first writes get past the comparison in setRS and setTSS and reach the device.
constexpr uint32_t kUnknownState = 0x55555555;

// Texture flags the engine sets on canvases besides the canvas flags.
enum TextureFlags { kClampU = 0x10, kClampV = 0x20, kSphereMap = 0x40 };

// Colours from 0..1 floats: each channel x 255, truncated, not clamped.
uint32_t packColor(const float rgb[3]) {
    return (static_cast<uint32_t>(static_cast<int>(rgb[0] * 255.0f)) << 16) |
           (static_cast<uint32_t>(static_cast<int>(rgb[1] * 255.0f)) << 8) |
           static_cast<uint32_t>(static_cast<int>(rgb[2] * 255.0f));
}

// Fog start and end are floats, but a render state carries a uint32_t: the bit pattern is copied,
// not the number converted, so 1.0f becomes 0x3F800000.
uint32_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// u = 0.5 nx + 0.5, v = -0.5 ny + 0.5.
Matrix sphereMapMatrix() {
    // Normals are row vectors, so row 3 adds the offset. A normal with ny = 1 lands on v = 0, one
    // with ny = -1 on v = 1: the top of the texture faces up.
    Matrix m = Matrix::identity();
    m.m[0][0] = 0.5f;
    m.m[1][1] = -0.5f;
    m.m[2][2] = 0.5f;
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.5f;
    return m;
}

// Rows: the transform's three axes and its position; fourth column 0 0 0 1.
Matrix fromTransform(const gxTransform& t) {
    Matrix m = Matrix::identity();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = t.rows[r][c];
    return m;
}

// The transpose equals the inverse only while the axes are of unit length and at right angles; a
// scaled view matrix would not be undone. The position is left out.
Matrix transposedRotation(const Matrix& m) {
    Matrix t = Matrix::identity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[r][c] = m.m[c][r];
    return t;
}

}  // namespace

gxScene::gxScene(gxGraphics* graphics, Device* device, gxCanvas* target)
    : graphics_(graphics), device_(device), target_(target) {
    std::fill(std::begin(rsCache_), std::end(rsCache_), kUnknownState);
    for (auto& stage : tssCache_) std::fill(std::begin(stage), std::end(stage), kUnknownState);

    setRS(kNormalizeNormals, 1);
    setRS(kColorVertex, 0);
    setRS(kDiffuseMaterialSource, kFromColor1);
    setRS(kAmbientMaterialSource, kFromColor1);
    setRS(kEmissiveMaterialSource, kFromMaterial);
    setRS(kSpecularMaterialSource, kFromMaterial);
    setRS(kAlphaTestEnable, 0);
    setRS(kAlphaFunc, kCmpGreater);
    setRS(kAlphaRef, 128);
    setRS(kSrcBlend, kBlendSrcAlpha);
    setRS(kDestBlend, kBlendInvSrcAlpha);

    const DeviceCaps caps = device_->caps();
    // At least one unit, so stage 0 can be used without a test, and at most kMaxStages, the size
    // of the stage cache.
    deviceUnits_ = std::clamp(caps.textureUnits, 1, kMaxStages);
    wbufferCapable_ = caps.wBuffer;
    // One of the two fog modes is linear and the other none, so fog is worked out either from the
    // table or per vertex, not twice.
    if (caps.tableFog) {
        setRS(kFogVertexMode, kFogNone);
        setRS(kFogTableMode, kFogLinear);
    } else {
        setRS(kFogTableMode, kFogNone);
        setRS(kFogVertexMode, kFogLinear);
    }
    hwTexUnits_ = deviceUnits_;
    capsLevel_ = caps.cubeMaps ? 110 : 100;

    for (int s = 0; s < deviceUnits_; ++s) {
        setTSS(s, kColorArg1, kArgTexture);
        setTSS(s, kColorArg2, kArgCurrent);
        setTSS(s, kAlphaArg1, kArgTexture);
        setTSS(s, kAlphaArg2, kArgCurrent);
        setTSS(s, kMinFilter, kFilterLinear);
        setTSS(s, kMagFilter, kFilterLinear);
        setTSS(s, kMipFilter, kMipLinear);
    }
    // Stage 0 starts disabled, so a mesh drawn before a layer is bound shows no texture.
    unbindStage(0);

    setDither(true);
    setAntialias(false);
    setRS(kFillMode, kFillSolid);
    wireframe_ = flipped_ = false;
    applyCull();

    const float half[3] = {0.5f, 0.5f, 0.5f}, black[3] = {0, 0, 0};
    setAmbient(half);
    setAmbient2(black);
    setFogColor(black);
    setFogRange(1, 1000);
    setFogMode(0);
    // zMode_ starts at -1, so this call is not taken for a repeat and applyZ sends the depth
    // states.
    setZMode(0);
    setPerspProj(1, 1000, 1, 1);
    setViewport(0, 0, target_->getWidth(), target_->getHeight());
    setViewMatrix(nullptr);
    setWorldMatrix(nullptr);
}

gxScene::~gxScene() {
    lights_.freeAll();
}

// Every render state has to be changed through here. A value sent to the device directly would
// leave the cache stale, and a later call with the cached value would be dropped.
void gxScene::setRS(host::d3d::RenderState state, uint32_t value) {
    if (rsCache_[state] == value) return;
    rsCache_[state] = value;
    device_->setRenderState(state, value);
}

void gxScene::setTSS(int stage, StageState state, uint32_t value) {
    if (tssCache_[stage][state] == value) return;
    tssCache_[stage][state] = value;
    device_->setStageState(stage, state, value);
}

// Only the two operations go through the cache; the empty texture source is sent on each call. The
// stage's other states stay as they were, so a later bind sends just what differs.
void gxScene::unbindStage(int stage) {
    setTSS(stage, kColorOp, kOpDisable);
    setTSS(stage, kAlphaOp, kOpDisable);
    device_->setTexture(stage, TextureSource{});
}

// Clears every stage and its record, so the next setRenderState sees each layer as changed and
// binds it afresh. With enable false one unit is left, and a brush of three layers takes one pass
// plus two extra ones in render.
void gxScene::setHWMultiTex(bool enable) {
    for (int s = 0; s < kMaxStages; ++s) {
        unbindStage(s);
        layerRecs_[s] = LayerRecord{};
    }
    hwTexUnits_ = enable ? deviceUnits_ : 1;
    layerCount_ = 0;
}

// A request on a device without a w-buffer is ignored. Otherwise applyZ runs again, since the
// choice of buffer is part of the depth enable state.
void gxScene::setWBuffer(bool enable) {
    if (!wbufferCapable_ || enable == wbuffer_) return;
    wbuffer_ = enable;
    applyZ();
}

void gxScene::setDither(bool on) {
    dither_ = on;
    setRS(kDitherEnable, on ? 1 : 0);
}

void gxScene::setAntialias(bool on) {
    antialias_ = on;
    setRS(kAntialias, on ? 2 : 0);
}

void gxScene::setWireframe(bool on) {
    wireframe_ = on;
    setRS(kFillMode, on ? kFillWireframe : kFillSolid);
}

void gxScene::setFlippedTris(bool on) {
    flipped_ = on;
    applyCull();
}

void gxScene::setAmbient(const float rgb[3]) {
    ambient_ = packColor(rgb);
    applyAmbient();
}

void gxScene::setAmbient2(const float rgb[3]) {
    ambient2_ = packColor(rgb);
    applyAmbient();
}

void gxScene::setViewport(int x, int y, int w, int h) {
    Viewport v{x, y, w, h, 0, 1};
    if (v == viewport_) return;
    viewport_ = v;
    device_->setViewport(v);
}

void gxScene::setProjection(bool ortho, float nr, float fr, float w, float h, const Matrix& m) {
    ortho_ = ortho;
    projParams_[0] = nr;
    projParams_[1] = fr;
    projParams_[2] = w;
    projParams_[3] = h;
    hasProjection_ = true;
    projMatrix_ = m;
    device_->setTransform(kProjection, m);
}

void gxScene::setOrthoProj(float nr, float fr, float w, float h) {
    if (hasProjection_ && ortho_ && projParams_[0] == nr && projParams_[1] == fr && projParams_[2] == w &&
        projParams_[3] == h)
        return;
    // Depth runs from 0 at nr to 1 at fr: with 1 and 1000, z = 1 gives 1/999 - 1/999 = 0 and z =
    // 1000 gives 999/999 = 1. w and h must not be 0, and nr and fr must differ.
    Matrix m{};
    m.m[0][0] = 2 / w;
    m.m[1][1] = 2 / h;
    m.m[2][2] = 1 / (fr - nr);
    m.m[3][2] = -nr / (fr - nr);
    m.m[2][3] = 0;
    m.m[3][3] = 1;
    setProjection(true, nr, fr, w, h, m);
}

void gxScene::setPerspProj(float nr, float fr, float w, float h) {
    if (hasProjection_ && !ortho_ && projParams_[0] == nr && projParams_[1] == fr && projParams_[2] == w &&
        projParams_[3] == h)
        return;
    // w and h are the size of the view at the near plane: x = w/2 at z = nr gives nr, which the
    // divide by z turns into 1. m[2][3] = 1 puts z into the fourth coordinate for that divide.
    // Depth with 1 and 1000 is 0 at z = 1, and 1000 / 1000 = 1 at z = 1000.
    Matrix m{};
    m.m[0][0] = 2 * nr / w;
    m.m[1][1] = 2 * nr / h;
    m.m[2][2] = fr / (fr - nr);
    m.m[3][2] = -nr * fr / (fr - nr);
    m.m[2][3] = 1;
    m.m[3][3] = 0;
    setProjection(false, nr, fr, w, h, m);
}

void gxScene::setFogColor(const float rgb[3]) {
    fogColor_ = packColor(rgb);
    setRS(kFogColor, fogColor_);
}

void gxScene::setFogRange(float start, float end) {
    fogStart_ = start;
    fogEnd_ = end;
    setRS(kFogStart, floatBits(start));
    setRS(kFogEnd, floatBits(end));
}

void gxScene::setFogMode(int mode) {
    fogMode_ = mode;
    applyFog();
}

void gxScene::setZMode(int mode) {
    if (mode == zMode_) return;
    zMode_ = mode;
    applyZ();
}

// Mode 1 neither tests nor writes depth, mode 2 tests without writing, and any other mode does
// both. The buffer kind matters only where testing is on.
void gxScene::applyZ() {
    const uint32_t enable = wbuffer_ ? kZW : kZOn;
    switch (zMode_) {
    case 1:
        setRS(kZEnable, kZOff);
        setRS(kZWriteEnable, 0);
        break;
    case 2:
        setRS(kZEnable, enable);
        setRS(kZWriteEnable, 0);
        break;
    default:
        setRS(kZEnable, enable);
        setRS(kZWriteEnable, 1);
        break;
    }
}

// The inverse rotation is kept for cube maps. Setting the view does not resend it: a stage gets
// the new one when setTextureLayer next binds a cube map there, so set the view before the brush.
void gxScene::setViewMatrix(const gxTransform* transform) {
    viewMatrix_ = transform ? fromTransform(*transform) : Matrix::identity();
    invViewRotation_ = transposedRotation(viewMatrix_);
    device_->setTransform(kView, viewMatrix_);
}

void gxScene::setWorldMatrix(const gxTransform* transform) {
    worldMatrix_ = transform ? fromTransform(*transform) : Matrix::identity();
    device_->setTransform(kWorld, worldMatrix_);
}

// Index i is the device slot that begin gave the light. Full bright turns the frame's lights off;
// second ambient turns off just the directional ones, whose part ambient2_ takes over in
// applyAmbient.
void gxScene::applyLights() {
    // -1 means no brush has been set yet. Read as flags it would have every bit set, so it counts
    // as 0 here and in the other functions that combine a setting with the flags.
    const int fx = fxCache_ == -1 ? 0 : fxCache_;
    for (size_t i = 0; i < frameLights_.size(); ++i) {
        bool on = true;
        if (fx & kFullBright)
            on = false;
        else if (fx & kSecondAmbient)
            on = !frameLights_[i]->isDirectional();
        device_->enableLight(static_cast<int>(i), on);
    }
}

void gxScene::applyAmbient() {
    const int fx = fxCache_ == -1 ? 0 : fxCache_;
    setRS(kAmbient, (fx & kFullBright) ? 0xFFFFFF : (fx & kSecondAmbient) ? ambient2_ : ambient_);
}

void gxScene::applyFog() {
    const int fx = fxCache_ == -1 ? 0 : fxCache_;
    setRS(kFogEnable, fogMode_ == 1 && !(fx & kNoFog) ? 1 : 0);
}

// Double-sided wins over flipped triangles: with culling off the winding no longer matters.
void gxScene::applyCull() {
    const int fx = fxCache_ == -1 ? 0 : fxCache_;
    setRS(kCullMode, (fx & kDoubleSided) ? kCullNone : flipped_ ? kCullClockwise : kCullCounterClockwise);
}

// The threshold follows the brush's alpha, so a fading brush keeps its shape: at alpha 1 it is
// 128, at alpha 0.5 it is 64, which a texel's own alpha, halved by the brush, is compared with.
// fxCache_ must hold real flags here, as -1 would read as kAlphaRefZero.
void gxScene::applyAlphaRef() {
    setRS(kAlphaRef, (fxCache_ & kAlphaRefZero) ? 0 : static_cast<uint32_t>(static_cast<int>(material_.diffuse.a * 128)));
}

void gxScene::setRenderState(const RenderState& rs) {
    // Material, sent once for all of its changes.
    bool materialChanged = false;
    if (rs.color[0] != material_.diffuse.r || rs.color[1] != material_.diffuse.g || rs.color[2] != material_.diffuse.b) {
        material_.diffuse.r = material_.ambient.r = rs.color[0];
        material_.diffuse.g = material_.ambient.g = rs.color[1];
        material_.diffuse.b = material_.ambient.b = rs.color[2];
        materialChanged = true;
    }
    // Alpha is stored before the flags are compared further down, so when this same call turns the
    // alpha test on, applyAlphaRef there already works from the new alpha.
    if (rs.alpha != material_.diffuse.a) {
        material_.diffuse.a = rs.alpha;
        if (fxCache_ != -1 && (fxCache_ & kAlphaTest)) applyAlphaRef();
        materialChanged = true;
    }
    // The highlight colour is held to 0..1 while the power is not: shininess 0.5 gives level 0.5
    // and power 64, shininess 2 gives level 1 and power 256. At 0 or below the specular part is
    // switched off.
    if (rs.shininess != shininessCache_) {
        shininessCache_ = rs.shininess;
        const float level = std::clamp(rs.shininess, 0.0f, 1.0f);
        material_.specular = {level, level, level, material_.specular.a};
        material_.power = rs.shininess * 128;
        setRS(kSpecularEnable, rs.shininess > 0 ? 1 : 0);
        materialChanged = true;
    }
    if (materialChanged) device_->setMaterial(material_);

    if (rs.blend != blendCache_) {
        blendCache_ = rs.blend;
        switch (rs.blend) {
        case 1:
            setRS(kAlphaBlendEnable, 1);
            setRS(kSrcBlend, kBlendSrcAlpha);
            setRS(kDestBlend, kBlendInvSrcAlpha);
            break;
        case 2:
            setRS(kAlphaBlendEnable, 1);
            setRS(kSrcBlend, kBlendDestColor);
            setRS(kDestBlend, kBlendZero);
            break;
        case 3:
            setRS(kAlphaBlendEnable, 1);
            setRS(kSrcBlend, kBlendSrcAlpha);
            setRS(kDestBlend, kBlendOne);
            break;
        default:
            setRS(kAlphaBlendEnable, 0);
            break;
        }
    }

    if (rs.fx != fxCache_) {
        // The first effect flags apply every rule: against the empty cache a
        // plain difference would skip exactly the flags that are set.
        const int changed = fxCache_ == -1 ? ~0 : rs.fx ^ fxCache_;
        // Stored before the apply calls below, because they read the flags from fxCache_ and not
        // from rs.
        fxCache_ = rs.fx;
        const int fx = rs.fx;
        if (changed & (kFullBright | kSecondAmbient)) {
            applyLights();
            applyAmbient();
        }
        // Vertex colours count when either flag asks for them: turning one
        // flag off must not drop what the other still needs.
        if (changed & (kVertexColor | kEmissiveVertexColor))
            setRS(kColorVertex, (fx & (kVertexColor | kEmissiveVertexColor)) ? 1 : 0);
        if (changed & kFlatShaded) setRS(kShadeMode, (fx & kFlatShaded) ? kShadeFlat : kShadeGouraud);
        if (changed & kNoFog) applyFog();
        if (changed & kDoubleSided) applyCull();
        // With this flag the vertex colour feeds the emissive part, so it shows without light, and
        // diffuse and ambient come from the material. Without it the roles are swapped back.
        if (changed & kEmissiveVertexColor) {
            const bool emissive = fx & kEmissiveVertexColor;
            setRS(kDiffuseMaterialSource, emissive ? kFromMaterial : kFromColor1);
            setRS(kAmbientMaterialSource, emissive ? kFromMaterial : kFromColor1);
            setRS(kEmissiveMaterialSource, emissive ? kFromColor1 : kFromMaterial);
        }
        if (changed & kAlphaTest) {
            if (fx & kAlphaTest) applyAlphaRef();
            setRS(kAlphaTestEnable, (fx & kAlphaTest) ? 1 : 0);
        }
    }

    layerCount_ = 0;
    for (const Layer& layer : rs.layers) {
        // Empty and switched-off layers are passed over and the rest close up: layers 0 and 2 in
        // use go to stages 0 and 1, so there is no disabled stage between them to cut the chain
        // short.
        if (!layer.canvas || !layer.blend) continue;
        layer.canvas->getTexSurface();
        LayerRecord& rec = layerRecs_[layerCount_];
        // Read before the record is overwritten: a layer that loses its matrix must be bound once
        // more so that the stage's texture transform is turned off.
        const bool hadMatrix = rec.hasMatrix;
        const bool changed = rec.canvas != layer.canvas || rec.blend != layer.blend || rec.coords != layer.coords ||
                             rec.version != layer.canvas->getModify();
        rec.canvas = layer.canvas;
        rec.blend = layer.blend;
        rec.coords = layer.coords;
        rec.version = layer.canvas->getModify();
        rec.hasMatrix = layer.matrix != nullptr;
        if (layer.matrix) rec.matrix = fromTransform(*layer.matrix);
        // A layer with a matrix is bound every time, since the numbers behind the pointer may have
        // changed without the record showing it. Layers past the last unit are only recorded;
        // render draws them from their records.
        if ((changed || rec.hasMatrix || hadMatrix) && layerCount_ < hwTexUnits_)
            setTextureLayer(layerCount_, rec, true);
        if (++layerCount_ == kMaxLayers) break;
    }
    // Disabling the first stage after the last layer ends the chain there, so stages beyond it
    // need no call. Their records still match what is bound, and clearing this one makes the next
    // layer here count as changed.
    if (layerCount_ < hwTexUnits_ && layerRecs_[layerCount_].canvas) {
        layerRecs_[layerCount_] = LayerRecord{};
        unbindStage(layerCount_);
    }
}

// Binds a layer's canvas to a stage and sets its addressing and coordinates from the canvas flags.
// setBlend is false for the extra passes of render, where the frame blend does the mixing and the
// stage operations must stay as render set them.
void gxScene::setTextureLayer(int stage, const LayerRecord& rec, bool setBlend) {
    gxCanvas* canvas = rec.canvas;
    const int flags = canvas->getFlags();
    device_->setTexture(stage, TextureSource{canvas->getMainSurface(), static_cast<uint32_t>(canvas->getModify()),
                                             (flags & gxCanvas::kCubeMap) != 0});
    setTSS(stage, kAddressU, (flags & kClampU) ? kAddressClamp : kAddressWrap);
    setTSS(stage, kAddressV, (flags & kClampV) ? kAddressClamp : kAddressWrap);
    if (flags & kSphereMap) {
        setTSS(stage, kTexCoordIndex, kGenCameraNormal);
        // The count is the number of coordinates the transform puts out: 2 for a flat texture, 3
        // for the direction into a cube map, 0 for no transform.
        setTSS(stage, kTextureTransformFlags, 2);
        device_->setTransform(static_cast<TransformKind>(kTexture0 + stage), sphereMapMatrix());
    } else if (flags & gxCanvas::kCubeMap) {
        const int mode = canvas->getCubeMode();
        const uint32_t gen = (mode & 3) == 2 ? kGenCameraNormal : (mode & 3) == 3 ? kGenCameraPosition : kGenCameraReflection;
        setTSS(stage, kTexCoordIndex, gen);
        if (mode & 4) {
            setTSS(stage, kTextureTransformFlags, 0);
        } else {
            setTSS(stage, kTextureTransformFlags, 3);
            // The generated vector is in camera space; undoing the view's rotation turns it to
            // world space, so the reflections stay put while the camera turns. Mode bit 4 leaves
            // it in camera space.
            device_->setTransform(static_cast<TransformKind>(kTexture0 + stage), invViewRotation_);
        }
    } else {
        // Only the lowest bit counts, so the coordinate set is always 0 or 1.
        setTSS(stage, kTexCoordIndex, rec.coords & 1);
        if (rec.hasMatrix) {
            setTSS(stage, kTextureTransformFlags, 2);
            device_->setTransform(static_cast<TransformKind>(kTexture0 + stage), rec.matrix);
        } else {
            setTSS(stage, kTextureTransformFlags, 0);
        }
    }
    if (!setBlend) return;
    switch (rec.blend) {
    case 1:
        setTSS(stage, kColorOp, kOpBlendTextureAlpha);
        break;
    case 2:
        setTSS(stage, kColorOp, kOpModulate);
        break;
    case 3:
        setTSS(stage, kColorOp, kOpAdd);
        break;
    case 4:
        setTSS(stage, kColorOp, kOpDotProduct3);
        break;
    case 5:
        setTSS(stage, kColorOp, kOpModulate2x);
        break;
    default:
        break;
    }
    // A canvas without alpha passes on the alpha of the stage before, so the brush's alpha
    // survives an opaque texture.
    setTSS(stage, kAlphaOp, (flags & gxCanvas::kAlpha) ? kOpModulate : kOpSelectArg2);
}

void gxScene::begin(const std::vector<gxLight*>& lights) {
    device_->beginScene(static_cast<uint32_t>(target_->getModify()));
    // Forgetting the canvases makes the first brush of the frame bind all its layers again,
    // whatever the last frame left on the stages.
    for (int s = 0; s < hwTexUnits_; ++s) {
        layerRecs_[s].canvas = nullptr;
        unbindStage(s);
    }
    // Lights past kMaxStages are dropped. The slots left over are switched off, or lights of a
    // longer list from the frame before would go on shining; applyLights then sets the others by
    // the current flags.
    frameLights_.assign(lights.begin(), lights.begin() + std::min<size_t>(lights.size(), kMaxStages));
    for (int i = 0; i < kMaxStages; ++i) {
        if (i < static_cast<int>(frameLights_.size()))
            device_->setLight(i, frameLights_[i]->record());
        else
            device_->enableLight(i, false);
    }
    applyLights();
}

void gxScene::clear(const float rgb[3], float alpha, float z, bool clearTarget, bool clearDepth) {
    // With neither part asked for, the device is not called at all.
    if (!clearTarget && !clearDepth) return;
    const uint32_t argb = (static_cast<uint32_t>(static_cast<int>(alpha * 255.0f)) << 24) | packColor(rgb);
    device_->clear(clearTarget, clearDepth, argb, z);
}

// Draws part of a mesh with the brush last set. If the mesh's first pass reports failure, nothing
// is counted and no extra pass is made. The count grows by each pass: 100 triangles with four
// layers on two units add 300.
void gxScene::render(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount) {
    if (!mesh->render(*device_, firstVertex, vertexCount, firstTriangle, triangleCount)) return;
    trisDrawn_ += triangleCount;
    if (layerCount_ <= hwTexUnits_) return;

    // Layers beyond the units: one more pass each, blended into the frame.
    setTSS(0, kColorOp, kOpSelectArg1);
    setTSS(0, kAlphaOp, kOpSelectArg1);
    // Stage 0 now gives the bare texture, and stage 1 is disabled so that the brush's second layer
    // does not get into the extra passes.
    if (hwTexUnits_ > 1) {
        setTSS(1, kColorOp, kOpDisable);
        setTSS(1, kAlphaOp, kOpDisable);
    }
    // The first pass has already lit the surface; lighting the extra layers too would apply it
    // twice.
    setRS(kLighting, 0);
    setRS(kAlphaBlendEnable, 1);
    for (int i = hwTexUnits_; i < layerCount_; ++i) {
        switch (layerRecs_[i].blend) {
        case 1:
            setRS(kSrcBlend, kBlendSrcAlpha);
            setRS(kDestBlend, kBlendInvSrcAlpha);
            break;
        case 3:
            setRS(kSrcBlend, kBlendOne);
            setRS(kDestBlend, kBlendOne);
            break;
        // Multiplies the frame by the texture: source x destination + destination x 0. A dot3
        // layer is drawn as a plain multiply in an extra pass.
        case 2:
        case 4:
            setRS(kSrcBlend, kBlendDestColor);
            setRS(kDestBlend, kBlendZero);
            break;
        default:
            break;
        }
        setTextureLayer(0, layerRecs_[i], false);
        mesh->render(*device_, firstVertex, vertexCount, firstTriangle, triangleCount);
        trisDrawn_ += triangleCount;
    }
    setRS(kAlphaBlendEnable, 0);
    setRS(kLighting, 1);
    // Extra passes happen only with more layers than units, so with two or more units record 1 is
    // in use. This brings back the stage operations too, as the next mesh may be drawn with the
    // same brush.
    if (hwTexUnits_ > 1) setTextureLayer(1, layerRecs_[1], true);
    setTextureLayer(0, layerRecs_[0], true);
    // The passes left the device blending differently from the brush: the
    // next render state must set its blend again.
    blendCache_ = -1;
}

void gxScene::end() {
    device_->endScene();
    // The damaged rectangle is the viewport in force at this moment. The modify count is read
    // after damage, so targetWritten gets the count as damage leaves it.
    target_->damage({viewport_.x, viewport_.y, viewport_.x + viewport_.width, viewport_.y + viewport_.height});
    device_->targetWritten(static_cast<uint32_t>(target_->getModify()));
}

gxLight* gxScene::createLight(int type) {
    gxLight* light = new gxLight(this, type);
    lights_.insert(light);
    return light;
}

// A pointer that is not registered, such as a light already freed, is ignored. The light must also
// leave frameLights_, because applyLights would otherwise follow a dangling pointer.
void gxScene::freeLight(gxLight* light) {
    if (!lights_.erase(light)) return;
    frameLights_.erase(std::remove(frameLights_.begin(), frameLights_.end(), light), frameLights_.end());
    delete light;
}
