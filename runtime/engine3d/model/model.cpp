#include "runtime/engine3d/model/model.h"

Model::Model(Entity* parent) : Object(parent) {}

Model::Model(const Model& other)
    : Object(other),
      worldSpace_(other.worldSpace_),
      brush_(other.brush_),
      capturedAlpha_(other.capturedAlpha_),
      autoFade_(other.autoFade_),
      fadeNear_(other.fadeNear_),
      fadeFar_(other.fadeFar_) {}

void Model::setBrush(const Brush& brush) {
    brush_ = brush;
    brushChanged_ = true;
}

void Model::setColor(const geom::Vector& rgb) {
    brush_.setColor(rgb);
    brushChanged_ = true;
}

void Model::setAlpha(float alpha) {
    brush_.setAlpha(alpha);
    brushChanged_ = true;
}

void Model::setShininess(float shininess) {
    brush_.setShininess(shininess);
    brushChanged_ = true;
}

void Model::setTexture(int index, const Texture& texture, int frame) {
    brush_.setTexture(index, texture, frame);
    brushChanged_ = true;
}

void Model::setBlend(int blend) {
    brush_.setBlend(blend);
    brushChanged_ = true;
}

void Model::setFX(int fx) {
    brush_.setFX(fx);
    brushChanged_ = true;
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
