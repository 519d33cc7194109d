// Whether the triangles of two trees cross: an edge of one triangle passes
// through the other (its crossing of the other's plane lies inside it; an
// end that touches counts). Coplanar triangles have no crossing.
#include <array>

#include "runtime/engine3d/collision/triangle_tree.h"

using geom::Box;
using geom::Transform;
using geom::Vector;

namespace {

using Corners = std::array<Vector, 3>;

bool edgeThrough(const Vector& p, const Vector& q, const Corners& tri) {
    const Vector n = (tri[1] - tri[0]).cross(tri[2] - tri[0]);
    const float dp = n.dot(p - tri[0]), dq = n.dot(q - tri[0]);
    if ((dp > 0 && dq > 0) || (dp < 0 && dq < 0) || dp == dq) return false;
    const Vector x = p + (q - p) * (dp / (dp - dq));
    for (int i = 0; i < 3; ++i) {
        const Vector& a = tri[i];
        const Vector& b = tri[(i + 1) % 3];
        if (n.cross(b - a).dot(x - a) < 0) return false;
    }
    return true;
}

bool trianglesCross(const Corners& s, const Corners& t) {
    for (int i = 0; i < 3; ++i) {
        if (edgeThrough(s[i], s[(i + 1) % 3], t)) return true;
        if (edgeThrough(t[i], t[(i + 1) % 3], s)) return true;
    }
    return false;
}

}  // namespace

bool TriangleTree::intersects(const TriangleTree& other, const Transform& transform) const {
    if (!root_ || !other.root_) return false;
    std::array<Corners, kLeafSize> carriedLeaf;
    for (const Node* leaf : leaves_) {
        Box placed;
        for (int i = 0; i < 8; ++i) placed.add(transform * leaf->box.corner(i));
        if (!placed.overlaps(other.root_->box)) continue;
        // This leaf's corners in the other tree's space, once per leaf.
        bool carried = false;
        for (const Node* otherLeaf : other.leaves_) {
            if (!otherLeaf->box.overlaps(placed)) continue;
            if (!carried) {
                for (size_t i = 0; i < leaf->triangles.size(); ++i) {
                    const Triangle& t = triangles_[leaf->triangles[i]];
                    carriedLeaf[i] = {transform * vertices_[t.a], transform * vertices_[t.b],
                                      transform * vertices_[t.c]};
                }
                carried = true;
            }
            for (size_t i = 0; i < leaf->triangles.size(); ++i) {
                for (int j : otherLeaf->triangles) {
                    const Triangle& t = other.triangles_[j];
                    const Corners theirs{other.vertices_[t.a], other.vertices_[t.b], other.vertices_[t.c]};
                    if (trianglesCross(carriedLeaf[i], theirs)) return true;
                }
            }
        }
    }
    return false;
}
