/*
 * Turns the engine's light settings into the device's light record. The constructor picks the kind
 * and sets a white light, and each setter afterwards overwrites only its own fields, so the
 * setters can be called in any order.
 */
#include "runtime/platform/graphics/gxlight.h"

#include <cfloat>
#include <cmath>

gxLight::gxLight(gxScene* scene, int type) : scene_(scene) {
    using namespace host::d3d;
    switch (type) {
    case 2:
        light_.type = kPointLight;
        break;
    case 3:
        light_.type = kSpotLight;
        break;
    default:
        light_.type = kDirectionalLight;
        break;
    }
    light_.diffuse = {1, 1, 1, 1};
    light_.specular = {1, 1, 1, 0};
    // About 1.8e19, near the largest distance whose square still fits in a float.
    light_.range = std::sqrt(FLT_MAX);
    light_.falloff = 1;
    // The same fade as setRange(1000).
    light_.attenuation1 = 0.001f;
    light_.theta = 0;
    light_.phi = static_cast<float>(M_PI / 2);
}

void gxLight::setColor(float red, float green, float blue) {
    light_.diffuse.r = red;
    light_.diffuse.g = green;
    light_.diffuse.b = blue;
}

void gxLight::setRange(float range) {
    // A range of zero (or less, or not a number) would divide by zero: such a
    // light fades at once instead.
    light_.attenuation1 = range > 0 ? 1.0f / range : FLT_MAX;
    // A tiny positive range such as 1e-39 passes the test above, but its reciprocal overflows to
    // infinity.
    if (!std::isfinite(light_.attenuation1)) light_.attenuation1 = FLT_MAX;
}

void gxLight::setPosition(const float position[3]) {
    for (int i = 0; i < 3; ++i) light_.position[i] = position[i];
}

void gxLight::setDirection(const float direction[3]) {
    for (int i = 0; i < 3; ++i) light_.direction[i] = direction[i];
}

void gxLight::setConeAngles(float inner, float outer) {
    light_.theta = inner;
    light_.phi = outer;
}
