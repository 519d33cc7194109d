/*
 * Draws fixed-function scenes with OpenGL into an offscreen framebuffer and copies the picture
 * back to a surface in memory. Setters only store values and raise dirty flags; drawIndexed calls
 * flush, which sends the flagged groups to OpenGL before the triangles. beginScene reloads the
 * colour buffer when the surface's version has moved on and marks everything dirty; endScene reads
 * the pixels back, and targetWritten records the version this produced. Lights with a soft cone
 * bypass OpenGL's lighting: their result is computed per vertex into arrays that replace the mesh
 * colours.
 */
#include "hostlayer/d3d/gl_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/d3d/gl_context.h"
#include "hostlayer/d3d/gl_pixels.h"
#include "hostlayer/d3d/vertex_lighting.h"
#include "hostlayer/surface/surface.h"

namespace host::d3d {

namespace {

GLenum blendFactor(uint32_t f) {
    switch (f) {
    case kBlendZero: return GL_ZERO;
    case kBlendOne: return GL_ONE;
    case kBlendSrcColor: return GL_SRC_COLOR;
    case kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha: return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha: return GL_DST_ALPHA;
    case kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor: return GL_DST_COLOR;
    case kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// Both sets run in the same order from never to always, so an offset is enough: kCmpLessEqual, 4,
// gives GL_NEVER + 3, which is GL_LEQUAL. Numbers outside the set also give GL_LEQUAL.
GLenum compareFunc(uint32_t f) {
    return f >= kCmpNever && f <= kCmpAlways ? GL_NEVER + (f - kCmpNever) : GL_LEQUAL;
}

// Only the low four bits select the source; an unlisted number reads the previous stage's result.
GLenum stageSource(uint32_t arg) {
    switch (arg & 0xF) {
    case kArgTexture: return GL_TEXTURE;
    case kArgDiffuse: return GL_PRIMARY_COLOR;
    default: return GL_PREVIOUS;
    }
}

void setColor(GLenum light, GLenum what, const Color4& c) {
    const GLfloat v[4] = {c.r, c.g, c.b, c.a};
    glLightfv(light, what, v);
}

// The top byte is ignored and alpha is set to 1: 0xFF8000 gives red 1, green about 0.5 and blue 0.
Color4 unpack(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1.0f};
}

// Matrices load as they are: OpenGL's column-major storage of column-vector
// matrices is the row-major storage of row-vector ones.
void loadMatrix(const Matrix& m) {
    glLoadMatrixf(&m.m[0][0]);
}

// With row vectors the result applies a first and b second, so the order of the arguments matters.
// The sum starts from the zeroed r.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// Several devices can share the process's one context, so beginScene, endScene, clear and
// drawIndexed each make it current and bind this device's framebuffer before touching anything
// else.
class GlDeviceImpl final : public Device {
public:
    // Makes no OpenGL calls. Everything that can fail is left to init, which can report it.
    GlDeviceImpl(const GlFunctions* gl, std::shared_ptr<Surface> target, int maxSide)
        : gl_(gl), target_(std::move(target)), textures_(maxSide), maxSide_(maxSide) {
        caps_.textureUnits = 0;
        // Zeroed first, because setDefaults fills in just some of the entries.
        std::fill(std::begin(rs_), std::end(rs_), 0u);
        for (auto& s : tss_) std::fill(std::begin(s), std::end(s), 0u);
        setDefaults();
        for (int i = 0; i < kTexture0 + kMaxStages; ++i) transforms_[i] = Matrix::identity();
    }

    // Needs the context current and runs once, before any other use. On false, some objects may
    // already exist; the destructor deletes those whose names are not 0.
    bool init() {
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        // Kept within the stage arrays: a driver that reports 32 units is used with 8.
        caps_.textureUnits = std::clamp(static_cast<int>(units), 1, kMaxStages);
        caps_.maxTextureSide = maxSide_;
        caps_.cubeMaps = true;
        caps_.tableFog = true;
        width_ = target_->width();
        height_ = target_->height();
        format_ = glFormatFor(target_->layout());
        if (!format_) return false;

        gl_->genFramebuffers(1, &fbo_);
        gl_->bindFramebuffer(GL_FRAMEBUFFER, fbo_);
        gl_->genRenderbuffers(1, &color_);
        gl_->bindRenderbuffer(GL_RENDERBUFFER, color_);
        // The colour buffer is RGBA8 whatever the surface's layout; glReadPixels converts to the
        // surface's format in endScene.
        gl_->renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
        gl_->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        gl_->genRenderbuffers(1, &depth_);
        gl_->bindRenderbuffer(GL_RENDERBUFFER, depth_);
        gl_->renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        gl_->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (gl_->checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
        glGenTextures(1, &upload_);
        gl_->genFramebuffers(1, &uploadFbo_);

        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glHint(GL_FOG_HINT, GL_NICEST);
        // glClear ignores the viewport but obeys the scissor box, so this test is what confines a
        // clear to the viewport.
        glEnable(GL_SCISSOR_TEST);
        // Eye-linear generation hands over camera-space positions as they are.
        const GLfloat planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        glMatrixMode(GL_MODELVIEW);
        // OpenGL transforms an eye plane by the inverse of the modelview matrix current at that
        // moment. Without the identity here the generated coordinates would be skewed.
        glLoadIdentity();
        for (int s = 0; s < caps_.textureUnits; ++s) {
            gl_->activeTexture(GL_TEXTURE0 + s);
            glTexGenfv(GL_S, GL_EYE_PLANE, planes[0]);
            glTexGenfv(GL_T, GL_EYE_PLANE, planes[1]);
            glTexGenfv(GL_R, GL_EYE_PLANE, planes[2]);
            glTexGenfv(GL_Q, GL_EYE_PLANE, planes[3]);
            // The mode is set once per unit; later stage changes only alter the combiner's inputs
            // and functions.
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        }
        gl_->activeTexture(GL_TEXTURE0);
        gl_->bindFramebuffer(GL_FRAMEBUFFER, 0);
        return glGetError() == GL_NO_ERROR;
    }

    ~GlDeviceImpl() override {
        host::DefaultFpuControl fpu;
        // Without a current context the names cannot be deleted, so nothing is attempted.
        if (!makeGlContextCurrent()) return;
        if (fbo_) gl_->deleteFramebuffers(1, &fbo_);
        if (color_) gl_->deleteRenderbuffers(1, &color_);
        if (depth_) gl_->deleteRenderbuffers(1, &depth_);
        if (upload_) glDeleteTextures(1, &upload_);
        if (uploadFbo_) gl_->deleteFramebuffers(1, &uploadFbo_);
        // Members are destroyed after this body, when fpu has already ended, so the cache is
        // replaced here while the context is known to be current.
        textures_ = GlTextureCache(maxSide_);
        glFinish();
    }

    DeviceCaps caps() const override { return caps_; }

    bool beginScene(uint32_t targetVersion) override {
        host::DefaultFpuControl fpu;
        if (!makeGlContextCurrent()) return false;
        gl_->bindFramebuffer(GL_FRAMEBUFFER, fbo_);
        // The first scene always uploads. After targetWritten(5), a scene begun with version 5
        // keeps the colour buffer and one begun with 6 reloads it.
        if (!synced_ || targetVersion != syncedVersion_) uploadTarget();
        // Another device may have changed the shared context since the last scene, so none of the
        // state sent earlier can be relied on.
        allDirty();
        return true;
    }

    void endScene() override {
        host::DefaultFpuControl fpu;
        if (!makeGlContextCurrent()) return;
        gl_->bindFramebuffer(GL_FRAMEBUFFER, fbo_);
        // Rows packed as OpenGL packs them by default keep Mesa's fast copy.
        const int bpp = target_->layout().bytesPerPixel();
        // At 4 bytes a pixel, a width of 100 with a pitch of 400 is packed. With a pitch of 512
        // the row length becomes 128 pixels, so that OpenGL skips the padding.
        const bool packed = target_->pitch() == width_ * bpp && (target_->pitch() & 3) == 0;
        glPixelStorei(GL_PACK_ALIGNMENT, packed ? 4 : 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, packed ? 0 : target_->pitch() / bpp);
        // Rows were rendered top first, as the canvas keeps them.
        glReadPixels(0, 0, width_, height_, format_.format, format_.type, target_->row(0));
        // The row length belongs to the context and would affect later reads by others.
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        textures_.sweep();
    }

    // To be called after endScene, once the surface has its new version number; the next
    // beginScene with that number then skips the upload.
    void targetWritten(uint32_t version) override {
        synced_ = true;
        syncedVersion_ = version;
    }

    // Like the other setters, it makes no OpenGL call and may be used between scenes. A number
    // outside the table is ignored.
    void setRenderState(RenderState state, uint32_t value) override {
        if (state < 0 || state >= kRenderStateCount) return;
        rs_[state] = value;
        stateDirty_ = true;
    }

    void setStageState(int stage, StageState state, uint32_t value) override {
        if (stage < 0 || stage >= kMaxStages || state < 0 || state >= kStageStateCount) return;
        tss_[stage][state] = value;
        stagesDirty_ = true;
    }

    void setTexture(int stage, const TextureSource& texture) override {
        if (stage < 0 || stage >= kMaxStages) return;
        stageTextures_[stage] = texture;
        stagesDirty_ = true;
    }

    void setTransform(TransformKind kind, const Matrix& matrix) override {
        if (kind < 0 || kind >= kTexture0 + kMaxStages) return;
        transforms_[kind] = matrix;
        // OpenGL stores light positions in camera space when they are sent, so a new view means
        // sending them again. A new world matrix does not.
        if (kind == kView) lightsDirty_ = true;
        // Texture matrices are loaded together with their stage.
        if (kind >= kTexture0) stagesDirty_ = true;
        transformsDirty_ = true;
    }

    void setMaterial(const Material& material) override {
        material_ = material;
        // The material travels with the render states, because applyRenderStates sends both.
        stateDirty_ = true;
    }

    void setLight(int index, const Light& light) override {
        // The light arrays have kMaxStages entries, eight, which is also the number of lights
        // OpenGL guarantees.
        if (index < 0 || index >= kMaxStages) return;
        lights_[index] = light;
        lightsDirty_ = true;
    }

    void enableLight(int index, bool on) override {
        if (index < 0 || index >= kMaxStages) return;
        lightOn_[index] = on;
        lightsDirty_ = true;
    }

    void setViewport(const Viewport& viewport) override {
        viewport_ = viewport;
        viewportDirty_ = true;
    }

    void clear(bool target, bool depth, uint32_t argb, float z) override {
        host::DefaultFpuControl fpu;
        if (!makeGlContextCurrent()) return;
        gl_->bindFramebuffer(GL_FRAMEBUFFER, fbo_);
        // Sent directly rather than by flush, since a clear needs the viewport's box but none of
        // the other state.
        applyViewport();
        GLbitfield mask = 0;
        if (target) {
            glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
                         (argb >> 24) / 255.0f);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (depth) {
            glClearDepth(z);
            // A depth clear obeys the depth mask, so it would do nothing while depth writes are
            // off. The dirty flag below makes the next draw put the program's own setting back.
            glDepthMask(GL_TRUE);
            stateDirty_ = true;
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        // With neither buffer chosen the mask is 0 and nothing is cleared.
        glClear(mask);
    }

    void drawIndexed(const Vertex* vertices, int firstVertex, int vertexCount, const uint16_t* indices,
                     int indexCount) override {
        host::DefaultFpuControl fpu;
        if (!makeGlContextCurrent()) return;
        gl_->bindFramebuffer(GL_FRAMEBUFFER, fbo_);
        // Comes before the arrays are set up, because applyStages determines activeUnits_, which
        // the coordinate loop below reads.
        flush();
        // Indices count from firstVertex, so the arrays start there: with firstVertex 100, index 0
        // fetches vertex 100.
        const Vertex* base = vertices + firstVertex;
        const int stride = sizeof(Vertex);
        glVertexPointer(3, GL_FLOAT, stride, &base->x);
        glNormalPointer(GL_FLOAT, stride, &base->nx);
        const bool cpuLit = rs_[kLighting] && softConeLit();
        if (cpuLit) {
            lightOnCpu(base, vertexCount);
            // The colours are already lit; OpenGL's lighting would replace them with its own
            // result.
            glDisable(GL_LIGHTING);
            glEnableClientState(GL_COLOR_ARRAY);
            // OpenGL reads the array during glDrawElements, so litDiffuse_ must not be resized
            // before then. BGRA bytes match a 0xAARRGGBB number in little-endian memory.
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, 4, litDiffuse_.data());
        } else if (!rs_[kLighting] || rs_[kColorVertex]) {
            // Vertex colours are fetched only where they count: unlit, or standing
            // in for the material. Fetching them costs more than the rest.
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, &base->argb);
        } else {
            glDisableClientState(GL_COLOR_ARRAY);
        }
        for (int s = 0; s < caps_.textureUnits; ++s) {
            gl_->clientActiveTexture(GL_TEXTURE0 + s);
            if (s < activeUnits_) {
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                // The lowest bit picks the coordinate set: 0 takes u0 and v0, 1 takes u1 and v1.
                glTexCoordPointer(2, GL_FLOAT, stride, (tss_[s][kTexCoordIndex] & 1) ? &base->u1 : &base->u0);
            } else {
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            }
        }
        gl_->clientActiveTexture(GL_TEXTURE0);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indices);
        if (cpuLit) {
            // The render states count as sent with lighting on, and no dirty flag would bring it
            // back, so it is restored by hand.
            glEnable(GL_LIGHTING);
            if (specularSum_) {
                glDisable(GL_COLOR_SUM);
                glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
                specularSum_ = false;
            }
        }
    }

private:
    // The fixed-function device's state at creation.
    void setDefaults() {
        rs_[kZEnable] = kZOn;
        rs_[kZWriteEnable] = 1;
        rs_[kZFunc] = kCmpLessEqual;
        rs_[kFillMode] = kFillSolid;
        rs_[kShadeMode] = kShadeGouraud;
        rs_[kSrcBlend] = kBlendOne;
        rs_[kDestBlend] = kBlendZero;
        rs_[kCullMode] = kCullCounterClockwise;
        rs_[kAlphaFunc] = kCmpAlways;
        rs_[kLighting] = 1;
        rs_[kColorVertex] = 1;
        rs_[kDiffuseMaterialSource] = kFromColor1;
        rs_[kSpecularMaterialSource] = kFromColor2;
        // The bits of the float 1.0, as fog distances are stored as raw bits.
        rs_[kFogEnd] = 0x3F800000;
        for (int s = 0; s < kMaxStages; ++s) {
            // Only stage 0 works at first: it multiplies texture and current colour. Each further
            // stage stays off until its operation is set.
            tss_[s][kColorOp] = s ? kOpDisable : kOpModulate;
            tss_[s][kAlphaOp] = s ? kOpDisable : kOpSelectArg1;
            tss_[s][kColorArg1] = tss_[s][kAlphaArg1] = kArgTexture;
            tss_[s][kColorArg2] = tss_[s][kAlphaArg2] = kArgCurrent;
            tss_[s][kTexCoordIndex] = s;
            tss_[s][kAddressU] = tss_[s][kAddressV] = kAddressWrap;
        }
    }

    // OpenGL's spot lights have a cut-off cone and an exponent, nothing like
    // a band between an inner and an outer cone where the light falls off.
    // While such a light is on, lighting is worked out per vertex here, by
    // the equation OpenGL would use, and drawn as vertex colours.
    bool softConeLit() const {
        // Checked at every draw, since a light may be switched or changed between two draws.
        // Lights that are off do not count.
        for (int i = 0; i < kMaxStages; ++i)
            if (lightOn_[i] && hasSoftCone(lights_[i])) return true;
        return false;
    }

    void lightOnCpu(const Vertex* vertices, int count) {
        VertexLighting setup;
        setup.world = transforms_[kWorld];
        setup.view = transforms_[kView];
        setup.material = material_;
        setup.ambient = unpack(rs_[kAmbient]);
        // A null entry stands for a light that is off. The pointers lead into lights_ and are used
        // only during this call.
        for (int i = 0; i < kMaxStages; ++i) setup.lights[i] = lightOn_[i] ? &lights_[i] : nullptr;
        const bool vertexColor = rs_[kColorVertex] != 0;
        // The same conditions as in applyRenderStates. The two must agree, or a mesh would change
        // its material when a soft-cone light comes on.
        setup.diffuseFromVertex = vertexColor && rs_[kDiffuseMaterialSource] == kFromColor1;
        setup.emissiveFromVertex = vertexColor && rs_[kEmissiveMaterialSource] == kFromColor1;
        setup.specular = rs_[kSpecularEnable] != 0;
        setup.normalize = rs_[kNormalizeNormals] != 0;
        // Sized before data() is taken, because growing may move the storage.
        litDiffuse_.resize(count);
        litSpecular_.resize(count);
        lightVertices(setup, vertices, count, litDiffuse_.data(), litSpecular_.data());
        // The highlights are added after texturing, as lit drawing does.
        if (setup.specular && gl_->secondaryColorPointer) {
            glEnable(GL_COLOR_SUM);
            glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
            gl_->secondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, 4, litSpecular_.data());
            // Tells drawIndexed to switch the colour sum and its array off after the draw.
            specularSum_ = true;
        }
    }

    void allDirty() { stateDirty_ = stagesDirty_ = transformsDirty_ = lightsDirty_ = viewportDirty_ = true; }

    // The target's pixels into the colour buffer: uploaded as a texture and
    // copied across by a blit, which leaves the drawing state alone.
    void uploadTarget() {
        glBindTexture(GL_TEXTURE_2D, upload_);
        uploadLevel(GL_TEXTURE_2D, 0, *target_, 1 << 30);
        // Only the read side is switched; the blit writes to fbo_, which beginScene has bound for
        // drawing.
        gl_->bindFramebuffer(GL_READ_FRAMEBUFFER, uploadFbo_);
        gl_->framebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, upload_, 0);
        // A blit obeys the scissor box, and the last viewport would cut the copy short.
        glDisable(GL_SCISSOR_TEST);
        gl_->blitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glEnable(GL_SCISSOR_TEST);
        // Binds both sides again, so that later reads come from fbo_ and not from the upload
        // texture.
        gl_->bindFramebuffer(GL_FRAMEBUFFER, fbo_);
        synced_ = true;
    }

    void applyViewport() {
        // No conversion of y is needed: row 0 of the framebuffer is the top of the picture, so y
        // counts down from the top as the surface does.
        glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
        glScissor(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
        glDepthRange(viewport_.minZ, viewport_.maxZ);
    }

    void flush() {
        if (viewportDirty_) {
            applyViewport();
            viewportDirty_ = false;
        }
        // The order matters for the last step: applyTransformsAndLights raises stagesDirty_, so
        // the stages must follow it to get their matrices in the same draw.
        if (stateDirty_) applyRenderStates();
        if (transformsDirty_ || lightsDirty_) applyTransformsAndLights();
        if (stagesDirty_) applyStages();
    }

    void enable(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }

    void applyRenderStates() {
        stateDirty_ = false;
        // Any value but kZOff turns the test on, kZW included.
        enable(GL_DEPTH_TEST, rs_[kZEnable] != kZOff);
        glDepthMask(rs_[kZWriteEnable] ? GL_TRUE : GL_FALSE);
        glDepthFunc(compareFunc(rs_[kZFunc]));
        glPolygonMode(GL_FRONT_AND_BACK, rs_[kFillMode] == kFillWireframe ? GL_LINE
                                         : rs_[kFillMode] == kFillPoint  ? GL_POINT
                                                                         : GL_FILL);
        // Flat shading takes the first vertex's colour; only then is the
        // (slower) first-vertex convention asked for.
        const bool flat = rs_[kShadeMode] == kShadeFlat;
        glShadeModel(flat ? GL_FLAT : GL_SMOOTH);
        if (gl_->provokingVertex)
            gl_->provokingVertex(flat ? GL_FIRST_VERTEX_CONVENTION : GL_LAST_VERTEX_CONVENTION);
        enable(GL_BLEND, rs_[kAlphaBlendEnable] != 0);
        glBlendFunc(blendFactor(rs_[kSrcBlend]), blendFactor(rs_[kDestBlend]));
        enable(GL_ALPHA_TEST, rs_[kAlphaTestEnable] != 0);
        // Only the low byte of the reference counts: 128 compares against about 0.5.
        glAlphaFunc(compareFunc(rs_[kAlphaFunc]), (rs_[kAlphaRef] & 255) / 255.0f);
        // Rows are rendered upside down, which turns every winding over: the
        // triangles a clockwise cull removes are OpenGL's clockwise ones seen
        // from below.
        if (rs_[kCullMode] == kCullNone) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // A triangle that runs counter-clockwise in the picture is clockwise in the flipped
            // framebuffer. With kCullCounterClockwise the front is GL_CCW, so that triangle is a
            // back face and is removed.
            glFrontFace(rs_[kCullMode] == kCullCounterClockwise ? GL_CCW : GL_CW);
        }
        enable(GL_DITHER, rs_[kDitherEnable] != 0);
        enable(GL_NORMALIZE, rs_[kNormalizeNormals] != 0);
        enable(GL_LIGHTING, rs_[kLighting] != 0);
        const Color4 ambient = unpack(rs_[kAmbient]);
        const GLfloat amb[4] = {ambient.r, ambient.g, ambient.b, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, amb);

        // Linear fog in either mode turns fog on.
        const bool fog = rs_[kFogEnable] && (rs_[kFogTableMode] == kFogLinear || rs_[kFogVertexMode] == kFogLinear);
        enable(GL_FOG, fog);
        float start, end;
        // The state holds the float's bits, so they are copied; a numeric conversion would give a
        // different value.
        std::memcpy(&start, &rs_[kFogStart], 4);
        std::memcpy(&end, &rs_[kFogEnd], 4);
        glFogf(GL_FOG_START, start);
        glFogf(GL_FOG_END, end);
        const Color4 fogColor = unpack(rs_[kFogColor]);
        const GLfloat fc[4] = {fogColor.r, fogColor.g, fogColor.b, 1};
        glFogfv(GL_FOG_COLOR, fc);

        // Material, with the vertex colour standing in where the sources say.
        const bool vertexColor = rs_[kColorVertex] != 0;
        const bool diffuseFromVertex = vertexColor && rs_[kDiffuseMaterialSource] == kFromColor1;
        const bool emissiveFromVertex = vertexColor && rs_[kEmissiveMaterialSource] == kFromColor1;
        // While colour tracking is on, OpenGL ignores material calls for the tracked property, so
        // it is turned off before the material is sent.
        glDisable(GL_COLOR_MATERIAL);
        auto material = [](GLenum what, const Color4& c) {
            const GLfloat v[4] = {c.r, c.g, c.b, c.a};
            glMaterialfv(GL_FRONT_AND_BACK, what, v);
        };
        material(GL_DIFFUSE, material_.diffuse);
        material(GL_AMBIENT, material_.ambient);
        // Specular highlights are added after texturing and seen from the
        // camera's position; without them both settings would only cost
        // time per vertex and per pixel for a black term.
        const bool specular = rs_[kSpecularEnable] != 0;
        material(GL_SPECULAR, specular ? material_.specular : Color4{0, 0, 0, 1});
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, specular ? GL_TRUE : GL_FALSE);
        material(GL_EMISSION, material_.emissive);
        // OpenGL accepts 0 to 128 and rejects the call otherwise, which would leave the previous
        // shininess: a power of 200 is sent as 128.
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material_.power, 0.0f, 128.0f));
        if (diffuseFromVertex) {
            // The tracked property is named before tracking is enabled, because enabling copies
            // the current colour into it at once. Only one setting can be tracked, so the diffuse
            // source wins over the emissive one.
            glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
            glEnable(GL_COLOR_MATERIAL);
        } else if (emissiveFromVertex) {
            glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
            glEnable(GL_COLOR_MATERIAL);
        }
    }

    void applyTransformsAndLights() {
        glMatrixMode(GL_PROJECTION);
        // Depth from 0..1 to OpenGL's -1..1, and y turned over so that row 0
        // of the framebuffer is the top of the picture.
        Matrix fix = Matrix::identity();
        // With row vectors the new depth is 2z - w: at w = 1, depth 0 becomes -1 and depth 1 stays
        // 1.
        fix.m[1][1] = -1;
        fix.m[2][2] = 2;
        fix.m[3][2] = -1;
        loadMatrix(multiply(transforms_[kProjection], fix));
        glMatrixMode(GL_MODELVIEW);
        if (lightsDirty_) {
            // Lights are placed in world space: sent under the view alone.
            loadMatrix(transforms_[kView]);
            for (int i = 0; i < kMaxStages; ++i) applyLight(i);
            lightsDirty_ = false;
        }
        // Loaded after the lights, which needed the view alone; the modelview matrix now serves
        // the vertices, taking them through world and then view.
        loadMatrix(multiply(transforms_[kWorld], transforms_[kView]));
        transformsDirty_ = false;
        stagesDirty_ = true;  // texture matrices
    }

    // Expects the view matrix in the modelview slot, as OpenGL applies it to the position and
    // direction the moment they are sent.
    void applyLight(int i) {
        const GLenum id = GL_LIGHT0 + i;
        if (!lightOn_[i]) {
            glDisable(id);
            return;
        }
        const Light& l = lights_[i];
        glEnable(id);
        setColor(id, GL_DIFFUSE, l.diffuse);
        setColor(id, GL_SPECULAR, l.specular);
        setColor(id, GL_AMBIENT, l.ambient);
        if (l.type == kDirectionalLight) {
            // OpenGL wants the direction towards the light.
            const GLfloat dir[4] = {-l.direction[0], -l.direction[1], -l.direction[2], 0};
            glLightfv(id, GL_POSITION, dir);
            // The slot may have held a spot or fading light before; 180 removes the cone and the
            // factors below remove the fading.
            glLightf(id, GL_SPOT_CUTOFF, 180);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1);
            glLightf(id, GL_LINEAR_ATTENUATION, 0);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0);
            return;
        }
        const GLfloat pos[4] = {l.position[0], l.position[1], l.position[2], 1};
        glLightfv(id, GL_POSITION, pos);
        // OpenGL rejects negative factors, so they are raised to 0.
        float a0 = std::max(l.attenuation0, 0.0f), a1 = std::max(l.attenuation1, 0.0f),
              a2 = std::max(l.attenuation2, 0.0f);
        // No attenuation at all would divide by zero: such a light does not fade.
        if (!(a0 + a1 + a2 > 0)) a0 = 1;
        glLightf(id, GL_CONSTANT_ATTENUATION, a0);
        glLightf(id, GL_LINEAR_ATTENUATION, a1);
        glLightf(id, GL_QUADRATIC_ATTENUATION, a2);
        if (l.type == kSpotLight) {
            const GLfloat dir[3] = {l.direction[0], l.direction[1], l.direction[2]};
            glLightfv(id, GL_SPOT_DIRECTION, dir);
            // phi spans the whole cone while OpenGL measures from the axis: half of pi radians
            // gives a cut-off of 45 degrees. Its limit for a real cone is 90.
            const float cutoff = std::clamp(l.phi * 0.5f * 180.0f / static_cast<float>(M_PI), 0.0f, 90.0f);
            glLightf(id, GL_SPOT_CUTOFF, cutoff);
            // Exponent 0 lights the inside of the cone evenly up to its edge; cones with a soft
            // band are lit on the CPU.
            glLightf(id, GL_SPOT_EXPONENT, 0);
        } else {
            glLightf(id, GL_SPOT_CUTOFF, 180);
        }
    }

    // The texture matrix of a stage for OpenGL: coordinate sets arrive as
    // (u, v, 0, 1) where the stage's matrix expects (u, v, 1, 0), generated
    // coordinates as (x, y, z, 1); q stays 1 so nothing is divided.
    void loadTextureMatrix(int stage) {
        const uint32_t flags = tss_[stage][kTextureTransformFlags] & 0xFF;
        const Matrix& m = transforms_[kTexture0 + stage];
        // Any bit in the high word means a generator supplies the coordinates.
        const bool generated = (tss_[stage][kTexCoordIndex] & 0xFFFF0000) != 0;
        GLfloat g[16] = {};
        g[15] = 1;
        if (flags == 2 || flags == 3) {
            const int outputs = flags;
            // Row i of the stage's matrix becomes column i in OpenGL's order, limited to the
            // outputs the flags ask for.
            for (int col = 0; col < 3; ++col)
                for (int out = 0; out < outputs; ++out) g[col * 4 + out] = m.m[col][out];
            if (generated) {
                for (int out = 0; out < outputs; ++out) g[12 + out] = m.m[3][out];
            } else {
                // The third row offsets a coordinate pair.
                for (int out = 0; out < outputs; ++out) {
                    // OpenGL adds elements 12 and up to each coordinate, so 0.25 in the matrix's
                    // third row, first column, moves u by 0.25.
                    g[12 + out] = m.m[2][out];
                    g[8 + out] = 0;
                }
            }
        } else {
            // Other flag values load the identity, whatever matrix was set for the stage.
            g[0] = g[5] = g[10] = 1;
        }
        // The texture matrix belongs to the active unit, so the caller must have selected the
        // stage first. The modelview mode is put back for the code that follows.
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(g);
        glMatrixMode(GL_MODELVIEW);
    }

    void combine(GLenum which, uint32_t op, uint32_t arg1, uint32_t arg2, bool alpha) {
        const GLenum operand = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
        const GLenum src0 = alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB, src1 = alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB,
                     src2 = alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB;
        const GLenum op0 = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB,
                     op1 = alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB,
                     op2 = alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB;
        const GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
        // An operation without a case below multiplies its two arguments with a factor of 1.
        GLenum mode = GL_MODULATE;
        float factor = 1;
        GLenum a = stageSource(arg1), b = stageSource(arg2);
        switch (op) {
        case kOpSelectArg1: mode = GL_REPLACE; break;
        // GL_REPLACE reads source 0 only, so the second argument is moved there.
        case kOpSelectArg2: mode = GL_REPLACE, a = b; break;
        // The factor applies after the product: 0.5 times 0.5 times 2 gives 0.5.
        case kOpModulate2x: factor = 2; break;
        case kOpModulate4x: factor = 4; break;
        case kOpAdd: mode = GL_ADD; break;
        // Blends by source 2, set below to the texture's alpha: at 0.25 the result is a quarter of
        // the first argument and three quarters of the second.
        case kOpBlendTextureAlpha: mode = GL_INTERPOLATE; break;
        // GL_DOT3_RGBA writes its result to alpha too, so the alpha combiner only needs a valid
        // mode.
        case kOpDotProduct3: mode = alpha ? GL_REPLACE : GL_DOT3_RGBA; break;
        default: break;
        }
        glTexEnvi(GL_TEXTURE_ENV, which, mode);
        glTexEnvi(GL_TEXTURE_ENV, src0, a);
        glTexEnvi(GL_TEXTURE_ENV, op0, operand);
        glTexEnvi(GL_TEXTURE_ENV, src1, b);
        glTexEnvi(GL_TEXTURE_ENV, op1, operand);
        glTexEnvi(GL_TEXTURE_ENV, src2, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, op2, GL_SRC_ALPHA);
        glTexEnvf(GL_TEXTURE_ENV, scale, factor);
    }

    void generate(uint32_t gen) {
        const GLenum coords[3] = {GL_S, GL_T, GL_R};
        const GLenum caps[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
        GLint mode = 0;
        switch (gen) {
        case kGenCameraNormal: mode = GL_NORMAL_MAP; break;
        case kGenCameraPosition: mode = GL_EYE_LINEAR; break;
        case kGenCameraReflection: mode = GL_REFLECTION_MAP; break;
        default: break;
        }
        // The fourth coordinate is left ungenerated and keeps the value 1. Mode 0 switches
        // generation off, so a unit does not carry it over from an earlier stage setting.
        for (int i = 0; i < 3; ++i) {
            if (mode) {
                glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, mode);
                glEnable(caps[i]);
            } else {
                glDisable(caps[i]);
            }
        }
    }

    void applyStages() {
        stagesDirty_ = false;
        activeUnits_ = 0;
        bool disabled = false;
        for (int s = 0; s < caps_.textureUnits; ++s) {
            gl_->activeTexture(GL_TEXTURE0 + s);
            const TextureSource& tex = stageTextures_[s];
            // The first disabled stage ends the chain: later ones count as disabled whatever their
            // own operation, but the loop goes on to turn their units off.
            disabled = disabled || tss_[s][kColorOp] == kOpDisable;
            if (disabled || !tex.surface) {
                glDisable(GL_TEXTURE_2D);
                glDisable(GL_TEXTURE_CUBE_MAP);
                generate(kGenNone);
                if (!disabled) {
                    // A stage without a texture passes the colour on.
                    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
                    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
                    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
                    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
                }
                continue;
            }
            // One past the last textured stage. A stage without a texture in between is still
            // counted, so its coordinate array stays on.
            activeUnits_ = s + 1;
            const GLenum target = tex.cubeMap ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
            // OpenGL prefers the cube map when both kinds are enabled on a unit, so the unused
            // kind is turned off.
            glDisable(tex.cubeMap ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP);
            glEnable(target);
            // Comes before the wrap settings, which go to whichever texture is bound.
            textures_.bind(tex);
            glTexParameteri(target, GL_TEXTURE_WRAP_S, tss_[s][kAddressU] == kAddressClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
            glTexParameteri(target, GL_TEXTURE_WRAP_T, tss_[s][kAddressV] == kAddressClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
            combine(GL_COMBINE_RGB, tss_[s][kColorOp], tss_[s][kColorArg1], tss_[s][kColorArg2], false);
            combine(GL_COMBINE_ALPHA, tss_[s][kAlphaOp], tss_[s][kAlphaArg1], tss_[s][kAlphaArg2], true);
            generate(tss_[s][kTexCoordIndex] & 0xFFFF0000);
            loadTextureMatrix(s);
        }
        // Unit 0 is the resting state that code outside this loop, such as uploadTarget, relies
        // on.
        gl_->activeTexture(GL_TEXTURE0);
    }

    const GlFunctions* gl_;
    std::shared_ptr<Surface> target_;
    GlTextureCache textures_;
    int maxSide_;
    DeviceCaps caps_;
    GlFormat format_;
    int width_ = 0, height_ = 0;
    // OpenGL object names; 0 means not created, and the destructor skips it.
    GLuint fbo_ = 0, color_ = 0, depth_ = 0, upload_ = 0, uploadFbo_ = 0;
    bool synced_ = false;
    uint32_t syncedVersion_ = 0;
    uint32_t rs_[kRenderStateCount];
    uint32_t tss_[kMaxStages][kStageStateCount];
    TextureSource stageTextures_[kMaxStages];
    // Indexed by TransformKind: the texture matrices begin at 16, so there are 24 entries and
    // those between projection and texture go unused.
    Matrix transforms_[kTexture0 + kMaxStages];
    Material material_;
    Light lights_[kMaxStages];
    bool lightOn_[kMaxStages] = {};
    std::vector<uint32_t> litDiffuse_, litSpecular_;  // vertex colours lit on the CPU
    bool specularSum_ = false;
    Viewport viewport_;
    int activeUnits_ = 0;
    // Each flag means that stored values are newer than what OpenGL has. They start true so that
    // the first draw sends everything.
    bool stateDirty_ = true, stagesDirty_ = true, transformsDirty_ = true, lightsDirty_ = true, viewportDirty_ = true;
};

}  // namespace

// Null when there is no target, no OpenGL, the surface is too large or init fails; the caller gets
// a device ready for beginScene or nothing.
std::unique_ptr<Device> GlDevice::create(const std::shared_ptr<Surface>& target) {
    if (!target) return nullptr;
    host::DefaultFpuControl fpu;
    const GlFunctions* gl = makeGlContextCurrent();
    if (!gl) return nullptr;
    GLint maxSide = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    // The surface is uploaded as a texture in beginScene, so neither side may exceed the texture
    // limit.
    if (target->width() > maxSide || target->height() > maxSide) return nullptr;
    auto device = std::make_unique<GlDeviceImpl>(gl, target, static_cast<int>(maxSide));
    // The half-built device is destroyed on return, and its destructor deletes what init had
    // created.
    if (!device->init()) return nullptr;
    return device;
}

// The first call creates the shared context, so asking is not free, but later devices reuse it.
bool GlDevice::available() {
    host::DefaultFpuControl fpu;
    return makeGlContextCurrent() != nullptr;
}

}  // namespace host::d3d
