#pragma once
// The base of every entity that draws: its own brush (what the appearance
// commands set), an alpha tweened between captures, distance fade, and the
// render brush handed to the subclass when the appearance or the faded
// alpha changed.
#include "runtime/engine3d/brush/brush.h"
#include "runtime/engine3d/entity/object.h"

class MeshModel;

class Model : public Object {
public:
    explicit Model(Entity* parent = nullptr);
    // Shares the own brush; a fresh render brush; empty queues.
    Model(const Model& other);

    Entity* clone() override = 0;
    Model* getModel() override { return this; }
    virtual MeshModel* getMesh() { return nullptr; }
    // Called with the model's appearance whenever it changed.
    virtual void setRenderBrush(const Brush&) {}

    // Appearance: each changes the own brush (copied first when shared).
    void setBrush(const Brush& brush);
    void setColor(const geom::Vector& rgb);
    void setAlpha(float alpha);
    void setShininess(float shininess);
    void setTexture(int index, const Texture& texture, int frame);
    void setBlend(int blend);
    void setFX(int fx);
    void setAutoFade(float nearDist, float farDist);
    const Brush& getBrush() const { return brush_; }

    void capture() override;
    // False when the tweened alpha leaves nothing to draw.
    bool beginRender(float tween) override;
    // Fades by the distance from the eye and hands the render brush over
    // when it changed; false when the model is not drawn for this camera.
    bool prepareRender(const geom::Vector& eye);

    bool isWorldSpace() const { return worldSpace_ != 0; }
    void setWorldSpace(bool on) { worldSpace_ = on; }

private:
    unsigned worldSpace_ = 0;
    Brush brush_;
    Brush renderBrush_;
    bool brushChanged_ = true;
    float capturedAlpha_ = 1;
    float tweenedAlpha_ = 1;
    bool autoFade_ = false;
    float fadeNear_ = 0, fadeFar_ = 0;
};
