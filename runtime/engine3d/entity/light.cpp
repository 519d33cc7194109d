/*
 * Forwards settings to a device light that the scene creates and takes back on destruction.
 * Position and direction are passed on only in beginRender, so movement reaches the device at the
 * next render.
 */
#include "runtime/engine3d/entity/light.h"

#include "runtime/platform/graphics/gxlight.h"
#include "runtime/platform/graphics/gxscene.h"

Light::Light(gxScene* scene, int type) : scene_(scene), light_(scene->createLight(type)) {}

Light::~Light() {
    scene_->freeLight(light_);
}

void Light::setRange(float range) {
    light_->setRange(range);
}

void Light::setColor(float r, float g, float b) {
    light_->setColor(r, g, b);
}

void Light::setConeAngles(float inner, float outer) {
    light_->setConeAngles(inner, outer);
}

bool Light::beginRender(float tween) {
    // The base call must come first: it prepares the tweened state from which getRenderTransform
    // answers.
    Object::beginRender(tween);
    const geom::Transform& t = getRenderTransform();
    const float position[3] = {t.v.x, t.v.y, t.v.z}, direction[3] = {t.m.k.x, t.m.k.y, t.m.k.z};
    light_->setPosition(position);
    light_->setDirection(direction);
    return true;
}
