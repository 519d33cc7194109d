/*
 * Adds per-frame behaviour to an entity: animation, velocity, tweened rendering and sounds that
 * follow it. An update runs between beginUpdate, which advances the animator, and endUpdate, which
 * derives velocity from the distance moved since the last one. For rendering, capture stores a
 * local pose, beginRender blends from it towards the current pose, and getRenderTransform combines
 * the result with the ancestors when asked. copyTree duplicates a whole subtree, animators
 * included.
 */
#include "runtime/engine3d/entity/object.h"

#include <cmath>

#include "runtime/engine3d/entity/animator.h"
#include "runtime/platform/audio/gxchannel.h"
#include "runtime/platform/audio/gxsound.h"

using geom::Transform;
using geom::Vector;

Object::Object(Entity* parent) : Entity(parent) {
    previousWorld_ = getWorldTransform();
}

Object::Object(const Object& other)
    : Entity(other),
      collisionType_(other.collisionType_),
      order_(other.order_),
      radii_(other.radii_),
      box_(other.box_),
      pickMode_(other.pickMode_),
      obscurer_(other.obscurer_) {
    previousWorld_ = getWorldTransform();
}

Object::~Object() {
    delete animator_;
    if (animated_) Animator::forgetEverywhere(this);
    // Sounds go on playing where the object was.
    velocity_ = Vector();
    // The entity is still linked to its parent here, as the base destructor unlinks it later, so
    // the world position can still be computed.
    const Vector& p = getWorldPosition();
    const float position[3] = {p.x, p.y, p.z}, still[3] = {0, 0, 0};
    for (const Emitted& e : channels_)
        if (stillOurs(e)) e.channel->set3d(position, still);
}

// A channel may have been started again for another sound since it was recorded; a differing
// serial shows that, and the channel is then left alone.
bool Object::stillOurs(const Emitted& e) const {
    return e.channel && e.channel->playSerial() == e.serial && e.channel->isPlaying();
}

void Object::capture() {
    capturedPosition_ = getLocalPosition();
    capturedScale_ = getLocalScale();
    capturedRotation_ = getLocalRotation();
    captured_ = true;
}

Object* Object::copyTree() {
    // Pre-order over the source subtree with an explicit walk: each copy is
    // re-parented under the copy of its source's parent.
    Object* root = nullptr;
    for (Entity* src = this; src; src = src->nextInSubtree(this)) {
        Object* srcObject = src->getObject();
        Object* made = srcObject ? static_cast<Object*>(src->clone())->getObject() : nullptr;
        // An entity that is no object, or whose clone is none, gets no copy; copies of its
        // children find no recorded parent and stay without one.
        if (!srcObject || !made) continue;
        srcObject->copy_ = made;
        if (src == this) {
            root = made;
        } else if (Object* parent = src->getParent()->getObject(); parent && parent->copy_) {
            made->setParent(parent->copy_);
        }
    }
    // Animators resolve their objects through the copies just recorded.
    auto copyOf = [](Object* o) { return o->copy_; };
    // A second pass is needed because an animator may refer to objects that come later in the walk
    // than its owner.
    for (Entity* src = this; src; src = src->nextInSubtree(this)) {
        Object* o = src->getObject();
        if (o && o->animator_ && o->copy_) o->copy_->setAnimator(new Animator(*o->animator_, copyOf));
    }
    // The links serve one copy operation only; left set, they would be taken for fresh copies by
    // the next one.
    for (Entity* src = this; src; src = src->nextInSubtree(this))
        if (Object* o = src->getObject()) o->copy_ = nullptr;
    return root;
}

void Object::setAnimator(Animator* animator) {
    // Setting the current animator again must not reach the delete, which would leave a dangling
    // pointer.
    if (animator == animator_) return;
    delete animator_;
    animator_ = animator;
}

void Object::animate(float elapsed) {
    if (animator_) animator_->update(elapsed);
}

void Object::reset() {
    collisions_.clear();
    velocity_ = Vector();
    previousWorld_ = getWorldTransform();
}

void Object::beginUpdate(float elapsed) {
    elapsed_ = elapsed;
    collisions_.clear();
    animate(elapsed);
}

void Object::endUpdate() {
    const Vector& now = getWorldPosition();
    // A zero (or non-finite) elapsed time gives no velocity rather than a
    // division by zero.
    velocity_ = elapsed_ != 0 && std::isfinite(elapsed_) ? (now - previousWorld_.v) / elapsed_ : Vector();
    previousWorld_ = getWorldTransform();
}

bool Object::beginRender(float tween) {
    const Vector& p = getWorldPosition();
    const float position[3] = {p.x, p.y, p.z}, velocity[3] = {velocity_.x, velocity_.y, velocity_.z};
    for (Emitted& e : channels_) {
        if (!e.channel) continue;
        if (stillOurs(e)) e.channel->set3d(position, velocity);
        else e.channel = nullptr;
    }
    if (tween == 1 || !captured_) {
        render_ = getWorldTransform();
        renderValid_ = true;
        return true;
    }
    // With a captured x of 0, a current x of 8 and a tween of 0.25, the drawn x is 2.
    const Vector pos = capturedPosition_ + (getLocalPosition() - capturedPosition_) * tween;
    const Vector scale = capturedScale_ + (getLocalScale() - capturedScale_) * tween;
    const geom::Quat rot = geom::slerp(capturedRotation_, getLocalRotation(), tween);
    tweenedLocal_ = geom::composeTransform(rot, scale, pos);
    // The world-space result is left to getRenderTransform, because ancestors may not have been
    // tweened yet.
    renderValid_ = false;
    return true;
}

const Transform& Object::getRenderTransform() {
    if (renderValid_) return render_;
    // Tweened children follow their tweened parents: the stale chain is
    // rebuilt from the highest ancestor whose render transform is not valid.
    std::vector<Object*> chain;
    for (Entity* e = this; e; e = e->getParent()) {
        Object* o = e->getObject();
        // The chain also ends at an ancestor that is not an object; such a parent has no render
        // transform, so its world transform is used below.
        if (!o || o->renderValid_) break;
        chain.push_back(o);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Object* o = *it;
        Entity* parent = o->getParent();
        Object* po = parent ? parent->getObject() : nullptr;
        if (po) o->render_ = po->render_ * o->tweenedLocal_;
        else if (parent) o->render_ = parent->getWorldTransform() * o->tweenedLocal_;
        else o->render_ = o->tweenedLocal_;
        o->renderValid_ = true;
    }
    return render_;
}

gxChannel* Object::emitSound(gxSound* sound) {
    if (!sound) return nullptr;
    const Vector& p = getWorldPosition();
    const float position[3] = {p.x, p.y, p.z}, velocity[3] = {velocity_.x, velocity_.y, velocity_.z};
    gxChannel* channel = sound->play3d(position, velocity);
    if (channel) trackChannel(channel);
    return channel;
}

void Object::trackChannel(gxChannel* channel) {
    const Emitted played{channel, channel->playSerial()};
    // The search for the same channel comes before the search for a free slot, so that a restarted
    // channel replaces its old entry and is not listed twice.
    for (Emitted& e : channels_)
        if (e.channel == channel) return void(e = played);
    for (Emitted& e : channels_)
        if (!e.channel) return void(e = played);
    channels_.push_back(played);
}
