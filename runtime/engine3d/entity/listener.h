#pragma once
// The ear of 3D sound: hands its place, velocity and orientation to the
// audio object.
#include "runtime/engine3d/entity/object.h"

class gxAudio;

class Listener : public Object {
public:
    // `audio` may be null (no sound available): the listener then does nothing.
    Listener(gxAudio* audio, float rolloff, float doppler, float distance);
    // A copy makes no audio calls.
    Listener(const Listener& other) = default;
    ~Listener() override;
    Entity* clone() override { return new Listener(*this); }
    Listener* getListener() override { return this; }

    // Passes the current world transform and velocity on.
    void update();

private:
    gxAudio* audio_;
};
