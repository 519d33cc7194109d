#pragma once
// The base of every node of the 3D scene: the tree links (ordered children and
// one process-wide list of the entities without a parent), name, visible and
// enabled flags, and the local rotation, position and scale with local and
// world transforms that are rebuilt only when stale. A set world flag is set
// on every descendant too, so invalidation stops at the first stale node.
// Walks over the tree are loops, not recursion: hierarchies may be deep.
#include <string>
#include <vector>

#include "runtime/engine3d/geom/geom.h"

class Object;
class Camera;
class Light;
class Model;
class Mirror;
class Listener;

class Entity {
public:
    explicit Entity(Entity* parent = nullptr);
    // Copies the flags, name and local state; no parent (root tail), no children.
    Entity(const Entity& other);
    Entity& operator=(const Entity&) = delete;
    // Destroys the children first (in child order), then unlinks.
    virtual ~Entity();

    virtual Entity* clone() = 0;
    virtual Object* getObject() { return nullptr; }
    virtual Camera* getCamera() { return nullptr; }
    virtual Light* getLight() { return nullptr; }
    virtual Model* getModel() { return nullptr; }
    virtual Mirror* getMirror() { return nullptr; }
    virtual Listener* getListener() { return nullptr; }

    // Links.
    static Entity* rootHead() { return rootHead_; }
    Entity* nextSibling() const { return next_; }
    Entity* firstChild() const { return firstChild_; }
    Entity* lastChild() const { return lastChild_; }
    Entity* getParent() const { return parent_; }
    // Keeps the local transform; nothing happens for the current parent.
    void setParent(Entity* parent);
    // True when `other` is this entity or one of its ancestors.
    bool isSelfOrAncestor(const Entity* other) const;
    // Depth-first pre-order successor within the subtree of `root`; null at its end.
    Entity* nextInSubtree(const Entity* root) const;

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setVisible(bool on) { visible_ = on; }
    bool isVisible() const { return visible_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Local state.
    void setLocalPosition(const geom::Vector& p);
    void setLocalScale(const geom::Vector& s);
    void setLocalRotation(const geom::Quat& q);  // stored normalised
    const geom::Vector& getLocalPosition() const { return localPosition_; }
    const geom::Vector& getLocalScale() const { return localScale_; }
    const geom::Quat& getLocalRotation() const { return localRotation_; }
    const geom::Transform& getLocalTransform();

    // World state.
    const geom::Transform& getWorldTransform();
    const geom::Vector& getWorldPosition() { return getWorldTransform().v; }
    const geom::Quat& getWorldRotation();
    const geom::Vector& getWorldScale();
    void setWorldPosition(const geom::Vector& p);
    void setWorldScale(const geom::Vector& s);
    void setWorldRotation(const geom::Quat& q);
    // Makes the world transform equal t by decomposing it into local state.
    void setWorldTransform(const geom::Transform& t);

    // Appends the visible (enabled) objects of the subtree in pre-order; a
    // hidden (disabled) entity leaves out its whole subtree.
    void gatherVisible(std::vector<Object*>& out);
    void gatherEnabled(std::vector<Object*>& out);

private:
    enum Stale : unsigned { kLocalStale = 1, kWorldStale = 2 };

    void linkUnder(Entity* parent);
    void unlink();
    void localChanged();
    void invalidateWorld();
    void refreshWorld();
    template <bool Entity::*Flag>
    void gather(std::vector<Object*>& out);

    static Entity* rootHead_;
    static Entity* rootTail_;

    Entity* next_ = nullptr;
    Entity* prev_ = nullptr;
    Entity* parent_ = nullptr;
    Entity* firstChild_ = nullptr;
    Entity* lastChild_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    std::string name_;
    unsigned stale_ = 0;
    geom::Quat localRotation_;
    geom::Vector localPosition_;
    geom::Vector localScale_{1, 1, 1};
    geom::Transform localTransform_;
    geom::Quat worldRotation_;
    geom::Vector worldScale_{1, 1, 1};
    geom::Transform worldTransform_;
};
