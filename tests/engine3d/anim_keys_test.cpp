// Key sets: interpolation, sorted insertion, sharing until written, extracts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/engine3d/anim/anim_keys.h"

using geom::Quat;
using geom::Vector;

namespace {

// Exercises AnimKeySet alone, with no object or animator behind it. The tests write keys by whole
// frame number, then read back either a value at a float time or the stored key list with its
// frames. Later tests make one set from another, by copy, by assignment or with the range
// constructor, and check that the source keeps its own values or that the new set holds the
// expected frames.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(AnimKeys, VectorKeysInterpolateAndHoldAtTheEnds) {
    AnimKeySet keys;
    // The middle key goes in before the first, so the frame 10 found at index 1 below shows that
    // insertion sorts by frame.
    keys.setScaleKey(10, {3, 3, 3});
    keys.setScaleKey(0, {1, 1, 1});
    keys.setScaleKey(20, {3, 5, 7});
    // Time 5 is halfway between frames 0 and 10, so (1, 1, 1) and (3, 3, 3) give (2, 2, 2).
    struct Case {
        float time;
        Vector scale;
    } cases[] = {
        {5, {2, 2, 2}}, {-4, {1, 1, 1}}, {25, {3, 5, 7}}, {10, {3, 3, 3}},  // on an inner key
        {15, {3, 4, 5}}, {0, {1, 1, 1}},  {kNaN, {1, 1, 1}},                // not a number: the first key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const Vector s = keys.getScale(c.time);
        EXPECT_FLOAT_EQ(s.x, c.scale.x);
        EXPECT_FLOAT_EQ(s.y, c.scale.y);
        EXPECT_FLOAT_EQ(s.z, c.scale.z);
    }
    EXPECT_EQ(keys.scaleKeyCount(), 3);
    EXPECT_EQ(keys.scaleKeys()[1].frame, 10);
}

TEST(AnimKeys, EmptyListsAnswerTheRestPose) {
    AnimKeySet keys;
    EXPECT_EQ(keys.getScale(3), Vector(1, 1, 1));
    EXPECT_EQ(keys.getPosition(3), Vector(0, 0, 0));
    const Quat q = keys.getRotation(3);
    EXPECT_EQ(q.w, 1);
    EXPECT_EQ(q.v, Vector(0, 0, 0));
    keys.setPositionKey(4, {1, 2, 3});
    EXPECT_EQ(keys.getPosition(-100), Vector(1, 2, 3));  // one key: its value
    EXPECT_EQ(keys.getPosition(kNaN), Vector(1, 2, 3));
}

TEST(AnimKeys, ASecondKeyAtAFrameReplacesTheFirst) {
    AnimKeySet keys;
    keys.setPositionKey(5, {1, 0, 0});
    keys.setPositionKey(9, {2, 0, 0});
    keys.setPositionKey(5, {7, 0, 0});
    EXPECT_EQ(keys.positionKeyCount(), 2);
    EXPECT_EQ(keys.getPosition(5), Vector(7, 0, 0));
}

TEST(AnimKeys, SharedSetsCopyWhenWritten) {
    AnimKeySet a;
    a.setPositionKey(0, {1, 0, 0});
    AnimKeySet b = a;
    EXPECT_TRUE(a.sharesWith(b));
    // Writing through b has to give it a record of its own first, or a would read (2, 0, 0) as
    // well.
    b.setPositionKey(0, {2, 0, 0});
    EXPECT_FALSE(a.sharesWith(b));
    EXPECT_EQ(a.getPosition(0), Vector(1, 0, 0));
    EXPECT_EQ(b.getPosition(0), Vector(2, 0, 0));
    AnimKeySet c;
    c = a;
    c = c;  // self-assignment keeps the record alive
    EXPECT_TRUE(c.sharesWith(a));
    EXPECT_EQ(c.getPosition(0), Vector(1, 0, 0));
}

TEST(AnimKeys, ExtractMovesTheKeysInRangeToFrameZero) {
    AnimKeySet keys;
    for (int f : {10, 15, 20}) {
        keys.setPositionKey(f, {float(f), 0, 0});
        keys.setRotationKey(f, {1, 0, 0, 0});
    }
    // Both ends of the range count: 10 falls outside, while 15 and 20 move down by 12 to frames 3
    // and 8.
    const AnimKeySet part(keys, 12, 20);
    ASSERT_EQ(part.positionKeyCount(), 2);
    EXPECT_EQ(part.positionKeys()[0].frame, 3);
    EXPECT_EQ(part.positionKeys()[1].frame, 8);
    EXPECT_EQ(part.rotationKeyCount(), 2);
    EXPECT_EQ(part.scaleKeyCount(), 0);
    EXPECT_EQ(part.getPosition(3), Vector(15, 0, 0));
    // A range wider than int drops the keys that would move past it.
    AnimKeySet far;
    far.setPositionKey(std::numeric_limits<int>::min(), {1, 0, 0});
    far.setPositionKey(std::numeric_limits<int>::max(), {2, 0, 0});
    // Moving by the range's start puts the lowest key at 0, but the highest would land at
    // 4294967295, which an int cannot hold.
    const AnimKeySet wide(far, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    ASSERT_EQ(wide.positionKeyCount(), 1);
    EXPECT_EQ(wide.positionKeys()[0].frame, 0);
}

TEST(AnimKeys, RotationsTakeTheShortWayWithoutNormalising) {
    AnimKeySet same;
    same.setRotationKey(0, {1, 0, 0, 0});
    // A quaternion and its negation are the same rotation. Without flipping one sign, the blend at
    // time 5 would cancel to zero instead of staying at w = 1.
    same.setRotationKey(10, {-1, 0, 0, 0});
    for (float t : {1.f, 5.f, 9.5f}) {
        const Quat q = same.getRotation(t);
        EXPECT_FLOAT_EQ(q.w, 1);
        EXPECT_FLOAT_EQ(q.v.length(), 0);
    }
    // A quarter turn about y: halfway is the eighth turn.
    AnimKeySet turn;
    // A quaternion stores the half angle, so a quarter turn has the cosine and sine of 45 degrees,
    // both sqrt(0.5).
    const float h = std::sqrt(0.5f);
    turn.setRotationKey(0, {1, 0, 0, 0});
    turn.setRotationKey(4, {h, 0, h, 0});
    const Quat mid = turn.getRotation(2);
    EXPECT_NEAR(mid.w, std::cos(geom::kPi / 8), 1e-6);
    EXPECT_NEAR(mid.v.y, std::sin(geom::kPi / 8), 1e-6);
    // Linear weights between nearly equal keys: the sum is not normalised.
    AnimKeySet near;
    near.setRotationKey(0, {1, 0, 0, 0});
    near.setRotationKey(2, {1, 0.0001f, 0, 0});
    const Quat n = near.getRotation(1);
    EXPECT_FLOAT_EQ(n.w, 1);
    EXPECT_FLOAT_EQ(n.v.x, 0.00005f);
}

}  // namespace
