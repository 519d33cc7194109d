/*
 * Maintains the scene tree and derives world transforms from local state on demand. Setters change
 * local values and mark the entity and its descendants stale; a world getter then rebuilds the
 * stale ancestors from the top down. World setters convert their argument into the parent's space
 * and store it as local state, so local values remain the source from which the rest is computed.
 * Parentless entities share one process-wide sibling list, which the same link code handles.
 */
#include "runtime/engine3d/entity/entity.h"

#include <cmath>

using geom::Quat;
using geom::Transform;
using geom::Vector;

Entity* Entity::rootHead_ = nullptr;
Entity* Entity::rootTail_ = nullptr;

namespace {

float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

Vector finiteOr(const Vector& v, float fallback) {
    return {finiteOr(v.x, fallback), finiteOr(v.y, fallback), finiteOr(v.z, fallback)};
}

}  // namespace

Entity::Entity(Entity* parent) {
    linkUnder(parent);
    // Under a parent the world transform is the parent's times the local one,
    // so it is built on the first read; a root's is the identity local one.
    if (parent) stale_ = kWorldStale;
}

// The copied local state has no matrices built from it yet, so both flags start set and the first
// read builds them.
Entity::Entity(const Entity& other)
    : visible_(other.visible_),
      enabled_(other.enabled_),
      name_(other.name_),
      stale_(kLocalStale | kWorldStale),
      localRotation_(other.localRotation_),
      localPosition_(other.localPosition_),
      localScale_(other.localScale_) {
    linkUnder(nullptr);
}

Entity::~Entity() {
    // Post-order without recursion: descend to a leaf, delete it, go on from
    // its parent. A leaf's destructor has no children to visit.
    Entity* from = this;
    while (firstChild_) {
        Entity* leaf = from;
        while (leaf->firstChild_) leaf = leaf->firstChild_;
        // The parent must be read before the delete, because the leaf is gone afterwards. The
        // leaf's own destructor unlinks it, which moves firstChild_ on to the next sibling and
        // lets the loop end.
        from = leaf->parent_;
        delete leaf;
    }
    unlink();
}

void Entity::linkUnder(Entity* parent) {
    parent_ = parent;
    next_ = nullptr;
    if (parent) {
        prev_ = parent->lastChild_;
        if (prev_) prev_->next_ = this;
        else parent->firstChild_ = this;
        parent->lastChild_ = this;
    } else {
        prev_ = rootTail_;
        if (prev_) prev_->next_ = this;
        else rootHead_ = this;
        rootTail_ = this;
    }
}

void Entity::unlink() {
    // References to the ends of whichever list holds this entity let one piece of code serve
    // children and roots. They are bound while parent_ is still set, since it selects the list.
    Entity*& head = parent_ ? parent_->firstChild_ : rootHead_;
    Entity*& tail = parent_ ? parent_->lastChild_ : rootTail_;
    if (prev_) prev_->next_ = next_;
    else head = next_;
    if (next_) next_->prev_ = prev_;
    else tail = prev_;
    next_ = prev_ = nullptr;
    parent_ = nullptr;
}

void Entity::setParent(Entity* parent) {
    if (parent == parent_) return;
    unlink();
    linkUnder(parent);
    invalidateWorld();
    // The caches of this entity must be rebuilt under the new parent even if
    // it was stale already.
    stale_ |= kWorldStale;
}

bool Entity::isSelfOrAncestor(const Entity* other) const {
    for (const Entity* e = this; e; e = e->parent_)
        if (e == other) return true;
    return false;
}

// Without a child, climbs until some entity has a next sibling. The climb stops at root before
// looking at root's own siblings, so the walk cannot leave the subtree.
Entity* Entity::nextInSubtree(const Entity* root) const {
    if (firstChild_) return firstChild_;
    for (const Entity* e = this; e != root; e = e->parent_)
        if (e->next_) return e->next_;
    return nullptr;
}

void Entity::invalidateWorld() {
    // Stopping here is right only because a stale entity's descendants are stale as well; code
    // that clears a flag must have refreshed the ancestors first.
    if (stale_ & kWorldStale) return;
    stale_ |= kWorldStale;
    // Children whose flag is clear, and below them; set flags stop the walk.
    std::vector<Entity*> pending;
    for (Entity* c = firstChild_; c; c = c->next_) pending.push_back(c);
    while (!pending.empty()) {
        Entity* e = pending.back();
        pending.pop_back();
        if (e->stale_ & kWorldStale) continue;
        e->stale_ |= kWorldStale;
        for (Entity* c = e->firstChild_; c; c = c->next_) pending.push_back(c);
    }
}

void Entity::localChanged() {
    // Set separately from the world flag, because invalidateWorld returns early when the world is
    // already stale and the local matrix would then keep its old value.
    stale_ |= kLocalStale;
    invalidateWorld();
}

void Entity::setLocalPosition(const Vector& p) {
    localPosition_ = p;
    localChanged();
}

void Entity::setLocalScale(const Vector& s) {
    localScale_ = s;
    localChanged();
}

void Entity::setLocalRotation(const Quat& q) {
    localRotation_ = q.normalized();
    localChanged();
}

const Transform& Entity::getLocalTransform() {
    if (stale_ & kLocalStale) {
        localTransform_ = geom::composeTransform(localRotation_, localScale_, localPosition_);
        stale_ &= ~kLocalStale;
    }
    return localTransform_;
}

void Entity::refreshWorld() {
    // The stale entities form a chain from the highest stale ancestor down to
    // this one; rebuild it top-down without recursion.
    std::vector<Entity*> chain;
    // The first ancestor with a clear flag ends the chain: were anything above it stale, it would
    // be stale too. Its world state can therefore be used as it is.
    for (Entity* e = this; e && (e->stale_ & kWorldStale); e = e->parent_) chain.push_back(e);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Entity* e = *it;
        const Transform& local = e->getLocalTransform();
        if (Entity* p = e->parent_) {
            e->worldTransform_ = p->worldTransform_ * local;
            // Rotation and scale are accumulated beside the matrix instead of being extracted from
            // it, so reading them needs no decomposition.
            e->worldRotation_ = p->worldRotation_ * e->localRotation_;
            e->worldScale_ = p->worldScale_ * e->localScale_;
        } else {
            e->worldTransform_ = local;
            e->worldRotation_ = e->localRotation_;
            e->worldScale_ = e->localScale_;
        }
        e->stale_ &= ~kWorldStale;
    }
}

const Transform& Entity::getWorldTransform() {
    if (stale_ & kWorldStale) refreshWorld();
    return worldTransform_;
}

const Quat& Entity::getWorldRotation() {
    if (stale_ & kWorldStale) refreshWorld();
    return worldRotation_;
}

const Vector& Entity::getWorldScale() {
    if (stale_ & kWorldStale) refreshWorld();
    return worldScale_;
}

void Entity::setWorldPosition(const Vector& p) {
    if (!parent_) return setLocalPosition(p);
    // A parent scaled to zero has no usable inverse; components that come out infinite or NaN
    // become 0 and do not spread to the descendants.
    setLocalPosition(finiteOr(parent_->getWorldTransform().inverse() * p, 0));
}

void Entity::setWorldScale(const Vector& s) {
    if (!parent_) return setLocalScale(s);
    // Under a parent of world scale 2, a requested world scale of 6 is stored as local scale 3.
    setLocalScale(finiteOr(s / parent_->getWorldScale(), 0));
}

void Entity::setWorldRotation(const Quat& q) {
    if (!parent_) return setLocalRotation(q);
    // For a unit quaternion the conjugate is the inverse, so this removes the parent's rotation
    // from the left, mirroring the product in refreshWorld.
    setLocalRotation(parent_->getWorldRotation().conjugate() * q);
}

void Entity::setWorldTransform(const Transform& t) {
    const Transform local = parent_ ? parent_->getWorldTransform().inverse() * t : t;
    const geom::Decomposed d = geom::decompose(local);
    // Fields are written directly so that the subtree is invalidated once, not once per component.
    localPosition_ = finiteOr(d.position, 0);
    localScale_ = finiteOr(d.scale, 0);
    localRotation_ = d.rotation.normalized();
    localChanged();
}

// The flag to test is a template argument, so the visible and enabled walks share this code.
// Entities that are not objects add nothing to the list, but their children are still visited.
template <bool Entity::*Flag>
void Entity::gather(std::vector<Object*>& out) {
    if (!(this->*Flag)) return;
    for (Entity* e = this; e;) {
        if (!(e->*Flag)) {
            // Skip the hidden subtree.
            Entity* n = e;
            while (n != this && !n->next_) n = n->parent_;
            // Climbing back to the starting entity means that nothing is left beyond the skipped
            // subtree, so the walk ends.
            e = (n == this) ? nullptr : n->next_;
            continue;
        }
        if (Object* o = e->getObject()) out.push_back(o);
        e = e->nextInSubtree(this);
    }
}

void Entity::gatherVisible(std::vector<Object*>& out) {
    gather<&Entity::visible_>(out);
}

void Entity::gatherEnabled(std::vector<Object*>& out) {
    gather<&Entity::enabled_>(out);
}
