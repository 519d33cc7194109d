// The generated meshes: cube, sphere, cylinder and cone. Their vertex order,
// texture coordinates and winding are fixed, since programs address their
// vertices by number.
#include <cmath>

#include "runtime/engine3d/mesh/mesh_model.h"

using geom::Vector;

namespace {

SurfaceVertex vertexAt(const Vector& p, const Vector& n, float u, float v) {
    SurfaceVertex out;
    out.position = p;
    out.normal = n;
    out.tex[0][0] = out.tex[1][0] = u;
    out.tex[0][1] = out.tex[1][1] = v;
    return out;
}

// The forward axis turned by a yaw: (-sin y, 0, cos y).
Vector yawed(float yaw) {
    return {-std::sin(yaw), 0, std::cos(yaw)};
}

}  // namespace

MeshModel* MeshModel::createCube(const Brush& brush) {
    static const int faces[6][4] = {{2, 3, 1, 0}, {3, 7, 5, 1}, {7, 6, 4, 5}, {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4}};
    static const Vector normals[6] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    MeshModel* mesh = new MeshModel;
    Surface* s = mesh->createSurface(brush);
    for (int f = 0; f < 6; ++f) {
        for (int n = 0; n < 4; ++n) {
            const int c = faces[f][n];
            const Vector p((c & 1) ? 1.f : -1.f, (c & 2) ? 1.f : -1.f, (c & 4) ? 1.f : -1.f);
            s->addVertex(vertexAt(p, normals[f], uv[n][0], uv[n][1]));
        }
        s->addTriangle(4 * f, 4 * f + 1, 4 * f + 2);
        s->addTriangle(4 * f, 4 * f + 2, 4 * f + 3);
    }
    return mesh;
}

MeshModel* MeshModel::createSphere(const Brush& brush, int segments) {
    const int S = segments < 2 ? 2 : segments > 100 ? 100 : segments;
    const int N = 2 * S;
    MeshModel* mesh = new MeshModel;
    Surface* s = mesh->createSurface(brush);
    for (int k = 0; k < N; ++k) s->addVertex(vertexAt({0, 1, 0}, {0, 1, 0}, (k + 0.5f) / N, 0));
    for (int r = 1; r < S; ++r) {
        const float pitch = r * geom::kPi / S - geom::kHalfPi;
        for (int k = 0; k <= N; ++k) {
            const float yaw = (k % N) * geom::kTwoPi / N;
            const Vector p(-std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw));
            s->addVertex(vertexAt(p, p, static_cast<float>(k) / N, static_cast<float>(r) / S));
        }
    }
    for (int k = 0; k < N; ++k) s->addVertex(vertexAt({0, -1, 0}, {0, -1, 0}, (k + 0.5f) / N, 1));

    auto ring = [&](int r, int k) { return N + (r - 1) * (N + 1) + k; };
    const int bottom = N + (S - 1) * (N + 1);
    for (int k = 0; k < N; ++k) s->addTriangle(k, ring(1, k + 1), ring(1, k));
    for (int r = 1; r <= S - 2; ++r) {
        for (int k = 0; k < N; ++k) {
            s->addTriangle(ring(r, k), ring(r, k + 1), ring(r + 1, k + 1));
            s->addTriangle(ring(r, k), ring(r + 1, k + 1), ring(r + 1, k));
        }
    }
    for (int k = 0; k < N; ++k) s->addTriangle(ring(S - 1, k), ring(S - 1, k + 1), bottom + k);
    return mesh;
}

MeshModel* MeshModel::createCylinder(const Brush& brush, int segments, bool solid) {
    const int S = segments < 3 ? 3 : segments > 100 ? 100 : segments;
    MeshModel* mesh = new MeshModel;
    Surface* side = mesh->createSurface(brush);
    for (int k = 0; k <= S; ++k) {
        const Vector d = yawed(geom::kTwoPi * (k % S) / S);
        const float u = static_cast<float>(k) / S;
        side->addVertex(vertexAt({d.x, 1, d.z}, {d.x, 0, d.z}, u, 0));
        side->addVertex(vertexAt({d.x, -1, d.z}, {d.x, 0, d.z}, u, 1));
    }
    for (int k = 0; k < S; ++k) {
        side->addTriangle(2 * k, 2 * k + 2, 2 * k + 3);
        side->addTriangle(2 * k, 2 * k + 3, 2 * k + 1);
    }
    if (solid) {
        Surface* caps = mesh->createSurface(brush);
        for (int k = 0; k < S; ++k) {
            const Vector d = yawed(geom::kTwoPi * k / S);
            const float u = (d.x + 1) * 0.5f, v = (d.z + 1) * 0.5f;
            caps->addVertex(vertexAt({d.x, 1, d.z}, {0, 1, 0}, u, v));
            caps->addVertex(vertexAt({d.x, -1, d.z}, {0, -1, 0}, u, v));
        }
        for (int k = 2; k < S; ++k) {
            caps->addTriangle(0, 2 * k, 2 * k - 2);
            caps->addTriangle(1, 2 * k - 1, 2 * k + 1);
        }
    }
    return mesh;
}

MeshModel* MeshModel::createCone(const Brush& brush, int segments, bool solid) {
    const int S = segments < 3 ? 3 : segments > 100 ? 100 : segments;
    MeshModel* mesh = new MeshModel;
    Surface* side = mesh->createSurface(brush);
    for (int k = 0; k < S; ++k) side->addVertex(vertexAt({0, 1, 0}, {0, 1, 0}, (k + 0.5f) / S, 0));
    for (int k = 0; k <= S; ++k) {
        const Vector d = yawed(geom::kTwoPi * (k % S) / S);
        side->addVertex(vertexAt({d.x, -1, d.z}, {d.x, 0, d.z}, static_cast<float>(k) / S, 1));
    }
    for (int k = 0; k < S; ++k) side->addTriangle(k, S + k + 1, S + k);
    if (solid) {
        Surface* base = mesh->createSurface(brush);
        for (int k = 0; k < S; ++k) {
            const Vector d = yawed(geom::kTwoPi * k / S);
            base->addVertex(vertexAt({d.x, -1, d.z}, {0, -1, 0}, (d.x + 1) * 0.5f, (d.z + 1) * 0.5f));
        }
        for (int k = 2; k < S; ++k) base->addTriangle(0, k - 1, k);
    }
    return mesh;
}
