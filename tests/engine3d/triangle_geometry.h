#pragma once
// Triangle geometry for the collision tests, standing in for meshes: lists
// of shared vertices and triangles (quads, a closed sphere, a bumpy height
// field), and an object that collides with such a list through a triangle
// tree as a mesh does.
#include <cmath>
#include <memory>
#include <vector>

#include "runtime/engine3d/collision/triangle_tree.h"
#include "runtime/engine3d/entity/object.h"

namespace engine3d_test {

struct TriangleList {
    std::vector<geom::Vector> vertices;
    std::vector<TriangleTree::Triangle> triangles;

    int vertex(const geom::Vector& v) {
        vertices.push_back(v);
        return static_cast<int>(vertices.size()) - 1;
    }
    void triangle(int a, int b, int c) {
        triangles.push_back({nullptr, a, b, c, static_cast<uint16_t>(triangles.size())});
    }
    // The rectangle corner, corner + u, corner + u + v, corner + v; its
    // front faces the side u x v points to.
    void quad(const geom::Vector& corner, const geom::Vector& u, const geom::Vector& v) {
        const int a = vertex(corner), b = vertex(corner + u), c = vertex(corner + u + v), d = vertex(corner + v);
        triangle(a, b, c);
        triangle(a, c, d);
    }
};

// A closed sphere facing outwards, of `rings` bands and twice as many segments.
inline TriangleList uvSphere(int rings, float radius) {
    TriangleList list;
    const int segments = rings * 2;
    for (int i = 0; i <= rings; ++i) {
        const float pitch = geom::kPi * i / rings;
        for (int j = 0; j <= segments; ++j) {
            const float yaw = geom::kTwoPi * j / segments;
            list.vertex({radius * std::sin(pitch) * std::cos(yaw), radius * std::cos(pitch),
                         radius * std::sin(pitch) * std::sin(yaw)});
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const int a = i * (segments + 1) + j, b = a + 1, c = a + segments + 1, d = c + 1;
            list.triangle(a, b, d);
            list.triangle(a, d, c);
        }
    }
    return list;
}

// A square of cells x cells quads of side `size` facing up, with hills.
inline TriangleList heightField(int cells, float size, float bump) {
    TriangleList list;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            list.vertex({x * size, bump * std::sin(x * 0.7f) * std::cos(z * 0.5f), z * size});
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
            list.triangle(a, c, d);
            list.triangle(a, d, b);
        }
    }
    return list;
}

// The sweep over every triangle of a list, without a tree: what a tree over
// the same list must answer.
inline bool sweepEveryTriangle(const TriangleList& list, const geom::Ray& ray, float radius, CollisionHit& hit,
                               const geom::Transform& t) {
    bool improved = false;
    for (const auto& tri : list.triangles) {
        if (hit.sweepTriangle(ray, radius, t * list.vertices[tri.a], t * list.vertices[tri.b], t * list.vertices[tri.c])) {
            hit.surface = tri.surface;
            hit.triangle = tri.index;
            improved = true;
        }
    }
    return improved;
}

class TriangleListObject : public Object {
public:
    explicit TriangleListObject(const TriangleList& list)
        : tree_(std::make_shared<TriangleTree>(list.vertices, list.triangles)) {}
    Entity* clone() override { return new TriangleListObject(*this); }
    bool collide(const geom::Ray& ray, float radius, CollisionHit& hit, const geom::Transform& t) override {
        return tree_->collide(ray, radius, hit, t);
    }

private:
    std::shared_ptr<TriangleTree> tree_;
};

}  // namespace engine3d_test
