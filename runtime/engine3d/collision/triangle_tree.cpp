/*
 * Builds a box tree over the valid triangles and finds which of them a moving sphere touches
 * first. The constructor filters the triangles, computes their centroids and lets build halve one
 * shared index list until the ranges fit in leaves. A sweep brings its bounding box into local
 * space once, to prune nodes and triangles, but tests the surviving triangles in world space
 * against the caller's ray. The same hit runs through the whole descent, so a contact found in one
 * leaf limits what later leaves can improve.
 */
#include "runtime/engine3d/collision/triangle_tree.h"

#include <algorithm>

using geom::Box;
using geom::Ray;
using geom::Transform;
using geom::Vector;

namespace {

unsigned long testedTriangles = 0;

float along(const Vector& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The box of the eight corners of `box` carried by `t`.
Box carried(const Box& box, const Transform& t) {
    Box out;
    for (int i = 0; i < 8; ++i) out.add(t * box.corner(i));
    return out;
}

}  // namespace

unsigned long TriangleTree::trianglesTested() {
    return testedTriangles;
}

void TriangleTree::resetTrianglesTested() {
    testedTriangles = 0;
}

TriangleTree::TriangleTree(std::vector<Vector> vertices, std::vector<Triangle> triangles)
    : vertices_(std::move(vertices)) {
    // Counted from the member, since the parameter has already been moved from.
    const int count = static_cast<int>(vertices_.size());
    auto valid = [count](int i) { return i >= 0 && i < count; };
    triangles_.reserve(triangles.size());
    for (const Triangle& t : triangles)
        if (valid(t.a) && valid(t.b) && valid(t.c)) triangles_.push_back(t);
    // root_ stays null when no triangle is valid; collide and intersects test for that first.
    if (triangles_.empty()) return;
    std::vector<Vector> centroids(triangles_.size());
    std::vector<int> list(triangles_.size());
    for (size_t i = 0; i < triangles_.size(); ++i) {
        const Triangle& t = triangles_[i];
        centroids[i] = (vertices_[t.a] + vertices_[t.b] + vertices_[t.c]) * 0.33333334f;
        list[i] = static_cast<int>(i);
    }
    root_ = build(list, 0, list.size(), centroids);
}

TriangleTree::~TriangleTree() = default;

Box TriangleTree::boxOf(const std::vector<int>& list, size_t begin, size_t end) const {
    Box box;
    for (size_t i = begin; i < end; ++i) {
        const Triangle& t = triangles_[list[i]];
        box.add(vertices_[t.a]);
        box.add(vertices_[t.b]);
        box.add(vertices_[t.c]);
    }
    return box;
}

std::unique_ptr<TriangleTree::Node> TriangleTree::build(std::vector<int>& list, size_t begin, size_t end,
                                                        const std::vector<Vector>& centroids) {
    auto node = std::make_unique<Node>();
    node->box = boxOf(list, begin, end);
    const size_t count = end - begin;
    if (count <= kLeafSize) {
        node->triangles.assign(list.begin() + begin, list.begin() + end);
        // The raw pointer stays valid because the node keeps its heap address while ownership
        // passes up to its parent or to root_.
        leaves_.push_back(node.get());
        return node;
    }
    // Split at the median centroid along the longest extent; ties prefer y,
    // then z.
    const Vector size = node->box.b - node->box.a;
    const int axis = size.y >= size.x && size.y >= size.z ? 1 : size.z >= size.x ? 2 : 0;
    // Splitting by count and not by position halves even a range whose centroids all coincide, so
    // the recursion ends: 17 triangles become 8 and 9, both leaves.
    std::stable_sort(list.begin() + begin, list.begin() + end,
                     [&](int l, int r) { return along(centroids[l], axis) < along(centroids[r], axis); });
    const size_t middle = begin + count / 2;
    node->left = build(list, begin, middle, centroids);
    node->right = build(list, middle, end, centroids);
    return node;
}

bool TriangleTree::collide(const Ray& ray, float radius, CollisionHit& hit, const Transform& transform) const {
    if (!root_) return false;
    Box query;
    query.add(ray.o);
    query.add(ray.o + ray.d);
    const Vector grow(radius, radius, radius);
    query = Box(query.a - grow, query.b + grow);
    const Transform toLocal = transform.inverse();
    bool improved = false;
    // The carried box encloses the turned query box, so it may be larger than needed but leaves
    // out nothing the sweep can reach.
    collideNode(root_.get(), carried(query, toLocal), ray, radius, hit, transform, improved);
    return improved;
}

void TriangleTree::collideNode(const Node* node, const Box& query, const Ray& ray, float radius, CollisionHit& hit,
                               const Transform& transform, bool& improved) const {
    if (!node->box.overlaps(query)) return;
    if (node->left) {
        collideNode(node->left.get(), query, ray, radius, hit, transform, improved);
        collideNode(node->right.get(), query, ray, radius, hit, transform, improved);
        return;
    }
    // Counts the whole leaf, including triangles that the box check below skips.
    testedTriangles += node->triangles.size();
    for (int index : node->triangles) {
        const Triangle& t = triangles_[index];
        const Vector& a = vertices_[t.a];
        const Vector& b = vertices_[t.b];
        const Vector& c = vertices_[t.c];
        Box box;
        box.add(a);
        box.add(b);
        box.add(c);
        if (!box.overlaps(query)) continue;
        // Carrying the corners to world space keeps the hit's time and normal in the ray's own
        // terms, comparable between trees with different transforms.
        if (hit.sweepTriangle(ray, radius, transform * a, transform * b, transform * c)) {
            hit.surface = t.surface;
            hit.triangle = t.index;
            improved = true;
        }
    }
}
