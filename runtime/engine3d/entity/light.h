#pragma once
// An entity that drives one device light of the scene; the light follows the
// entity's (tweened) render transform.
#include "runtime/engine3d/entity/object.h"

class gxScene;
class gxLight;

class Light : public Object {
public:
    // Types: 1 directional, 2 point, 3 spot; any other directional.
    Light(gxScene* scene, int type);
    ~Light() override;
    Light* getLight() override { return this; }

    void setRange(float range);
    void setColor(float r, float g, float b);          // 0..1
    void setConeAngles(float inner, float outer);      // radians
    bool beginRender(float tween) override;

    gxLight* deviceLight() const { return light_; }

private:
    gxScene* scene_;
    gxLight* light_;
};
