// Cameras, projection, the frustum, lights and the listener.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/engine3d/entity/camera.h"
#include "runtime/engine3d/entity/light.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxlight.h"
#include "runtime/platform/graphics/gxscene.h"
#include "tests/engine3d/engine3d_program.h"

using namespace engine3d_test;

namespace {

// Must be called inside a runProgram body after open3D, as the other helpers here are. The result
// is an integer handle, and tests that need the object itself pass it to object<Camera>.
int camera() {
    return command<int, int>("%CreateCamera%parent=0")(0);
}

void viewport(int c, int x, int y, int w, int h) {
    command<void, int, int, int, int, int>("CameraViewport%camera%x%y%width%height")(c, x, y, w, h);
}

struct Projected {
    float x, y, z;
};

// CameraProject returns nothing; its result is read back through the three Projected commands.
// Another call replaces those values, so they are copied out at once.
Projected project(int c, float x, float y, float z) {
    command<void, int, float, float, float>("CameraProject%camera#x#y#z")(c, x, y, z);
    return {command<float>("#ProjectedX")(), command<float>("#ProjectedY")(), command<float>("#ProjectedZ")()};
}

TEST_F(Engine3DTest, CameraProjectFigures) {
    auto d = runProgram([] {
        open3D();
        const int c = camera();
        viewport(c, 0, 0, 640, 480);
        // At zoom 1 the view is as wide to each side as it is deep, so x 3 at depth 10 lands at (3
        // / 10 / 2 + 0.5) * 640 = 416. Zoom 2 doubles the offset from the centre: 320 + 192 = 512.
        EXPECT_NEAR(project(c, 3, 0, 10).x, 416, 1e-3);
        command<void, int, float>("CameraZoom%camera#zoom")(c, 2);
        EXPECT_NEAR(project(c, 3, 0, 10).x, 512, 1e-3);
        command<void, int, float>("CameraZoom%camera#zoom")(c, 1);
        viewport(c, 100, 50, 640, 480);  // offsets are not added
        // Both axes scale by half the width, 320, which keeps pixels square: 0.1 * 320 = 32, so x
        // is 320 + 32 and y, counted downwards, is 240 - 32 = 208. With the viewport's offsets
        // added they would be 452 and 258.
        Projected p = project(c, 1, 1, 10);
        EXPECT_NEAR(p.x, 352, 1e-3);
        EXPECT_NEAR(p.y, 208, 1e-3);
        EXPECT_NEAR(p.z, 1, 1e-6);
        p = project(c, 1, 1, 1500);  // beyond the far range
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.z, 0);
        p = project(c, 0.1f, 0, 0.5f);  // nearer than near: still projected
        EXPECT_NEAR(p.x, (0.1f / 0.5f / 2 + 0.5f) * 640, 1e-3);
        // The same z of 1 came back at depth 10, so ProjectedZ does not tell how far away the
        // point is.
        EXPECT_EQ(p.z, 1);
        // A point on the axis would project to 320, so 0 here means the projection was refused.
        EXPECT_EQ(project(c, 0, 0, -5).x, 0);  // behind
        // The camera's own place and turn count.
        command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(c, 0, 0, -10, 0);
        EXPECT_NEAR(project(c, 0, 0, 0).x, 320, 1e-3);
        command<void, int, int>("CameraProjMode%camera%mode")(c, 2);
        // Mode 2 does not divide by depth: 0.5 gives (0.25 + 0.5) * 640 = 480. The point lies 90
        // units behind the camera, now at z -10, and still projects.
        EXPECT_NEAR(project(c, 0.5f, 0, -100).x, (0.5f / 2 + 0.5f) * 640, 1e-3);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, NewCamerasTakeTheBufferViewport) {
    auto d = runProgram([] {
        open3D();
        // Has to come before camera(), since the viewport is taken from the buffer when the camera
        // is created.
        graphicsState.buffer->setViewport(10, 20, 100, 50);
        const Camera::Viewport& v = object<Camera>(camera())->getViewport();
        EXPECT_EQ(v.x, 10);
        EXPECT_EQ(v.y, 20);
        EXPECT_EQ(v.width, 100);
        EXPECT_EQ(v.height, 50);
    });
    EXPECT_EQ(errorOf(d), "");
}

// Planes of a row-vector projection matrix (clip = v * M), normalised.
geom::Plane extracted(const host::d3d::Matrix& m, int column, float sign, bool withW) {
    float c[4];
    // With row vectors, each clip coordinate is the dot product of the point and one matrix
    // column. A bound such as w - y >= 0 is therefore a plane whose coefficients are column 3
    // minus column 1.
    for (int r = 0; r < 4; ++r) c[r] = (withW ? m.m[r][3] : 0) + sign * m.m[r][column];
    const geom::Vector n(c[0], c[1], c[2]);
    const float len = n.length();
    // Dividing all four coefficients by the normal's length makes d a distance in world units,
    // comparable with the frustum's own planes.
    return {n / len, c[3] / len};
}

TEST_F(Engine3DTest, FrustumPlanesAreThoseOfTheProjection) {
    auto d = runProgram([] {
        open3D();
        const int h = camera();
        viewport(h, 0, 0, 640, 480);
        command<void, int, float, float>("CameraRange%camera#near#far")(h, 1, 100);
        Camera* cam = object<Camera>(h);
        // Beginning the frame is what hands this camera's projection to the scene, so the matrix
        // may be read only after it.
        ASSERT_TRUE(cam->beginRenderFrame(k3d.scene));
        const host::d3d::Matrix& m = k3d.scene->projectionMatrix();
        // The order must follow the plane numbering of ViewFrustum, as the loop below compares by
        // index. Near has no w term because Direct3D clip depth runs from 0 to w, not from -w to
        // w.
        const geom::Plane expected[6] = {
            extracted(m, 1, -1, true),  // top: w - y
            extracted(m, 0, 1, true),   // left: w + x
            extracted(m, 1, 1, true),   // bottom: w + y
            extracted(m, 0, -1, true),  // right: w - x
            extracted(m, 2, 1, false),  // near: z
            extracted(m, 2, -1, true),  // far: w - z
        };
        const ViewFrustum& f = cam->getFrustum();
        for (int n = 0; n < 6; ++n) {
            EXPECT_NEAR(f.plane(n).n.x, expected[n].n.x, 1e-4) << n;
            EXPECT_NEAR(f.plane(n).n.y, expected[n].n.y, 1e-4) << n;
            EXPECT_NEAR(f.plane(n).n.z, expected[n].n.z, 1e-4) << n;
            EXPECT_NEAR(f.plane(n).d, expected[n].d, 1e-3) << n;
        }
        // At 640 by 480 the half height at depth 1 is 0.75, so the inward top normal is (0, -1,
        // 0.75) / 1.25, whose y is -0.8.
        EXPECT_NEAR(f.plane(ViewFrustum::kTop).n.y, -0.8f, 1e-5);
        EXPECT_NEAR(f.plane(ViewFrustum::kFar).d, 100, 1e-3);
        // Mode 0 cameras are not drawn.
        command<void, int, int>("CameraProjMode%camera%mode")(h, 0);
        EXPECT_FALSE(cam->beginRenderFrame(k3d.scene));
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, EntityInViewOfPoints) {
    auto d = runProgram([] {
        open3D();
        const int c = camera();
        viewport(c, 0, 0, 640, 480);
        auto place = command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0");
        auto inView = command<int, int, int>("%EntityInView%entity%camera");
        auto pivot = command<int, int>("%CreatePivot%parent=0");
        // The default range is 1 to 1000, which rules out depths 0.5 and 1001. At depth 10 the
        // half width is 10 and the half height 10 * 480 / 640 = 7.5, so x 9.9 is seen while x 20
        // and y 7.6 are not.
        const struct {
            float x, y, z;
            int seen;
        } cases[] = {{0, 0, 1, 1}, {0, 0, 10, 1}, {0, 0, 0.5f, 0}, {0, 0, -5, 0}, {0, 0, 1001, 0},
                     {20, 0, 10, 0}, {9.9f, 0, 10, 1}, {0, 7.6f, 10, 0}};
        for (const auto& k : cases) {
            const int p = pivot(0);
            place(p, k.x, k.y, k.z, 0);
            EXPECT_EQ(inView(p, c), k.seen) << k.x << " " << k.y << " " << k.z;
        }
    });
    EXPECT_EQ(errorOf(d), "");
    // A run yields one error text, so the failing call gets a program of its own.
    d = runProgram([] {
        open3D();
        const int p = command<int, int>("%CreatePivot%parent=0")(0);
        command<int, int, int>("%EntityInView%entity%camera")(p, p);
    });
    EXPECT_EQ(errorOf(d), "Entity is not a camera");
}

TEST_F(Engine3DTest, LightConeAnglesAreClamped) {
    auto d = runProgram([] {
        open3D();
        const int h = command<int, int, int>("%CreateLight%type=1%parent=0")(3, 0);
        auto cone = command<void, int, float, float>("LightConeAngles%light#inner_angle#outer_angle");
        // A reference into the device light, so the checks below see what each command has just
        // written without fetching it again.
        const host::d3d::Light& rec = object<Light>(h)->deviceLight()->record();
        // The inner angle is held to 0 to 180 degrees and the outer is raised to at least the
        // inner. Here 200 becomes 180 and 10 follows it up, so both read pi.
        cone(h, 200, 10);
        EXPECT_NEAR(rec.theta, geom::kPi, 1e-6);
        EXPECT_NEAR(rec.phi, geom::kPi, 1e-6);
        cone(h, -5, 30);
        EXPECT_EQ(rec.theta, 0);
        EXPECT_NEAR(rec.phi, 30 * geom::kDegToRad, 1e-6);
        // The outer angle of 20 is below the inner one, so it is raised to 40.
        cone(h, 40, 20);
        EXPECT_NEAR(rec.phi, 40 * geom::kDegToRad, 1e-6);
        // Colours are given on a scale of 0 to 255 and stored as 0 to 1, so 127.5 becomes 0.5.
        command<void, int, float, float, float>("LightColor%light#red#green#blue")(h, 255, 0, 127.5f);
        EXPECT_NEAR(rec.diffuse.r, 1, 1e-6);
        EXPECT_NEAR(rec.diffuse.b, 0.5f, 1e-6);
        // The light follows its entity when rendered.
        command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(h, 1, 2, 3, 0);
        object<Light>(h)->beginRender(1);
        EXPECT_EQ(rec.position[2], 3);
        // Not a light.
        const int p = command<int, int>("%CreatePivot%parent=0")(0);
        // Comes last because its error is the one the test expects from the whole run.
        command<void, int, float>("LightRange%light#range")(p, 5);
    });
    EXPECT_EQ(errorOf(d), "Entity is not a light");
}

TEST_F(Engine3DTest, OneListenerAtATime) {
    auto d = runProgram([] {
        open3D();
        auto make = command<int, int, float, float, float>(
            "%CreateListener%parent#rolloff_factor=1#doppler_scale=1#distance_scale=1");
        const int parent = command<int, int>("%CreatePivot%parent=0")(0);
        const int first = make(parent, 1, 1, 1);
        EXPECT_NE(first, 0);
        // Freeing its parent clears the module's listener.
        command<void, int>("FreeEntity%entity")(parent);
        // Succeeds only if freeing the parent also freed the child listener and cleared the record
        // of it.
        const int second = make(0, 1, 1, 1);
        EXPECT_NE(second, 0);
        // So does ClearWorld.
        command<void, int, int, int>("ClearWorld%entities=1%brushes=1%textures=1")(1, 1, 1);
        EXPECT_NE(make(0, 1, 1, 1), 0);
        make(0, 1, 1, 1);
    });
    EXPECT_EQ(errorOf(d), "Listener already created");
    d = runProgram([] {
        open3D();
        const int p = command<int, int>("%CreatePivot%parent=0")(0);
        // Sound 0 still reports the missing listener, so that check comes before any use of the
        // sound.
        command<int, int, int>("%EmitSound%sound%entity")(0, p);
    });
    EXPECT_EQ(errorOf(d), "No Listener created");
}

TEST_F(Engine3DTest, WorldSettingsReachTheScene) {
    auto d = runProgram([] {
        open3D();
        EXPECT_GE((command<int>("%HWTexUnits")()), 1);
        command<void, krStr*, float, float, float, float, float, float, float, float, float>(
            "LoaderMatrix$file_ext#xx#xy#xz#yx#yy#yz#zx#zy#zz")(krStr::make("x"), 2, 0, 0, 0, 2, 0, 0, 0, 2);
        // Only the matrix for the named extension changes; the 3ds entry keeps its own, which
        // sends y to z.
        EXPECT_EQ(k3d.loaderMatrices["x"].m.i.x, 2);
        EXPECT_EQ(k3d.loaderMatrices["3ds"].m.j.z, 1);
        EXPECT_EQ((command<int>("%TrisRendered")()), 0);
        command<void, int>("WireFrame%enable")(1);
        command<void, float, float, float>("AmbientLight#red#green#blue")(255, 0, 0);
        // ClearWorld frees every entity.
        command<int, int>("%CreatePivot%parent=0")(0);
        command<void, int, int, int>("ClearWorld%entities=1%brushes=1%textures=1")(1, 0, 0);
        // The list of root entities and the set of live handles are kept separately, and both must
        // end up empty.
        EXPECT_EQ(Entity::rootHead(), nullptr);
        EXPECT_TRUE(k3d.entities.empty());
    });
    EXPECT_EQ(errorOf(d), "");
}

}  // namespace

namespace {

// The program body is a lambda without captures, so the path reaches it through this static, set
// before the run.
std::string& tonePath() {
    static std::string path;
    return path;
}

TEST_F(Engine3DTest, EmitSoundPlaysThroughTheAudioKit) {
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // string literal.
    char dirTemplate[] = "/tmp/engine3d_soundXXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    tonePath() = dir + "/tone.wav";
    const std::string make = "/usr/bin/sox -n -r 22050 -c 1 " + tonePath() + " synth 1 sine 1000 vol 0.5";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // Set before the program starts so that its audio code can see it, and unset afterwards so
    // that later tests in this process do not inherit it.
    setenv("KORVO_AUDIO_CAPTURE", (dir + "/out.wav").c_str(), 1);
    auto d = runProgram([] {
        open3D();
        command<int, int, float, float, float>(
            "%CreateListener%parent#rolloff_factor=1#doppler_scale=1#distance_scale=1")(0, 1, 1, 1);
        const int p = command<int, int>("%CreatePivot%parent=0")(0);
        command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(p, 8, 0, 0, 0);
        const int sound = command<int, krStr*>("%Load3DSound$filename")(krStr::make(tonePath()));
        ASSERT_NE(sound, 0);
        const int channel = (command<int, int, int>("%EmitSound%sound%entity")(sound, p));
        ASSERT_NE(channel, 0);
        // The tone lasts one second, so the channel is still busy right after the start.
        EXPECT_EQ((command<int, int>("%ChannelPlaying%channel")(channel)), 1);
        // With a listener present, sound 0 gives channel 0 and raises no error.
        EXPECT_EQ((command<int, int, int>("%EmitSound%sound%entity")(0, p)), 0);
    });
    unsetenv("KORVO_AUDIO_CAPTURE");
    EXPECT_EQ(errorOf(d), "");
    std::filesystem::remove_all(dir);
}

}  // namespace
