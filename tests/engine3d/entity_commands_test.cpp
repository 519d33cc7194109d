// The entity commands called as compiled programs call them.
#include <cmath>

#include "runtime/engine3d/entity/object.h"
#include "tests/engine3d/engine3d_program.h"

using namespace engine3d_test;

namespace {

using Create = int (*)(int);

// The wrappers below look a command up by its full signature on each call. In a signature % marks
// an int or a handle, # a float and $ a string, and the mark in front gives the result. The
// template arguments must repeat those types by hand, because the lookup only casts the pointer.
// Defaults such as parent=0 are text to a C++ caller, so every argument is passed.
int pivot(int parent = 0) {
    return command<int, int>("%CreatePivot%parent=0")(parent);
}

// With global 0 the answer is relative to the parent, otherwise it is in world space; for an
// entity without a parent the two agree.
float entityX(int e, int global = 0) {
    return command<float, int, int>("#EntityX%entity%global=0")(e, global);
}
float entityY(int e, int global = 0) {
    return command<float, int, int>("#EntityY%entity%global=0")(e, global);
}
float entityZ(int e, int global = 0) {
    return command<float, int, int>("#EntityZ%entity%global=0")(e, global);
}
void positionEntity(int e, float x, float y, float z, int global = 0) {
    command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(e, x, y, z, global);
}
void scaleEntity(int e, float x, float y, float z, int global = 0) {
    command<void, int, float, float, float, int>("ScaleEntity%entity#x_scale#y_scale#z_scale%global=0")(e, x, y, z,
                                                                                                       global);
}
void turnEntity(int e, float p, float y, float r, int global = 0) {
    command<void, int, float, float, float, int>("TurnEntity%entity#pitch#yaw#roll%global=0")(e, p, y, r, global);
}
// Rows 0 to 2 are the entity's x, y and z axes in world space and row 3 is its position; columns 0
// to 2 pick the component.
float matElement(int e, int row, int column) {
    return command<float, int, int, int>("#GetMatElement%entity%row%column")(e, row, column);
}
// The command's own default for global is 1, unlike the other wrappers' 0, so callers here have to
// spell it out.
void entityParent(int e, int parent, int global) {
    command<void, int, int, int>("EntityParent%entity%parent%global=1")(e, parent, global);
}
// Reads one component of the latest TFormPoint, TFormVector or TFormNormal result, so it must be
// called before the next transformation. The axis is 0, 1 or 2 and is not checked.
float tformed(int axis) {
    const char* names[] = {"#TFormedX", "#TFormedY", "#TFormedZ"};
    return command<float>(names[axis])();
}

TEST_F(Engine3DTest, TurnThenMoveGoesAlongTheTurnedAxis) {
    auto d = runProgram([] {
        open3D();
        const int e = pivot();
        // A positive yaw turns left: at 90 the forward axis (0, 0, 1) becomes (-1, 0, 0), so
        // moving 1 forward ends at x = -1.
        turnEntity(e, 0, 90, 0);
        command<void, int, float, float, float>("MoveEntity%entity#x#y#z")(e, 0, 0, 1);
        EXPECT_NEAR(entityX(e), -1, 1e-5);
        EXPECT_NEAR(entityY(e), 0, 1e-5);
        EXPECT_NEAR(entityZ(e), 0, 1e-5);
        // The extra parentheses keep the commas of the template list from splitting the macro's
        // arguments.
        EXPECT_NEAR((command<float, int, int>("#EntityYaw%entity%global=0")(e, 1)), 90, 1e-3);
        // A local pitch after the yaw tilts about the entity's own x axis, a
        // global one about the world's.
        const int g = pivot();
        turnEntity(g, 0, 90, 0);
        turnEntity(e, 30, 0, 0, 0);
        turnEntity(g, 30, 0, 0, 1);
        // Positive pitch tips forward downward, here by sin 30 = 0.5.
        EXPECT_NEAR(matElement(e, 2, 1), -0.5f, 1e-5);  // forward axis tipped down
        EXPECT_NEAR(matElement(g, 2, 1), 0, 1e-5);      // forward along world x: a turn about x leaves it level
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, DirectionsAndTransformations) {
    auto d = runProgram([] {
        open3D();
        const int src = pivot(), right = pivot(), left = pivot();
        positionEntity(right, 1, 0, 0);
        positionEntity(left, -1, 0, 0);
        auto deltaYaw = command<float, int, int>("#DeltaYaw%src_entity%dest_entity");
        // Yaw counts positive to the left, so a target on +x lies at -90 and one on -x at 90.
        // Pitch likewise is negative upward.
        EXPECT_NEAR(deltaYaw(src, right), -90, 1e-3);
        EXPECT_NEAR(deltaYaw(src, left), 90, 1e-3);
        EXPECT_NEAR((command<float, float, float, float>("#VectorYaw#x#y#z")(1, 0, 0)), -90, 1e-3);
        EXPECT_NEAR((command<float, float, float, float>("#VectorPitch#x#y#z")(0, 1, 0)), -90, 1e-3);
        EXPECT_NEAR((command<float, int, int>("#EntityDistance%source_entity%destination_entity")(right, left)), 2,
                    1e-5);

        auto tformPoint = command<void, float, float, float, int, int>("TFormPoint#x#y#z%source_entity%dest_entity");
        auto tformVector =
            command<void, float, float, float, int, int>("TFormVector#x#y#z%source_entity%dest_entity");
        auto tformNormal =
            command<void, float, float, float, int, int>("TFormNormal#x#y#z%source_entity%dest_entity");
        const int e = pivot();
        positionEntity(e, 1, 2, 3);
        scaleEntity(e, 2, 1, 1);
        // Entity 0 stands for world space, on either side of the transformation.
        tformPoint(0, 0, 0, e, 0);
        EXPECT_NEAR(tformed(0), 1, 1e-5);
        EXPECT_NEAR(tformed(1), 2, 1e-5);
        EXPECT_NEAR(tformed(2), 3, 1e-5);
        // World to local takes the position off first and then divides by the scale: (5, 2, 3) -
        // (1, 2, 3) = (4, 0, 0), and 4 / 2 = 2.
        tformPoint(5, 2, 3, 0, e);  // the scale is divided out
        EXPECT_NEAR(tformed(0), 2, 1e-5);
        EXPECT_NEAR(tformed(1), 0, 1e-5);
        // A vector has no place, so only the scale acts on it: 2 / 2 = 1 going in, and 1 * 2 = 2
        // coming out.
        tformVector(2, 0, 0, 0, e);
        EXPECT_NEAR(tformed(0), 1, 1e-5);
        tformVector(1, 0, 0, e, 0);
        EXPECT_NEAR(tformed(0), 2, 1e-5);
        // A normal under non-uniform scale stays perpendicular to the surface.
        tformNormal(1, 1, 0, e, 0);
        // Normals are divided by the scale where points are multiplied: (1, 1, 0) becomes (0.5, 1,
        // 0), which has the direction (1, 2, 0) and is brought to length 1. Going back multiplies
        // by 2 instead, so (1, 2, 0) gives (2, 2, 0), again normalized.
        EXPECT_NEAR(tformed(0), 1 / std::sqrt(5.0f), 1e-5);
        EXPECT_NEAR(tformed(1), 2 / std::sqrt(5.0f), 1e-5);
        tformNormal(1, 2, 0, 0, e);
        EXPECT_NEAR(tformed(0), std::sqrt(0.5f), 1e-5);
        EXPECT_NEAR(tformed(1), std::sqrt(0.5f), 1e-5);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, ChildrenNamesAndClasses) {
    auto d = runProgram([] {
        open3D();
        const int root = pivot();
        const int a = pivot(root), b = pivot(root);
        const int deep = pivot(b);
        auto getChild = command<int, int, int>("%GetChild%entity%index");
        EXPECT_EQ((command<int, int>("%CountChildren%entity")(root)), 2);
        // Child indices start at 1 and follow the order of creation; an index outside 1 to the
        // count gives 0, not an error.
        EXPECT_EQ(getChild(root, 1), a);
        EXPECT_EQ(getChild(root, 2), b);
        EXPECT_EQ(getChild(root, 0), 0);
        EXPECT_EQ(getChild(root, 3), 0);
        EXPECT_EQ((command<int, int>("%GetParent%entity")(deep)), b);
        auto name = command<void, int, krStr*>("NameEntity%entity$name");
        auto find = command<int, int, krStr*>("%FindChild%entity$name");
        name(deep, krStr::make("hand"));
        name(root, krStr::make("body"));
        // The search goes below direct children, since "hand" is two levels down, and it includes
        // the starting entity itself. Only a whole name matches, so "han" finds nothing.
        EXPECT_EQ(find(root, krStr::make("hand")), deep);
        EXPECT_EQ(find(root, krStr::make("body")), root);
        EXPECT_EQ(find(root, krStr::make("han")), 0);
        EXPECT_EQ(krStr::take((command<krStr*, int>("$EntityName%entity")(deep))), "hand");
        auto cls = [](int e) { return krStr::take(command<krStr*, int>("$EntityClass%entity")(e)); };
        EXPECT_EQ(cls(root), "Pivot");
        EXPECT_EQ(cls((command<int, int>("%CreateMirror%parent=0")(0))), "Mirror");
        EXPECT_EQ(cls((command<int, int, int>("%CreateLight%type=1%parent=0")(1, 0))), "Light");
        EXPECT_EQ(cls((command<int, int>("%CreateCamera%parent=0")(0))), "Camera");
        EXPECT_EQ(cls((command<int, int>("%CreateSprite%parent=0")(0))), "Sprite");
        EXPECT_EQ(cls((command<int, int, int>("%CreatePlane%segments=1%parent=0")(1, 0))), "Plane");
        EXPECT_EQ(cls((command<int, int>("%CreateCube%parent=0")(0))), "Mesh");
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, ParentingKeepsWorldOrLocalPlace) {
    auto d = runProgram([] {
        open3D();
        const int parent = pivot(), child = pivot(), other = pivot();
        positionEntity(parent, 10, 0, 0);
        positionEntity(child, 1, 0, 0);
        positionEntity(other, 1, 0, 0);
        // Keeping the world place means rewriting the local one: 1 - 10 = -9.
        entityParent(child, parent, 1);
        EXPECT_NEAR(entityX(child, 1), 1, 1e-5);
        EXPECT_NEAR(entityX(child, 0), -9, 1e-5);
        // Keeping the local place moves the entity in the world instead: 10 + 1 = 11.
        entityParent(other, parent, 0);
        EXPECT_NEAR(entityX(other, 1), 11, 1e-5);
        EXPECT_NEAR(entityX(other, 0), 1, 1e-5);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, ParentingOntoADescendantIsRefusedInEveryRun) {
    auto d = runProgram([] {
        open3D();
        const int a = pivot(), b = pivot(a), c = pivot(b);
        // Accepting this would close the loop a, c, b, a, which has no root to take a world
        // placement from.
        entityParent(a, c, 1);
        entityParent(a, a, 0);
        debugMode = false;
        entityParent(a, c, 1);
        entityParent(a, a, 0);
        EXPECT_EQ((command<int, int>("%GetParent%entity")(a)), 0);
        EXPECT_EQ((command<int, int>("%GetParent%entity")(c)), b);
    });
    EXPECT_EQ(errorOf(d), "Entity cannot be parented to itself!");
    // In a run without the debug flag nothing is reported.
    d = runProgram([] {
        open3D();
        debugMode = false;
        const int a = pivot(), b = pivot(a);
        entityParent(a, b, 1);
        // The refusal leaves both links as they were: a still has no parent and b is still its
        // child.
        EXPECT_EQ((command<int, int>("%GetParent%entity")(a)), 0);
        EXPECT_EQ((command<int, int>("%GetParent%entity")(b)), a);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, StaleHandlesAreReportedOrIgnored) {
    auto d = runProgram([] {
        open3D();
        const int e = pivot();
        command<void, int>("FreeEntity%entity")(e);
        // The flag is consulted when a command is called, so it can be switched in the middle of a
        // run to see both behaviours of one stale handle.
        debugMode = false;
        // Freed: every command ignores it and answers 0.
        EXPECT_EQ(entityX(e), 0);
        positionEntity(e, 1, 2, 3);
        EXPECT_EQ((command<int, int>("%CountChildren%entity")(e)), 0);
        // A freed parent makes no pivot at all, rather than one without a parent.
        EXPECT_EQ((command<int, int>("%CreatePivot%parent=0")(e)), 0);
        debugMode = true;
        // Last in the program, because the reported error ends the run.
        entityX(e);
    });
    EXPECT_EQ(errorOf(d), "Entity does not exist");
}

TEST_F(Engine3DTest, CommandsWithoutA3DModeDoNothing) {
    auto d = runProgram([] {
        // open3D is left out here on purpose: with the flag clear the commands must cope with
        // having no 3D mode, and with it set the first one reports that.
        debugMode = false;
        EXPECT_EQ(pivot(), 0);
        EXPECT_EQ((command<int>("%HWTexUnits")()), 0);
        command<void, float, float, float>("AmbientLight#red#green#blue")(1, 2, 3);
        command<void, int, int, int>("ClearWorld%entities=1%brushes=1%textures=1")(1, 1, 1);
        debugMode = true;
        pivot();
    });
    EXPECT_EQ(errorOf(d), "3D Graphics mode not set");
}

TEST_F(Engine3DTest, MatrixElementsAndTheirRange) {
    auto d = runProgram([] {
        open3D();
        const int e = pivot();
        positionEntity(e, 4, 5, 6);
        turnEntity(e, 0, 90, 0);
        EXPECT_NEAR(matElement(e, 2, 0), -1, 1e-5);  // forward axis
        EXPECT_NEAR(matElement(e, 0, 2), 1, 1e-5);   // right axis
        EXPECT_NEAR(matElement(e, 3, 1), 5, 1e-5);   // position
        // Row 7 reads the same as row 3, the position, whereas negative rows and columns outside 0
        // to 2 read 0.
        EXPECT_NEAR(matElement(e, 7, 2), 6, 1e-5);
        EXPECT_EQ(matElement(e, 0, 3), 0);
        EXPECT_EQ(matElement(e, 0, -1), 0);
        EXPECT_EQ(matElement(e, -1, 0), 0);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, CopiesTakeCollisionSettingsButNoCollisions) {
    auto d = runProgram([] {
        open3D();
        const int e = pivot();
        pivot(e);
        // A handle is the object's address in 32 bits, so a test can reach methods that have no
        // command.
        Object* o = object<Object>(e);
        o->setCollisionType(3);
        o->setCollisionRadii({2, 2, 2});
        positionEntity(e, 1, 0, 0);
        // Moving from x = 1 to x = 2 between the two calls gives the source a motion to record;
        // without it, the copy's zero velocity would prove nothing.
        o->beginUpdate(1);
        positionEntity(e, 2, 0, 0);
        o->endUpdate();
        const int parent = pivot();
        positionEntity(parent, 0, 5, 0);
        const int copy = command<int, int, int>("%CopyEntity%entity%parent=0")(e, parent);
        // ASSERT leaves only this lambda, which is enough to keep the null handle from being used
        // as a pointer below.
        ASSERT_NE(copy, 0);
        Object* c = object<Object>(copy);
        EXPECT_EQ(c->getCollisionType(), 3);
        EXPECT_EQ(c->getCollisionRadii(), geom::Vector(2, 2, 2));
        EXPECT_EQ(c->getVelocity(), geom::Vector());
        EXPECT_TRUE(c->getCollisions().empty());
        // The copy keeps its local place (2, 0, 0) under the new parent at (0, 5, 0), so it stands
        // at (2, 5, 0) in the world.
        EXPECT_NEAR(entityY(copy, 1), 5, 1e-5);
        EXPECT_EQ((command<int, int>("%CountChildren%entity")(copy)), 1);
        // The copy's child is a live handle.
        const int child = command<int, int, int>("%GetChild%entity%index")(copy, 1);
        EXPECT_NEAR(entityX(child, 1), 2, 1e-5);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, AlignToVectorTurnsTheAxisTowardTheVector) {
    auto d = runProgram([] {
        open3D();
        auto align = command<void, int, float, float, float, int, float>(
            "AlignToVector%entity#vector_x#vector_y#vector_z%axis#rate=1");
        const int full = pivot(), half = pivot(), opposite = pivot(), xAxis = pivot();
        // Axis 3 is the entity's z axis, row 2 of the matrix, and axis 1 is its x axis, row 0.
        align(full, 1, 0, 0, 3, 1);
        EXPECT_NEAR(matElement(full, 2, 0), 1, 1e-5);
        EXPECT_NEAR(matElement(full, 2, 2), 0, 1e-5);
        // The rate is the share of the angle to turn: half of the 90 degrees between +z and +x is
        // 45, so both components are sqrt(0.5).
        align(half, 1, 0, 0, 3, 0.5f);
        EXPECT_NEAR(matElement(half, 2, 0), std::sqrt(0.5f), 1e-5);
        EXPECT_NEAR(matElement(half, 2, 2), std::sqrt(0.5f), 1e-5);
        // Exactly opposite directions have a zero cross product, which gives no axis to turn
        // about, yet the entity must still turn round. The length of 5 shows that the vector need
        // not be normalized.
        align(opposite, 0, 0, -5, 3, 1);
        EXPECT_NEAR(matElement(opposite, 2, 2), -1, 1e-5);
        align(xAxis, 0, 1, 1, 1, 1);
        EXPECT_NEAR(matElement(xAxis, 0, 1), std::sqrt(0.5f), 1e-5);
        EXPECT_NEAR(matElement(xAxis, 0, 2), std::sqrt(0.5f), 1e-5);
        // A zero vector changes nothing.
        align(xAxis, 0, 0, 0, 3, 1);
        EXPECT_NEAR(matElement(xAxis, 0, 1), std::sqrt(0.5f), 1e-5);
    });
    EXPECT_EQ(errorOf(d), "");
}

// Every creator that takes a parent, as a function of the parent.
struct ChildMaker {
    const char* name;
    // A plain function pointer is enough, since none of the lambdas in the table captures
    // anything.
    int (*make)(int parent);
};

const ChildMaker kChildMakers[] = {
    {"CreatePivot", [](int p) { return pivot(p); }},
    {"CreateCamera", [](int p) { return command<int, int>("%CreateCamera%parent=0")(p); }},
    {"CreateMirror", [](int p) { return command<int, int>("%CreateMirror%parent=0")(p); }},
    {"CreateLight", [](int p) { return command<int, int, int>("%CreateLight%type=1%parent=0")(2, p); }},
    {"CreateMesh", [](int p) { return command<int, int>("%CreateMesh%parent=0")(p); }},
    {"CreateCube", [](int p) { return command<int, int>("%CreateCube%parent=0")(p); }},
    {"CreateSphere", [](int p) { return command<int, int, int>("%CreateSphere%segments=8%parent=0")(6, p); }},
    {"CreateCylinder",
     [](int p) { return command<int, int, int, int>("%CreateCylinder%segments=8%solid=1%parent=0")(5, 1, p); }},
    {"CreateCone", [](int p) { return command<int, int, int, int>("%CreateCone%segments=8%solid=1%parent=0")(7, 0, p); }},
    {"CreatePlane", [](int p) { return command<int, int, int>("%CreatePlane%segments=1%parent=0")(3, p); }},
    {"CreateSprite", [](int p) { return command<int, int>("%CreateSprite%parent=0")(p); }},
    {"CreateTerrain", [](int p) { return command<int, int, int>("%CreateTerrain%grid_size%parent=0")(16, p); }},
    {"CopyEntity", [](int p) { return command<int, int, int>("%CopyEntity%entity%parent=0")(pivot(), p); }},
    {"CopyMesh",
     [](int p) {
         // The source cube has no parent, so only the copy can get its placement from p.
         const int cube = command<int, int>("%CreateCube%parent=0")(0);
         return command<int, int, int>("%CopyMesh%mesh%parent=0")(cube, p);
     }},
};

TEST_F(Engine3DTest, ANewChildStartsAtItsParentsPlacement) {
    auto d = runProgram([] {
        open3D();
        auto yaw = command<float, int, int>("#EntityYaw%entity%global=0");
        const int parent = pivot();
        positionEntity(parent, 3, 4, 5);
        turnEntity(parent, 0, 90, 0);  // forward is now -x
        const int target = pivot();
        // Five units from the parent along world z, a quarter turn away from where the parent
        // faces.
        positionEntity(target, 3, 4, 10);
        for (const ChildMaker& kind : kChildMakers) {
            SCOPED_TRACE(kind.name);
            // Each read or global change below is the new child's first.
            const int read = kind.make(parent);
            // A failed creation ends the whole loop, not just this kind, because ASSERT returns
            // from the lambda.
            ASSERT_NE(read, 0);
            EXPECT_NEAR(entityX(read, 1), 3, 1e-4);
            EXPECT_NEAR(entityY(read, 1), 4, 1e-4);
            EXPECT_NEAR(entityZ(read, 1), 5, 1e-4);
            EXPECT_NEAR(yaw(read, 1), 90, 1e-3);

            const int turned = kind.make(parent);
            // A global turn by nothing has to keep the inherited yaw of 90, and so the local yaw
            // of 0. Starting from an unturned world rotation would leave the local yaw at -90.
            turnEntity(turned, 0, 0, 0, 1);
            EXPECT_NEAR(yaw(turned, 0), 0, 1e-3);

            const int pointed = kind.make(parent);
            // From (3, 4, 5) the target at (3, 4, 10) lies straight along +z. Aiming from the
            // origin instead would give a slanted forward axis.
            command<void, int, int, float>("PointEntity%entity%target#roll=0")(pointed, target, 0);
            EXPECT_NEAR(matElement(pointed, 2, 0), 0, 1e-4);
            EXPECT_NEAR(matElement(pointed, 2, 2), 1, 1e-4);

            const int aligned = kind.make(parent);
            command<void, int, float, float, float, int, float>(
                "AlignToVector%entity#vector_x#vector_y#vector_z%axis#rate=1")(aligned, 0, 1, 0, 3, 0.5f);
            // Halfway from the inherited forward axis (-1, 0, 0) to (0, 1, 0). A child still
            // facing +z would show 0 here.
            EXPECT_NEAR(matElement(aligned, 2, 0), -std::sqrt(0.5f), 1e-4);
            EXPECT_NEAR(matElement(aligned, 2, 1), std::sqrt(0.5f), 1e-4);
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, DeepHierarchiesThroughCommands) {
    auto d = runProgram([] {
        open3D();
        const int root = pivot();
        int e = root;
        // Each pivot becomes the parent of the next, making a chain 100000 deep. Code that
        // recursed once per level could run out of stack on it when placing, searching or freeing.
        for (int n = 0; n < 100000; ++n) e = pivot(e);
        positionEntity(root, 1, 0, 0);
        // The root moved after the chain was built, so its change has to reach the deepest entity.
        EXPECT_NEAR(entityX(e, 1), 1, 1e-5);
        // No entity has this name, so the search has to go through the whole chain before it
        // answers 0.
        EXPECT_EQ((command<int, int, krStr*>("%FindChild%entity$name")(root, krStr::make("none"))), 0);
        command<void, int>("FreeEntity%entity")(root);
        debugMode = false;
        // Freeing the root freed its descendants too, so this handle is stale; the flag is cleared
        // first because the read would otherwise be reported as an error.
        EXPECT_EQ(entityX(e), 0);
    });
    EXPECT_EQ(errorOf(d), "");
}

}  // namespace
