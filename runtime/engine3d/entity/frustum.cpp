#include "runtime/engine3d/entity/frustum.h"

using geom::Plane;
using geom::Vector;

ViewFrustum::ViewFrustum(float nr, float fr, float w, float h) {
    points_[0] = {-w / 2, h / 2, nr};
    points_[1] = {w / 2, h / 2, nr};
    points_[2] = {w / 2, -h / 2, nr};
    points_[3] = {-w / 2, -h / 2, nr};
    for (int n = 0; n < 4; ++n) points_[n + 4] = points_[n] * (fr / nr);
    points_[8] = Vector();
    buildPlanes();
}

ViewFrustum::ViewFrustum(const ViewFrustum& f, const geom::Transform& t) {
    for (int n = 0; n < 9; ++n) points_[n] = t * f.points_[n];
    buildPlanes();
}

void ViewFrustum::buildPlanes() {
    const Vector* p = points_;
    // Edge orders chosen so that every normal points into the volume.
    planes_[kTop] = Plane(p[8], p[1], p[0]);
    planes_[kLeft] = Plane(p[8], p[0], p[3]);
    planes_[kBottom] = Plane(p[8], p[3], p[2]);
    planes_[kRight] = Plane(p[8], p[2], p[1]);
    planes_[kNear] = Plane(p[0], p[2], p[1]);
    planes_[kFar] = Plane(p[4], p[5], p[7]);
    // A reflection (a mirror pass, a negative scale) reverses the corners'
    // winding and with it every normal: the volume's centre shows which way
    // is in.
    Vector centre;
    for (int n = 0; n < 8; ++n) centre += p[n];
    centre = centre * 0.125f;
    for (Plane& plane : planes_)
        if (plane.distance(centre) < 0) plane = Plane(-plane.n, -plane.d);
}

bool ViewFrustum::cull(const Vector* points, int count) const {
    for (const Plane& plane : planes_) {
        int outside = 0;
        for (int n = 0; n < count; ++n)
            if (plane.distance(points[n]) < 0) ++outside;
        if (outside == count) return false;
    }
    return true;
}

bool ViewFrustum::cull(const geom::Box& box) const {
    Vector corners[8];
    for (int n = 0; n < 8; ++n) corners[n] = box.corner(n);
    return cull(corners, 8);
}
