// The K3D reader on files written here: a skinned hierarchy with keys,
// brushes and textures read back and animated, and the damaged and odd
// files the reader must survive.
#include <string>
#include <vector>

#include "runtime/engine3d/entity/animator.h"
#include "runtime/engine3d/loader/mesh_loader.h"
#include "runtime/engine3d/mesh/mesh_model.h"
#include "tests/engine3d/bmp_fixture.h"
#include "tests/engine3d/engine3d_program.h"
#include "tests/support/k3d_writer.h"
#include "tests/support/process_runner.h"

using namespace engine3d_test;
using geom::Vector;

namespace {

std::string folder;

std::string saved(const K3DWriter& w, const char* name) {
    const std::string path = folder + "/" + name;
    w.save(path);
    return path;
}

std::string writeSkinnedModel() {
    writeBmp(folder + "/skin.bmp", 4, 4, [](int, int) { return 0x00FF00u; });
    K3DWriter w;
    writeSkinnedK3D(w);
    return saved(w, "skinned.k3d");
}

class K3DReaderTest : public Engine3DTest {
protected:
    void SetUp() override {
        Engine3DTest::SetUp();
        folder = makeTempDir();
    }
};

TEST_F(K3DReaderTest, ASkinnedHierarchyComesBackAndItsVerticesFollowTheBones) {
    static std::string path;
    path = writeSkinnedModel();
    auto d = runProgram([] {
        open3D();
        const int body = command<int, krStr*, int>("%LoadAnimMesh$file%parent=0")(krStr::make(path), 0);
        ASSERT_NE(body, 0);
        MeshModel* mesh = object<Entity>(body)->getModel()->getMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getName(), "Body");
        Entity* bone = mesh->firstChild();
        ASSERT_NE(bone, nullptr);
        ASSERT_NE(bone->nextSibling(), nullptr);
        EXPECT_EQ(bone->getName(), "Bone");
        EXPECT_EQ(bone->getModel(), nullptr);  // a pivot
        EXPECT_EQ(bone->nextSibling()->getName(), "Bone2");

        // The surface: brush 2 (its eight layers read past the two dropped
        // ids), packed colours and the first two floats of each set.
        ASSERT_EQ(mesh->getSurfaces().size(), 1u);
        const Surface* surface = mesh->getSurfaces()[0];
        const Brush& brush = surface->getBrush();
        EXPECT_EQ(brush.getColor(), Vector(0.5f, 0.25f, 1));
        EXPECT_FLOAT_EQ(brush.getAlpha(), 0.5f);
        EXPECT_FALSE(brush.getTexture(0).isNull());
        EXPECT_TRUE(brush.getTexture(7).isNull());  // ids past the eighth were dropped
        EXPECT_EQ(brush.getTexture(0).getBlend(), 2);
        ASSERT_EQ(surface->vertexCount(), 3);
        const SurfaceVertex& v2 = surface->vertex(2);
        EXPECT_EQ(v2.color, 0xFFFF7F00u);
        EXPECT_FLOAT_EQ(v2.tex[0][0], 0.5f);
        EXPECT_FLOAT_EQ(v2.tex[0][1], 0.5f);
        EXPECT_FLOAT_EQ(v2.tex[1][0], 0.75f);
        EXPECT_FLOAT_EQ(v2.tex[1][1], 0.25f);
        EXPECT_EQ(v2.bones[0], 1);
        EXPECT_EQ(v2.bones[1], 2);
        EXPECT_FLOAT_EQ(v2.weights[0], 0.5f);

        // The animator plays the mesh and its bones, in that order.
        const Animator* animator = mesh->getAnimator();
        ASSERT_NE(animator, nullptr);
        ASSERT_EQ(animator->getObjects().size(), 3u);
        EXPECT_EQ(animator->getObjects()[1], bone->getObject());
        command<void, int, int, float, int, float>("Animate%entity%mode=1#speed=1%sequence=0#transition=0")(
            body, 1, 1, 0, 0);
        command<void, float>("UpdateWorld#elapsed_time=1")(5);
        EXPECT_FLOAT_EQ(bone->getLocalPosition().y, 2);

        for (Object* o : animator->getObjects()) o->beginRender(1);
        std::vector<BoneMatrix> bones;
        mesh->boneMatrices(bones);
        const Vector expected[3] = {{0, 0, 0}, {1, 2, 0}, {0, 2, 0}};
        for (int n = 0; n < 3; ++n) {
            const Vector p = skinVertex(surface->vertex(n), bones).position;
            EXPECT_NEAR(p.x, expected[n].x, 1e-5) << n;
            EXPECT_NEAR(p.y, expected[n].y, 1e-5) << n;
            EXPECT_NEAR(p.z, expected[n].z, 1e-5) << n;
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(K3DReaderTest, OddAndDamagedFilesLoadWhatTheyHold) {
    static std::vector<std::string> paths;
    paths.clear();
    {
        K3DWriter w;  // textures and brushes only
        w.begin("KR3D").i32(0).begin("TEXS").end().begin("BRUS").i32(0).end().end();
        paths.push_back(saved(w, "nonode.k3d"));
    }
    {
        K3DWriter w;  // a version this reader does not know
        w.begin("KR3D").i32(2).node("A").end().end();
        paths.push_back(saved(w, "version.k3d"));
    }
    {
        K3DWriter w;  // keys only, and an animation of 30 frames
        w.begin("KR3D").i32(1).node("Keyed");
        w.begin("KEYS").i32(4).i32(3).floats({1, 0, 0, 0}).end();
        w.begin("ANIM").i32(0).i32(30).f32(25).end();
        w.end().end();
        paths.push_back(saved(w, "keys.k3d"));
    }
    {
        K3DWriter w;  // a bone outside any mesh
        w.begin("KR3D").i32(1).node("Loose").begin("BONE").i32(0).f32(1).end().end().end();
        paths.push_back(saved(w, "loose.k3d"));
    }
    {
        K3DWriter w;  // 256 bones under one mesh: the last two are ignored
        w.begin("KR3D").i32(1).node("Crowd");
        w.begin("MESH").i32(-1).begin("VRTS").i32(0).i32(0).i32(0).floats({0, 0, 0}).end().end();
        for (int n = 0; n < 256; ++n) w.node("b").begin("BONE").i32(0).f32(1).end().end();
        w.end().end();
        paths.push_back(saved(w, "crowd.k3d"));
    }
    {
        K3DWriter w;  // a negative length ends the node's chunks
        w.begin("KR3D").i32(1).node("Cut");
        w.begin("KEYS").i32(1).i32(0).floats({5, 0, 0}).end();
        w.bytes().insert(w.bytes().end(), {'K', 'E', 'Y', 'S', 0xF0, 0xFF, 0xFF, 0xFF});
        w.begin("KEYS").i32(1).i32(0).floats({9, 0, 0}).end();
        w.end().end();
        paths.push_back(saved(w, "negative.k3d"));
    }
    auto d = runProgram([] {
        open3D();
        EXPECT_EQ(loadModel(paths[0], 0), nullptr);
        EXPECT_EQ(loadModel(paths[1], 0), nullptr);

        MeshModel* keyed = loadModel(paths[2], 0);
        ASSERT_NE(keyed, nullptr);
        EXPECT_TRUE(keyed->getSurfaces().empty());
        ASSERT_NE(keyed->getAnimator(), nullptr);
        keyed->getAnimator()->setAnimTime(3, 0);
        EXPECT_EQ(keyed->getAnimator()->getLength(), 30);
        delete keyed;

        MeshModel* loose = loadModel(paths[3], 0);
        ASSERT_NE(loose, nullptr);
        EXPECT_EQ(loose->getAnimator(), nullptr);
        delete loose;

        MeshModel* crowd = loadModel(paths[4], 0);
        ASSERT_NE(crowd, nullptr);
        ASSERT_NE(crowd->getAnimator(), nullptr);
        EXPECT_EQ(crowd->getAnimator()->getObjects().size(), 255u);
        EXPECT_TRUE(crowd->isSkinned());
        delete crowd;

        MeshModel* cut = loadModel(paths[5], 0);
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->getAnimKeys().positionKeyCount(), 1);
        EXPECT_EQ(cut->getAnimKeys().getPosition(0), Vector(5, 0, 0));
        delete cut;
    });
    EXPECT_EQ(errorOf(d), "");
}

}  // namespace
