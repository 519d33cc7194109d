// The engine side of meshes: the builder's rules, brush sharing and
// translucency, surface uploads, merging a mesh into itself, fading, and the
// checks of the mesh, surface and appearance commands.
#include <cstring>
#include <filesystem>

#include "runtime/engine3d/mesh/mesh_builder.h"
#include "runtime/engine3d/mesh/mesh_model.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/texture/texture_store.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxmesh.h"
#include "tests/engine3d/bmp_fixture.h"
#include "tests/engine3d/engine3d_program.h"
#include "tests/support/process_runner.h"

using namespace engine3d_test;

namespace {

// The x coordinate doubles as a label: after vertices have been reordered or copied, it tells
// which one ended up where.
SurfaceVertex at(float x) {
    SurfaceVertex v;
    v.position = {x, 0, 0};
    return v;
}

TEST(MeshBuilder, KeepsTheFourHeaviestBonesAndNormalisesThem) {
    MeshBuilder::begin();
    for (int n = 0; n < 4; ++n) MeshBuilder::addVertex(at(static_cast<float>(n)));
    const float weights[] = {0.1f, 0.4f, 0.3f, 0.2f};
    for (int n = 0; n < 4; ++n) {
        // Vertices 0 and 1 get the same four weights in unsorted order, so the list is full and
        // ordered 0.4, 0.3, 0.2, 0.1 before the fifth bone arrives.
        MeshBuilder::addBone(0, weights[n], n);
        MeshBuilder::addBone(1, weights[n], n);
    }
    MeshBuilder::addBone(0, 0.25f, 7);  // replaces 0.1, between 0.3 and 0.2
    MeshBuilder::addBone(1, 0.05f, 7);  // not among the four largest
    MeshBuilder::addBone(2, 0.4f, 1);
    MeshBuilder::addBone(2, 0.4f, 2);   // equal weights keep their order
    MeshBuilder::addBone(3, 0.0f, 1);
    // Taken by value before end, so the bones are looked at while the build is still open.
    const SurfaceVertex v0 = *MeshBuilder::getVertex(0), v1 = *MeshBuilder::getVertex(1);
    EXPECT_EQ(std::vector<int>(v0.bones, v0.bones + 4), (std::vector<int>{1, 2, 7, 3}));
    EXPECT_EQ(std::vector<int>(v1.bones, v1.bones + 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_FLOAT_EQ(v1.weights[3], 0.1f);
    // Unused vertices are not copied by end, so a degenerate triangle names each of the four.
    // Taken in this order, they also keep their numbers.
    for (int n = 0; n < 4; ++n) MeshBuilder::addTriangle(n, n, n, Brush());

    MeshModel mesh;
    MeshBuilder::end(&mesh);
    const Surface& s = *mesh.getSurfaces()[0];
    ASSERT_EQ(s.vertexCount(), 4);
    // The kept weights are 0.4, 0.3, 0.25 and 0.2, which sum to 1.15. The 0.1 that was pushed out
    // must not count towards the sum.
    EXPECT_FLOAT_EQ(s.vertex(0).weights[0], 0.4f / 1.15f);
    EXPECT_FLOAT_EQ(s.vertex(2).weights[0], 0.5f);
    EXPECT_FLOAT_EQ(s.vertex(2).weights[1], 0.5f);
    // Dividing by that sum would give NaN, which this comparison would catch.
    EXPECT_EQ(s.vertex(3).weights[0], 0.0f);  // a sum of 0 is left alone
}

TEST(MeshCollider, SpansTheSurfacesIsSharedByCopiesAndFollowsTheGeometry) {
    MeshModel mesh;
    Surface* first = mesh.createSurface(Brush());
    Surface* second = mesh.createSurface(Brush());
    for (int n = 0; n < 3; ++n) {
        first->addVertex(at(static_cast<float>(n)));
        second->addVertex(at(static_cast<float>(10 + n)));
    }
    first->addTriangle(0, 1, 2);
    first->addTriangle(3, 4, 5);  // past its surface: must not reach into the second
    second->addTriangle(2, 1, 0);

    const TriangleTree& tree = mesh.getCollider();
    // Two of the three triangles remain. In the joined vertex list the numbers 3, 4, 5 belong to
    // the second surface, so a range check against the whole list would wrongly keep the stray
    // one.
    ASSERT_EQ(tree.triangles().size(), 2u);
    const TriangleTree::Triangle& a = tree.triangles()[0];
    const TriangleTree::Triangle& b = tree.triangles()[1];
    EXPECT_EQ(std::vector<int>({a.a, a.b, a.c, a.index}), std::vector<int>({0, 1, 2, 0}));
    EXPECT_EQ(a.surface, first);
    // The second surface's vertices follow the three of the first, so its 2, 1, 0 become 5, 4, 3.
    // The index is 0 again because it counts within the surface.
    EXPECT_EQ(std::vector<int>({b.a, b.b, b.c, b.index}), std::vector<int>({5, 4, 3, 0}));
    EXPECT_EQ(b.surface, second);
    EXPECT_EQ(tree.vertices()[5].x, 12.0f);

    // The copy shares the surfaces, so it must hand out the very same tree and not an equal one.
    MeshModel copy(mesh);
    EXPECT_EQ(&copy.getCollider(), &tree);
    EXPECT_EQ(&mesh.getCollider(), &tree);  // nothing changed: not rebuilt
    // The change is made through a surface, not through either mesh, and both meshes must notice
    // it. The earlier tree reference is not used from here on, as the rebuild may replace what it
    // refers to.
    second->setPosition(2, {20, 0, 0});
    EXPECT_EQ(copy.getCollider().vertices()[5].x, 20.0f);
    EXPECT_EQ(&mesh.getCollider(), &copy.getCollider());
}

TEST(MeshBuilder, CopiesOnlyUsedVerticesIntoOneSurfacePerBrushInFirstUseOrder) {
    MeshModel mesh;
    // Two reds are set up separately so that grouping has to compare brush values, not identities.
    Brush red, blue, alsoRed;
    red.setColor({1, 0, 0});
    blue.setColor({0, 0, 1});
    alsoRed.setColor({1, 0, 0});
    MeshBuilder::begin();
    for (int n = 0; n < 10; ++n) MeshBuilder::addVertex(at(static_cast<float>(n)));
    MeshBuilder::addTriangle(2, 5, 7, blue);
    MeshBuilder::addTriangle(7, 5, 9, red);
    MeshBuilder::addTriangle(5, 9, 2, alsoRed);
    // Were this triangle kept, the red surface would have three triangles and vertex 1 would be
    // copied as well; the counts below rule out both.
    MeshBuilder::addTriangle(1, 2, 99, red);  // names a vertex that was never added

    // A nested build that is discarded leaves the outer one as it was.
    MeshBuilder::begin();
    MeshBuilder::addVertex(at(42));
    MeshBuilder::end(nullptr);
    // The inner build held a single vertex, so 10 shows that the outer build is current again.
    EXPECT_EQ(MeshBuilder::vertexCount(), 10);
    MeshBuilder::end(&mesh);

    ASSERT_EQ(mesh.getSurfaces().size(), 2u);
    const Surface& first = *mesh.getSurfaces()[0];
    EXPECT_TRUE(first.getBrush() == blue);
    ASSERT_EQ(first.vertexCount(), 3);
    // Triangle 2, 5, 7 is the first to use the blue surface, so those vertices become 0, 1 and 2,
    // and number 1 is the one at x = 5.
    EXPECT_EQ(first.vertex(1).position.x, 5);
    const SurfaceTriangle t = first.triangle(0);
    EXPECT_EQ(std::vector<int>(t.v, t.v + 3), (std::vector<int>{0, 1, 2}));
    const Surface& second = *mesh.getSurfaces()[1];
    // The second red triangle reuses 5 and 9 and adds just vertex 2, which makes four vertices
    // instead of six.
    EXPECT_EQ(second.vertexCount(), 4);  // 7, 5, 9, 2
    EXPECT_EQ(second.triangleCount(), 2);
}

TEST(MeshBuilder, AFullSurfaceContinuesInANewOne) {
    MeshModel mesh;
    MeshBuilder::begin();
    // One triangle more than fits when no vertex is shared. With a limit of 10, for example, this
    // would be 4 triangles with 12 vertices, of which three triangles fit.
    const int triangles = Surface::kMaxVertices / 3 + 1;
    for (int n = 0; n < triangles * 3; ++n) MeshBuilder::addVertex(at(static_cast<float>(n)));
    for (int n = 0; n < triangles; ++n) MeshBuilder::addTriangle(3 * n, 3 * n + 1, 3 * n + 2, Brush());
    MeshBuilder::end(&mesh);
    ASSERT_EQ(mesh.getSurfaces().size(), 2u);
    const Surface& second = *mesh.getSurfaces()[1];
    // The triangle that does not fit moves over whole, with all three corners, and its indices
    // start again at 0 in the new surface.
    EXPECT_EQ(second.vertexCount(), 3);
    EXPECT_EQ(second.vertex(0).position.x, (triangles - 1) * 3);
    EXPECT_EQ(second.triangle(0).v[2], 2);
}

TEST(Brushes, SharingTranslucencyAndOrder) {
    Brush a;
    // Copying may share the state inside, so changing b must first part it from a; the alpha of a
    // is checked for that reason.
    Brush b = a;
    b.setAlpha(0.5f);
    EXPECT_EQ(a.getAlpha(), 1);
    // With no blend chosen, the mode follows from the brush: alpha 0.5 gives 1, and full alpha
    // gives 0.
    EXPECT_EQ(b.getBlend(), 1);
    EXPECT_EQ(a.getBlend(), 0);
    a.setBlend(3);
    EXPECT_EQ(a.getBlend(), 3);
    // Setting 0 hands the choice back to the brush. The fx bit 0x20 then yields blend 1 although
    // alpha is still 1.
    a.setBlend(0);
    a.setFX(0x20);
    EXPECT_EQ(a.getBlend(), 1);
    Brush c, d;
    c.setColor({1, 0.5f, 0});
    d.setColor({1, 0.5f, 0});
    EXPECT_TRUE(c == d);
    EXPECT_FALSE(c == a);
}

TEST_F(Engine3DTest, TexturesMakeBrushesTranslucentOrMasked) {
    auto d = runProgram([] {
        open3D();
        Texture alpha(8, 8, 2, 1), masked(8, 8, 4, 1), plain(8, 8, 1, 1);
        Brush one, two, blended, mask, high;
        one.setTexture(0, alpha, 0);
        EXPECT_EQ(one.getBlend(), 1);
        two.setTexture(0, alpha, 0);
        two.setTexture(1, alpha, 0);
        // One alpha texture makes the brush translucent by itself, but two layers do not. An
        // explicit blend, set next, still takes effect.
        EXPECT_EQ(two.getBlend(), 0);
        two.setBlend(1);
        EXPECT_EQ(two.getBlend(), 1);
        mask.setTexture(0, masked, 0);
        EXPECT_EQ(mask.getBlend(), 0);
        // A masked texture leaves the brush opaque and shows up as an fx bit in the render state
        // instead.
        EXPECT_TRUE(mask.getRenderState().fx & 0x2000);
        high.setTexture(3, plain, 0);
        // The count is the highest used layer plus one, so layer 3 alone gives 4 with the three
        // below it empty.
        EXPECT_EQ(high.getLayersUsed(), 4);
        high.setTexture(3, plain, 5);  // no such frame
        // A frame that the texture lacks empties the layer, which was the only one in use, so the
        // count falls to 0.
        EXPECT_EQ(high.getLayersUsed(), 0);
        // Handles of one texture share its matrix.
        Brush p, q;
        Texture shared = plain;
        p.setTexture(0, plain, 0);
        q.setTexture(0, shared, 0);
        EXPECT_TRUE(p == q);
        // There is no matrix until a scale is set, so callers have to allow for null.
        EXPECT_EQ(plain.getMatrix(), nullptr);
        // The scale is set through one handle and read through the other, which shows that the
        // matrix belongs to the texture and not to the handle.
        shared.setScale(0.5f, 0.5f);
        const gxTransform* m = plain.getMatrix();
        ASSERT_NE(m, nullptr);
        EXPECT_FLOAT_EQ(m->rows[0][0], 0.5f);
        EXPECT_FLOAT_EQ(m->rows[1][1], 0.5f);
        EXPECT_FLOAT_EQ(m->rows[2][0], 0);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, SurfacesUploadTheirVerticesAsDeviceVertices) {
    auto d = runProgram([] {
        open3D();
        MeshModel mesh;
        Surface* s = mesh.createSurface(Brush());
        for (int n = 0; n < 3; ++n) {
            SurfaceVertex v = at(static_cast<float>(n));
            v.normal = {0, 1, 0};
            v.color = 0x80FF0000u + n;
            v.tex[0][0] = 0.25f * n;
            v.tex[1][1] = 0.5f * n;
            s->addVertex(v);
        }
        s->addTriangle(0, 1, 2);
        gxMesh* device = s->getMesh(k3d.graphics);
        ASSERT_NE(device, nullptr);
        // The first upload sizes the buffers to exactly what the surface holds.
        EXPECT_EQ(device->getMaxVertices(), 3);
        EXPECT_EQ(device->getMaxTriangles(), 1);
        // The bytes may be read only between lock and unlock. The first 44 bytes of a surface
        // vertex must match the device's vertex, which is also 44 bytes long, so changing one
        // layout breaks the other.
        device->lock(false);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(std::memcmp(device->lockedVertices() + 44 * n, &s->vertex(n), 44), 0) << n;
        device->unlock();
        EXPECT_EQ(device->indices()[2], 2);
        EXPECT_EQ(s->getMesh(k3d.graphics), device);  // nothing changed

        s->addVertex(at(9));
        device = s->getMesh(k3d.graphics);
        // Growing takes half the old capacity plus the new count: 3 / 2 + 4 = 5 vertices, by
        // integer division. The triangles follow the same rule, 1 / 2 + 1 = 1.
        EXPECT_EQ(device->getMaxVertices(), 3 / 2 + 4);
        EXPECT_EQ(device->getMaxTriangles(), 1 / 2 + 1);
        s->setColor(1, 0xFF00FF00u);
        // Changing vertex 1 leaves just vertex 0 counted as uploaded. The next getMesh has to
        // bring the rest up to date, which the byte comparison below checks for the changed
        // vertex.
        EXPECT_EQ(s->verticesUploaded(), 1);
        device = s->getMesh(k3d.graphics);
        device->lock(false);
        EXPECT_EQ(std::memcmp(device->lockedVertices() + 44, &s->vertex(1), 44), 0);
        device->unlock();
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, SkinnedVerticesFollowTheirBones) {
    auto d = runProgram([] {
        open3D();
        MeshModel mesh;
        Surface* s = mesh.createSurface(Brush());
        SurfaceVertex plain = at(1), one = at(1), two = at(1);
        one.bones[0] = 1;
        // A lone weight below 1 shows that it is not used as a factor: the vertex moves the full
        // 10 units and not 3.
        one.weights[0] = 0.3f;
        two.bones[0] = 1;
        two.bones[1] = 2;
        two.weights[0] = two.weights[1] = 0.5f;
        two.normal = {0, 1, 0};
        s->addVertex(plain);
        s->addVertex(one);
        s->addVertex(two);
        // Bones are indexed by their place in this list, so it must reach the highest index used,
        // 2. The first entry stays as constructed and no vertex names it.
        std::vector<BoneMatrix> bones(3);
        bones[1].transform.v = {0, 10, 0};
        bones[2].transform.v = {0, 0, 20};
        gxMesh* device = s->skin(k3d.graphics, bones);
        ASSERT_NE(device, nullptr);
        device->lock(false);
        auto position = [&](int n) {
            // Relies on the position being the first thing in a device vertex, and on the mesh
            // staying locked while the lambda is called.
            geom::Vector p;
            std::memcpy(&p, device->lockedVertices() + 44 * n, sizeof p);
            return p;
        };
        EXPECT_EQ(position(0), geom::Vector(1, 0, 0));
        EXPECT_EQ(position(1), geom::Vector(1, 10, 0));  // one bone counts fully
        // Half of (1, 10, 0) and half of (1, 0, 20) give (1, 5, 10).
        EXPECT_EQ(position(2), geom::Vector(1, 5, 10));
        device->unlock();
        EXPECT_EQ(s->vertex(1).position, geom::Vector(1, 0, 0));  // the surface keeps its own
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, CubeStripsFiltersAndSharedLoads) {
    static std::string dir;
    dir = makeTempDir();
    // Six tiles of 16 pixels side by side, with a red value of 40 times the tile number, so each
    // cube face can be told by its colour from 0 to 200.
    writeBmp(dir + "/sky.bmp", 96, 16, [](int x, int) { return static_cast<uint32_t>(40 * (x / 16)) << 16; });
    // 97 does not divide by six, so the strip cannot be cut into faces.
    writeBmp(dir + "/odd.bmp", 97, 16, [](int, int) { return 0xFFFFFFu; });
    writeBmp(dir + "/wall_m.bmp", 8, 8, [](int x, int) { return x < 4 ? 0u : 0xFF0000u; });
    auto d = runProgram([] {
        open3D();
        // Other textures may already be alive, so the check at the end counts from here.
        const int live = TextureStore::liveCount();
        Texture sky(dir + "/sky.bmp", 128);
        ASSERT_EQ(sky.frameCount(), 1);
        gxCanvas* cube = sky.getCanvas(0);
        for (int face = 0; face < 6; ++face) {
            // The face has to be chosen before locking, since the lock gives access to the current
            // face.
            cube->setCubeFace(face);
            cube->lock();
            EXPECT_EQ((cube->getPixelFast(2, 2) >> 16) & 255, 40u * face) << face;
            cube->unlock();
        }
        // A failed load leaves a texture without frames. This one is a temporary and is gone after
        // the statement, so it does not enter the final count.
        EXPECT_EQ(Texture(dir + "/odd.bmp", 128).frameCount(), 0);

        // The default rule mipmaps everything; a rule for "_M" masks the wall.
        Texture plain(dir + "/sky.bmp", 1);
        EXPECT_TRUE(plain.getFlags() & gxCanvas::kMipmap);
        TextureStore::addFilter("_M", 4);
        // The file on disk is lower case and the rule says _M, so both the opening of the file and
        // the matching of the rule must ignore case.
        Texture wall(dir + "/WALL_m.bmp", 1);
        // Bit 1 was asked for and bit 4 comes from the rule; bit 2 comes along with the mask, yet
        // the texture must not count as alpha.
        EXPECT_EQ(wall.getFlags() & 7, 7);
        EXPECT_FALSE(wall.isAlpha());
        TextureStore::clearFilters();
        Texture bare(dir + "/sky.bmp", 1);
        // Clearing removes the default rule too, so the flags now hold no mipmap bit. That makes
        // this texture differ from the earlier one loaded from the same file.
        EXPECT_FALSE(bare.getFlags() & gxCanvas::kMipmap);
        // One file with the same flags shares its frames, whatever the case of its name.
        Texture again(dir + "/SKY.bmp", 1);
        EXPECT_EQ(again.getCanvas(0), bare.getCanvas(0));
        // The four are sky, plain, wall and bare; the last handle shares the entry of bare and
        // adds nothing.
        EXPECT_EQ(TextureStore::liveCount() - live, 4);
    });
    EXPECT_EQ(errorOf(d), "");
    std::filesystem::remove_all(dir);
}

TEST_F(Engine3DTest, AMeshAddedToItselfOrToACopySharingItsDataDoubles) {
    auto d = runProgram([] {
        open3D();
        MeshModel* cube = MeshModel::createCube(Brush());
        // Source and destination are the same lists. The merge has to settle the source's counts
        // before appending, or it would go on reading what it has just added.
        cube->add(*cube);
        EXPECT_EQ(cube->getSurfaces()[0]->vertexCount(), 48);
        MeshModel* copy = static_cast<MeshModel*>(cube->clone());
        // The clone shares its surfaces with the cube, so this too is a merge into itself, though
        // the two objects differ. The result is read through the cube for that reason.
        copy->add(*cube);
        const Surface& s = *cube->getSurfaces()[0];
        EXPECT_EQ(s.vertexCount(), 96);
        ASSERT_EQ(s.triangleCount(), 48);
        // Triangle 24 is the first of the appended half: it repeats triangle 0, with its vertex
        // numbers moved up by the 48 that were there.
        EXPECT_EQ(s.triangle(24).v[0], 48);
        delete copy;
        delete cube;
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, AutoFadeAndAlphaReachTheSurfaceBrushes) {
    auto d = runProgram([] {
        open3D();
        MeshModel* mesh = MeshModel::createCube(Brush());
        mesh->setAutoFade(10, 20);
        ASSERT_TRUE(mesh->beginRender(1));
        EXPECT_TRUE(mesh->prepareRender({0, 0, 15}));
        // The mesh lies at the origin, so the eye is 15 away, and alpha is (20 - 15) / (20 - 10) =
        // 0.5. At 10 it is full, and at 20 the mesh is no longer drawn.
        EXPECT_FLOAT_EQ(mesh->surfaceBrushes()[0].getAlpha(), 0.5f);
        EXPECT_TRUE(mesh->prepareRender({0, 0, 10}));
        EXPECT_FLOAT_EQ(mesh->surfaceBrushes()[0].getAlpha(), 1);
        EXPECT_FALSE(mesh->prepareRender({0, 0, 20}));
        mesh->setColor({1, 0, 0});
        mesh->setAlpha(0);
        // A fully transparent mesh is turned away before prepareRender, so nothing is spent on it.
        EXPECT_FALSE(mesh->beginRender(1));
        mesh->setAlpha(0.5f);
        ASSERT_TRUE(mesh->beginRender(1));
        EXPECT_TRUE(mesh->prepareRender({0, 0, 0}));
        // At distance 0 there is no fade, so this blend comes from the entity's own alpha of 0.5.
        EXPECT_EQ(mesh->surfaceBrushes()[0].getBlend(), 1);
        EXPECT_EQ(mesh->surfaceBrushes()[0].getColor(), geom::Vector(1, 0, 0));
        delete mesh;
    });
    EXPECT_EQ(errorOf(d), "");
}

// Each program makes one failing call in a debug run.
struct Failure {
    // A plain pointer, so the entries cannot capture and have to create their entities themselves.
    void (*program)();
    const char* message;
};

int cube() {
    return command<int, int>("%CreateCube%parent=0")(0);
}

int countVertices(int surface) {
    return command<int, int>("%CountVertices%surface")(surface);
}

int countTriangles(int surface) {
    return command<int, int>("%CountTriangles%surface")(surface);
}

// Indices start at 1; 0 is an error in a debug run, and outside one a surface that does not exist
// gives 0.
int getSurface(int mesh, int index) {
    return command<int, int, int>("%GetSurface%mesh%surface_index")(mesh, index);
}

int triangleVertex(int surface, int index, int corner) {
    return command<int, int, int, int>("%TriangleVertex%surface%index%vertex")(surface, index, corner);
}

// Values just past a limit mark where it lies: 1 and 101 segments are refused, as is vertex 24 of
// a cube whose vertices run from 0 to 23. Where both the vertex index and the coordinate set are
// wrong, the message names the index, which fixes the order of the checks.
const Failure kFailures[] = {
    {[] { getSurface(cube(), 0); }, "Surface Index out of range"},
    {[] { command<int, int, int>("%CreateSphere%segments=8%parent=0")(1, 0); }, "Illegal number of segments"},
    {[] { command<int, int, int, int>("%CreateCone%segments=8%solid=1%parent=0")(101, 1, 0); },
     "Illegal number of segments"},
    {[] {
         const int m = cube();
         command<void, int, int>("AddMesh%source_mesh%dest_mesh")(m, m);
     },
     "A mesh cannot be added to itself"},
    {[] { command<int, int, int, int, int>("%CreateTexture%width%height%flags=0%frames=1")(64, 64, 0, 0); },
     "Illegal number of texture frames"},
    {[] {
         const int s = getSurface(cube(), 1);
         command<float, int, int, int>("#VertexU%surface%index%coord_set=0")(s, 0, 2);
     },
     "Texture coordinate set out of range"},
    {[] {
         const int s = getSurface(cube(), 1);
         command<float, int, int, int>("#VertexU%surface%index%coord_set=0")(s, -1, 2);
     },
     "Vertex index out of range"},
    {[] {
         const int s = getSurface(cube(), 1);
         command<float, int, int>("#VertexX%surface%index")(s, 24);
     },
     "Vertex index out of range"},
    {[] { command<void, int, int>("EntityOrder%entity%order")(command<int, int>("%CreatePivot%parent=0")(0), 1); },
     "Entity is not a model or camera"},
    {[] { command<void, int, float, float, float>("EntityColor%entity#red#green#blue")(
              command<int, int>("%CreatePivot%parent=0")(0), 1, 1, 1); },
     "Entity is not a model"},
    {[] { command<void, int>("FlipMesh%mesh")(command<int, int>("%CreatePivot%parent=0")(0)); },
     "Entity is not a mesh"},
    {[] { command<void, int, int>("PaintMesh%mesh%brush")(cube(), 12345); }, "Brush does not exist"},
};

TEST_F(Engine3DTest, MeshCommandChecksInDebugRuns) {
    for (const Failure& f : kFailures) {
        static void (*current)();
        // Static so that the captureless program can reach it, and assigned anew for each entry
        // because a static initialiser would run once.
        current = f.program;
        auto d = runProgram([] {
            open3D();
            current();
        });
        EXPECT_EQ(errorOf(d), f.message);
    }
}

TEST_F(Engine3DTest, OutOfRangeSegmentsAndIndicesAreSafeWithoutTheDebugFlag) {
    auto d = runProgram([] {
        open3D();
        // Switched off after open3D so that the following commands skip their checks and have to
        // cope with bad values by themselves.
        debugMode = false;
        const int sphere = command<int, int, int>("%CreateSphere%segments=8%parent=0")(-5, 0);
        // -5 is raised to 2 segments: 4 vertices at each pole and a ring of 2 * 2 + 1 = 5 between
        // them.
        EXPECT_EQ(countVertices(getSurface(sphere, 1)), 4 + 5 + 4);
        const int cone = command<int, int, int, int>("%CreateCone%segments=8%solid=1%parent=0")(1000, 0, 0);
        // 1000 is cut to 100 segments with one side triangle each. Without the solid flag there is
        // no base, hence no second surface below.
        EXPECT_EQ(countTriangles(getSurface(cone, 1)), 100);
        EXPECT_EQ(getSurface(cone, 2), 0);
        const int s = getSurface(cone, 1);
        // Index -1 here and 100000 below must be ignored; nothing is read back, so the check is
        // that the program carries on to its end.
        command<void, int, int, float, float, float>("VertexCoords%surface%index#x#y#z")(s, -1, 1, 1, 1);
        command<void, int, int, float, float, float, float>("VertexColor%surface%index#red#green#blue#alpha=1")(
            s, 100000, 1, 1, 1, 1);
        // Corners are 0 to 2, so both a corner of 3 and a triangle past the end answer 0.
        EXPECT_EQ(triangleVertex(s, 0, 3), 0);
        EXPECT_EQ(triangleVertex(s, 500, 0), 0);
        EXPECT_EQ(countVertices(12345), 0);
        const int brush = command<int, int>("%GetSurfaceBrush%surface")(12345);
        EXPECT_EQ(brush, 0);
        // A triangle past the vertices is kept but skipped by normals and bounds users.
        const int mesh = command<int, int>("%CreateMesh%parent=0")(0);
        const int empty = command<int, int, int>("%CreateSurface%mesh%brush=0")(mesh, 0);
        command<int, int, int, int, int>("%AddTriangle%surface%v0%v1%v2")(empty, 0, 1, 2);
        command<void, int>("UpdateNormals%mesh")(mesh);
        std::vector<MeshTriangle> triangles;
        object<MeshModel>(mesh)->listTriangles(geom::Transform(), triangles);
        EXPECT_TRUE(triangles.empty());
        command<void, int, int>("AddMesh%source_mesh%dest_mesh")(mesh, mesh);
        // In this mode a mesh may be merged into itself, so the one stray triangle is doubled as
        // well, even though it has no vertices.
        EXPECT_EQ(countTriangles(empty), 2);
    });
    EXPECT_EQ(errorOf(d), "");
}

// A flat mesh has no extent to scale on one axis; that axis must not hold a
// uniform fit at scale 1.
TEST_F(Engine3DTest, FitMeshGrowsAFlatMeshUniformly) {
    auto d = runProgram([] {
        open3D();
        auto fit = command<void, int, float, float, float, float, float, float, int>(
            "FitMesh%mesh#x#y#z#width#height#depth%uniform=0");
        auto extent = [](const char* signature, int mesh) { return command<float, int>(signature)(mesh); };
        // Both modes get a mesh of their own, as fitting changes the vertices for good.
        for (int uniform : {0, 1}) {
            const int mesh = command<int, int>("%CreateMesh%parent=0")(0);
            const int s = command<int, int, int>("%CreateSurface%mesh%brush=0")(mesh, 0);
            auto addVertex =
                command<int, int, float, float, float, float, float, float>("%AddVertex%surface#x#y#z#u=0#v=0#w=1");
            for (float x : {-1.0f, 1.0f})
                for (float z : {-1.0f, 1.0f}) addVertex(s, x, 0, z, 0, 0, 1);
            // Width and depth both need a factor of 10 / 2 = 5. A uniform fit takes one factor for
            // all axes; if the flat height counted as 1, the width would stay at 2.
            fit(mesh, 0, 0, 0, 10, 4, 10, uniform);
            EXPECT_NEAR(extent("#MeshWidth%mesh", mesh), 10, 1e-4) << uniform;
            EXPECT_NEAR(extent("#MeshHeight%mesh", mesh), 0, 1e-4) << uniform;
            EXPECT_NEAR(extent("#MeshDepth%mesh", mesh), 10, 1e-4) << uniform;
            // The height stays 0, but the mesh is centred in the box, which places it half way up
            // the 4 units.
            EXPECT_NEAR((command<float, int, int>("#VertexY%surface%index")(s, 0)), 2, 1e-4) << uniform;
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

}  // namespace
