/*
 * Plays keyframe sequences on a fixed list of objects, either at once or after a blend from the
 * current pose. Slot i of objects_ belongs to track i, and each track holds one key set per entry
 * in lengths_, so adding a sequence must extend the lengths and all tracks together. animate and
 * setAnimTime choose the sequence; update then moves the time and poses the objects through
 * setFrame, or through blend while a transition runs. A registry of live animators lets a
 * vanishing object be cleared from its slots, so a slot may be null and is skipped, never removed.
 */
#include "runtime/engine3d/entity/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/engine3d/entity/object.h"
#include "shared/handles/handle_registry.h"

using geom::Quat;
using geom::Vector;

namespace {

// `time` brought into [0, length); a sequence of length 0 or a time that is
// not a finite number gives 0.
float wrapTime(float time, float length) {
    if (length == 0) return 0;
    // fmod keeps the sign of the time: -1 in a length of 10 stays -1 and is lifted to 9 below. An
    // infinite time gives NaN, which is caught next.
    float t = std::fmod(time, length);
    if (std::isnan(t)) return 0;
    if (t < 0) t += length;
    return t;
}

// The live animators, so that an animated object going away leaves none
// of them pointing at it.
HandleRegistry<Animator>& liveAnimators() {
    // Built on first use, so it exists before the first animator enters itself.
    static HandleRegistry<Animator> live;
    return live;
}

}  // namespace

Animator::Animator(Object* root, int frames) {
    // Walks the root and everything below it; entities that are not objects get no slot.
    for (Entity* e = root; e; e = e->nextInSubtree(root))
        if (Object* o = e->getObject()) objects_.push_back(o);
    // Must come first: it sizes tracks_, which takeKeysAsSeq then indexes.
    enlist();
    takeKeysAsSeq(frames);
}

Animator::Animator(const std::vector<Object*>& objects, int frames) : objects_(objects) {
    enlist();
    takeKeysAsSeq(frames);
}

Animator::Animator(const Animator& other, const std::function<Object*(Object*)>& copyOf)
    : lengths_(other.lengths_) {
    // Null slots are copied as null, so that the indices still match the other animator's tracks.
    // The keys come from those tracks, not from the copied objects.
    for (Object* o : other.objects_) objects_.push_back(o ? copyOf(o) : nullptr);
    enlist();
    for (size_t i = 0; i < tracks_.size(); ++i) tracks_[i].keys = other.tracks_[i].keys;
}

Animator::~Animator() {
    liveAnimators().erase(this);
}

void Animator::enlist() {
    tracks_.resize(objects_.size());
    for (Object* o : objects_)
        if (o) o->markAnimated();
    liveAnimators().insert(this);
}

void Animator::forgetEverywhere(const Object* object) {
    // The search goes on after a hit, since several animators may hold the same object. Slots are
    // nulled and not erased, as erasing would shift the later objects onto the wrong tracks.
    for (Animator* a : liveAnimators())
        for (Object*& o : a->objects_)
            if (o == object) o = nullptr;
}

void Animator::takeKeysAsSeq(int length) {
    lengths_.push_back(length);
    for (size_t i = 0; i < objects_.size(); ++i) {
        Object* o = objects_[i];
        // An empty slot still gets an empty key set, which keeps the number of sequences equal in
        // all tracks.
        tracks_[i].keys.push_back(o ? o->getAnimKeys() : AnimKeySet());
        // The object's own keys are emptied once taken, so that a later addSeq picks up just the
        // keys set since then.
        if (o) o->setAnimKeys(AnimKeySet());
    }
}

void Animator::addSeq(int length) {
    takeKeysAsSeq(length);
}

void Animator::loadSeq(const Animator& other) {
    for (int s = 0; s < other.seqCount(); ++s) {
        lengths_.push_back(other.lengths_[s]);
        for (size_t i = 0; i < objects_.size(); ++i) {
            AnimKeySet keys;
            if (objects_[i]) {
                for (size_t j = 0; j < other.objects_.size(); ++j) {
                    const Object* match = other.objects_[j];
                    // Objects are paired by name, and the first match wins if names repeat.
                    // Without a match the keys stay empty, and the sequence leaves that object's
                    // pose alone.
                    if (match && match->getName() == objects_[i]->getName()) {
                        keys = other.tracks_[j].keys[s];
                        break;
                    }
                }
            }
            tracks_[i].keys.push_back(keys);
        }
    }
}

bool Animator::extractSeq(int first, int last, int seq) {
    if (seq < 0 || seq >= seqCount()) return false;
    // Subtracted in 64 bits and then clamped, as the difference of two ints can overflow: from
    // -2000000000 to 2000000000 is 4000000000, which is stored as INT32_MAX.
    const long long length = static_cast<long long>(last) - first;
    lengths_.push_back(static_cast<int>(std::clamp<long long>(length, INT32_MIN, INT32_MAX)));
    // The new set is complete before push_back can move the array that keys[seq] lives in.
    for (Track& track : tracks_) track.keys.push_back(AnimKeySet(track.keys[seq], first, last));
    return true;
}

void Animator::setAnimTime(float time, int seq) {
    if (seq < 0 || seq >= seqCount()) return;
    seq_ = seq;
    mode_ = kStopped;
    speed_ = 0;
    length_ = lengths_[seq];
    // The end wraps to the start: with a length of 100, time 130 shows 30 and time 100 shows 0.
    time_ = wrapTime(time, static_cast<float>(length_));
    setFrame();
}

void Animator::animate(int mode, float speed, int seq, float transition) {
    // A plain stop is handled before the sequence check, so it works with any seq, and it keeps
    // the current pose, time and sequence.
    if (mode == kStopped && speed == 0) {
        mode_ = kStopped;
        return;
    }
    if (seq < 0 || seq >= seqCount()) return;
    seq_ = seq;
    mode_ = mode;
    length_ = lengths_[seq];
    speed_ = speed;
    // Backward play starts from the end of the sequence.
    time_ = speed < 0 ? static_cast<float>(length_) : 0;
    // Also true for NaN, so the division below gets a positive number. Without a transition the
    // first pose shows at once, and a speed of 0 then holds it.
    if (!(transition > 0)) {
        setFrame();
        if (speed == 0) mode_ = kStopped;
        return;
    }
    // Set as an extra bit, so the play mode underneath comes back when update clears it.
    mode_ |= kTransition;
    transitionTime_ = 0;
    // The share of the blend per unit of time: a transition of 10 adds 0.1 per unit and is over
    // after 10.
    transitionSpeed_ = 1 / transition;
    captureTransition();
}

void Animator::update(float elapsed) {
    if (mode_ == kStopped) return;
    if (mode_ & kTransition) {
        transitionTime_ += elapsed * transitionSpeed_;
        if (transitionTime_ < 1) {
            blend(transitionTime_);
            return;
        }
        // The blend is complete. With nothing to play, the exact target pose is set and play
        // stops; otherwise this call's elapsed time goes on to move the sequence as well.
        mode_ &= ~kTransition;
        if (mode_ == kStopped || speed_ == 0) {
            setFrame();
            mode_ = kStopped;
            return;
        }
    }
    time_ += elapsed * speed_;
    const float length = static_cast<float>(length_);
    switch (mode_) {
        case kLoop:
            time_ = wrapTime(time_, length);
            break;
        case kPingPong:
            // One round trip is twice the length, and its second half is mirrored. With a length
            // of 100, time 130 becomes 70 and -10 becomes 190 and then 10; in both cases the speed
            // changes sign.
            time_ = wrapTime(time_, 2 * length);
            if (time_ >= length) {
                time_ = 2 * length - time_;
                speed_ = -speed_;
            }
            break;
        case kOneShot:
            // A time that is not a number ends play at the start.
            if (!(time_ >= 0)) {
                time_ = 0;
                mode_ = kStopped;
            } else if (time_ >= length) {
                // Held at the end and not wrapped. Play has stopped, but setFrame below still runs
                // once, so the last pose is the exact one.
                time_ = length;
                mode_ = kStopped;
            }
            break;
        default:
            break;
    }
    setFrame();
}

void Animator::setFrame() {
    if (seq_ < 0 || seq_ >= seqCount()) return;
    for (size_t i = 0; i < objects_.size(); ++i) {
        Object* o = objects_[i];
        if (!o) continue;
        const AnimKeySet& keys = tracks_[i].keys[seq_];
        // Each channel is written only if it has keys, so an object with just rotation keys keeps
        // its position and scale.
        if (keys.positionKeyCount()) o->setLocalPosition(keys.getPosition(time_));
        if (keys.scaleKeyCount()) o->setLocalScale(keys.getScale(time_));
        if (keys.rotationKeyCount()) o->setLocalRotation(keys.getRotation(time_));
    }
}

void Animator::captureTransition() {
    for (size_t i = 0; i < objects_.size(); ++i) {
        Object* o = objects_[i];
        Track& track = tracks_[i];
        const AnimKeySet& keys = track.keys[seq_];
        // These flags record which channels the blend may touch, so blend does not need to consult
        // the keys again.
        track.setsPosition = o && keys.positionKeyCount();
        track.setsScale = o && keys.scaleKeyCount();
        track.setsRotation = o && keys.rotationKeyCount();
        if (track.setsPosition) {
            // Start is the pose at this moment and end is the sequence's pose at time_. Both stay
            // fixed for the whole transition, because update does not move time_ while blending.
            track.startPosition = o->getLocalPosition();
            track.endPosition = keys.getPosition(time_);
        }
        if (track.setsScale) {
            track.startScale = o->getLocalScale();
            track.endScale = keys.getScale(time_);
        }
        if (track.setsRotation) {
            track.startRotation = o->getLocalRotation();
            track.endRotation = keys.getRotation(time_);
        }
    }
}

void Animator::blend(float t) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        Object* o = objects_[i];
        const Track& track = tracks_[i];
        if (!o) continue;
        // A straight mix: from 0 to 8 at t 0.25 gives 2. Rotations use slerp instead, which turns
        // at an even rate and keeps unit length.
        if (track.setsPosition) o->setLocalPosition(track.startPosition + (track.endPosition - track.startPosition) * t);
        if (track.setsScale) o->setLocalScale(track.startScale + (track.endScale - track.startScale) * t);
        if (track.setsRotation) o->setLocalRotation(geom::slerp(track.startRotation, track.endRotation, t));
    }
}
