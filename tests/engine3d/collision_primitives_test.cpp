// The swept-sphere tests against their worked numbers: face, edge and corner
// contacts of a triangle, box edges and faces, back faces, parallel sweeps,
// and the rule that keeps only contacts no later than the held one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/engine3d/collision/collision_hit.h"

using geom::Box;
using geom::Ray;
using geom::Vector;

namespace {

const Vector kA(0, 0, 0), kB(0, 0, 1), kC(1, 0, 0);  // faces +y
const Box kUnitBox({-1, -1, -1}, {1, 1, 1});

enum Target { kTriangle, kBackTriangle, kBox, kSphere };

struct Case {
    const char* what;
    Vector origin, motion;
    float r;
    Target target;
    bool hits;
    // For a miss this is 1 and the normal is zero, the values a fresh CollisionHit holds, so the
    // same checks prove that a miss writes nothing.
    float time;
    Vector normal;
};

bool sweep(CollisionHit& hit, const Case& c) {
    const Ray ray{c.origin, c.motion};
    switch (c.target) {
    case kTriangle: return hit.sweepTriangle(ray, c.r, kA, kB, kC);
    case kBackTriangle: return hit.sweepTriangle(ray, c.r, kA, kC, kB);
    case kBox: return hit.sweepBox(ray, c.r, kUnitBox);
    case kSphere: return hit.sweepSphere(ray, c.r, {0, 0, 0}, 1);
    }
    return false;
}

TEST(CollisionPrimitives, WorkedContacts) {
    // Heights come from Pythagoras. For "edge" the centre passes 0.3 beside the edge, so it
    // touches at height sqrt(0.25 - 0.09) = 0.4, at time (1 - 0.4) / 2 = 0.3, with normal (-0.3,
    // 0.4, 0) / 0.5. A corner is 0.3 away on two axes, which leaves sqrt(0.07) = 0.26458. For
    // "sphere glancing" the radii add up to 1.5 and the height is 1.2.
    const Case cases[] = {
        {"face", {0.2f, 1, 0.2f}, {0, -2, 0}, 0.5f, kTriangle, true, 0.25f, {0, 1, 0}},
        {"back face", {0.2f, 1, 0.2f}, {0, -2, 0}, 0.5f, kBackTriangle, false, 1, {}},
        {"edge", {-0.3f, 1, 0.5f}, {0, -2, 0}, 0.5f, kTriangle, true, 0.3f, {-0.6f, 0.8f, 0}},
        {"corner", {-0.3f, 1, -0.3f}, {0, -2, 0}, 0.5f, kTriangle, true, 0.36771f, {-0.6f, 0.52915f, -0.6f}},
        {"far corner", {1.3f, 1, -0.3f}, {0, -2, 0}, 0.5f, kTriangle, true, 0.36771f, {0.6f, 0.52915f, -0.6f}},
        {"parallel through the triangle", {-1, 0.2f, 0.2f}, {3, 0, 0}, 0.5f, kTriangle, false, 1, {}},
        {"too short", {0.2f, 1, 0.2f}, {0, -0.4f, 0}, 0.5f, kTriangle, false, 1, {}},
        {"box edge", {1.3f, 3, 0}, {0, -4, 0}, 0.5f, kBox, true, 0.4f, {0.6f, 0.8f, 0}},
        {"box face", {0, 3, 0}, {0, -4, 0}, 0.5f, kBox, true, 0.375f, {0, 1, 0}},
        {"box corner", {1.3f, 3, 1.3f}, {0, -4, 0}, 0.5f, kBox, true, 0.43386f, {0.6f, 0.52915f, 0.6f}},
        {"box from below", {0, -3, 0}, {0, 4, 0}, 0.5f, kBox, true, 0.375f, {0, -1, 0}},
        {"box side face", {-3, 0.5f, 0}, {4, 0, 0}, 0.5f, kBox, true, 0.375f, {-1, 0, 0}},
        {"box missed", {1.6f, 3, 0}, {0, -4, 0}, 0.5f, kBox, false, 1, {}},
        {"starting inside the box", {0, 0.5f, 0}, {0, 4, 0}, 0.5f, kBox, false, 1, {}},
        {"sphere", {0, 3, 0}, {0, -4, 0}, 0.5f, kSphere, true, 0.375f, {0, 1, 0}},
        {"sphere glancing", {0.9f, 3, 0}, {0, -4, 0}, 0.5f, kSphere, true, 0.45f, {0.6f, 0.8f, 0}},
        {"moving away from the sphere", {0, 3, 0}, {0, 4, 0}, 0.5f, kSphere, false, 1, {}},
        {"ray onto the face", {0.2f, 1, 0.2f}, {0, -2, 0}, 0, kTriangle, true, 0.5f, {0, 1, 0}},
        {"ray beside the face", {0.7f, 1, 0.7f}, {0, -2, 0}, 0, kTriangle, false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new hit for each case, since a contact held from an earlier case would turn away later
        // ones.
        CollisionHit hit;
        EXPECT_EQ(sweep(hit, c), c.hits);
        EXPECT_NEAR(hit.time, c.time, 1e-4);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4);
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4);
        // The sweeps leave the triangle index alone, even when they hit a triangle.
        EXPECT_EQ(hit.triangle, CollisionHit::kNoTriangle);
    }
}

TEST(CollisionPrimitives, OnlyContactsNoLaterThanTheHeldOneAreTaken) {
    const Ray ray{{0.2f, 1, 0.2f}, {0, -2, 0}};
    CollisionHit hit;
    hit.time = 0.2f;
    hit.normal = {1, 0, 0};
    EXPECT_FALSE(hit.sweepTriangle(ray, 0.5f, kA, kB, kC));  // at 0.25
    EXPECT_EQ(hit.time, 0.2f);
    EXPECT_EQ(hit.normal, Vector(1, 0, 0));
    // One at exactly the held time replaces it.
    hit.time = 0.25f;
    EXPECT_TRUE(hit.sweepTriangle(ray, 0.5f, kA, kB, kC));
    EXPECT_EQ(hit.normal, Vector(0, 1, 0));
}

TEST(CollisionPrimitives, ASphereSlightlyInsideStillCollidesOneDeeperDoesNot) {
    // The face plane is y = 0; a sphere of radius 0.5 touches it at y = 0.5.
    for (auto [startY, hits] : {std::pair{0.5f, true}, {0.4995f, true}, {0.49f, false}}) {
        SCOPED_TRACE(startY);
        CollisionHit hit;
        // The motion is one unit long, so depth and time are the same number: 0.4995 is 0.0005 too
        // deep and still hits, 0.49 is 0.01 too deep and does not.
        EXPECT_EQ(hit.sweepTriangle({{0.2f, startY, 0.2f}, {0, -1, 0}}, 0.5f, kA, kB, kC), hits);
        if (hits) {
            EXPECT_LE(hit.time, 0);
        }
    }
}

TEST(CollisionPrimitives, DegenerateTargetsAndNonFiniteSweepsNeverHit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Ray down{{0.2f, 1, 0.2f}, {0, -2, 0}};
    // One hit is shared by all the refused sweeps, so the two checks at the end show that none of
    // them changed it.
    CollisionHit hit;
    // Zero-area triangles: collinear and repeated corners.
    EXPECT_FALSE(hit.sweepTriangle(down, 0.5f, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
    EXPECT_FALSE(hit.sweepTriangle(down, 0.5f, {0.2f, 0, 0.2f}, {0.2f, 0, 0.2f}, {0.2f, 0, 0.2f}));
    EXPECT_FALSE(hit.sweepTriangle({{0, 1, 0}, {0, -2, 0}}, 0, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}));
    // Non-finite motion or corners, and a ray straight at a corner point.
    EXPECT_FALSE(hit.sweepTriangle({{0.2f, 1, 0.2f}, {0, nan, 0}}, 0.5f, kA, kB, kC));
    EXPECT_FALSE(hit.sweepTriangle(down, 0.5f, {nan, 0, 0}, kB, kC));
    EXPECT_FALSE(hit.sweepBox({{0, 3, 0}, {0, nan, 0}}, 0.5f, kUnitBox));
    // Both radii are 0, so the target is a single point even though the ray runs straight through
    // it.
    EXPECT_FALSE(hit.sweepSphere({{0, 3, 0}, {0, -4, 0}}, 0, {0, 0, 0}, 0));
    // No motion gives no direction to sweep along.
    EXPECT_FALSE(hit.sweepSphere({{0, 3, 0}, {0, 0, 0}}, 0.5f, {0, 0, 0}, 1));
    EXPECT_EQ(hit.time, 1);
    EXPECT_EQ(hit.normal, Vector());
}

}  // namespace
