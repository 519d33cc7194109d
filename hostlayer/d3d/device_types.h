#pragma once
// The vocabulary of the 3D device: state numbers, transforms, materials,
// lights and the vertex layout. State and operation numbers are those the
// scene's caches index by, so they are kept stable.
#include <cstdint>
#include <memory>

namespace host {
class Surface;
}

namespace host::d3d {

// Render states (the scene caches 160 of them by number).
enum RenderState : int {
    kAntialias = 2,
    kZEnable = 7,
    kFillMode = 8,
    kShadeMode = 9,
    kZWriteEnable = 14,
    kAlphaTestEnable = 15,
    kSrcBlend = 19,
    kDestBlend = 20,
    kCullMode = 22,
    kZFunc = 23,
    kAlphaRef = 24,
    kAlphaFunc = 25,
    kDitherEnable = 26,
    kAlphaBlendEnable = 27,
    kFogEnable = 28,
    kSpecularEnable = 29,
    kFogColor = 34,
    kFogTableMode = 35,
    kFogStart = 36,  // float bits
    kFogEnd = 37,    // float bits
    kLighting = 137,
    kAmbient = 139,
    kFogVertexMode = 140,
    kColorVertex = 141,
    kNormalizeNormals = 143,
    kDiffuseMaterialSource = 145,
    kSpecularMaterialSource = 146,
    kAmbientMaterialSource = 147,
    kEmissiveMaterialSource = 148,
};
constexpr int kRenderStateCount = 160;

// Values of render states.
enum ZBufferKind { kZOff = 0, kZOn = 1, kZW = 2 };
enum FillMode { kFillPoint = 1, kFillWireframe = 2, kFillSolid = 3 };
enum ShadeMode { kShadeFlat = 1, kShadeGouraud = 2 };
enum CullMode { kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3 };
enum BlendFactor {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSrcColor = 3,
    kBlendInvSrcColor = 4,
    kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6,
    kBlendDestAlpha = 7,
    kBlendInvDestAlpha = 8,
    kBlendDestColor = 9,
    kBlendInvDestColor = 10,
};
enum CompareFunc { kCmpNever = 1, kCmpLess, kCmpEqual, kCmpLessEqual, kCmpGreater, kCmpNotEqual, kCmpGreaterEqual, kCmpAlways };
enum FogMode { kFogNone = 0, kFogExp = 1, kFogExp2 = 2, kFogLinear = 3 };
enum MaterialSource { kFromMaterial = 0, kFromColor1 = 1, kFromColor2 = 2 };

// Texture-stage states (the scene caches 32 per stage).
enum StageState : int {
    kColorOp = 1,
    kColorArg1 = 2,
    kColorArg2 = 3,
    kAlphaOp = 4,
    kAlphaArg1 = 5,
    kAlphaArg2 = 6,
    kTexCoordIndex = 11,
    kAddressU = 13,
    kAddressV = 14,
    kMagFilter = 16,
    kMinFilter = 17,
    kMipFilter = 18,
    kTextureTransformFlags = 24,
};
constexpr int kStageStateCount = 32;
constexpr int kMaxStages = 8;

enum StageOp {
    kOpDisable = 1,
    kOpSelectArg1 = 2,
    kOpSelectArg2 = 3,
    kOpModulate = 4,
    kOpModulate2x = 5,
    kOpModulate4x = 6,
    kOpAdd = 7,
    kOpBlendTextureAlpha = 13,
    kOpDotProduct3 = 24,
};
enum StageArg { kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2 };
enum TextureAddress { kAddressWrap = 1, kAddressMirror = 2, kAddressClamp = 3 };
enum TextureFilter { kFilterPoint = 1, kFilterLinear = 2, kMipLinear = 3 };
// TEXCOORDINDEX: the low bits pick a coordinate set, the high word a generator.
enum TexCoordGen : uint32_t {
    kGenNone = 0,
    kGenCameraNormal = 0x10000,
    kGenCameraPosition = 0x20000,
    kGenCameraReflection = 0x30000,
};

enum TransformKind { kWorld = 0, kView = 1, kProjection = 2, kTexture0 = 16 };

// Row-vector matrices: a point p becomes p * m; row 3 holds the translation.
struct Matrix {
    float m[4][4];
    static Matrix identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }
    bool operator==(const Matrix&) const = default;
};

struct Color4 {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color4&) const = default;
};

struct Material {
    Color4 diffuse, ambient, specular, emissive;
    float power = 0;
    bool operator==(const Material&) const = default;
};

enum LightType { kPointLight = 1, kSpotLight = 2, kDirectionalLight = 3 };

struct Light {
    int type = kDirectionalLight;
    Color4 diffuse, specular, ambient;
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 1};
    float range = 0, falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;  // inner and outer cone angles, radians
};

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
    bool operator==(const Viewport&) const = default;
};

// The vertex layout of device meshes: 44 bytes.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t argb;
    float u0, v0;
    float u1, v1;
};
static_assert(sizeof(Vertex) == 44);

// What the device can do.
struct DeviceCaps {
    int textureUnits = 1;       // stages blended in one pass
    int maxTextureSide = 2048;  // largest texture side
    bool cubeMaps = false;
    bool wBuffer = false;
    bool tableFog = false;      // fog per pixel in eye depth
};

// A texture as the device sees it: pixels in memory (with their mip chain
// and cube faces) and a version that changes whenever they change.
struct TextureSource {
    std::shared_ptr<Surface> surface;
    uint32_t version = 0;
    bool cubeMap = false;
};

}  // namespace host::d3d
