// UpdateWorld with collision rules against triangle geometry standing in for
// meshes: slides along walls, stops in creases, ramps and steps, ellipsoids,
// the fall-back after too many hits, and the records both parties keep.
#include <cmath>

#include "runtime/engine3d/module/korvo3d_state.h"
#include "tests/engine3d/engine3d_program.h"
#include "tests/engine3d/triangle_geometry.h"

using namespace engine3d_test;
using geom::Vector;

namespace {

// The template arguments must repeat the signature by hand: % stands for int and # for float,
// result first. Defaults written in the signature do not apply to such a call, so these helpers
// pass every argument.
int pivot() {
    return command<int, int>("%CreatePivot%parent=0")(0);
}
void position(int e, float x, float y, float z) {
    // The final 1 selects world space, matching what where() reads back.
    command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(e, x, y, z, 1);
}
void translate(int e, float x, float y, float z) {
    // This only changes the transform. Collisions are resolved by the next updateWorld, which
    // sweeps from the previous position to this one.
    command<void, int, float, float, float, int>("TranslateEntity%entity#x#y#z%global=0")(e, x, y, z, 1);
}
Vector where(int e) {
    return {command<float, int, int>("#EntityX%entity%global=0")(e, 1),
            command<float, int, int>("#EntityY%entity%global=0")(e, 1),
            command<float, int, int>("#EntityZ%entity%global=0")(e, 1)};
}
void entityType(int e, int type) {
    command<void, int, int, int>("EntityType%entity%collision_type%recursive=0")(e, type, 0);
}
// Leaving y at 0 makes the vertical radius follow x: radius(e, 2) gives (2, 2, 2), while radius(e,
// 2, 3) gives (2, 3, 2).
void radius(int e, float x, float y = 0) {
    command<void, int, float, float>("EntityRadius%entity#x_radius#y_radius=0")(e, x, y);
}
// Rules are one-way, from the moving type to the type it runs into. In these tests response 1
// stops the move, 2 slides along the surface, and 3 slides too but does not let a drop turn into a
// slide downhill.
void collisions(int source, int destination, int method, int response) {
    command<void, int, int, int, int>("Collisions%source_type%destination_type%method%response")(
        source, destination, method, response);
}
void updateWorld() {
    command<void, float>("UpdateWorld#elapsed_time=1")(1);
}
int countCollisions(int e) {
    return command<int, int>("%CountCollisions%entity")(e);
}
// Indices count from 1 up to countCollisions(e).
float collisionValue(const char* signature, int e, int index) {
    return command<float, int, int>(signature)(e, index);
}
int collisionEntity(int e, int index) {
    return command<int, int, int>("%CollisionEntity%entity%collision_index")(e, index);
}
// Returns the handle of an entity of that type which e collided with, or 0 if there is none.
int entityCollided(int e, int type) {
    return command<int, int, int>("%EntityCollided%entity%type")(e, type);
}

// Triangle geometry as an entity of the given collision type.
int geometry(const TriangleList& list, int type) {
    // The object keeps its initial transform, so the list's vertices can be read as world
    // coordinates in the tests.
    auto* o = new TriangleListObject(list);
    insertEntity(o);
    const int h = toHandle(o);
    entityType(h, type);
    return h;
}

// A mover of type 1 with radius r at p.
int mover(float r, const Vector& p) {
    const int e = pivot();
    position(e, p.x, p.y, p.z);
    // Setting the type also resets the previous transform, so it has to follow the positioning. In
    // the other order the next update would sweep the mover from the origin to p.
    entityType(e, 1);
    radius(e, r);
    return e;
}

// The floor y = 0 around the origin, facing up.
TriangleList floorAt(float y = 0) {
    TriangleList list;
    // With u along z and v along x, u x v points up. Triangle 0 is the half towards -x, +z and
    // triangle 1 the half towards +x, -z, which the picking test relies on.
    list.quad({-50, y, -50}, {0, 0, 100}, {100, 0, 0});
    return list;
}

// A wall x = x0 facing -x.
TriangleList wallFacingMinusX(float x0) {
    TriangleList list;
    // The order of the two sides sets the facing: z x y gives -x. Swapping them would turn the
    // wall's back to the movers.
    list.quad({x0, -50, -50}, {0, 0, 100}, {0, 100, 0});
    return list;
}

// A wall z = z0 facing -z.
TriangleList wallFacingMinusZ(float z0) {
    TriangleList list;
    list.quad({-50, -50, z0}, {0, 100, 0}, {100, 0, 0});
    return list;
}

// A tolerance of 0 demands exactly the same coordinates.
void expectAt(int e, const Vector& p, float tolerance = 1e-3f) {
    const Vector at = where(e);
    EXPECT_NEAR(at.x, p.x, tolerance);
    EXPECT_NEAR(at.y, p.y, tolerance);
    EXPECT_NEAR(at.z, p.z, tolerance);
}

TEST_F(Engine3DTest, ASphereDrivenIntoAWallSlidesAlongItAndBothRecordTheHit) {
    auto d = runProgram([] {
        open3D();
        const int wall = geometry(wallFacingMinusX(5), 2);
        collisions(1, 2, 2, 2);
        const int ball = mover(1, {0, 0, 0});
        // The centre may go no further than x = 4, one radius before the wall, which it reaches
        // after 4 / 10 = 0.4 of the move. By then z is 5 * 0.4 = 2, hence the contact point (5, 0,
        // 2) and the time 0.4 expected below.
        translate(ball, 10, 0, 5);
        updateWorld();
        // Stopped a skin's width short of the wall, with all of its move
        // along the wall kept.
        expectAt(ball, {3.999f, 0, 5});
        ASSERT_EQ(countCollisions(ball), 1);
        EXPECT_EQ(collisionEntity(ball, 1), wall);
        EXPECT_EQ(entityCollided(ball, 2), wall);
        EXPECT_EQ(entityCollided(ball, 3), 0);
        EXPECT_NEAR(collisionValue("#CollisionX%entity%collision_index", ball, 1), 5, 1e-4);
        EXPECT_NEAR(collisionValue("#CollisionY%entity%collision_index", ball, 1), 0, 1e-4);
        EXPECT_NEAR(collisionValue("#CollisionZ%entity%collision_index", ball, 1), 2, 1e-4);
        EXPECT_NEAR(collisionValue("#CollisionNX%entity%collision_index", ball, 1), -1, 1e-6);
        EXPECT_NEAR(collisionValue("#CollisionNY%entity%collision_index", ball, 1), 0, 1e-6);
        EXPECT_NEAR(collisionValue("#CollisionTime%entity%collision_index", ball, 1), 0.4f, 1e-5);
        // The contact lies in the half of the wall quad where z exceeds y, which is its first
        // triangle. The surface is 0 because TriangleList stores a null surface.
        EXPECT_EQ((command<int, int, int>("%CollisionTriangle%entity%collision_index")(ball, 1)), 0);
        EXPECT_EQ((command<int, int, int>("%CollisionSurface%entity%collision_index")(ball, 1)), 0);
        // The wall has the same collision, naming the ball.
        ASSERT_EQ(countCollisions(wall), 1);
        // The wall's record holds the same point and the same normal as the ball's; the normal is
        // not turned round for the other party.
        EXPECT_EQ(collisionEntity(wall, 1), ball);
        EXPECT_EQ(entityCollided(wall, 1), ball);
        EXPECT_NEAR(collisionValue("#CollisionX%entity%collision_index", wall, 1), 5, 1e-4);
        EXPECT_NEAR(collisionValue("#CollisionNX%entity%collision_index", wall, 1), -1, 1e-6);
        // The next update without a move has nothing to record.
        updateWorld();
        // Records last for one update, so anything that needs them must read them before the next
        // updateWorld.
        EXPECT_EQ(countCollisions(ball), 0);
        EXPECT_EQ(countCollisions(wall), 0);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, IntoACornerTheSphereStopsOrSlidesUpTheCrease) {
    auto d = runProgram([] {
        open3D();
        geometry(wallFacingMinusX(5), 2);
        geometry(wallFacingMinusZ(5), 2);
        collisions(1, 2, 2, 2);
        const int ball = mover(1, {0, 0, 0});
        translate(ball, 10, 0, 10);
        updateWorld();
        // Both walls are met at time 0.4 and each takes away the motion towards it, leaving
        // nothing of a level move. The tolerance is wider because two contacts contribute to the
        // position.
        expectAt(ball, {3.999f, 0, 3.999f}, 2e-3f);
        // With a rise in the move it slides up the crease.
        const int climber = mover(1, {0, 10, 0});
        translate(climber, 10, 6, 10);
        updateWorld();
        const Vector at = where(climber);
        EXPECT_NEAR(at.x, 3.999f, 2e-3f);
        EXPECT_NEAR(at.z, 3.999f, 2e-3f);
        // At first contact the climber has risen 0.4 * 6 = 2.4, to 12.4. Sliding along the crease
        // may keep the rest of the rise, but can never take it beyond the requested 16.
        EXPECT_GT(at.y, 12);
        EXPECT_LE(at.y, 16);
    });
    EXPECT_EQ(errorOf(d), "");
}

// A 30 degree ramp rising along +x from the origin, with a floor before it.
TriangleList ramp() {
    TriangleList list = floorAt();
    list.quad({-50, 0, -50}, {0, 0, 100}, {50, 0, 0});
    const float c = std::cos(geom::kPi / 6), s = std::sin(geom::kPi / 6);
    // The slope is 20 long, so it ends at about x = 17.3, y = 10. The floor from floorAt continues
    // underneath it.
    list.quad({0, 0, -50}, {0, 0, 100}, {20 * c, 20 * s, 0});
    return list;
}

TEST_F(Engine3DTest, OnARampResponseTwoClimbsAndSlidesResponseThreeStaysPut) {
    auto d = runProgram([] {
        open3D();
        geometry(ramp(), 2);
        // A sphere resting on the ramp at x = 5, its centre on the normal.
        const Vector normal(-0.5f, std::sqrt(3.0f) / 2, 0);
        // The sphere starts 0.0005 off the surface, less than the 0.001 gap a stopped mover keeps,
        // so it is practically in contact yet not inside the ramp.
        const Vector resting = Vector(5, 5 * std::tan(geom::kPi / 6), 0) + normal * 1.0005f;
        struct Case {
            int response;
            Vector move;
            float minDx, maxDx, minDy, maxDy;
        };
        // For the drop, (0, -1, 0) less its part along the normal is about (-0.433, -0.25).
        // Response 2 must land in a range around that, while response 3 must cancel the move
        // almost entirely.
        const Case cases[] = {
            // Pushed into it, both climb along it: (1, 0, 0) less its part
            // along the ramp's normal.
            {2, {1, 0, 0}, 0.749f, 0.751f, 0.432f, 0.434f},
            {3, {1, 0, 0}, 0.749f, 0.751f, 0.432f, 0.434f},
            {2, {0, -1, 0}, -0.5f, -0.3f, -0.3f, -0.1f},  // dropped: slides down
            {3, {0, -1, 0}, -1e-4f, 1e-4f, -1e-3f, 1e-3f},  // dropped: stays
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.response);
            // Rules outlive a case, so the previous response has to be removed before the next one
            // is set.
            command<void>("ClearCollisions")();
            collisions(1, 2, 2, c.response);
            const int ball = mover(1, resting);
            translate(ball, c.move.x, c.move.y, c.move.z);
            updateWorld();
            const Vector moved = where(ball) - resting;
            EXPECT_GE(moved.x, c.minDx);
            EXPECT_LE(moved.x, c.maxDx);
            EXPECT_GE(moved.y, c.minDy);
            EXPECT_LE(moved.y, c.maxDy);
            // Never into the ramp.
            EXPECT_GE(normal.dot(where(ball) - Vector(0, 0, 0)), 0.999f);
            command<void, int>("FreeEntity%entity")(toHandle(object<Entity>(ball)));
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, WalkingIntoALowStepClimbsOntoIt) {
    auto d = runProgram([] {
        open3D();
        TriangleList level;
        level.quad({-50, 0, -50}, {0, 0, 100}, {55, 0, 0});      // floor up to x = 5
        level.quad({5, 0, -50}, {0, 0, 100}, {0, 0.3f, 0});      // the riser, facing -x
        level.quad({5, 0.3f, -50}, {0, 0, 100}, {45, 0, 0});     // the tread
        geometry(level, 2);
        collisions(1, 2, 2, 2);
        const int ball = mover(1, {0, 1.0005f, 0});
        for (int frame = 0; frame < 20; ++frame) {
            // The downward part acts as gravity in every frame. It keeps the ball pressed to the
            // floor and brings it down onto the tread once it is over the edge.
            translate(ball, 0.5f, -0.2f, 0);
            updateWorld();
        }
        const Vector at = where(ball);
        // The ball meets the step's edge before the riser: the edge is 0.7 below the centre, so
        // contact comes about 0.71 before x = 5 with a normal that leans upwards, and sliding
        // lifts the ball. That costs some of the 10 units asked for, so only x > 7 is required.
        // The final height is the tread's 0.3 plus the radius.
        EXPECT_GT(at.x, 7);
        EXPECT_NEAR(at.y, 1.3f, 2e-3f);
        EXPECT_NEAR(at.z, 0, 1e-4f);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, AnEllipsoidRestsAtItsVerticalRadius) {
    auto d = runProgram([] {
        open3D();
        geometry(floorAt(), 2);
        collisions(1, 2, 2, 1);
        const int egg = mover(1, {0, 5, 0});
        // Replaces the round radius that mover set. The egg is now 2 high from centre to tip but
        // still 1 wide.
        radius(egg, 1, 2);
        // Unhindered, the centre would end at y = 1 with the lower tip at -1. It must stop just
        // above 2 instead, and the contact reported below must be in world units, at y = 0.
        translate(egg, 0, -4, 0);
        updateWorld();
        const Vector at = where(egg);
        EXPECT_GT(at.y, 2);
        EXPECT_LT(at.y, 2.005f);
        EXPECT_NEAR(collisionValue("#CollisionY%entity%collision_index", egg, 1), 0, 1e-4);
        // Falling again, it stays there.
        translate(egg, 0.5f, -1, 0);
        updateWorld();
        EXPECT_NEAR(where(egg).y, at.y, 1e-4);
        EXPECT_NEAR(where(egg).x, 0, 1e-4);  // response 1 stops the whole move
    });
    EXPECT_EQ(errorOf(d), "");
}

// A quarter pipe: a floor bending up in 25 facets of 4 degrees each.
TriangleList quarterPipe() {
    TriangleList list = floorAt();
    list.quad({-50, 0, -50}, {0, 0, 100}, {50, 0, 0});
    Vector at(0, 0, -50);
    // Each facet is 0.2 long and 4 degrees steeper than the last, so the final one stands at 100
    // degrees, leaning back over the floor. Starting each quad where the previous one ended leaves
    // no gaps, and every facet is a new plane for a slide to meet.
    for (int i = 1; i <= 25; ++i) {
        const float angle = geom::kDegToRad * 4 * i;
        const Vector along = Vector(std::cos(angle), std::sin(angle), 0) * 0.2f;
        list.quad(at, {0, 0, 100}, along);
        at += along;
    }
    return list;
}

TEST_F(Engine3DTest, TenHitsInOneMovePutTheMoverBackWhereItStarted) {
    auto d = runProgram([] {
        open3D();
        geometry(quarterPipe(), 2);
        collisions(1, 2, 2, 2);
        const int ball = mover(0.5f, {-1, 0.5005f, 0});
        translate(ball, 1.2f, 0, 0);
        updateWorld();
        // A short push rides a few facets up.
        const int few = countCollisions(ball);
        EXPECT_GE(few, 2);
        // The count must stay under the limit, or this move would have been undone as well and the
        // height check below would fail.
        EXPECT_LT(few, 9);
        const Vector after = where(ball);
        EXPECT_GT(after.y, 0.51f);
        // A long one meets facet after facet and gives up at the tenth hit.
        translate(ball, 8, 0, 0);
        updateWorld();
        // Nine hits are recorded; the tenth ends the attempt without a record of its own. The nine
        // stay readable even though the move itself was undone.
        EXPECT_EQ(countCollisions(ball), 9);
        // The mover is restored to the exact start of this move, not to some point along the way,
        // hence no tolerance.
        expectAt(ball, after, 0);
    });
    EXPECT_EQ(errorOf(d), "");
}

}  // namespace

namespace {

// After an UpdateWorld, type 0 reads how many triangles that update tested.
float stats0() {
    return command<float, int>("#Stats3D%type")(0);
}

TEST_F(Engine3DTest, TheEarliestHitWinsAcrossRulesWithItsOwnResponse) {
    auto d = runProgram([] {
        open3D();
        collisions(1, 2, 2, 2);
        collisions(1, 3, 2, 1);
        struct Case {
            int nearType, farType;
            Vector end;
        };
        // The type of the wall at x = 5 decides the outcome. With type 2 the ball slides on to z =
        // 5; with type 3 it stops at the contact, where z = 0.4 * 5 = 2. The wall at x = 7 must
        // not matter, whichever rule was added first.
        for (const Case& c : {Case{2, 3, {3.999f, 0, 5}}, Case{3, 2, {3.999f, 0, 2}}}) {
            SCOPED_TRACE(c.nearType);
            const int nearWall = geometry(wallFacingMinusX(5), c.nearType);
            const int farWall = geometry(wallFacingMinusX(7), c.farType);
            const int ball = mover(1, {0, 0, 0});
            translate(ball, 10, 0, 5);
            updateWorld();
            expectAt(ball, c.end, 2e-3f);
            EXPECT_EQ(collisionEntity(ball, 1), nearWall);
            // Both walls must go as well as the ball, or they would stand in the way of the next
            // case.
            for (int e : {nearWall, farWall, ball}) command<void, int>("FreeEntity%entity")(e);
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, TinyMovesArePutBackUntestedAndStatsCountOneUpdate) {
    auto d = runProgram([] {
        open3D();
        geometry(engine3d_test::heightField(16, 1, 0.3f), 2);
        collisions(1, 2, 2, 2);
        const int ball = mover(0.5f, {8, 3, 8});
        // An update without a move settles the starting position before the tiny one is tried.
        updateWorld();
        translate(ball, 0.0000005f, 0, 0);
        // Floats near 8 are about 0.00000095 apart, and 0.0000005 is just over half of that, so
        // the sum rounds up to the next float. This confirms that there really is a move for the
        // update to take back.
        EXPECT_NE(where(ball).x, 8);
        updateWorld();
        EXPECT_EQ(where(ball).x, 8);
        EXPECT_EQ(countCollisions(ball), 0);
        EXPECT_EQ(stats0(), 0);
        // A fall onto the hills tests a few leaves' triangles, not all 512.
        translate(ball, 0, -5, 0);
        updateWorld();
        EXPECT_GE(countCollisions(ball), 1);
        const float tested = stats0();
        EXPECT_GT(tested, 0);
        // The field has 16 x 16 x 2 = 512 triangles, so this bound fails if the tree stops
        // narrowing the search.
        EXPECT_LT(tested, 200);
        updateWorld();
        // The count starts again with each update, and a mover that has not moved tests nothing.
        EXPECT_EQ(stats0(), 0);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, CollisionsNeverNameAFreedEntityAndIndicesAreChecked) {
    auto d = runProgram([] {
        open3D();
        const int wall = geometry(wallFacingMinusX(5), 2);
        collisions(1, 2, 2, 2);
        const int ball = mover(1, {0, 0, 0});
        translate(ball, 10, 0, 0);
        updateWorld();
        command<void, int>("FreeEntity%entity")(wall);
        // The ball's record survives the wall with its point intact, but its entity now reads as
        // 0, so no handle to a freed object gets out.
        ASSERT_EQ(countCollisions(ball), 1);
        EXPECT_EQ(collisionEntity(ball, 1), 0);
        EXPECT_EQ(entityCollided(ball, 2), 0);
        EXPECT_NEAR(collisionValue("#CollisionX%entity%collision_index", ball, 1), 5, 1e-4);
        debugMode = false;
        // With a single collision recorded, 1 is the one valid index. These are the neighbours on
        // both sides and a negative one, and outside debug mode each query answers 0.
        for (int index : {0, 2, -1}) {
            EXPECT_EQ(collisionValue("#CollisionX%entity%collision_index", ball, index), 0);
            EXPECT_EQ(collisionValue("#CollisionNY%entity%collision_index", ball, index), 0);
            EXPECT_EQ(collisionValue("#CollisionTime%entity%collision_index", ball, index), 0);
            EXPECT_EQ(collisionEntity(ball, index), 0);
            EXPECT_EQ((command<int, int, int>("%CollisionTriangle%entity%collision_index")(ball, index)), 0);
        }
        // In debug mode the same bad index raises the error that errorOf reads back, so this has
        // to be the program's last call.
        debugMode = true;
        collisionValue("#CollisionX%entity%collision_index", ball, 0);
    });
    EXPECT_EQ(errorOf(d), "Collision index out of range");
}

TEST_F(Engine3DTest, DegenerateFacesAndRadiiNeverSendAMoverToNaN) {
    auto d = runProgram([] {
        open3D();
        // The sphere's rings meet at its poles in zero-area triangles.
        geometry(engine3d_test::uvSphere(8, 3), 2);
        geometry(floorAt(), 2);
        for (int response : {1, 2, 3}) {
            SCOPED_TRACE(response);
            command<void>("ClearCollisions")();
            collisions(1, 2, 2, response);
            const int ball = mover(0.5f, {0, 6, 0});
            // The ball drops straight onto the pole at y = 3, the corner shared by the zero-area
            // triangles, and should rest at 3 + 0.5. A NaN coordinate would fail these checks,
            // since no comparison with NaN is true.
            translate(ball, 0, -6, 0);
            updateWorld();
            const Vector at = where(ball);
            EXPECT_NEAR(at.x, 0, 1e-3f);
            EXPECT_NEAR(at.y, 3.5f, 2e-3f);
            EXPECT_NEAR(at.z, 0, 1e-3f);
            // Balls are removed each round so that they do not pile up in the world. The last rule
            // stays, so the needle below runs with response 3.
            command<void, int>("FreeEntity%entity")(ball);
        }
        // An ellipsoid without width stops as a point would.
        const int needle = mover(1, {10, 6, 0});
        // Here x is 0 while y is not. The needle stops with its centre at the floor, not 2 above
        // it, so its vertical radius has no effect.
        radius(needle, 0, 2);
        translate(needle, 0, -8, 0);
        updateWorld();
        const Vector at = where(needle);
        EXPECT_EQ(at.x, 10);
        EXPECT_NEAR(at.y, 0, 2e-3f);
        EXPECT_EQ(at.z, 0);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, CollisionSettings) {
    auto d = runProgram([] {
        open3D();
        const int e = pivot();
        Object* o = object<Object>(e);
        radius(e, 2);
        EXPECT_EQ(o->getCollisionRadii(), Vector(2, 2, 2));
        radius(e, 2, 3);
        EXPECT_EQ(o->getCollisionRadii(), Vector(2, 3, 2));
        // Negative sizes are accepted and the corners put in order: x = 1 with width -4 spans -3
        // to 1, and z = 3 with depth -6 spans -3 to 3.
        command<void, int, float, float, float, float, float, float>("EntityBox%entity#x#y#z#width#height#depth")(
            e, 1, 2, 3, -4, 5, -6);
        EXPECT_EQ(o->getCollisionBox().a, Vector(-3, 2, -3));
        EXPECT_EQ(o->getCollisionBox().b, Vector(1, 7, 3));
        command<void, int, int, int>("EntityPickMode%entity%pick_geometry%obscurer=1")(e, 3, 0);
        EXPECT_EQ(o->getPickMode(), 3);
        EXPECT_FALSE(o->isObscurer());
        // EntityType resets, and with recursion sets the whole subtree.
        const int child = command<int, int>("%CreatePivot%parent=0")(e);
        position(e, 5, 0, 0);
        command<void, int, int, int>("EntityType%entity%collision_type%recursive=0")(e, 7, 1);
        // Before EntityType the previous transform could still be the one at the origin. Resetting
        // it keeps the jump to x = 5 from being swept as a move.
        EXPECT_EQ(o->getPreviousWorldTransform().v, Vector(5, 0, 0));
        EXPECT_EQ((command<int, int>("%GetEntityType%entity")(e)), 7);
        EXPECT_EQ((command<int, int>("%GetEntityType%entity")(child)), 7);
        debugMode = false;
        entityType(e, 1000);
        entityType(e, -1);
        // Outside debug mode both bad types are ignored and the earlier 7 stays in place.
        EXPECT_EQ((command<int, int>("%GetEntityType%entity")(e)), 7);
        // Rules for types outside the range are ignored.
        collisions(1000, 1, 2, 2);
        collisions(1, -1, 2, 2);
        // The rule with destination -1 is the one that would appear under source type 1, so an
        // empty list shows that it was refused.
        EXPECT_TRUE(k3d.world->rulesOf(1).empty());
        debugMode = true;
        // Out-of-range types raise an error in debug mode, so this call comes last.
        entityType(e, 1000);
    });
    EXPECT_EQ(errorOf(d), "EntityType ID must be in the range 0...999");
}

TEST_F(Engine3DTest, HiddenObjectsDoNotCollideAndShowingResetsThem) {
    auto d = runProgram([] {
        open3D();
        const int wall = geometry(wallFacingMinusX(5), 2);
        collisions(1, 2, 2, 1);
        const int ball = mover(1, {0, 0, 0});
        translate(ball, 10, 0, 0);
        updateWorld();
        EXPECT_EQ(countCollisions(ball), 1);
        // Hidden, neither has the collisions of an update it took no part in.
        command<void, int>("HideEntity%entity")(wall);
        command<void, int>("HideEntity%entity")(ball);
        updateWorld();
        EXPECT_EQ(countCollisions(ball), 0);
        EXPECT_EQ(countCollisions(wall), 0);
        command<void, int>("ShowEntity%entity")(ball);
        position(ball, 0, 0, 0);
        translate(ball, 10, 0, 0);
        updateWorld();
        // With the wall still hidden the full move goes through; otherwise the ball would have
        // stopped just short of x = 4.
        EXPECT_EQ(where(ball).x, 10);
        // Back in front of the wall (passing it from behind hits nothing).
        position(ball, 0, 0, 0);
        updateWorld();
        EXPECT_EQ(where(ball).x, 0);
        // Moved while hidden, it does not sweep from where it was hidden:
        // showing resets it.
        command<void, int>("ShowEntity%entity")(wall);
        command<void, int>("HideEntity%entity")(ball);
        position(ball, 10, 0, 0);
        command<void, int>("ShowEntity%entity")(ball);
        // The ball was last updated at x = 0 and placed at 10 while hidden. Swept from 0 it would
        // be caught by the wall at 5; swept from 10, where it was shown, it reaches 11 freely.
        translate(ball, 1, 0, 0);
        updateWorld();
        EXPECT_EQ(where(ball).x, 11);
        EXPECT_EQ(countCollisions(ball), 0);
    });
    EXPECT_EQ(errorOf(d), "");
}

// The second triple is an offset from the start, not an end point, and r = 0 picks with a bare
// line. The result is the picked entity, or 0.
int linePick(float x, float y, float z, float dx, float dy, float dz, float r = 0) {
    return command<int, float, float, float, float, float, float, float>("%LinePick#x#y#z#dx#dy#dz#radius=0")(
        x, y, z, dx, dy, dz, r);
}
// Reads the outcome of the latest pick, so it must be called before another linePick replaces it.
float picked(const char* signature) {
    return command<float>(signature)();
}

TEST_F(Engine3DTest, PicksOnTrianglesNameTheTriangle) {
    auto d = runProgram([] {
        open3D();
        // Type 0 has no rules here; picking depends on the pick mode set next, not on the
        // collision type.
        const int ground = geometry(floorAt(), 0);
        command<void, int, int, int>("EntityPickMode%entity%pick_geometry%obscurer=1")(ground, 2, 1);
        // The second triangle of the floor quad lies towards +x, -z.
        EXPECT_EQ(linePick(10, 5, -20, 0, -10, 0), ground);
        EXPECT_NEAR(picked("#PickedX"), 10, 1e-4);
        EXPECT_NEAR(picked("#PickedY"), 0, 1e-4);
        EXPECT_NEAR(picked("#PickedZ"), -20, 1e-4);
        EXPECT_NEAR(picked("#PickedNY"), 1, 1e-6);
        // The line falls from y = 5 by 10 and meets the floor halfway.
        EXPECT_NEAR(picked("#PickedTime"), 0.5f, 1e-6);
        EXPECT_EQ((command<int>("%PickedTriangle")()), 1);
        EXPECT_EQ((command<int>("%PickedSurface")()), 0);
        // With a radius the contact is on the surface, under the sphere.
        EXPECT_EQ(linePick(-10, 5, 20, 0, -10, 0, 1), ground);
        EXPECT_NEAR(picked("#PickedY"), 0, 1e-4);
        // With radius 1 the sphere touches when its centre is at y = 1, after 4 of the 10 units.
        // The point lies towards -x, +z, so it belongs to triangle 0.
        EXPECT_NEAR(picked("#PickedTime"), 0.4f, 1e-6);
        EXPECT_EQ((command<int>("%PickedTriangle")()), 0);
        // Freeing the picked entity forgets it.
        command<void, int>("FreeEntity%entity")(ground);
        EXPECT_EQ((command<int>("%PickedEntity")()), 0);
    });
    EXPECT_EQ(errorOf(d), "");
}

}  // namespace
