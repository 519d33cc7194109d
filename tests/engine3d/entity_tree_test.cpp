// The entity tree: cached world transforms against ones recomputed from
// scratch, re-parenting, freeing subtrees, and deep hierarchies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "runtime/engine3d/entity/object.h"
#include "runtime/engine3d/entity/pivot.h"

using namespace geom;

namespace {

// The world transform by the definition: the parents' local transforms
// composed from the root down.
Transform fromScratch(Entity* e) {
    std::vector<Entity*> chain;
    for (; e; e = e->getParent()) chain.push_back(e);
    Transform t;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Transform local = composeTransform((*it)->getLocalRotation(), (*it)->getLocalScale(),
                                           (*it)->getLocalPosition());
        t = t * local;
    }
    return t;
}

void expectTransformNear(const Transform& a, const Transform& b, float tol) {
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(a.m.column(c).x, b.m.column(c).x, tol);
        EXPECT_NEAR(a.m.column(c).y, b.m.column(c).y, tol);
        EXPECT_NEAR(a.m.column(c).z, b.m.column(c).z, tol);
    }
    EXPECT_NEAR(a.v.x, b.v.x, tol);
    EXPECT_NEAR(a.v.y, b.v.y, tol);
    EXPECT_NEAR(a.v.z, b.v.z, tol);
}

void freeAllRoots() {
    while (Entity* e = Entity::rootHead()) delete e;
}

class EntityTree : public ::testing::Test {
protected:
    void TearDown() override { freeAllRoots(); }
};

TEST_F(EntityTree, RandomSettersKeepEveryWorldTransformTrue) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(-1, 1), scale(0.5f, 2);
    std::vector<Entity*> all;
    for (int n = 0; n < 40; ++n) {
        Entity* parent = all.empty() || rng() % 4 == 0 ? nullptr : all[rng() % all.size()];
        all.push_back(new Pivot(parent));
    }
    for (int step = 0; step < 600; ++step) {
        Entity* e = all[rng() % all.size()];
        switch (rng() % 7) {
        case 0: e->setLocalPosition({unit(rng) * 5, unit(rng) * 5, unit(rng) * 5}); break;
        case 1: e->setLocalScale({scale(rng), scale(rng), scale(rng)}); break;
        case 2: e->setLocalRotation(rotationQuat(unit(rng) * 3, unit(rng) * 3, unit(rng) * 3)); break;
        case 3: e->setWorldPosition({unit(rng) * 5, unit(rng) * 5, unit(rng) * 5}); break;
        case 4: e->setWorldRotation(rotationQuat(unit(rng) * 3, unit(rng) * 3, unit(rng) * 3)); break;
        case 5: {
            Entity* p = all[rng() % all.size()];
            if (!p->isSelfOrAncestor(e)) e->setParent(p);
            break;
        }
        default: e->setParent(nullptr); break;
        }
        // Read a few world values in between, so that caches are partly fresh.
        if (step % 3 == 0) (void)all[rng() % all.size()]->getWorldTransform();
        if (step % 50 == 0)
            for (Entity* x : all) expectTransformNear(x->getWorldTransform(), fromScratch(x), 2e-3f);
    }
    for (Entity* x : all) expectTransformNear(x->getWorldTransform(), fromScratch(x), 2e-3f);
}

TEST_F(EntityTree, WorldSettersDivideOutTheParent) {
    Pivot parent;
    parent.setLocalScale({2, 2, 2});
    Pivot* child = new Pivot(&parent);
    child->setWorldPosition({4, 0, 0});
    EXPECT_NEAR(child->getLocalPosition().x, 2, 1e-5);

    parent.setLocalScale({3, 1, 1});
    parent.setLocalRotation(rotationQuat(0, 90 * kDegToRad, 0));
    child->setLocalScale({1, 2, 1});
    const Vector s = child->getWorldScale();
    EXPECT_NEAR(s.x, 3, 1e-5);
    EXPECT_NEAR(s.y, 2, 1e-5);
    EXPECT_NEAR(s.z, 1, 1e-5);
}

TEST_F(EntityTree, ReparentingKeepsLocalOrWorldTransform) {
    Pivot* a = new Pivot;
    a->setLocalPosition({10, 0, 0});
    a->setLocalRotation(rotationQuat(0, 0.5f, 0));
    Pivot* b = new Pivot;
    b->setLocalPosition({1, 2, 3});
    // Keeping the world transform: copy, re-parent, impose.
    const Transform world = b->getWorldTransform();
    b->setParent(a);
    b->setWorldTransform(world);
    expectTransformNear(b->getWorldTransform(), world, 1e-4f);
    // Keeping the local transform: the child moves with its new parent.
    Pivot* c = new Pivot;
    c->setLocalPosition({1, 0, 0});
    c->setParent(a);
    expectTransformNear(c->getWorldTransform(), a->getWorldTransform() * c->getLocalTransform(), 1e-5f);
    // The same parent again changes nothing.
    Entity* first = a->firstChild();
    b->setParent(a);
    EXPECT_EQ(a->firstChild(), first);
    EXPECT_EQ(a->lastChild(), c);
}

TEST_F(EntityTree, FreeingAParentFreesItsChildrenAndKeepsTheRootListSound) {
    Pivot* r1 = new Pivot;
    Pivot* parent = new Pivot;
    Pivot* r3 = new Pivot;
    Pivot* c1 = new Pivot(parent);
    new Pivot(c1);
    new Pivot(parent);
    delete parent;
    EXPECT_EQ(Entity::rootHead(), r1);
    EXPECT_EQ(r1->nextSibling(), r3);
    EXPECT_EQ(r3->nextSibling(), nullptr);
    delete r1;
    EXPECT_EQ(Entity::rootHead(), r3);
    Pivot* r4 = new Pivot;
    EXPECT_EQ(r3->nextSibling(), r4);
}

TEST_F(EntityTree, GatheringSkipsHiddenSubtrees) {
    Pivot* a = new Pivot;
    Pivot* b = new Pivot(a);
    Pivot* b1 = new Pivot(b);
    Pivot* c = new Pivot(a);
    b->setVisible(false);
    std::vector<Object*> seen;
    a->gatherVisible(seen);
    EXPECT_EQ(seen, (std::vector<Object*>{a, c}));
    seen.clear();
    a->gatherEnabled(seen);
    EXPECT_EQ(seen, (std::vector<Object*>{a, b, b1, c}));
}

TEST_F(EntityTree, ZeroScaledParentLeavesNoNaN) {
    Pivot* parent = new Pivot;
    parent->setLocalScale({0, 0, 0});
    Pivot* child = new Pivot(parent);
    child->setWorldTransform(Transform(rotationQuat(0, 1, 0).matrix(), {1, 1, 1}));
    child->setWorldPosition({1, 2, 3});
    const Quat q = child->getLocalRotation();
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.v.x) && std::isfinite(q.v.y) && std::isfinite(q.v.z));
    EXPECT_TRUE(std::isfinite(child->getLocalPosition().x));
    parent->setLocalScale({1, 1, 1});
    EXPECT_TRUE(std::isfinite(child->getWorldTransform().m.i.x));
}

TEST_F(EntityTree, DeepHierarchiesNeedNoDeepStack) {
    Pivot* root = new Pivot;
    Entity* e = root;
    for (int n = 0; n < 100000; ++n) {
        e = new Pivot(e);
        e->setLocalPosition({0, 0, 1});
    }
    EXPECT_NEAR(e->getWorldPosition().z, 100000, 1);
    root->setLocalPosition({1, 0, 0});
    EXPECT_NEAR(e->getWorldPosition().x, 1, 1e-3);
    std::vector<Object*> seen;
    root->gatherVisible(seen);
    EXPECT_EQ(seen.size(), 100001u);
    Object* copy = root->copyTree();
    int depth = 0;
    for (Entity* c = copy; c; c = c->firstChild()) ++depth;
    EXPECT_EQ(depth, 100001);
    delete copy;
    delete root;
    EXPECT_EQ(Entity::rootHead(), nullptr);
}

TEST_F(EntityTree, CopiesKeepCollisionSettingsButNoState) {
    Object* o = new Pivot;
    o->setCollisionType(7);
    o->setCollisionRadii({2, 3, 4});
    o->setPickMode(2);
    o->setObscurer(true);
    o->setOrder(5);
    o->capture();
    o->beginUpdate(1);
    o->setLocalPosition({1, 0, 0});
    o->endUpdate();
    new Pivot(o);
    Object* copy = o->copyTree();
    EXPECT_EQ(copy->getCollisionType(), 7);
    EXPECT_EQ(copy->getCollisionRadii(), Vector(2, 3, 4));
    EXPECT_EQ(copy->getPickMode(), 2);
    EXPECT_TRUE(copy->isObscurer());
    EXPECT_EQ(copy->getOrder(), 5);
    EXPECT_FALSE(copy->isCaptured());
    EXPECT_EQ(copy->getVelocity(), Vector());
    EXPECT_TRUE(copy->getCollisions().empty());
    ASSERT_NE(copy->firstChild(), nullptr);
    EXPECT_EQ(copy->firstChild()->getParent(), copy);
}

TEST_F(EntityTree, VelocityOverTheUpdateAndNoneForZeroTime) {
    Object* o = new Pivot;
    o->beginUpdate(0.5f);
    o->setLocalPosition({2, 0, 0});
    o->endUpdate();
    EXPECT_EQ(o->getVelocity(), Vector(4, 0, 0));
    o->beginUpdate(0);
    o->setLocalPosition({3, 0, 0});
    o->endUpdate();
    EXPECT_EQ(o->getVelocity(), Vector());
}

TEST_F(EntityTree, TweenedRenderTransformsFollowTweenedParents) {
    Object* o = new Pivot;
    Object* child = new Pivot(o);
    child->setLocalPosition({0, 1, 0});
    o->capture();
    child->capture();
    o->setLocalPosition({10, 0, 0});
    o->beginRender(0.5f);
    child->beginRender(0.5f);
    EXPECT_NEAR(o->getRenderTransform().v.x, 5, 1e-5);
    EXPECT_NEAR(child->getRenderTransform().v.x, 5, 1e-5);
    EXPECT_NEAR(child->getRenderTransform().v.y, 1, 1e-5);
    // Never captured: the world transform whatever the tween.
    Object* free = new Pivot;
    free->setLocalPosition({3, 0, 0});
    free->beginRender(0.25f);
    EXPECT_NEAR(free->getRenderTransform().v.x, 3, 1e-5);
}

}  // namespace
