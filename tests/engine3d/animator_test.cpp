// The animator over real objects: play modes, transitions, set times, loaded
// and extracted sequences, copies, and sequences that cannot be indexed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "runtime/engine3d/entity/animator.h"
#include "runtime/engine3d/entity/pivot.h"

using geom::Quat;
using geom::Vector;

namespace {

// Drives an Animator over a two-pivot tree and reads the result from the pivots' local poses. Most
// tests build a Rig, start play with animate or jump with setAnimTime, advance with update, and
// compare the time with the root's x, which equals the frame in the rig's first sequence. Keys
// placed on the objects are moved into the animator when it is made or when a sequence is added,
// so they have to be set before that call.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A root whose x position follows the frame (a key x = frame at every
// frame), with a child that only turns.
struct Rig {
    // Declared first because the child's initialiser needs the root, and destroyed after the
    // animator, which goes first as the last member.
    std::unique_ptr<Pivot> root;
    Pivot* child;
    std::unique_ptr<Animator> animator;

    explicit Rig(int frames, const char* rootName = "Body", const char* childName = "Arm")
        : root(new Pivot), child(new Pivot(root.get())) {
        root->setName(rootName);
        child->setName(childName);
        AnimKeySet keys;
        for (int f = 0; f <= frames; ++f) keys.setPositionKey(f, {float(f), 0, 0});
        root->setAnimKeys(keys);
        AnimKeySet turn;
        turn.setRotationKey(0, {1, 0, 0, 0});
        turn.setRotationKey(frames, geom::rotationQuat(0, geom::kHalfPi, 0));
        child->setAnimKeys(turn);
        // Made only once both pivots hold their keys, since it takes them as sequence 0 and leaves
        // the root's own set empty.
        animator = std::make_unique<Animator>(root.get(), frames);
    }
    float x() const { return root->getLocalPosition().x; }
};

TEST(Animator, TakesTheObjectsKeysAsItsFirstSequence) {
    Rig rig(20);
    ASSERT_EQ(rig.animator->getObjects().size(), 2u);
    EXPECT_EQ(rig.animator->getObjects()[1], rig.child);
    EXPECT_EQ(rig.animator->seqCount(), 1);
    EXPECT_EQ(rig.root->getAnimKeys().positionKeyCount(), 0);
    EXPECT_FALSE(rig.animator->animating());
}

TEST(Animator, PlayModesTurnAndStopWhereTheyShould) {
    struct Case {
        const char* name;
        int length, mode;
        float speed;
        std::vector<float> steps;
        float time;
        bool animating;
        // Zero means the time no longer moves.
        float speedSign;  // the direction after the steps, seen from the next step
    } cases[] = {
        {"loop forward", 20, Animator::kLoop, 1, {10, 10, 5}, 5, true, 1},
        {"loop backward", 20, Animator::kLoop, -1, {3}, 17, true, -1},
        {"ping-pong turns at the end", 10, Animator::kPingPong, 1, {8, 4}, 8, true, -1},
        {"ping-pong turns at the start", 10, Animator::kPingPong, -1, {12}, 2, true, 1},
        {"one-shot ends at the length", 10, Animator::kOneShot, 2, {4.5f, 1}, 10, false, 0},
        {"one-shot backward ends at 0", 10, Animator::kOneShot, -1, {4, 7}, 0, false, 0},
        {"another mode moves without wrapping", 10, 7, 1, {4, 3}, 7, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.length);
        // Backward play starts at the length: the looping case goes from 20 to 17, and the
        // ping-pong case goes 12 back from 10 to -2, which reflects to 2. The forward ping-pong
        // reaches 12 and reflects at 10 to 8.
        rig.animator->animate(c.mode, c.speed, 0, 0);
        for (float step : c.steps) rig.animator->update(step);
        EXPECT_FLOAT_EQ(rig.animator->getTime(), c.time);
        EXPECT_FLOAT_EQ(rig.x(), c.time);
        EXPECT_EQ(rig.animator->animating(), c.animating);
        // An extra half step shows the direction, which the time alone cannot: after turning at
        // the end, 8 becomes 7.5.
        rig.animator->update(0.5f);
        EXPECT_FLOAT_EQ(rig.animator->getTime(), c.time + 0.5f * c.speedSign);
    }
}

TEST(Animator, AnimateStartsStopsAndChecksTheSequence) {
    Rig rig(10);
    rig.animator->animate(Animator::kLoop, -1, 0, 0);
    EXPECT_FLOAT_EQ(rig.animator->getTime(), 10);  // backwards starts at the end
    EXPECT_FLOAT_EQ(rig.x(), 10);
    rig.animator->update(4);
    rig.animator->animate(0, 0, 0, 0);  // stops at once, keeping the pose
    EXPECT_FALSE(rig.animator->animating());
    rig.animator->update(3);
    EXPECT_FLOAT_EQ(rig.x(), 6);
    rig.animator->animate(0, 1, 0, 0);  // shows the first frame and stays stopped
    // Only the speed differs from the stop above: with speed 0 the pose stays at x = 6, with speed
    // 1 the first frame is applied.
    EXPECT_FLOAT_EQ(rig.x(), 0);
    EXPECT_FALSE(rig.animator->animating());
    rig.animator->animate(Animator::kLoop, 1, 1, 0);  // no sequence 1: nothing changes
    rig.animator->animate(Animator::kLoop, 1, -1, 0);
    EXPECT_FALSE(rig.animator->animating());
    EXPECT_EQ(rig.animator->getSeq(), 0);
}

TEST(Animator, ATransitionBlendsIntoTheStartAndPlaysOn) {
    Rig rig(20);
    // This pose matches no key, so the blend has a visible start: both x and y must fade to the 0
    // of frame 0.
    rig.root->setLocalPosition({100, 50, 0});
    rig.animator->animate(Animator::kLoop, 1, 0, 10);
    EXPECT_TRUE(rig.animator->animating());
    for (float factor : {0.2f, 0.4f, 0.6f, 0.8f}) {
        // Each step of 2 is a fifth of the transition's 10, so x falls to 80, 60, 40 and 20 while
        // the sequence time waits at 0.
        rig.animator->update(2);
        EXPECT_NEAR(rig.x(), 100 * (1 - factor), 1e-3);
        EXPECT_NEAR(rig.root->getLocalPosition().y, 50 * (1 - factor), 1e-3);
        EXPECT_FLOAT_EQ(rig.animator->getTime(), 0);
    }
    rig.animator->update(2);  // the transition ends and play goes on in the same step
    // The fifth step completes the 10 and its full 2 also counts as play, so the time shows 2 and
    // not 0.
    EXPECT_FLOAT_EQ(rig.animator->getTime(), 2);
    EXPECT_FLOAT_EQ(rig.x(), 2);
    EXPECT_FLOAT_EQ(rig.root->getLocalPosition().y, 0);

    // Mode 0 with a transition animates until the transition ends, then stops.
    rig.animator->animate(0, 1, 0, 4);
    EXPECT_TRUE(rig.animator->animating());
    rig.animator->update(2);
    // The blend starts from the x = 2 left by the play above, and half of the transition's 4
    // brings it to 1.
    EXPECT_FLOAT_EQ(rig.x(), 1);
    rig.animator->update(2);
    EXPECT_FALSE(rig.animator->animating());
    EXPECT_FLOAT_EQ(rig.x(), 0);
}

TEST(Animator, SetAnimTimeWrapsIntoTheSequence) {
    Rig rig(10);
    struct Case {
        // The length itself wraps to 0, unlike backward play, which starts by showing the last
        // frame.
        float time, shown;
    } cases[] = {{25, 5}, {-3, 7}, {10, 0}, {4.5f, 4.5f}};
    for (const Case& c : cases) {
        rig.animator->setAnimTime(c.time, 0);
        EXPECT_FLOAT_EQ(rig.animator->getTime(), c.shown);
        EXPECT_FLOAT_EQ(rig.x(), c.shown);
    }
    rig.animator->animate(Animator::kLoop, 1, 0, 0);
    rig.animator->setAnimTime(3, 1);  // names no sequence: nothing happens
    EXPECT_TRUE(rig.animator->animating());
    rig.animator->setAnimTime(3, 0);
    // A valid set time ends the loop started above, while the refused one left it running.
    EXPECT_FALSE(rig.animator->animating());
}

TEST(Animator, ExtractedAndAddedSequencesPlayTheirOwnKeys) {
    Rig rig(20);
    ASSERT_TRUE(rig.animator->extractSeq(5, 15, 0));
    // There is no sequence 9 to extract from, so the call reports false and adds nothing, which
    // the count of 2 confirms.
    EXPECT_FALSE(rig.animator->extractSeq(0, 5, 9));
    EXPECT_EQ(rig.animator->seqCount(), 2);
    rig.animator->animate(Animator::kLoop, 1, 1, 0);
    EXPECT_EQ(rig.animator->getLength(), 10);
    EXPECT_FLOAT_EQ(rig.x(), 5);  // frame 5 of the source is frame 0 here
    rig.animator->update(12);
    // A step of 12 wraps to 2 in the extract's length of 10, and frame 2 here is frame 7 of the
    // source.
    EXPECT_FLOAT_EQ(rig.x(), 7);

    AnimKeySet lift;
    lift.setPositionKey(0, {0, 0, 0});
    lift.setPositionKey(4, {0, 8, 0});
    rig.root->setAnimKeys(lift);
    // The root's set was emptied when the animator was made, so these fresh keys become sequence 2
    // without mixing with the earlier ones.
    rig.animator->addSeq(4);
    EXPECT_EQ(rig.root->getAnimKeys().positionKeyCount(), 0);
    rig.animator->setAnimTime(2, 2);
    EXPECT_FLOAT_EQ(rig.root->getLocalPosition().y, 4);
    EXPECT_FLOAT_EQ(rig.root->getLocalPosition().x, 0);
}

TEST(Animator, LoadedSequencesMatchObjectsByExactName) {
    Rig target(10, "Body", "Arm");
    Rig source(30, "body", "Arm");  // names differ in case at the root
    target.animator->loadSeq(*source.animator);
    ASSERT_EQ(target.animator->seqCount(), 2);
    // A value that no key holds, so any write to the unmatched root would show.
    target.root->setLocalPosition({-4, 0, 0});
    target.animator->setAnimTime(15, 1);
    EXPECT_EQ(target.animator->getLength(), 30);
    EXPECT_FLOAT_EQ(target.x(), -4);  // unmatched: keeps its pose
    const Quat q = target.child->getLocalRotation();
    // Time 15 is half of the source's 30 frames, hence half of its quarter turn.
    EXPECT_NEAR(geom::quatYaw(q), geom::kQuarterPi, 1e-5);
}

TEST(Animator, AnObjectWithOnlyRotationKeysKeepsItsPositionAndScale) {
    Rig rig(10);
    // Empty key lists answer position 0 and scale 1, so applying them to the child would overwrite
    // these values.
    rig.child->setLocalPosition({1, 2, 3});
    rig.child->setLocalScale({2, 2, 2});
    rig.animator->setAnimTime(10, 0);
    rig.animator->setAnimTime(5, 0);
    EXPECT_EQ(rig.child->getLocalPosition(), Vector(1, 2, 3));
    EXPECT_EQ(rig.child->getLocalScale(), Vector(2, 2, 2));
}

TEST(Animator, EmptySequencesAndNonNumbersStayWithinTheKeys) {
    for (int mode : {Animator::kLoop, Animator::kPingPong, Animator::kOneShot}) {
        SCOPED_TRACE(mode);
        Rig rig(10);
        // The extract holds just source frame 4, moved to frame 0, which is why x reads 4 at
        // whatever time is asked for.
        ASSERT_TRUE(rig.animator->extractSeq(4, 4, 0));  // length 0
        rig.animator->animate(mode, 1, 1, 0);
        rig.animator->update(3);
        EXPECT_FLOAT_EQ(rig.animator->getTime(), 0);
        EXPECT_FLOAT_EQ(rig.x(), 4);
        rig.animator->animate(mode, kNaN, 0, 0);
        rig.animator->update(1);
        EXPECT_FALSE(std::isnan(rig.animator->getTime()));
        EXPECT_TRUE(std::isfinite(rig.x()));
        rig.animator->setAnimTime(kNaN, 0);
        EXPECT_FLOAT_EQ(rig.animator->getTime(), 0);
        rig.animator->setAnimTime(std::numeric_limits<float>::infinity(), 1);
        EXPECT_FLOAT_EQ(rig.x(), 4);
        rig.animator->animate(mode, 1, 0, kNaN);  // a transition that is not a number is none
        rig.animator->update(1);
        EXPECT_TRUE(std::isfinite(rig.x()));
    }
}

TEST(Animator, CopiedTreesPlayTheirOwnObjects) {
    Rig rig(10);
    // Releasing leaves the rig's pointer empty, so the rig does not delete the animator now
    // attached to the root; later calls go through getAnimator.
    rig.root->setAnimator(rig.animator.release());
    std::unique_ptr<Object> copy(rig.root->copyTree());
    ASSERT_NE(copy->getAnimator(), nullptr);
    Entity* copiedChild = copy->firstChild();
    ASSERT_NE(copiedChild, nullptr);
    // The copied animator must point at the copied child, or playing the copy would move the
    // original tree.
    EXPECT_EQ(copy->getAnimator()->getObjects()[1], copiedChild->getObject());
    copy->getAnimator()->setAnimTime(6, 0);
    EXPECT_FLOAT_EQ(copy->getLocalPosition().x, 6);
    EXPECT_FLOAT_EQ(rig.x(), 0);
    // The object's animate step advances its animator.
    copy->getAnimator()->animate(Animator::kLoop, 1, 0, 0);
    copy->animate(3);
    EXPECT_FLOAT_EQ(copy->getLocalPosition().x, 3);
}

TEST(Animator, AFreedObjectIsNoLongerAnimated) {
    Rig rig(10);
    rig.root->setAnimator(rig.animator.release());
    Animator* animator = rig.root->getAnimator();
    delete rig.child;
    // The slot stays in the list as null, so the indices of other objects do not shift, and
    // playing has to skip it.
    EXPECT_EQ(animator->getObjects()[1], nullptr);
    animator->animate(Animator::kLoop, 1, 0, 0);
    rig.root->animate(2);
    EXPECT_FLOAT_EQ(rig.x(), 2);
}

}  // namespace
