#pragma once
// The entity through which the world is drawn: viewport, clear settings,
// projection, fog, depth range and zoom, with a lazily built camera-space
// frustum for culling.
#include "runtime/engine3d/entity/frustum.h"
#include "runtime/engine3d/entity/object.h"

class gxScene;

class Camera : public Object {
public:
    struct Viewport {
        int x = 0, y = 0, width = 0, height = 0;
    };

    Camera(const Viewport& viewport, Entity* parent = nullptr);
    Camera* getCamera() override { return this; }

    void setZoom(float zoom);
    void setRange(float nearDist, float farDist);
    void setViewport(int x, int y, int width, int height);
    void setClsColor(float r, float g, float b);
    void setClsMode(bool color, bool depth);
    void setProjMode(int mode) { projMode_ = mode; }
    void setFogColor(float r, float g, float b);
    void setFogRange(float nearDist, float farDist);
    void setFogMode(int mode) { fogMode_ = mode; }

    float getZoom() const { return zoom_; }
    float getNear() const { return near_; }
    float getFar() const { return far_; }
    int getProjMode() const { return projMode_; }
    float getFrustumWidth();
    float getFrustumHeight();
    const Viewport& getViewport() const { return viewport_; }
    const ViewFrustum& getFrustum();

    // Sets up the scene for this camera's frame; false when it is not drawn
    // (projection mode 0, an empty viewport or a zero zoom).
    bool beginRenderFrame(gxScene* scene);

    // A world point on the viewport: x, y and z (the near distance); false,
    // with all three 0, when a perspective camera cannot see its depth.
    bool project(const geom::Vector& world, float out[3]);

private:
    float zoom_ = 1;
    Viewport viewport_;
    float clsColor_[3] = {0, 0, 0};
    bool clsColorFlag_ = true, clsDepthFlag_ = true;
    int projMode_ = 1;
    float fogColor_[3] = {0, 0, 0};
    float fogNear_ = 1, fogFar_ = 1000;
    int fogMode_ = 0;
    float near_ = 1, far_ = 1000;
    float frustumWidth_ = 0, frustumHeight_ = 0;
    ViewFrustum frustum_;
    bool frustumValid_ = false;
};
