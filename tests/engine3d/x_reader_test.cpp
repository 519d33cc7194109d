// The .x reader through LoadMesh and LoadAnimMesh on small files written
// here: conversion by the loader matrix, winding, materials, names,
// references and the per-vertex lists.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/engine3d/entity/animator.h"
#include "runtime/engine3d/entity/object.h"
#include "runtime/engine3d/loader/mesh_loader.h"
#include "runtime/engine3d/mesh/mesh_model.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "tests/engine3d/bmp_fixture.h"
#include "tests/engine3d/engine3d_program.h"
#include "tests/support/process_runner.h"

using namespace engine3d_test;

namespace {

namespace fs = std::filesystem;

// Shared between a test's body and the program it runs: the lambdas given to runProgram capture
// nothing, so the folder reaches them through this static. SetUp points it at a temporary folder,
// and loadFromTestModels points it elsewhere.
std::string& folder() {
    static std::string dir;
    return dir;
}

// The body follows a text-format header, so callers write the templates alone. The stream is a
// temporary, closed at the end of the statement, which puts the whole file on disk before a load
// can look for it.
void writeModel(const std::string& name, const std::string& body) {
    std::ofstream(folder() + "/" + name) << "xof 0303txt 0032\n" << body;
}

// Gives the handle of one flattened mesh, or 0 when nothing could be loaded.
int loadMesh(const std::string& name) {
    return command<int, krStr*, int>("%LoadMesh$file%parent=0")(krStr::make(folder() + "/" + name), 0);
}

// Keeps the file's frames as child entities under the returned root, where loadMesh would merge
// them.
int loadAnimMesh(const std::string& name) {
    return command<int, krStr*, int>("%LoadAnimMesh$file%parent=0")(krStr::make(folder() + "/" + name), 0);
}

// i, j and k are where the x, y and z axes go. The extension is written without its dot, and the
// matrix stays in force for later loads until another call replaces it.
void loaderMatrix(const char* ext, const geom::Vector& i, const geom::Vector& j, const geom::Vector& k) {
    command<void, krStr*, float, float, float, float, float, float, float, float, float>(
        "LoaderMatrix$file_ext#xx#xy#xz#yx#yy#yz#zx#zy#zz")(krStr::make(ext), i.x, i.y, i.z, j.x, j.y, j.z, k.x,
                                                            k.y, k.z);
}

// Every triangle's corners, surface after surface.
std::vector<std::vector<geom::Vector>> corners(int handle) {
    std::vector<std::vector<geom::Vector>> out;
    // Positions are looked up through the triangle indices, so the result doesn't depend on how
    // vertices are numbered or shared. It does depend on the order of triangles and on which
    // corner comes first.
    for (Surface* s : object<MeshModel>(handle)->getSurfaces()) {
        for (const SurfaceTriangle& t : s->triangles())
            out.push_back({s->vertex(t.v[0]).position, s->vertex(t.v[1]).position, s->vertex(t.v[2]).position});
    }
    return out;
}

using Triangles = std::vector<std::vector<geom::Vector>>;

void expectCorners(int handle, const Triangles& want) {
    const Triangles got = corners(handle);
    // A differing count ends this helper here, before the loop could index past the shorter list.
    // The calling test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t t = 0; t < got.size(); ++t) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(got[t][c].x, want[t][c].x, 1e-4) << t << "," << c;
            EXPECT_NEAR(got[t][c].y, want[t][c].y, 1e-4) << t << "," << c;
            EXPECT_NEAR(got[t][c].z, want[t][c].z, 1e-4) << t << "," << c;
        }
    }
}

// Models load from assimp-testmodels' .x folder, which must hold `file`.
::testing::AssertionResult loadFromTestModels(const std::string& file) {
    // Moves folder() even when the file turns out to be missing, so later loads in the same test
    // look here. The next SetUp moves it back.
    folder() = "/usr/share/assimp/models/X";
    if (fs::exists(folder() + "/" + file)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << file << " is missing: scripts/setup installs assimp-testmodels";
}

// Gives every test an empty folder for its models and removes it afterwards. The base class is set
// up first and torn down last.
class XReaderTest : public Engine3DTest {
protected:
    void SetUp() override {
        Engine3DTest::SetUp();
        temporary_ = folder() = makeTempDir();
    }
    void TearDown() override {
        // Removes the remembered path rather than folder(), which by now may name the installed
        // models; those must not be deleted.
        fs::remove_all(temporary_);
        Engine3DTest::TearDown();
    }

private:
    std::string temporary_;  // the folder of this test's own files
};

// A pentagon fan: one face of five indices.
const char kFan[] =
    "Mesh { 5; 0;0;0;, 1;0;0;, 2;1;0;, 1;2;0;, 0;1;0;; 1; 5;0,1,2,3,4;; }\n";

TEST_F(XReaderTest, FacesBecomeFansAndANegativeDeterminantReversesThem) {
    writeModel("fan.x", kFan);
    // Each spelling exists once on disk: asking for "fan2.x" can only find this upper-case file,
    // and asking for "FAN.X" can only find the lower-case one.
    writeModel("FAN2.X", kFan);
    auto d = runProgram([] {
        open3D();
        using V = geom::Vector;
        // Five corners give three triangles that share corner 0: (0,1,2), (0,2,3) and (0,3,4).
        const std::vector<std::vector<V>> fan = {
            {V(0, 0, 0), V(1, 0, 0), V(2, 1, 0)}, {V(0, 0, 0), V(2, 1, 0), V(1, 2, 0)},
            {V(0, 0, 0), V(1, 2, 0), V(0, 1, 0)}};
        EXPECT_EQ(corners(loadMesh("fan.x")), fan);
        // The name is lower-cased, extension included, and resolved without regard to case.
        EXPECT_EQ(corners(loadMesh("fan2.x")), fan);
        EXPECT_EQ(corners(loadMesh("FAN.X")), fan);
        // Negating x has determinant -1 and would turn the faces inside out. To keep their facing,
        // the second and third corners are swapped: (0,0,0), (1,0,0), (2,1,0) becomes (0,0,0),
        // (-2,1,0), (-1,0,0).
        loaderMatrix("x", {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        const std::vector<std::vector<V>> mirrored = {
            {V(0, 0, 0), V(-2, 1, 0), V(-1, 0, 0)}, {V(0, 0, 0), V(-1, 2, 0), V(-2, 1, 0)},
            {V(0, 0, 0), V(0, 1, 0), V(-1, 2, 0)}};
        EXPECT_EQ(corners(loadMesh("fan.x")), mirrored);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(XReaderTest, NamesWithoutAReaderLoadNothing) {
    // These two files hold a valid mesh, so the name alone makes them fail. For "empty.x" and
    // "notx.x" it is the content.
    writeModel("fan.obj", kFan);
    writeModel("fan", kFan);
    std::ofstream(folder() + "/empty.x").flush();
    std::ofstream(folder() + "/notx.x") << "this is no model";
    auto d = runProgram([] {
        open3D();
        for (const char* name : {"fan.obj", "fan", "missing.x", "empty.x", "notx.x"})
            EXPECT_EQ(loadMesh(name), 0) << name;
    });
    // A load that fails answers 0 and leaves the program running without an error.
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(XReaderTest, LoaderMatrixArgumentsAreTheImagesOfTheAxes) {
    // One triangle at the unit points, in a frame moved by (1, 2, 3).
    writeModel("axes.x",
               "Frame F { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,2,3,1;; }\n"
               "  Mesh { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,2;; } }\n");
    auto d = runProgram([] {
        // The frame puts the corners at (2,2,3), (1,3,3) and (1,2,4). The first then goes to
        // 2*(0,2,0) + 2*(0,0,3) + 3*(4,0,0) = (12,4,6). A transposed matrix would give other
        // numbers. The determinant is 24, so the winding stays.
        open3D();
        using V = geom::Vector;
        // Not symmetric: the first three numbers are where x goes.
        loaderMatrix("x", {0, 2, 0}, {0, 0, 3}, {4, 0, 0});
        // The frame's move is carried by the same matrix: (1, 2, 3) -> (12, 2, 6).
        expectCorners(loadMesh("axes.x"), {{V(12, 4, 6), V(12, 2, 9), V(16, 2, 6)}});
        // Keys are taken as given: an upper-case extension never applies.
        loaderMatrix("x", {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        // The requested name is lower-cased before its extension is looked up, so "AXES.X" finds
        // the identity set under "x". Had this matrix applied, the first corner would be
        // (10,10,15) instead of (2,2,3).
        loaderMatrix("X", {5, 0, 0}, {0, 5, 0}, {0, 0, 5});
        expectCorners(loadMesh("AXES.X"), {{V(2, 2, 3), V(1, 3, 3), V(1, 2, 4)}});
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(XReaderTest, MaterialsColoursAlphaAndTextures) {
    writeModel("materials.x",
               "Material Clear { 0.5;0.25;1.0;0.0;; 1.0; 0;0;0;; 0;0;0;; }\n"
               "Mesh { 4; 0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;; 3; 3;0,1,2;, 3;1,3,2;, 3;0,2,3;;\n"
               "  MeshMaterialList { 3; 3; 0, 1, 7;;\n"
               "    { Clear }\n"
               "    Material { 1.0;0.0;0.0;0.5;; 1.0; 0;0;0;; 0;0;0;; TextureFilename { \"C:\\\\art\\\\tex.BMP\"; } }\n"
               "    { Unknown } } }\n");
    // Found beside the model by its file name, whatever the case.
    writeBmp(folder() + "/TEX.bmp", 4, 4, [](int, int) { return 0x00FF00u; });
    auto d = runProgram([] {
        open3D();
        MeshModel* mesh = object<MeshModel>(loadMesh("materials.x"));
        // Three materials are listed but two surfaces come out: the third is an unresolved
        // reference, and no face uses it.
        ASSERT_EQ(mesh->getSurfaces().size(), 2u);
        // Faces 0 and 2 (the index 7 names no material) draw with the first.
        const Brush& clear = mesh->getSurfaces()[0]->getBrush();
        EXPECT_EQ(mesh->getSurfaces()[0]->triangleCount(), 2);
        EXPECT_EQ(clear.getColor(), geom::Vector(0.5f, 0.25f, 1.0f));
        EXPECT_EQ(clear.getAlpha(), 1.0f);  // an alpha of 0 is opaque
        const Brush& textured = mesh->getSurfaces()[1]->getBrush();
        // The file gives this material a red colour, but with a texture the brush is white so that
        // the texture isn't tinted. The alpha of 0.5 is kept.
        EXPECT_EQ(textured.getColor(), geom::Vector(1, 1, 1));
        EXPECT_EQ(textured.getAlpha(), 0.5f);
        EXPECT_NE(textured.getTexture(0).getCanvas(0), nullptr);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(XReaderTest, PerVertexListsAreUsedOnlyWhenTheyCoverEveryVertex) {
    const std::string mesh = "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n";
    writeModel("lists.x", mesh +
                              "MeshNormals { 3; 1;0;0;, 0;2;0;, 0;0;3;; 1; 3;0,1,2;; }\n"
                              "MeshTextureCoords { 3; 0.5;0.25;, 1;1;, 0;1;; }\n"
                              "MeshVertexColors { 3; 0;1.0;0.5;0.0;1.0;;, 9;1;1;1;1;;, 2;2.0;-1.0;0.0;1;;; } }\n");
    writeModel("short.x", mesh +
                              "MeshNormals { 2; 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n"
                              "MeshTextureCoords { 2; 0.5;0.25;, 1;1;; } }\n");
    auto d = runProgram([] {
        open3D();
        const Surface* s = object<MeshModel>(loadMesh("lists.x"))->getSurfaces().at(0);
        // The file's normal (0,2,0) is brought to unit length.
        EXPECT_EQ(s->vertex(1).normal, geom::Vector(0, 1, 0));
        EXPECT_EQ(s->vertex(0).tex[0][0], 0.5f);
        // The single list of coordinates fills both texture sets: this reads v from the second
        // set, the line above u from the first.
        EXPECT_EQ(s->vertex(0).tex[1][1], 0.25f);
        // The file gives red, green, blue, alpha, and the vertex packs them as ARGB. Green 0.5
        // becomes 127.5, cut to 127, or 7F.
        EXPECT_EQ(s->vertex(0).color, 0xFFFF7F00u);
        EXPECT_EQ(s->vertex(1).color, 0xFFFFFFFFu);  // index 9 names no vertex
        EXPECT_EQ(s->vertex(2).color, 0xFFFF0000u);  // held to 0..255
        // Two entries for three vertices, so both lists are dropped whole. Had they been used,
        // vertex 1 would have a normal z of 0 and vertex 0 a u of 0.5.
        const Surface* shortLists = object<MeshModel>(loadMesh("short.x"))->getSurfaces().at(0);
        // Computed normals face -z for this winding; the coordinates stay 0.
        EXPECT_NEAR(std::fabs(shortLists->vertex(1).normal.z), 1, 1e-6);
        EXPECT_EQ(shortLists->vertex(0).tex[0][0], 0);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(XReaderTest, HierarchyNamesAndReferences) {
    const std::string longName(100, 'n');
    writeModel("tree.x",
               "Frame Top { FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,10,0,1;; }\n"
               "  Frame " + longName + " { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,0,0,1;; }\n"
               "    Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
               "      MeshMaterialList { 1; 1; 0;; { NoSuchMaterial } } } }\n"
               "  { NoSuchFrame } }\n");
    auto d = runProgram([] {
        open3D();
        const int root = loadAnimMesh("tree.x");
        ASSERT_NE(root, 0);
        // The root is an entity of the loader's own; the file's outermost frame is its child.
        Entity* top = object<Entity>(root)->firstChild();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->getName(), "Top");
        ASSERT_NE(top->firstChild(), nullptr);
        // Names are cut to 79 characters; the file's has 100.
        EXPECT_EQ(top->firstChild()->getName(), std::string(79, 'n'));
        // LoadMesh flattens the tree into one mesh in the root's space.
        const int flat = loadMesh("tree.x");
        EXPECT_EQ(object<Entity>(flat)->firstChild(), nullptr);
        using V = geom::Vector;
        // The inner frame is applied first, then the outer: (1,0,0) moves to (2,0,0), doubles to
        // (4,0,0) and rises to (4,10,0). The references to an unknown material and frame don't
        // stop the load.
        expectCorners(flat, {{V(2, 10, 0), V(4, 10, 0), V(2, 12, 0)}});
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(XReaderTest, TheThreeFormsOfOneCubeLoadAlike) {
    // Must come before the program runs, since it also points folder() at the installed models.
    ASSERT_TRUE(loadFromTestModels("test_cube_compressed.x"));
    auto d = runProgram([] {
        open3D();
        const MeshModel* text = object<MeshModel>(loadMesh("test_cube_text.x"));
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->getSurfaces().size(), 1u);
        const Surface& a = *text->getSurfaces()[0];
        EXPECT_EQ(a.triangleCount(), 12);
        for (const char* other : {"test_cube_binary.x", "test_cube_compressed.x"}) {
            SCOPED_TRACE(other);
            const MeshModel* mesh = object<MeshModel>(loadMesh(other));
            ASSERT_NE(mesh, nullptr);
            ASSERT_EQ(mesh->getSurfaces().size(), 1u);
            const Surface& b = *mesh->getSurfaces()[0];
            // The counts must agree before the loops below use one mesh's indices on the other.
            ASSERT_EQ(b.vertexCount(), a.vertexCount());
            ASSERT_EQ(b.triangleCount(), a.triangleCount());
            for (int v = 0; v < a.vertexCount(); ++v) {
                EXPECT_NEAR(b.vertex(v).position.distance(a.vertex(v).position), 0, 1e-5) << v;
                EXPECT_NEAR(b.vertex(v).normal.distance(a.vertex(v).normal), 0, 1e-5) << v;
                EXPECT_EQ(b.vertex(v).tex[0][0], a.vertex(v).tex[0][0]) << v;
                EXPECT_EQ(b.vertex(v).tex[0][1], a.vertex(v).tex[0][1]) << v;
            }
            for (int t = 0; t < a.triangleCount(); ++t)
                for (int c = 0; c < 3; ++c) EXPECT_EQ(b.triangle(t).v[c], a.triangle(t).v[c]) << t;
            // The text form writes six decimals of the binary form's floats.
            EXPECT_NEAR(b.getBrush().getColor().distance(a.getBrush().getColor()), 0, 1e-5);
            EXPECT_EQ(b.getBrush().getAlpha(), a.getBrush().getAlpha());
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

// Whether two unit quaternions turn alike (q and -q do).
void expectSameTurn(const geom::Quat& a, const geom::Quat& b) {
    // The dot product is the cosine of half the angle between the two turns, so the tolerance lets
    // about half a degree through. Normalizing takes out the rounding of keys typed with six
    // decimals.
    EXPECT_NEAR(std::fabs(a.normalized().dot(b.normalized())), 1, 1e-5)
        << a.w << "," << a.v.x << "," << a.v.y << "," << a.v.z << " vs " << b.w << "," << b.v.x << "," << b.v.y
        << "," << b.v.z;
}

TEST_F(XReaderTest, AnimatedFramesFollowTheirKeys) {
    ASSERT_TRUE(loadFromTestModels("anim_test.x"));
    auto d = runProgram([] {
        open3D();
        const int root = loadAnimMesh("anim_test.x");
        ASSERT_NE(root, 0);
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ((command<int, int>("%AnimLength%entity")(root)), 24);
        const int joint = command<int, int, krStr*>("%FindChild%entity$name")(root, krStr::make("joint2"));
        ASSERT_NE(joint, 0);
        Object* frame = object<Object>(joint);
        // The file's keys for joint2 at frames 4 and 5.
        const geom::Quat key4(-0.993043f, 0, 0, -0.117751f), key5(-0.989919f, 0, 0, -0.141636f);
        auto setTime = command<void, int, float, int>("SetAnimTime%entity#time%anim_seq=0");
        setTime(root, 5, 0);
        expectSameTurn(frame->getLocalRotation(), key5);
        EXPECT_NEAR(frame->getLocalPosition().distance(geom::Vector(3.043184f, 0, 0)), 0, 1e-5);
        setTime(root, 4.5f, 0);
        // Halfway between two keys the rotation is their spherical interpolation at 0.5.
        expectSameTurn(frame->getLocalRotation(), geom::slerp(key4.normalized(), key5.normalized(), 0.5f));
        // Played from its start by the world update.
        command<void, int, int, float, int, float>("Animate%entity%mode=1#speed=1%sequence=0#transition=0")(
            root, 1, 1, 0, 0);
        command<void, float>("UpdateWorld#elapsed_time=1")(1);
        // Animate starts again from 0, and one update at speed 1 brings the time to 1. Going on
        // from the 4.5 set above would give 5.5.
        EXPECT_NEAR((command<float, int>("#AnimTime%entity")(root)), 1, 1e-5);
        expectSameTurn(frame->getLocalRotation(), geom::Quat(-0.999483f, 0, 0, 0.032145f));
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(XReaderTest, StaticLoadsSkipAnimationAndAnimationOnlyLoadsSkipGeometry) {
    // Arm has position keys of x = 0 at time 0 and x = 5 at time 10, an identity matrix key, and
    // one rotation key, 60 degrees about z. The second reference names no frame.
    writeModel("moving.x",
               "Frame Arm { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
               "  Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; } }\n"
               "AnimationSet { Animation { { Arm } { Nowhere }\n"
               "  AnimationKey { 2; 2; 0;3;0,0,0;;, 10;3;5,0,0;;; }\n"
               "  AnimationKey { 4; 1; 0;16;1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;; }\n"
               "  AnimationKey { 0; 1; 0;4;0.8660254,0,0,0.5;;; } } }\n");
    auto d = runProgram([] {
        open3D();
        // The second argument chooses what is loaded: 0 takes geometry and animation, 1 leaves out
        // the animation, 2 leaves out the geometry.
        MeshModel* full = loadModel(folder() + "/moving.x", 0);
        ASSERT_NE(full, nullptr);
        ASSERT_NE(full->getAnimator(), nullptr);
        full->getAnimator()->setAnimTime(5, 0);
        // Time 5 is halfway between the position keys, so x is 2.5. The single rotation key, set
        // at time 0, still holds here.
        EXPECT_NEAR(full->firstChild()->getLocalPosition().x, 2.5f, 1e-5);
        EXPECT_EQ(static_cast<MeshModel*>(full->firstChild())->getSurfaces().size(), 1u);
        expectSameTurn(full->firstChild()->getLocalRotation(), geom::Quat(0.8660254f, 0, 0, 0.5f));
        delete full;
        // A mirroring conversion turns the other way.
        loaderMatrix("x", {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        full = loadModel(folder() + "/moving.x", 0);
        full->getAnimator()->setAnimTime(5, 0);
        // Mirroring x reverses a turn about z, so the z part changes sign while w stays. The key
        // positions are mirrored too, from 2.5 to -2.5.
        expectSameTurn(full->firstChild()->getLocalRotation(), geom::Quat(0.8660254f, 0, 0, -0.5f));
        EXPECT_NEAR(full->firstChild()->getLocalPosition().x, -2.5f, 1e-5);
        delete full;
        loaderMatrix("x", {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        MeshModel* still = loadModel(folder() + "/moving.x", 1);
        EXPECT_EQ(still->getAnimator(), nullptr);
        delete still;
        MeshModel* keysOnly = loadModel(folder() + "/moving.x", 2);
        ASSERT_NE(keysOnly->getAnimator(), nullptr);
        // The frame is still created, without surfaces, so the keys have an entity to move.
        EXPECT_TRUE(static_cast<MeshModel*>(keysOnly->firstChild())->getSurfaces().empty());
        delete keysOnly;
    });
    EXPECT_EQ(errorOf(d), "");
}

}  // namespace
