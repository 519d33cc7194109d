#include "runtime/engine3d/model/model.h"

#include "runtime/engine3d/model/render_item.h"
#include "runtime/platform/graphics/gxscene.h"

Model::Model(Entity* parent) : Object(parent) {}

Model::Model(const Model& other)
    : Object(other),
      worldSpace_(other.worldSpace_),
      brush_(other.brush_),
      capturedAlpha_(other.capturedAlpha_),
      autoFade_(other.autoFade_),
      fadeNear_(other.fadeNear_),
      fadeFar_(other.fadeFar_) {}

Model::~Model() {
    for (auto& queue : queues_)
        for (RenderItem* item : queue) RenderItem::give(item);
}

void Model::setBrush(const Brush& brush) {
    changeBrush() = brush;
}

void Model::setColor(const geom::Vector& rgb) {
    changeBrush().setColor(rgb);
}

void Model::setAlpha(float alpha) {
    changeBrush().setAlpha(alpha);
}

void Model::setShininess(float shininess) {
    changeBrush().setShininess(shininess);
}

void Model::setTexture(int index, const Texture& texture, int frame) {
    changeBrush().setTexture(index, texture, frame);
}

void Model::setBlend(int blend) {
    changeBrush().setBlend(blend);
}

void Model::setFX(int fx) {
    changeBrush().setFX(fx);
}

void Model::setAutoFade(float nearDist, float farDist) {
    fadeNear_ = nearDist;
    fadeFar_ = farDist;
    autoFade_ = true;
}

void Model::capture() {
    Object::capture();
    capturedAlpha_ = brush_.getAlpha();
}

bool Model::beginRender(float tween) {
    Object::beginRender(tween);
    const float alpha = brush_.getAlpha();
    tweenedAlpha_ = alpha;
    if (tween != 1 && alpha != capturedAlpha_) tweenedAlpha_ = capturedAlpha_ + (alpha - capturedAlpha_) * tween;
    return tweenedAlpha_ > 0;
}

bool Model::prepareRender(const geom::Vector& eye) {
    float a = tweenedAlpha_;
    if (autoFade_) {
        const float d = eye.distance(getRenderTransform().v);
        if (d >= fadeFar_) return false;
        if (d >= fadeNear_) {
            a *= 1 - (d - fadeNear_) / (fadeFar_ - fadeNear_);
            if (a <= 0) return false;
        }
    }
    if (brushChanged_) renderBrush_ = brush_;
    if (renderBrush_.getAlpha() != a) {
        renderBrush_.setAlpha(a);
        setRenderBrush(renderBrush_);
        brushChanged_ = false;
    } else if (brushChanged_) {
        setRenderBrush(renderBrush_);
        brushChanged_ = false;
    }
    return true;
}

void Model::enqueue(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount) {
    enqueueWithBrush(mesh, firstVertex, vertexCount, firstTriangle, triangleCount, renderBrush_);
}

void Model::enqueueWithBrush(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount,
                             const Brush& brush) {
    if (!mesh) return;  // a device mesh that could not be made draws nothing
    RenderItem* item = RenderItem::take();
    item->mesh = mesh;
    item->firstVertex = firstVertex;
    item->vertexCount = vertexCount;
    item->firstTriangle = firstTriangle;
    item->triangleCount = triangleCount;
    item->brush = brush;
    item->queue = brush.getBlend() != 0 ? 1 : 0;
    queues_[item->queue].push_back(item);
}

void Model::renderQueue(gxScene* scene, int queue) {
    std::vector<RenderItem*>& items = queues_[queue];
    while (!items.empty()) {
        RenderItem* item = items.back();
        scene->setRenderState(item->brush.getRenderState());
        scene->render(item->mesh, item->firstVertex, item->vertexCount, item->firstTriangle, item->triangleCount);
        RenderItem::give(item);
        items.pop_back();
    }
}
