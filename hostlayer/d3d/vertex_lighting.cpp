/*
 * Computes diffuse and specular colours for a run of vertices, working in world space throughout.
 * lightVertices prepares the normal matrix, the eye position and the specular power once, then
 * moves each vertex through the world matrix and adds up what each light that is on gives it.
 * spotTerm supplies the cone part of a spot light's fade. Sums stay unclamped floats until pack
 * turns them into bytes, so several lights can add up past 1 before the cut.
 */
#include "hostlayer/d3d/vertex_lighting.h"

#include <algorithm>
#include <cmath>

namespace host::d3d {

namespace {

// A zero vector normalizes to itself, not to NaN, so a vertex without a normal gets no diffuse
// light.
struct Vec {
    float x, y, z;
    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator*(float s) const { return {x * s, y * s, z * s}; }
    float dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
    float length() const { return std::sqrt(dot(*this)); }
    Vec normalized() const {
        const float l = length();
        return l > 0 ? *this * (1 / l) : *this;
    }
};

// Vectors are rows here: the translation sits in row 3, and the fourth column is ignored, so the
// matrix must be affine.
Vec point(const Matrix& m, const Vec& v) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]};
}

// The 3x3 part's inverse transpose: normals stay perpendicular to surfaces
// under non-uniform scale. For rows r0, r1, r2 its rows are r1 x r2, r2 x r0
// and r0 x r1 over the determinant.
struct NormalMatrix {
    Vec rows[3];
    // With a scale of 2 along x the cross products are (1,0,0), (0,2,0), (0,0,2) and the
    // determinant is 2, giving factors 0.5, 1, 1. A negative determinant, from a mirroring matrix,
    // keeps its sign in the division. A zero one skips the division and leaves the plain cross
    // products.
    explicit NormalMatrix(const Matrix& m) {
        const Vec r0{m.m[0][0], m.m[0][1], m.m[0][2]}, r1{m.m[1][0], m.m[1][1], m.m[1][2]},
            r2{m.m[2][0], m.m[2][1], m.m[2][2]};
        const auto cross = [](const Vec& a, const Vec& b) {
            return Vec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        };
        rows[0] = cross(r1, r2);
        rows[1] = cross(r2, r0);
        rows[2] = cross(r0, r1);
        const float det = r0.dot(rows[0]);
        if (det != 0)
            for (Vec& r : rows) r = r * (1 / det);
    }
    Vec apply(const Vec& n) const { return rows[0] * n.x + rows[1] * n.y + rows[2] * n.z; }
};

Color4 unpack(uint32_t argb) {
    return {((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
            (argb >> 24) / 255.0f};
}

// Rounds to the nearest step after the clamp: 0.5 gives 127.5 and so 128.
uint32_t pack(float r, float g, float b, float a) {
    const auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// The camera's position in world space: the view's translation taken back
// through its rotation.
Vec eyeOf(const Matrix& view) {
    // Uses the transpose as the inverse, which holds only while the view's 3x3 part is a pure
    // rotation. With no rotation and a translation of (0, 0, 5) the eye is at (0, 0, -5).
    const Vec t{view.m[3][0], view.m[3][1], view.m[3][2]};
    return {-(t.x * view.m[0][0] + t.y * view.m[0][1] + t.z * view.m[0][2]),
            -(t.x * view.m[1][0] + t.y * view.m[1][1] + t.z * view.m[1][2]),
            -(t.x * view.m[2][0] + t.y * view.m[2][1] + t.z * view.m[2][2])};
}

}  // namespace

// The two early returns also cover theta equal to or above phi, so the division is reached only
// when inner is above outer. For a theta of 60 degrees, a phi of 120 and rho 0.7, t is (0.7 - 0.5)
// / (0.866 - 0.5), about 0.55; a falloff of 2 makes that about 0.30.
float spotTerm(const Light& light, float rho) {
    const float inner = std::cos(light.theta * 0.5f), outer = std::cos(light.phi * 0.5f);
    if (rho > inner) return 1;
    if (rho <= outer) return 0;
    const float t = (rho - outer) / (inner - outer);
    return light.falloff == 1 ? t : std::pow(t, light.falloff);
}

void lightVertices(const VertexLighting& setup, const Vertex* vertices, int count, uint32_t* diffuse,
                   uint32_t* specular) {
    const NormalMatrix normals(setup.world);
    const Vec eye = eyeOf(setup.view);
    const float power = std::clamp(setup.material.power, 0.0f, 128.0f);
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        const Vec p = point(setup.world, {v.x, v.y, v.z});
        Vec n = normals.apply({v.nx, v.ny, v.nz});
        if (setup.normalize) n = n.normalized();
        Color4 md = setup.material.diffuse, ma = setup.material.ambient, me = setup.material.emissive;
        // The vertex colour replaces the diffuse material's alpha too, which ends up in the
        // output. If both flags are set, the diffuse one wins.
        if (setup.diffuseFromVertex) md = ma = unpack(v.argb);
        else if (setup.emissiveFromVertex) me = unpack(v.argb);
        float r = me.r + setup.ambient.r * ma.r, g = me.g + setup.ambient.g * ma.g,
              b = me.b + setup.ambient.b * ma.b;
        float sr = 0, sg = 0, sb = 0;
        for (const Light* l : setup.lights) {
            if (!l) continue;
            Vec toLight;
            float fade = 1;
            if (l->type == kDirectionalLight) {
                // The stored direction points away from the light, so it is turned round; a
                // directional light keeps a fade of 1.
                toLight = Vec{-l->direction[0], -l->direction[1], -l->direction[2]}.normalized();
            } else {
                const Vec d = Vec{l->position[0], l->position[1], l->position[2]} - p;
                const float distance = d.length();
                toLight = d.normalized();
                float a0 = std::max(l->attenuation0, 0.0f), a1 = std::max(l->attenuation1, 0.0f),
                      a2 = std::max(l->attenuation2, 0.0f);
                if (!(a0 + a1 + a2 > 0)) a0 = 1;  // as the device: no attenuation at all does not fade
                // Coefficients 1, 0, 0.25 at distance 2 give 1 / (1 + 1) = 0.5.
                fade = 1 / (a0 + a1 * distance + a2 * distance * distance);
                if (l->type == kSpotLight) {
                    const Vec axis = Vec{l->direction[0], l->direction[1], l->direction[2]}.normalized();
                    // toLight runs from the vertex to the light; negated, it gives the cosine
                    // against the light's own axis that spotTerm expects.
                    fade *= spotTerm(*l, -toLight.dot(axis));
                }
            }
            // Skips the light's ambient part as well: outside the outer cone a spot light adds
            // nothing.
            if (!(fade > 0)) continue;
            const float lambert = std::max(n.dot(toLight), 0.0f);
            r += fade * (l->ambient.r * ma.r + lambert * l->diffuse.r * md.r);
            g += fade * (l->ambient.g * ma.g + lambert * l->diffuse.g * md.g);
            b += fade * (l->ambient.b * ma.b + lambert * l->diffuse.b * md.b);
            // A surface turned away from the light gets no highlight, even where the half vector
            // would still give one.
            if (setup.specular && lambert > 0) {
                const Vec half = (toLight + (eye - p).normalized()).normalized();
                const float shine = fade * std::pow(std::max(n.dot(half), 0.0f), power);
                sr += shine * l->specular.r * setup.material.specular.r;
                sg += shine * l->specular.g * setup.material.specular.g;
                sb += shine * l->specular.b * setup.material.specular.b;
            }
        }
        diffuse[i] = pack(r, g, b, md.a);
        specular[i] = pack(sr, sg, sb, 0);
    }
}

}  // namespace host::d3d
