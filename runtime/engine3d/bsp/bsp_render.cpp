// Drawing a level: the camera's cluster, a front-to-back walk of the tree
// that drops subtrees outside the frustum and leaves the camera's cluster
// cannot see, and one render state per visible surface with its faces.
#include <vector>

#include "runtime/engine3d/bsp/bsp_level.h"
#include "runtime/engine3d/entity/frustum.h"
#include "runtime/platform/graphics/gxscene.h"

using geom::Box;
using geom::Vector;

namespace {

// Narrows `mask` to the frustum planes that do not contain the whole box;
// false when the box lies outside one of them.
bool boxInFrustum(const ViewFrustum& frustum, const Box& box, int& mask) {
    for (int k = 0; k < 6; ++k) {
        if (!(mask & 1 << k)) continue;
        const geom::Plane& plane = frustum.plane(k);
        int inside = 0;
        for (int n = 0; n < 8; ++n) inside += plane.distance(box.corner(n)) >= 0;
        if (inside == 0) return false;
        if (inside == 8) mask &= ~(1 << k);
    }
    return true;
}

gxTransform toScene(const geom::Transform& t) {
    return {{{t.m.i.x, t.m.i.y, t.m.i.z}, {t.m.j.x, t.m.j.y, t.m.j.z}, {t.m.k.x, t.m.k.y, t.m.k.z}, {t.v.x, t.v.y, t.v.z}}};
}

// What is left to visit, nearest last: a node or a leaf with its mask.
struct Pending {
    const BspLevel::Node* node;
    const BspLevel::Leaf* leaf;
    int mask;
};
std::vector<Pending> pending;

}  // namespace

bool BspLevel::clusterVisible(int from, int to) const {
    // No visibility data, a camera outside every cluster, or clusters the
    // data does not cover: visible.
    if (visibility_.empty() || from < 0 || from / 8 >= rowBytes_ || to >= clusterCount_) return true;
    return visibility_[static_cast<size_t>(to) * rowBytes_ + from / 8] & 1 << (from & 7);
}

void BspLevel::render(gxScene* scene, const Vector& eye, const ViewFrustum& frustum, const geom::Transform& world) {
    facesDrawn_ = 0;
    if (!root_) return;
    eye_ = eye;
    eyeCluster_ = clusterAt(eye);
    frustum_ = &frustum;
    pending.clear();
    pending.push_back({root_, nullptr, 0x3F});
    while (!pending.empty()) {
        const Pending p = pending.back();
        pending.pop_back();
        if (p.leaf)
            renderLeaf(p.leaf, p.mask);
        else
            renderNode(p.node, p.mask);
    }
    if (visibleSurfaces_.empty()) return;

    // Without a scene the walk is all there is.
    if (scene) {
        const float ambient[3] = {ambient_.x, ambient_.y, ambient_.z};
        scene->setAmbient2(ambient);
        const gxTransform placed = toScene(world);
        scene->setWorldMatrix(&placed);
    }
    for (Surface* s : visibleSurfaces_) {
        if (scene) scene->setRenderState(s->brush.getRenderState());
        for (Face* f : s->queue) {
            if (scene && s->mesh)
                scene->render(s->mesh, f->firstVertex, f->vertexCount, f->firstTriangle, f->triangleCount);
            f->surface = s;
            ++facesDrawn_;
        }
        s->queue.clear();
    }
    visibleSurfaces_.clear();
}

// Queues the near side to be visited first, then the far one.
void BspLevel::renderNode(const Node* node, int mask) {
    if (mask && !boxInFrustum(*frustum_, node->box, mask)) return;
    const int nearSide = node->plane.distance(eye_) < 0 ? 1 : 0;
    for (int side : {1 - nearSide, nearSide}) {
        if (node->child[side])
            pending.push_back({node->child[side], nullptr, mask});
        else
            pending.push_back({nullptr, node->leaf[side], mask});
    }
}

void BspLevel::renderLeaf(const Leaf* leaf, int mask) {
    if (leaf->cluster < 0 || !clusterVisible(eyeCluster_, leaf->cluster)) return;
    if (mask && !boxInFrustum(*frustum_, leaf->box, mask)) return;
    for (Face* f : leaf->faces) {
        Surface* s = f->surface;
        if (!s) continue;
        if (s->queue.empty()) visibleSurfaces_.push_back(s);
        s->queue.push_back(f);
        f->surface = nullptr;
    }
}
