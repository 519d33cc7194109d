#pragma once
// The concrete base of every entity a program can create: collision
// settings, the collisions of the last update, velocity, the state captured
// for tweening and the tweened render transform, the 3D sounds it emits,
// and its animation keys and animator.
#include <vector>

#include "runtime/engine3d/anim/anim_keys.h"
#include "runtime/engine3d/entity/entity.h"

struct CollisionRecord;
struct CollisionHit;
class gxSound;
class gxChannel;
class Animator;

class Object : public Entity {
public:
    explicit Object(Entity* parent = nullptr);
    // Copies the collision settings and order; no collisions, channels,
    // captured state, velocity, keys or animator.
    Object(const Object& other);
    ~Object() override;

    Entity* clone() override { return new Object(*this); }
    Object* getObject() override { return this; }

    // Sweeps a sphere along the world-space ray against the object's own
    // geometry placed by `transform`, improving the hit (polygon collisions
    // and picks). Plain objects have no geometry.
    virtual bool collide(const geom::Ray& ray, float radius, CollisionHit& hit, const geom::Transform& transform) {
        return false;
    }
    virtual void capture();
    // Advances the animator, if any.
    virtual void animate(float elapsed);
    // Refreshes the emitted sounds and prepares the render transform.
    virtual bool beginRender(float tween);
    virtual void endRender() {}

    // Clones this object and its subtree; children keep their local
    // transforms, and copies of animated objects play copies of their
    // animators over the copied objects.
    Object* copyTree();

    // Animation.
    const AnimKeySet& getAnimKeys() const { return keys_; }
    void setAnimKeys(const AnimKeySet& keys) { keys_ = keys; }
    Animator* getAnimator() const { return animator_; }
    // Deletes the current animator and takes `animator`.
    void setAnimator(Animator* animator);
    // Called by an animator that lists this object.
    void markAnimated() { animated_ = true; }

    // Collision settings.
    void setCollisionType(int type) { collisionType_ = type; }
    int getCollisionType() const { return collisionType_; }
    void setCollisionRadii(const geom::Vector& radii) { radii_ = radii; }
    const geom::Vector& getCollisionRadii() const { return radii_; }
    void setCollisionBox(const geom::Box& box) { box_ = box; }
    const geom::Box& getCollisionBox() const { return box_; }
    void setPickMode(int mode) { pickMode_ = mode; }
    int getPickMode() const { return pickMode_; }
    void setObscurer(bool on) { obscurer_ = on; }
    bool isObscurer() const { return obscurer_; }
    void setOrder(int order) { order_ = order; }
    int getOrder() const { return order_; }
    const std::vector<CollisionRecord*>& getCollisions() const { return collisions_; }
    void addCollision(CollisionRecord* record) { collisions_.push_back(record); }
    void clearCollisions() { collisions_.clear(); }
    const geom::Vector& getVelocity() const { return velocity_; }
    const geom::Transform& getPreviousWorldTransform() const { return previousWorld_; }
    bool isCaptured() const { return captured_; }

    // Forgets collisions and velocity; the next update sweeps from here.
    void reset();
    void beginUpdate(float elapsed);
    void endUpdate();

    // The tweened world transform of the current render.
    const geom::Transform& getRenderTransform();

    // Plays the sound at the object, which keeps it placed there while it
    // plays. Null for a null sound or no free voice.
    gxChannel* emitSound(gxSound* sound);
    // Keeps a channel's current play placed at the object.
    void trackChannel(gxChannel* channel);

private:
    // A sound started by this object: the channel and which of its plays.
    struct Emitted {
        gxChannel* channel;
        unsigned serial;
    };
    bool stillOurs(const Emitted& e) const;

    int collisionType_ = 0;
    int order_ = 0;
    geom::Vector radii_{1, 1, 1};
    std::vector<CollisionRecord*> collisions_;
    bool captured_ = false;
    geom::Box box_{{-1, -1, -1}, {1, 1, 1}};
    int pickMode_ = 0;
    bool obscurer_ = false;
    float elapsed_ = 0;
    geom::Vector velocity_;
    std::vector<Emitted> channels_;
    geom::Vector capturedPosition_, capturedScale_;
    geom::Quat capturedRotation_;
    Object* copy_ = nullptr;  // the copy of this object while a tree is copied
    geom::Transform previousWorld_;
    geom::Transform tweenedLocal_;
    geom::Transform render_;
    bool renderValid_ = false;
    AnimKeySet keys_;
    Animator* animator_ = nullptr;
    bool animated_ = false;  // listed by an animator at some time
};
