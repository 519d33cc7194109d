#pragma once
// Lighting worked out per vertex on the CPU, by the same equation the
// fixed-function device uses (emissive, global ambient, and per light its
// ambient, diffuse and specular terms, faded by attenuation and the spot
// cone), for what OpenGL's fixed function cannot express: a spot light whose
// light falls off between an inner and an outer cone.
#include <cstdint>

#include "hostlayer/d3d/device_types.h"

namespace host::d3d {

// The spot cone term of a light for a point whose direction from the light
// makes cosine `rho` with the light's direction: 1 inside the inner cone
// (theta), 0 outside the outer cone (phi), and in between
// ((rho - cos(phi/2)) / (cos(theta/2) - cos(phi/2))) ^ falloff.
float spotTerm(const Light& light, float rho);

// A spot light whose cone has a falloff band that OpenGL cannot draw.
inline bool hasSoftCone(const Light& light) {
    return light.type == kSpotLight && light.theta < light.phi;
}

struct VertexLighting {
    Matrix world, view;
    Material material;
    Color4 ambient;                // the global ambient light
    const Light* lights[kMaxStages] = {};  // null where a light is off
    bool diffuseFromVertex = false;  // the vertex colour is the diffuse and ambient material
    bool emissiveFromVertex = false; // the vertex colour is the emissive material
    bool specular = false;
    bool normalize = true;
};

// Colours of vertices [0, count) as 0xAARRGGBB: diffuse (with the material's
// alpha) and specular, each channel clamped to 0..1.
void lightVertices(const VertexLighting& setup, const Vertex* vertices, int count, uint32_t* diffuse,
                   uint32_t* specular);

}  // namespace host::d3d
