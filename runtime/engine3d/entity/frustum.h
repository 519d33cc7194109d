#pragma once
// A view volume: six inward-facing planes (top, left, bottom, right, near,
// far) and the nine points that define them (near corners 0-3, far corners
// 4-7, the eye 8). A point is inside a plane when n.p + d >= 0.
#include "runtime/engine3d/geom/geom.h"

class ViewFrustum {
public:
    enum { kTop, kLeft, kBottom, kRight, kNear, kFar };

    ViewFrustum() = default;
    ViewFrustum(float nearDist, float farDist, float width, float height);
    // The frustum carried through a transform.
    ViewFrustum(const ViewFrustum& f, const geom::Transform& t);

    const geom::Plane& plane(int n) const { return planes_[n]; }
    const geom::Vector& point(int n) const { return points_[n]; }
    // False when all the points lie outside one plane.
    bool cull(const geom::Vector* points, int count) const;
    bool cull(const geom::Box& box) const;

private:
    void buildPlanes();

    geom::Plane planes_[6];
    geom::Vector points_[9];
};
