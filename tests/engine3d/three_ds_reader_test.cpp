// The .3ds reader on small files written here: the default conversion,
// mapping, materials, rotation tracks, the load hints and damaged chunks.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/engine3d/entity/animator.h"
#include "runtime/engine3d/loader/mesh_loader.h"
#include "runtime/engine3d/mesh/mesh_model.h"
#include "tests/engine3d/engine3d_program.h"
#include "tests/support/process_runner.h"

using namespace engine3d_test;
using geom::Vector;

namespace {

// Builds a .3ds file: chunks nest through begin and end, which patches the
// length (header included) of the chunk it closes.
class ThreeDsWriter {
public:
    ThreeDsWriter& u16(uint16_t v) { return raw(&v, 2); }
    ThreeDsWriter& u32(uint32_t v) { return raw(&v, 4); }
    ThreeDsWriter& floats(std::initializer_list<float> vs) {
        for (float v : vs) raw(&v, 4);
        return *this;
    }
    ThreeDsWriter& text(const std::string& s) { return raw(s.c_str(), s.size() + 1); }
    ThreeDsWriter& begin(uint16_t id) {
        u16(id);
        open_.push_back(bytes_.size());
        return u32(0);
    }
    ThreeDsWriter& end() {
        const size_t at = open_.back();
        open_.pop_back();
        const uint32_t length = static_cast<uint32_t>(bytes_.size() - at + 2);
        std::memcpy(&bytes_[at], &length, 4);
        return *this;
    }
    std::string save(const std::string& name) const {
        const std::string path = makeTempDir() + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
        return path;
    }

private:
    ThreeDsWriter& raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
        return *this;
    }
    std::vector<uint8_t> bytes_;
    std::vector<size_t> open_;
};

// One triangle object "Tri" with a textured material, and a keyframer that
// turns it 90 degrees about z (in the file's z-up space) at frames 0 and 10.
ThreeDsWriter& triangleFile(ThreeDsWriter& w, bool damagedChunk = false) {
    w.begin(0x4D4D).begin(0x3D3D);
    w.begin(0xAFFF);
    w.begin(0xA000).text("Red").end();
    w.begin(0xA020).begin(0x0011).u16(0x00FF).u16(0).end().end();  // bytes 255, 0, 0 (and one spare)
    w.begin(0xA200).begin(0xA300).text("MISSING.TGA").end().end();
    w.end();
    w.begin(0x4000).text("Tri").begin(0x4100);
    w.begin(0x4110).u16(3).floats({1, 2, 3, 4, 5, 6, 7, 8, 9}).end();
    w.begin(0x4140).u16(3).floats({0, 0.25f, 1, 0.25f, 0, 1}).end();
    w.begin(0x4120).u16(1).u16(0).u16(1).u16(2).u16(0);
    w.begin(0x4130).text("Red").u16(1).u16(0).end();
    w.end();
    if (damagedChunk) w.u16(0x4160).u32(3);  // a length below the header ends the object
    w.end().end();
    w.end();  // 0x3D3D
    w.begin(0xB000);
    w.begin(0xB00A).u16(5).text("scene").u16(20).end();
    w.begin(0xB002);
    w.begin(0xB010).text("Tri").u16(0).u16(0).u16(0xFFFF).end();
    w.begin(0xB021).u16(0).u32(0).u32(0).u16(3).u16(0);
    const float quarter = geom::kHalfPi;
    w.u32(0).u16(0).floats({quarter, 0, 0, 1});
    w.u32(10).u16(0x1).floats({0.5f, quarter, 0, 0, 1});  // a tension value before the key
    w.u32(30).u16(0).floats({quarter, 0, 0, 1});           // past the animation length: dropped
    w.end();
    w.begin(0xB030).u16(7).end();
    w.end().end().end();
    return w;
}

float yawOf(const Object* o) {
    return geom::quatYaw(o->getLocalRotation()) * geom::kRadToDeg;
}

TEST_F(Engine3DTest, ThreeDsObjectsComeThroughTheDefaultConversion) {
    static std::string path;
    ThreeDsWriter w;
    path = triangleFile(w).save("tri.3ds");
    auto d = runProgram([] {
        open3D();
        MeshModel* root = loadModel(path, 0);
        ASSERT_NE(root, nullptr);
        MeshModel* tri = root->firstChild()->getModel()->getMesh();
        ASSERT_NE(tri, nullptr);
        EXPECT_EQ(tri->getName(), "Tri");
        ASSERT_EQ(tri->getSurfaces().size(), 1u);
        const Surface* s = tri->getSurfaces()[0];
        // y and z exchanged, and the winding reversed with them.
        EXPECT_EQ(s->vertex(0).position, Vector(1, 3, 2));
        EXPECT_EQ(s->vertex(1).position, Vector(7, 9, 8));
        EXPECT_FLOAT_EQ(s->vertex(0).tex[0][1], 0.75f);
        EXPECT_FLOAT_EQ(s->vertex(0).tex[1][1], 0.75f);
        // A textured material is white under its texture.
        EXPECT_EQ(s->getBrush().getColor(), Vector(1, 1, 1));
        EXPECT_FALSE(s->getBrush().getTexture(0).isNull());

        // The rotation keys accumulate: 90 degrees at frame 0, 180 at 10;
        // the key past the length is dropped. The conversion's mirror
        // negates the angles: z-up turns become y-up turns the other way.
        Animator* animator = root->getAnimator();
        ASSERT_NE(animator, nullptr);
        animator->setAnimTime(0, 0);
        EXPECT_NEAR(yawOf(tri), -90, 1e-3);
        animator->setAnimTime(5, 0);
        EXPECT_NEAR(std::fabs(yawOf(tri)), 135, 1e-3);
        animator->setAnimTime(15, 0);
        EXPECT_NEAR(std::fabs(yawOf(tri)), 180, 1e-3);
        delete root;

        // Static: no tracks, no animator. Animation only: no surfaces.
        root = loadModel(path, MeshLoader::kStaticOnly);
        EXPECT_EQ(root->getAnimator(), nullptr);
        EXPECT_EQ(root->firstChild()->getModel()->getMesh()->getSurfaces().size(), 1u);
        delete root;
        root = loadModel(path, MeshLoader::kAnimationOnly);
        ASSERT_NE(root->getAnimator(), nullptr);
        EXPECT_TRUE(root->firstChild()->getModel()->getMesh()->getSurfaces().empty());
        delete root;
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, DamagedThreeDsChunksEndTheirWalk) {
    static std::string path;
    ThreeDsWriter w;
    path = triangleFile(w, true).save("damaged.3ds");
    auto d = runProgram([] {
        open3D();
        MeshModel* root = loadModel(path, 0);
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->firstChild(), nullptr);
        EXPECT_EQ(root->firstChild()->getModel()->getMesh()->getSurfaces().size(), 1u);
        delete root;
        // A first chunk that is not the main chunk, and an empty file.
        ThreeDsWriter other;
        other.begin(0x3D3D).end();
        EXPECT_EQ(loadModel(other.save("other.3ds"), 0), nullptr);
        EXPECT_EQ(loadModel(ThreeDsWriter().save("empty.3ds"), 0), nullptr);
        // A negative length inside the main chunk.
        ThreeDsWriter negative;
        negative.begin(0x4D4D).u16(0x3D3D).u32(0xFFFFFFF0u).end();
        root = loadModel(negative.save("negative.3ds"), 0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->firstChild(), nullptr);
        delete root;
    });
    EXPECT_EQ(errorOf(d), "");
}

}  // namespace
