/*
 * Draws and collides an unbounded plane by rebuilding its visible part for each camera pass.
 * render calls writeView, which brings the frustum into the plane's space, divides its far
 * rectangle into cells, clips each cell to the part below y = 0 and draws it back towards the eye
 * onto the plane; the result is then queued. Copies share one counted Data record, and the last of
 * them frees the mesh.
 */
#include "runtime/engine3d/plane/plane_model.h"

#include <algorithm>

#include "hostlayer/d3d/device_types.h"
#include "runtime/engine3d/collision/collision_hit.h"
#include "runtime/engine3d/entity/frustum.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxmesh.h"

using geom::Ray;
using geom::Transform;
using geom::Vector;

namespace {

// A cell cut by the horizon keeps at most five corners: its vertices and
// triangles when every cell is.
constexpr int kCellVertices = 5, kCellTriangles = 3;
// Points outnumber segments by one: 20 segments need 21 by 21 points.
constexpr int kGridSide = PlaneModel::kMaxSegments + 1;

// Scratch of every render: the far rectangle divided into cells. Room for
// the largest segment count.
Vector grid[kGridSide * kGridSide];

Vector& gridPoint(int i, int j) {
    return grid[kGridSide * i + j];
}

// Where the edge from `prev` to `cur` meets the plane.
Vector crossing(const Vector& prev, const Vector& cur) {
    // Both callers pass ends on different sides of the plane, so the divisor is not 0. With prev.y
    // = 3 and cur.y = -1 the factor is 3 / 4.
    return prev + (cur - prev) * (prev.y / (prev.y - cur.y));
}

// The cell's corners clipped to the part below the plane, each below-plane
// corner carried along the line of sight onto the plane. Answers the count.
int cellPolygon(const Vector (&c)[4], const Vector& eye, Vector (&out)[kCellVertices]) {
    // One corner above the plane gives the largest polygon: three kept corners and two crossings
    // make five.
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        const Vector& cur = c[k];
        const Vector& prev = c[(k + 3) % 4];
        if (cur.y > 0) {
            if (prev.y <= 0) out[n++] = crossing(prev, cur);
            continue;
        }
        if (prev.y > 0) out[n++] = crossing(prev, cur);
        // writeView has made sure that eye.y is above 0 and cur.y is not, so the factor lies above
        // 0 and at most 1. With eye.y = 2 and cur.y = -6 it is 2 / 8, a quarter of the way to the
        // far corner.
        out[n++] = eye + (cur - eye) * (-eye.y / (cur.y - eye.y));
    }
    return n;
}

}  // namespace

PlaneModel::PlaneModel(gxGraphics* graphics, int segments) {
    segments = std::clamp(segments, kMinSegments, kMaxSegments);
    const int cells = segments * segments;
    // At 20 segments this reserves 2000 vertices and 1200 triangles, so vertex numbers fit the
    // 16-bit indices.
    gxMesh* mesh = graphics ? graphics->createMesh(cells * kCellVertices, cells * kCellTriangles, 0) : nullptr;
    data_ = new Data{1, mesh, segments, graphics};
}

PlaneModel::PlaneModel(const PlaneModel& other) : Model(other), data_(other.data_) {
    ++data_->count;
}

PlaneModel::~PlaneModel() {
    if (--data_->count) return;
    if (data_->mesh) data_->graphics->freeMesh(data_->mesh);
    delete data_;
}

void PlaneModel::writeView(const ViewFrustum& worldFrustum, int& vertexCount, int& triangleCount) {
    vertexCount = triangleCount = 0;
    gxMesh* mesh = data_->mesh;
    if (!mesh) return;
    // In the plane's own space the surface is y = 0, so the sign of y alone tells which side a
    // point is on.
    const ViewFrustum view(worldFrustum, getRenderTransform().inverse());
    const Vector& eye = view.point(8);
    if (eye.y <= 0) return;

    const int s = data_->segments;
    const Vector &farTopLeft = view.point(4), &farTopRight = view.point(5);
    const Vector &farBottomRight = view.point(6), &farBottomLeft = view.point(7);
    for (int i = 0; i <= s; ++i) {
        const float t = static_cast<float>(i) / s;
        const Vector a = farTopLeft + (farTopRight - farTopLeft) * t;
        const Vector b = farBottomLeft + (farBottomRight - farBottomLeft) * t;
        for (int j = 0; j <= s; ++j) gridPoint(i, j) = a + (b - a) * (static_cast<float>(j) / s);
    }

    mesh->lock(true);
    auto* vertices = reinterpret_cast<host::d3d::Vertex*>(mesh->lockedVertices());
    uint16_t* indices = mesh->indices();
    for (int i = 0; i < s; ++i) {
        for (int j = 0; j < s; ++j) {
            const Vector cell[4] = {gridPoint(i, j), gridPoint(i + 1, j), gridPoint(i + 1, j + 1), gridPoint(i, j + 1)};
            Vector polygon[kCellVertices];
            const int points = cellPolygon(cell, eye, polygon);
            // A cell wholly above the plane is sky and yields no points.
            if (points < 3) continue;
            for (int k = 0; k < points; ++k) {
                const Vector& p = polygon[k];
                // The texture coordinates are the point's own x and z, so the picture stays fixed
                // to the plane while the camera moves.
                vertices[vertexCount + k] = {p.x, p.y, p.z, 0, 1, 0, 0xFFFFFFFF, p.x, p.z, p.x, p.z};
            }
            // A fan from the polygon's first corner: five points give 0 1 2, 0 2 3 and 0 3 4.
            for (int k = 1; k + 1 < points; ++k) {
                uint16_t* tri = indices + 3 * triangleCount++;
                tri[0] = static_cast<uint16_t>(vertexCount);
                tri[1] = static_cast<uint16_t>(vertexCount + k);
                tri[2] = static_cast<uint16_t>(vertexCount + k + 1);
            }
            vertexCount += points;
        }
    }
    mesh->unlock();
}

void PlaneModel::render(const RenderContext& context) {
    int vertices, triangles;
    writeView(context.frustum, vertices, triangles);
    if (vertices >= 3) enqueue(data_->mesh, 0, vertices, 0, triangles);
}

bool PlaneModel::collide(const Ray& ray, float radius, CollisionHit& hit, const Transform& transform) {
    const Transform& inverse = transform.inverse();
    const Vector start = inverse * ray.o;
    const Vector dir = inverse * (ray.o + ray.d) - start;
    // The fraction of the ray at which the centre is one radius above the plane: start.y = 5,
    // radius = 1 and dir.y = -8 give 0.5.
    const float t = (radius - start.y) / dir.y;
    // The negated test also turns away NaN, which 0 / 0 gives.
    if (!(t < hit.time)) return false;
    // The cofactor matrix keeps the normal square to the plane under uneven scaling.
    const Vector normal = (transform.m.cofactor() * Vector(0, 1, 0)).normalized();
    return hit.update(ray, t, normal);
}
