/*
 * Keeps a view's settings and derives from them a camera-space frustum that drawing and projection
 * share. The setters for zoom, depth range and viewport only mark that frustum out of date;
 * getFrustum rebuilds it on demand, so code here calls it before reading the cached width and
 * height. beginRenderFrame hands the settings to the scene, and project maps a world point to
 * viewport coordinates.
 */
#include "runtime/engine3d/entity/camera.h"

#include "runtime/platform/graphics/gxscene.h"

using geom::Vector;

Camera::Camera(const Viewport& viewport, Entity* parent) : Object(parent), viewport_(viewport) {}

void Camera::setZoom(float zoom) {
    zoom_ = zoom;
    frustumValid_ = false;
}

void Camera::setRange(float nearDist, float farDist) {
    near_ = nearDist;
    far_ = farDist;
    frustumValid_ = false;
}

void Camera::setViewport(int x, int y, int width, int height) {
    viewport_ = {x, y, width, height};
    frustumValid_ = false;
}

void Camera::setClsColor(float r, float g, float b) {
    clsColor_[0] = r, clsColor_[1] = g, clsColor_[2] = b;
}

void Camera::setClsMode(bool color, bool depth) {
    clsColorFlag_ = color;
    clsDepthFlag_ = depth;
}

void Camera::setFogColor(float r, float g, float b) {
    fogColor_[0] = r, fogColor_[1] = g, fogColor_[2] = b;
}

void Camera::setFogRange(float nearDist, float farDist) {
    fogNear_ = nearDist;
    fogFar_ = farDist;
}

const ViewFrustum& Camera::getFrustum() {
    if (!frustumValid_) {
        // The size is measured on the near plane: near 1, zoom 1 and a 640 by 480 viewport give
        // width 2 and height 0.75 * 2 = 1.5. Doubling the zoom halves both.
        frustumWidth_ = 2 * near_ / zoom_;
        frustumHeight_ = static_cast<float>(viewport_.height) / static_cast<float>(viewport_.width) * frustumWidth_;
        frustum_ = ViewFrustum(near_, far_, frustumWidth_, frustumHeight_);
        frustumValid_ = true;
    }
    return frustum_;
}

float Camera::getFrustumWidth() {
    getFrustum();
    return frustumWidth_;
}

float Camera::getFrustumHeight() {
    getFrustum();
    return frustumHeight_;
}

bool Camera::beginRenderFrame(gxScene* scene) {
    if (projMode_ == 0) return false;
    // An empty viewport or no zoom leaves no view volume to draw.
    if (viewport_.width <= 0 || viewport_.height <= 0 || zoom_ == 0) return false;
    getFrustum();
    scene->setViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
    scene->clear(clsColor_, 1, 1, clsColorFlag_, clsDepthFlag_);
    if (projMode_ == 2) scene->setOrthoProj(near_, far_, frustumWidth_, frustumHeight_);
    else scene->setPerspProj(near_, far_, frustumWidth_, frustumHeight_);
    scene->setFogRange(fogNear_, fogFar_);
    scene->setFogColor(fogColor_);
    scene->setFogMode(fogMode_);
    return true;
}

bool Camera::project(const Vector& world, float out[3]) {
    const Vector p = getWorldTransform().inverse() * world;
    getFrustum();
    const float vw = static_cast<float>(viewport_.width), vh = static_cast<float>(viewport_.height);
    if (projMode_ == 2) {
        out[0] = (p.x / frustumWidth_ + 0.5f) * vw;
        out[1] = (0.5f - p.y / frustumHeight_) * vh;
    } else {
        // Written as a negated range test so that a NaN depth is refused too, and so that the
        // divisions by p.z below never see zero.
        if (!(p.z > 0 && p.z <= far_)) {
            out[0] = out[1] = out[2] = 0;
            return false;
        }
        // With near 1, frustum width 2 and a viewport 640 wide, x = 5 at z = 10 gives (0.25 + 0.5)
        // * 640 = 480.
        out[0] = (near_ * p.x / p.z / frustumWidth_ + 0.5f) * vw;
        out[1] = (0.5f - near_ * p.y / p.z / frustumHeight_) * vh;
    }
    out[2] = near_;
    return true;
}
