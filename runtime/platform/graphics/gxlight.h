#pragma once
// One light of the scene, driven by the engine's light entities; the scene
// hands its record to the device when a frame begins.
#include "hostlayer/d3d/device_types.h"

class gxScene;

class gxLight {
public:
    // Types: 1 directional, 2 point, 3 spot; anything else is directional.
    gxLight(gxScene* scene, int type);

    void setColor(float red, float green, float blue);
    // The light fades as 1 / (1 + distance / range); the range itself never
    // cuts it off.
    void setRange(float range);
    void setPosition(const float position[3]);
    void setDirection(const float direction[3]);
    // Inner and outer cone angles in radians.
    void setConeAngles(float inner, float outer);

    const host::d3d::Light& record() const { return light_; }
    bool isDirectional() const { return light_.type == host::d3d::kDirectionalLight; }
    gxScene* getScene() const { return scene_; }

private:
    host::d3d::Light light_;
    gxScene* scene_;
};
