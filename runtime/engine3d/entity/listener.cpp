/*
 * Pushes the entity's world position, velocity and axes to the audio object whenever update is
 * called.
 */
#include "runtime/engine3d/entity/listener.h"

#include "runtime/platform/audio/gxaudio.h"

using geom::Vector;

Listener::Listener(gxAudio* audio, float rolloff, float doppler, float distance) : audio_(audio) {
    if (!audio_) return;
    audio_->set3dOptions(rolloff, doppler, distance);
    update();
}

Listener::~Listener() {
    if (!audio_) return;
    // Puts the listener back at the origin, at rest, facing +z with +y up.
    const float zero[3] = {0, 0, 0}, forward[3] = {0, 0, 1}, up[3] = {0, 1, 0};
    audio_->set3dListener(zero, zero, forward, up);
}

void Listener::update() {
    if (!audio_) return;
    const geom::Transform& t = getWorldTransform();
    // Scale is removed from the axes; one of zero length falls back to its default direction.
    const Vector f = t.m.k.normalizedOr({0, 0, 1}), u = t.m.j.normalizedOr({0, 1, 0});
    const Vector& v = getVelocity();
    const float position[3] = {t.v.x, t.v.y, t.v.z}, velocity[3] = {v.x, v.y, v.z};
    const float forward[3] = {f.x, f.y, f.z}, up[3] = {u.x, u.y, u.z};
    audio_->set3dListener(position, velocity, forward, up);
}
