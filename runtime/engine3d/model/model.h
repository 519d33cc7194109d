#pragma once
// The base of every entity that draws: its own brush (what the appearance
// commands set), an alpha tweened between captures, distance fade, and the
// render brush handed to the subclass when the appearance or the faded
// alpha changed. Drawing is two-phased: `render` only queues ranges of
// device meshes with their brushes, opaque and translucent apart, and the
// world render drains the queues in the order it chooses.
#include <vector>

#include "runtime/engine3d/brush/brush.h"
#include "runtime/engine3d/entity/object.h"
#include "runtime/engine3d/model/render_context.h"

class MeshModel;
class Sprite;
class Terrain;
class PlaneModel;
class Md2Model;
class BspModel;
class gxMesh;
class gxScene;
struct RenderItem;

class Model : public Object {
public:
    explicit Model(Entity* parent = nullptr);
    // Shares the own brush; a fresh render brush; empty queues.
    Model(const Model& other);
    ~Model() override;

    Entity* clone() override = 0;
    Model* getModel() override { return this; }
    // Called with the model's appearance whenever it changed.
    virtual void setRenderBrush(const Brush&) {}
    // Queues what the model draws for one camera pass; draws nothing itself.
    virtual void render(const RenderContext&) {}
    // Kind queries: the model itself in the subclass of that kind.
    virtual Sprite* getSprite() { return nullptr; }
    virtual Terrain* getTerrain() { return nullptr; }
    virtual PlaneModel* getPlane() { return nullptr; }
    virtual MeshModel* getMesh() { return nullptr; }
    virtual Md2Model* getMd2() { return nullptr; }
    virtual BspModel* getBsp() { return nullptr; }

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

    // When set, the vertices are in world space and the queues are drawn
    // with the identity world matrix.
    bool isWorldSpace() const { return worldSpace_ != 0; }
    void setWorldSpace(bool on) { worldSpace_ = on; }

    // Queue a range of a device mesh drawn with the render brush, or with
    // another brush; a translucent brush puts it in queue 1, else queue 0.
    void enqueue(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount);
    void enqueueWithBrush(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount,
                          const Brush& brush);
    bool queueEmpty(int queue) const { return queues_[queue].empty(); }
    // Draws and empties queue 0 (opaque) or 1 (translucent), last queued
    // first. The caller has set the world matrix.
    void renderQueue(gxScene* scene, int queue);
    // The brush the model's own ranges are drawn with this pass.
    const Brush& getRenderBrush() const { return renderBrush_; }

private:
    // The own brush, for a change the next render pass takes up.
    Brush& changeBrush() {
        brushChanged_ = true;
        return brush_;
    }

    unsigned worldSpace_ = 0;
    Brush brush_;
    Brush renderBrush_;
    bool brushChanged_ = true;
    float capturedAlpha_ = 1;
    float tweenedAlpha_ = 1;
    bool autoFade_ = false;
    float fadeNear_ = 0, fadeFar_ = 0;
    std::vector<RenderItem*> queues_[2];
};
