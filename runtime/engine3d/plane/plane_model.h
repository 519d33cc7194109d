#pragma once
// An infinite flat ground: the plane y = 0 of the entity's own space, seen
// from above. Each camera pass writes the part of it that the camera sees
// out to its far distance into a device mesh shared by the plane's copies;
// it collides as a one-sided surface that stops what comes from above.
#include "runtime/engine3d/model/model.h"

class gxGraphics;
class gxMesh;
class ViewFrustum;

class PlaneModel : public Model {
public:
    static constexpr int kMinSegments = 1, kMaxSegments = 20;

    // Segments are brought into 1 to 20; the mesh is made for the worst case
    // of every cell cut by the horizon.
    PlaneModel(gxGraphics* graphics, int segments);
    // Shares the geometry record.
    PlaneModel(const PlaneModel& other);
    ~PlaneModel() override;

    Entity* clone() override { return new PlaneModel(*this); }
    PlaneModel* getPlane() override { return this; }
    bool collide(const geom::Ray& ray, float radius, CollisionHit& hit, const geom::Transform& transform) override;
    void render(const RenderContext& context) override;

    int getSegments() const { return data_->segments; }
    // Null when the device could not make it; the plane then draws nothing.
    gxMesh* getDeviceMesh() const { return data_->mesh; }

    // Writes what the world-space frustum sees of the plane into the mesh:
    // the vertex and triangle counts written, 0 when the camera is on or
    // below the plane, sees only sky, or there is no mesh.
    void writeView(const ViewFrustum& worldFrustum, int& vertices, int& triangles);

private:
    struct Data {
        int count;
        gxMesh* mesh;
        int segments;
        gxGraphics* graphics;
    };
    Data* data_;
};
