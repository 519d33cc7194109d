#pragma once
// The collision structure of static triangles: a tree of boxes, two children
// per inner node and at most 16 triangles per leaf, over the triangles of a
// mesh or level in its local space. It answers sphere sweeps placed by a
// transform, and whether two trees' triangles cross.
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/engine3d/collision/collision_hit.h"

class TriangleTree {
public:
    struct Triangle {
        Surface* surface = nullptr;
        int a = 0, b = 0, c = 0;  // corner indices into the vertices
        uint16_t index = 0;       // within its surface
    };
    static constexpr size_t kLeafSize = 16;

    // Triangles with a corner index outside the vertices are left out.
    TriangleTree(std::vector<geom::Vector> vertices, std::vector<Triangle> triangles);
    ~TriangleTree();
    TriangleTree(const TriangleTree&) = delete;
    TriangleTree& operator=(const TriangleTree&) = delete;

    // Sweeps a sphere along the world-space ray against the triangles placed
    // by `transform`; true when a triangle improved the hit, whose surface
    // and triangle index then name it.
    bool collide(const geom::Ray& ray, float radius, CollisionHit& hit, const geom::Transform& transform) const;
    // Whether a triangle of this tree, carried by `transform` into the other
    // tree's space, crosses one of the other's. Coplanar overlaps do not count.
    bool intersects(const TriangleTree& other, const geom::Transform& transform) const;

    // Triangles of the leaves that sweeps have visited, process-wide: the
    // first statistic of the 3D module, reset at every world update.
    static unsigned long trianglesTested();
    static void resetTrianglesTested();

    // The shape of the tree, for its users' checks.
    struct Node {
        geom::Box box;
        std::unique_ptr<Node> left, right;
        std::vector<int> triangles;  // leaves only
    };
    const Node* root() const { return root_.get(); }
    const std::vector<const Node*>& leaves() const { return leaves_; }
    const std::vector<geom::Vector>& vertices() const { return vertices_; }
    const std::vector<Triangle>& triangles() const { return triangles_; }

private:
    std::unique_ptr<Node> build(std::vector<int>& list, size_t begin, size_t end, const std::vector<geom::Vector>& centroids);
    geom::Box boxOf(const std::vector<int>& list, size_t begin, size_t end) const;
    void collideNode(const Node* node, const geom::Box& query, const geom::Ray& ray, float radius,
                     CollisionHit& hit, const geom::Transform& transform, bool& improved) const;

    std::vector<geom::Vector> vertices_;
    std::vector<Triangle> triangles_;
    std::unique_ptr<Node> root_;
    std::vector<const Node*> leaves_;
};
