/*
 * Places a textured quad in world space and queues it from the sprite's slot in the shared mesh.
 * capture stores rotation and scale, beginRender blends from them into the draw values, and render
 * has writeQuad orient, cull and write the corners before queueing them. beginRender has to run
 * before writeQuad, which reads the draw values and not the set ones. The slot is held from
 * construction to destruction.
 */
#include "runtime/engine3d/sprite/sprite.h"

#include <cmath>

#include "hostlayer/d3d/device_types.h"
#include "runtime/engine3d/entity/frustum.h"
#include "runtime/engine3d/sprite/sprite_quads.h"
#include "runtime/platform/graphics/gxmesh.h"

using geom::Matrix;
using geom::Transform;
using geom::Vector;

namespace {

// The quad's corners in its own plane and their texture coordinates.
struct QuadCorner {
    float x, y, u, v;
};
constexpr QuadCorner kCorners[4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}};
// The second row swaps the last two indices of each triangle, because a mirror pass reverses the
// winding.
constexpr uint16_t kTriangles[2][6] = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}};  // plain, reflected

// The orientation the view mode gives a sprite of orientation `own` seen
// by a camera of matrix `camera`.
Matrix facing(int mode, const Matrix& own, const Matrix& camera) {
    switch (mode) {
    case Sprite::kFaceCamera:
        return camera;
    case Sprite::kUpright: {
        // The side axis is made square to the sprite's up and the view direction, then up is
        // rebuilt from it, so the quad faces along the view even when the sprite's own up leans.
        const Vector k = camera.k.normalized();
        const Vector i = own.j.cross(k).normalized();
        return Matrix(i, k.cross(i), k);
    }
    case Sprite::kYawOnly: {
        // A camera looking along x, with k = (1, 0, 0), gives a yaw of -90 degrees, s = -1 and a
        // third axis of (1, 0, 0).
        const float yaw = -std::atan2(camera.k.x, camera.k.z);
        const float c = std::cos(yaw), s = std::sin(yaw);
        return Matrix({c, 0, s}, {0, 1, 0}, {-s, 0, c}) * own;
    }
    default:
        return own;
    }
}

}  // namespace

Sprite::Sprite(gxGraphics* graphics) : slot_(SpriteQuads::take(graphics)) {
    // The corners are written already placed in the world.
    setWorldSpace(true);
}

// The copy has no capture yet, so it draws its present rotation and scale until capture runs.
Sprite::Sprite(const Sprite& other)
    : Model(other),
      handleX_(other.handleX_),
      handleY_(other.handleY_),
      rotation_(other.rotation_),
      scaleX_(other.scaleX_),
      scaleY_(other.scaleY_),
      viewMode_(other.viewMode_),
      slot_(SpriteQuads::take(SpriteQuads::graphics())) {}

Sprite::~Sprite() {
    SpriteQuads::give(slot_);
}

void Sprite::capture() {
    Model::capture();
    capturedRotation_ = rotation_;
    capturedScaleX_ = scaleX_;
    capturedScaleY_ = scaleY_;
    scaleCaptured_ = true;
}

bool Sprite::beginRender(float tween) {
    Model::beginRender(tween);
    drawRotation_ = rotation_;
    drawScaleX_ = scaleX_;
    drawScaleY_ = scaleY_;
    // A captured scale of 1 and a present one of 3 draw as 1.5 at tween 0.25.
    if (tween != 1 && scaleCaptured_) {
        drawRotation_ = capturedRotation_ + (rotation_ - capturedRotation_) * tween;
        drawScaleX_ = capturedScaleX_ + (scaleX_ - capturedScaleX_) * tween;
        drawScaleY_ = capturedScaleY_ + (scaleY_ - capturedScaleY_) * tween;
    }
    return true;
}

bool Sprite::writeQuad(const Transform& camera, const ViewFrustum& frustum, bool reflected) {
    gxMesh* mesh = SpriteQuads::mesh();
    if (!mesh) return false;
    const Transform& placed = getRenderTransform();
    const float c = std::cos(drawRotation_), s = std::sin(drawRotation_);
    const Matrix turn({c, s, 0}, {-s, c, 0}, {0, 0, 1});
    const Matrix scale({drawScaleX_, 0, 0}, {0, drawScaleY_, 0}, {0, 0, 1});
    const Matrix orientation = facing(viewMode_, placed.m, camera.m);
    // Applied from right to left: scale, turn within the quad's plane, then orientation.
    const Matrix toWorld = orientation * turn * scale;
    Vector corners[4];
    // Subtracting the handle first makes it the pivot: handle (-1, 1) puts the top left corner on
    // the entity's position.
    for (int n = 0; n < 4; ++n)
        corners[n] = toWorld * Vector(kCorners[n].x - handleX_, kCorners[n].y - handleY_, 0) + placed.v;
    if (!frustum.cull(corners, 4)) return false;

    mesh->lock(false);
    auto* vertices = reinterpret_cast<host::d3d::Vertex*>(mesh->lockedVertices()) + slot_ * 4;
    for (int n = 0; n < 4; ++n) {
        const QuadCorner& q = kCorners[n];
        vertices[n] = {corners[n].x, corners[n].y, corners[n].z, 0, 0, 0, 0xFFFFFFFF, q.u, q.v, q.u, q.v};
    }
    // Indices run from 0 to 3 in every slot, because render passes slot_ * 4 as the first vertex.
    uint16_t* indices = mesh->indices() + slot_ * 6;
    for (int n = 0; n < 6; ++n) indices[n] = kTriangles[reflected ? 1 : 0][n];
    mesh->unlock();
    return true;
}

void Sprite::render(const RenderContext& context) {
    if (writeQuad(context.camera, context.frustum, context.reflected))
        enqueue(SpriteQuads::mesh(), slot_ * 4, 4, slot_ * 2, 2);
}
