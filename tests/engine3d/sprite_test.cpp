// Sprites: the shared quad mesh's slots, the corners each sprite writes into
// its slot for the handle, scale, rotation and view mode, the frustum test,
// tweening, and the sprite commands.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hostlayer/d3d/device_types.h"
#include "runtime/engine3d/entity/camera.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/sprite/sprite.h"
#include "runtime/engine3d/sprite/sprite_quads.h"
#include "runtime/platform/graphics/gxmesh.h"
#include "tests/engine3d/bmp_fixture.h"
#include "tests/engine3d/engine3d_program.h"
#include "tests/support/process_runner.h"

using namespace engine3d_test;
using geom::Transform;
using geom::Vector;

namespace {

// Sprites are made and changed through the engine's commands, then the Sprite object behind the
// handle is driven directly to see what it writes for a given camera. The usual path is viewOf for
// the camera, beginRender and writeQuad on the sprite, then slotVertices to read back its four
// corners for comparison with values worked out by hand. All sprites share the one mesh held by
// SpriteQuads, each owning a slot in it, so the vertices read are those of the last successful
// write. beginRender must come before writeQuad, because it is what receives the tween.
int createSprite() {
    return command<int, int>("%CreateSprite%parent=0")(0);
}

int createCamera() {
    return command<int, int>("%CreateCamera%parent=0")(0);
}

void position(int entity, float x, float y, float z) {
    command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(entity, x, y, z, 0);
}

void rotate(int entity, float pitch, float yaw, float roll) {
    command<void, int, float, float, float, int>("RotateEntity%entity#pitch#yaw#roll%global=0")(entity, pitch, yaw,
                                                                                                roll, 0);
}

void freeEntity(int entity) {
    command<void, int>("FreeEntity%entity")(entity);
}

// The vertices of a sprite's slot as they stand in the shared mesh.
std::vector<host::d3d::Vertex> slotVertices(int sprite) {
    // At least one sprite with a slot must exist, since mesh() is null otherwise.
    gxMesh* mesh = SpriteQuads::mesh();
    mesh->lock(false);
    const auto* all = reinterpret_cast<const host::d3d::Vertex*>(mesh->lockedVertices());
    // A slot covers four consecutive vertices, so slot 255 is vertices 1020 to 1023. They are
    // copied while the mesh is locked, and callers can keep the result after later writes.
    std::vector<host::d3d::Vertex> out(all + object<Sprite>(sprite)->getSlot() * 4,
                                       all + object<Sprite>(sprite)->getSlot() * 4 + 4);
    mesh->unlock();
    return out;
}

// The camera's transform for this frame and its view volume in world space.
struct View {
    Transform transform;
    ViewFrustum frustum;
};

View viewOf(int camera) {
    Camera* c = object<Camera>(camera);
    // The camera is prepared with tween 1, its current placement, before its render transform is
    // read. Calling viewOf again picks up any change made to the camera since.
    c->beginRender(1);
    const Transform t = c->getRenderTransform();
    // getFrustum is in the camera's own space; passing the transform moves it into world space,
    // where writeQuad tests the sprite. RenderContext, used further down, takes the unmoved one
    // together with the transform.
    return {t, ViewFrustum(c->getFrustum(), t)};
}

// The result is the sprite's own answer: false means that nothing was written and the slot still
// holds what it held before. The tween applies to the sprite alone, as viewOf fixes the camera at
// 1.
bool writeQuad(int sprite, int camera, float tween = 1, bool reflected = false) {
    const View v = viewOf(camera);
    Sprite* s = object<Sprite>(sprite);
    s->beginRender(tween);
    return s->writeQuad(v.transform, v.frustum, reflected);
}

// want must hold four corners in slot order: top left, top right, bottom right, bottom left. The
// tolerance leaves room for float rounding in the rotated cases.
void expectCorners(int sprite, const std::vector<Vector>& want, const std::string& label) {
    const std::vector<host::d3d::Vertex> got = slotVertices(sprite);
    for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(got[n].x, want[n].x, 1e-4) << label << " corner " << n;
        EXPECT_NEAR(got[n].y, want[n].y, 1e-4) << label << " corner " << n;
        EXPECT_NEAR(got[n].z, want[n].z, 1e-4) << label << " corner " << n;
    }
}

TEST_F(Engine3DTest, SpriteSlotsComeFromTheBackAndTheMeshGrowsBy256) {
    auto d = runProgram([] {
        open3D();
        int first = createSprite();
        // Slots are handed out from the highest number down. The mesh starts with 256 slots of
        // four vertices each, hence 1024 vertices below.
        EXPECT_EQ(object<Sprite>(first)->getSlot(), 255);
        EXPECT_EQ(object<Sprite>(createSprite())->getSlot(), 254);
        ASSERT_NE(SpriteQuads::mesh(), nullptr);
        EXPECT_EQ(SpriteQuads::mesh()->getMaxVertices(), 1024);
        command<void>("ClearWorld%entities=1%brushes=1%textures=1")();
        // The last sprite took the mesh with it; the next starts again.
        EXPECT_EQ(SpriteQuads::mesh(), nullptr);
        EXPECT_EQ(SpriteQuads::slotCount(), 0);
        first = createSprite();
        EXPECT_EQ(object<Sprite>(first)->getSlot(), 255);

        int last = 0;
        // With the sprite made just above, the first 255 turns fill slots 254 down to 0. The 256th
        // turn finds none free, so the mesh grows by another 256 slots and the new sprite gets the
        // highest, 511.
        for (int n = 1; n < 257; ++n) last = createSprite();
        EXPECT_EQ(object<Sprite>(last)->getSlot(), 511);
        EXPECT_EQ(SpriteQuads::slotCount(), 512);
        // 512 slots need four vertices and two triangles each: 2048 and 1024.
        EXPECT_EQ(SpriteQuads::mesh()->getMaxVertices(), 2048);
        EXPECT_EQ(SpriteQuads::mesh()->getMaxTriangles(), 1024);
        // A copy takes a slot of its own; a freed slot is the next one taken.
        const int copy = command<int, int, int>("%CopyEntity%entity%parent=0")(last, 0);
        EXPECT_EQ(object<Sprite>(copy)->getSlot(), 510);
        freeEntity(first);
        // The freed slot 255 is taken even though higher slots, from 509 down, have never been
        // used.
        EXPECT_EQ(object<Sprite>(createSprite())->getSlot(), 255);
    });
    EXPECT_EQ(errorOf(d), "");
}

struct CornerCase {
    const char* label;
    // A corner at plus or minus 1 becomes (corner - handle) * scale and is then turned
    // anticlockwise by the rotation. With handle (-1, 1) and scale 1 the top left corner gives (0,
    // 0) and the bottom right gives (2, -2), so the handle is the point that sits on the sprite's
    // position.
    float handleX, handleY, scaleX, scaleY, rotation;
    int viewMode;
    Vector spriteAt, spriteTurn, cameraTurn;  // turns: pitch, yaw, roll in degrees
    std::vector<Vector> corners;              // top left, top right, bottom right, bottom left
};

// Cosine and sine of 30 degrees, the camera turn used below. Turning the corner (-1, 1) by 30
// degrees gives (-c30 - s30, c30 - s30), the first corner of the "camera plane" case.
const float c30 = 0.8660254f, s30 = 0.5f;

// Each case puts the sprite 10 units from the origin along the camera's view direction, so it is
// in view whatever the turn. For the camera pitched down by 30 degrees that point is (0, -10 *
// s30, 10 * c30), which is (0, -5, 10 * c30).
const CornerCase kCornerCases[] = {
    {"centred", 0, 0, 1, 1, 0, 1, {0, 0, 10}, {}, {}, {{-1, 1, 10}, {1, 1, 10}, {1, -1, 10}, {-1, -1, 10}}},
    {"top left handle", -1, 1, 1, 1, 0, 1, {0, 0, 10}, {}, {}, {{0, 0, 10}, {2, 0, 10}, {2, -2, 10}, {0, -2, 10}}},
    {"wide", 0, 0, 2, 1, 0, 1, {0, 0, 10}, {}, {}, {{-2, 1, 10}, {2, 1, 10}, {2, -1, 10}, {-2, -1, 10}}},
    // The handle is applied before the scale: 1 is the scaled right edge.
    {"wide right handle", 1, 0, 2, 1, 0, 1, {0, 0, 10}, {}, {}, {{-4, 1, 10}, {0, 1, 10}, {0, -1, 10}, {-4, -1, 10}}},
    // Turned 90 degrees: the top edge on the left.
    {"rotated", 0, 0, 1, 1, 90, 1, {0, 0, 10}, {}, {}, {{-1, -1, 10}, {-1, 1, 10}, {1, 1, 10}, {1, -1, 10}}},
    // Mode 1 lies in the camera's plane: it rolls with the camera, so the
    // camera sees it unrolled.
    {"camera plane",
     0, 0, 1, 1, 0, 1, {0, 0, 10}, {}, {0, 0, 30},
     {{-c30 - s30, c30 - s30, 10}, {c30 - s30, c30 + s30, 10}, {c30 + s30, s30 - c30, 10}, {s30 - c30, -s30 - c30, 10}}},
    // Mode 4 stays upright and faces the camera's horizontal direction
    // (yawed 90 degrees: looking along -x, its right along +z).
    {"upright by yaw",
     0, 0, 1, 1, 0, 4, {-10, 0, 0}, {}, {0, 90, 30},
     {{-10, 1, -1}, {-10, 1, 1}, {-10, -1, 1}, {-10, -1, -1}}},
    // Mode 2 keeps the orientation the entity was given.
    {"own turn",
     0, 0, 1, 1, 0, 2, {0, 0, 10}, {0, 90, 0}, {0, 0, 30},
     {{0, 1, 9}, {0, 1, 11}, {0, -1, 11}, {0, -1, 9}}},
    // Mode 3 faces along the view direction with its up axis kept near the
    // sprite's own: the camera's roll does not turn it.
    {"along the view",
     0, 0, 1, 1, 0, 3, {0, -5, 10 * c30}, {}, {30, 0, 30},
     {{-1, c30 - 5, s30 + 10 * c30}, {1, c30 - 5, s30 + 10 * c30}, {1, -c30 - 5, -s30 + 10 * c30},
      {-1, -c30 - 5, -s30 + 10 * c30}}},
};

TEST_F(Engine3DTest, SpriteCornersFollowHandleScaleRotationAndViewMode) {
    auto d = runProgram([] {
        open3D();
        for (const CornerCase& c : kCornerCases) {
            // A new camera and sprite for each case keep handles, scales and view modes from
            // leaking into the next one. The camera is only turned, never moved.
            const int cam = createCamera();
            rotate(cam, c.cameraTurn.x, c.cameraTurn.y, c.cameraTurn.z);
            const int s = createSprite();
            position(s, c.spriteAt.x, c.spriteAt.y, c.spriteAt.z);
            rotate(s, c.spriteTurn.x, c.spriteTurn.y, c.spriteTurn.z);
            command<void, int, float, float>("HandleSprite%sprite#x_handle#y_handle")(s, c.handleX, c.handleY);
            command<void, int, float, float>("ScaleSprite%sprite#x_scale#y_scale")(s, c.scaleX, c.scaleY);
            command<void, int, float>("RotateSprite%sprite#angle")(s, c.rotation);
            command<void, int, int>("SpriteViewMode%sprite%view_mode")(s, c.viewMode);
            // EXPECT lets the remaining cases run after a failure. If this one fails, the corners
            // compared next are stale and their errors follow from it.
            EXPECT_TRUE(writeQuad(s, cam)) << c.label;
            expectCorners(s, c.corners, c.label);
            freeEntity(s);
            freeEntity(cam);
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, SpriteSlotHoldsTexturesWhiteAndWindingForMirrors) {
    auto d = runProgram([] {
        open3D();
        const int cam = createCamera();
        const int s = createSprite();
        position(s, 0, 0, 10);
        const int slot = object<Sprite>(s)->getSlot();
        for (bool reflected : {false, true}) {
            ASSERT_TRUE(writeQuad(s, cam, 1, reflected));
            // A slot has six indices, two triangles of three. Their values count from the slot's
            // own first vertex and not from the start of the mesh, which is why 0 to 3 are
            // expected even for slot 255.
            const uint16_t* t = SpriteQuads::mesh()->indices() + slot * 6;
            // A mirror image reverses the direction in which a triangle turns. Swapping the last
            // two corners of each triangle, 0, 1, 2 to 0, 2, 1, turns it back.
            const std::vector<int> want = reflected ? std::vector<int>{0, 2, 1, 0, 3, 2}
                                                    : std::vector<int>{0, 1, 2, 0, 2, 3};
            EXPECT_EQ(std::vector<int>(t, t + 6), want);
        }
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const std::vector<host::d3d::Vertex> v = slotVertices(s);
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(v[n].argb, 0xFFFFFFFFu);
            EXPECT_EQ(std::vector<float>({v[n].nx, v[n].ny, v[n].nz}), std::vector<float>({0, 0, 0}));
            // The second coordinate set repeats the first. The vertices are read after the
            // reflected pass, so this also shows that mirroring changes the indices and not the
            // texture coordinates.
            EXPECT_EQ(std::vector<float>({v[n].u0, v[n].v0, v[n].u1, v[n].v1}),
                      std::vector<float>({uv[n][0], uv[n][1], uv[n][0], uv[n][1]}));
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, ASpriteOutsideTheViewWritesAndQueuesNothing) {
    auto d = runProgram([] {
        open3D();
        const int cam = createCamera();
        const int s = createSprite();
        position(s, 0, 0, 10);
        // Seeing the sprite here first shows that the refusals below come from moving it. It also
        // fills the slot with the contents that must survive.
        ASSERT_TRUE(writeQuad(s, cam));
        const std::vector<host::d3d::Vertex> before = slotVertices(s);
        // One place behind the camera, one far to the side and one too far ahead, so different
        // sides of the view volume each have to reject the sprite.
        for (const Vector& away : {Vector(0, 0, -10), Vector(50, 0, 10), Vector(0, 0, 2000)}) {
            position(s, away.x, away.y, away.z);
            EXPECT_FALSE(writeQuad(s, cam));
            const View v = viewOf(cam);
            object<Sprite>(s)->render(RenderContext(v.transform, object<Camera>(cam)->getFrustum(), false,
                                                    k3d.graphics));
            EXPECT_TRUE(object<Sprite>(s)->queueEmpty(0) && object<Sprite>(s)->queueEmpty(1));
        }
        const std::vector<host::d3d::Vertex> after = slotVertices(s);
        // Comparing bytes catches even a rewrite with slightly different values, which a tolerance
        // would let pass.
        EXPECT_EQ(std::memcmp(before.data(), after.data(), sizeof(host::d3d::Vertex) * 4), 0);
        // Partly in view is in view.
        position(s, 0, 0, 1.5f);
        EXPECT_TRUE(writeQuad(s, cam));
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, SpritesTweenRotationAndScaleFromTheCaptureAndAlphaZeroStillTakesPart) {
    auto d = runProgram([] {
        open3D();
        const int cam = createCamera();
        const int s = createSprite();
        position(s, 0, 0, 10);
        // Before any capture there is nothing to tween from.
        command<void, int, float, float>("ScaleSprite%sprite#x_scale#y_scale")(s, 3, 3);
        ASSERT_TRUE(writeQuad(s, cam, 0.5f));
        // Index 1 is the top right corner. At tween 0.5 it already has the full scale of 3, so a
        // sprite without a capture uses its current values.
        EXPECT_NEAR(slotVertices(s)[1].x, 3, 1e-5);
        command<void, int, float, float>("ScaleSprite%sprite#x_scale#y_scale")(s, 1, 1);
        // The capture keeps scale (1, 1) and rotation 0 as the starting point. The changes that
        // follow set the end point of (3, 2) and 90 degrees.
        object<Sprite>(s)->capture();
        command<void, int, float, float>("ScaleSprite%sprite#x_scale#y_scale")(s, 3, 2);
        command<void, int, float>("RotateSprite%sprite#angle")(s, 90);
        // Half way: scale (2, 1.5), turned 45 degrees; the same twice.
        for (int pass = 0; pass < 2; ++pass) {
            // Repeating the same tween must give the same corner. If beginRender stored its
            // blended values as the new current ones, the second pass would drift.
            ASSERT_TRUE(writeQuad(s, cam, 0.5f));
            const host::d3d::Vertex top = slotVertices(s)[1];  // (2, 1.5) turned 45 degrees
            // Scale (2, 1.5) puts the corner at (2, 1.5). Turning it by 45 degrees gives about
            // (0.354, 2.475).
            EXPECT_NEAR(top.x, (2 - 1.5f) * 0.70710678f, 1e-5);
            EXPECT_NEAR(top.y, (2 + 1.5f) * 0.70710678f, 1e-5);
        }
        ASSERT_TRUE(writeQuad(s, cam, 1));
        // At tween 1 the corner (3, 2) is turned by 90 degrees, which maps (x, y) to (-y, x) and
        // gives (-2, 3).
        EXPECT_NEAR(slotVertices(s)[1].x, -2, 1e-5);
        EXPECT_NEAR(slotVertices(s)[1].y, 3, 1e-5);

        command<void, int, float>("EntityAlpha%entity#alpha")(s, 0);
        EXPECT_TRUE(object<Sprite>(s)->beginRender(1));
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, WithoutADeviceMeshSpritesAndCopiesDrawNothing) {
    auto d = runProgram([] {
        open3D();
        const int cam = createCamera();
        Sprite* lost = new Sprite(nullptr);  // as when the device cannot make the mesh
        // Entering the sprite among the entities lets the commands below find it by its handle, as
        // they do one made by %CreateSprite.
        insertEntity(lost);
        const int s = toHandle(lost);
        position(s, 0, 0, 10);
        EXPECT_EQ(SpriteQuads::mesh(), nullptr);
        // writeQuad has to refuse before it touches the mesh, as there is none. For the same
        // reason slotVertices cannot be used in this test.
        EXPECT_FALSE(writeQuad(s, cam));
        const int copy = command<int, int, int>("%CopyEntity%entity%parent=0")(s, 0);
        // The copy comes from a sprite without a mesh and must stay drawable-free in the same way,
        // without failing on creation.
        EXPECT_FALSE(writeQuad(copy, cam));
        const View v = viewOf(cam);
        lost->render(RenderContext(v.transform, object<Camera>(cam)->getFrustum(), false, k3d.graphics));
        EXPECT_TRUE(lost->queueEmpty(0) && lost->queueEmpty(1));
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, LoadSpriteBlendsByTextureFlags) {
    const std::string dir = makeTempDir();
    const std::string file = dir + "/spot.bmp";
    writeBmp(file, 4, 4, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; });
    // The program passed to runProgram is a plain function and its lambda captures nothing, so the
    // path reaches it through the environment.
    setenv("SPRITE_FILE", file.c_str(), 1);
    auto d = runProgram([] {
        open3D();
        const std::string file = getenv("SPRITE_FILE");
        auto load = [&](const std::string& name, int flags) {
            return command<int, krStr*, int, int>("%LoadSprite$file%texture_flags=1%parent=0")(
                krStr::make(name), flags, 0);
        };
        struct Case {
            int flags, blend;
        };
        // Each pair is the texture flags given to the command and the blend the sprite's brush
        // must end up with.
        for (const Case& c : {Case{1, 3}, Case{2, 1}, Case{4, 0}}) {
            const int s = load(file, c.flags);
            ASSERT_NE(s, 0) << c.flags;
            const Brush& b = object<Sprite>(s)->getBrush();
            EXPECT_EQ(b.getBlend(), c.blend) << c.flags;
            EXPECT_EQ(b.getFX() & 1, 1) << c.flags;  // full-bright
            EXPECT_FALSE(b.getTexture(0).isNull());
        }
        // The sprites loaded above are still alive, so a failed load is checked against this count
        // and not against zero. It must return 0 and leave no half-made entity behind.
        const size_t before = k3d.entities.size();
        EXPECT_EQ(load(file + ".missing", 1), 0);
        EXPECT_EQ(k3d.entities.size(), before);
        EXPECT_TRUE(k3d.textures.empty());  // the command's own texture handle is not kept
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, SpriteCommandsNeedASprite) {
    // Each program is expected to end in one particular error, so every case gets a run of its
    // own.
    struct Case {
        void (*program)();
        const char* error;
    };
    const Case cases[] = {
        {[] {
             open3D();
             // A camera is an entity but not a model, so it fails one check earlier than the cube
             // in the next case, which is a model and is turned away only for not being a sprite.
             command<void, int, float>("RotateSprite%sprite#angle")(createCamera(), 1);
         },
         "Entity is not a model"},
        {[] {
             open3D();
             command<void, int, int>("SpriteViewMode%sprite%view_mode")(
                 command<int, int>("%CreateCube%parent=0")(0), 3);
         },
         "Entity is not a sprite"},
        {[] {
             open3D();
             command<void, int, float, float>("HandleSprite%sprite#x_handle#y_handle")(12345, 0, 0);
         },
         "Entity does not exist"},
        {[] { command<int, int>("%CreateSprite%parent=0")(0); }, "3D Graphics mode not set"},
        {[] {
             open3D();
             // The same unused handle as in the case before, but given as a parent, where the
             // error names the parent.
             command<int, int>("%CreateSprite%parent=0")(12345);
         },
         "Parent entity does not exist"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(runProgram(c.program)), c.error);
}

}  // namespace
