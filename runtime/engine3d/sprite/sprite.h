#pragma once
// A model that draws one textured quad, two units wide and high before its
// scale, turned towards the camera by its view mode. Its vertices live in a
// slot of the sprites' shared device mesh and are written in world space,
// after the frustum test, each time the sprite is queued.
#include "runtime/engine3d/model/model.h"

class gxGraphics;
class ViewFrustum;

class Sprite : public Model {
public:
    // View modes: 1 the camera's own plane, 3 along the view direction
    // keeping the sprite's up axis, 4 upright and turned by the camera's
    // yaw; any other value keeps the sprite's own orientation.
    enum ViewMode { kFaceCamera = 1, kFree = 2, kUpright = 3, kYawOnly = 4 };

    // Takes a slot of the shared mesh, made on `graphics` when it is needed.
    explicit Sprite(gxGraphics* graphics);
    // Handle, rotation, scale and view mode of `other`; a slot of its own.
    Sprite(const Sprite& other);
    ~Sprite() override;

    Entity* clone() override { return new Sprite(*this); }
    Sprite* getSprite() override { return this; }

    void capture() override;
    // Tweens rotation and scale from the last capture; always true, so a
    // sprite whose alpha tweens to 0 still takes part in the frame.
    bool beginRender(float tween) override;
    void render(const RenderContext& context) override;

    void setRotation(float radians) { rotation_ = radians; }
    void setScale(float x, float y) { scaleX_ = x, scaleY_ = y; }
    void setHandle(float x, float y) { handleX_ = x, handleY_ = y; }
    void setViewMode(int mode) { viewMode_ = mode; }
    int getSlot() const { return slot_; }

    // Writes the quad, placed for the camera, into the sprite's slot; false,
    // with nothing written, when the quad lies outside the frustum or there
    // is no mesh to write into.
    bool writeQuad(const geom::Transform& camera, const ViewFrustum& frustum, bool reflected);

private:
    float handleX_ = 0, handleY_ = 0;
    float rotation_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    float capturedRotation_ = 0, capturedScaleX_ = 1, capturedScaleY_ = 1;
    int viewMode_ = kFaceCamera;
    int slot_;
    bool scaleCaptured_ = false;  // rotation and scale tween only after a capture
    // What beginRender chose to draw with.
    float drawRotation_ = 0, drawScaleX_ = 1, drawScaleY_ = 1;
};
