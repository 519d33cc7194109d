// The triangle tree: its shape, and that it answers every sweep exactly as a
// loop over all its triangles does, over closed and open geometry placed
// by rotated, scaled and moved transforms.
#include <gtest/gtest.h>

#include <random>

#include "tests/engine3d/triangle_geometry.h"

using engine3d_test::TriangleList;
using geom::Ray;
using geom::Transform;
using geom::Vector;

namespace {

// n small triangles with centroids spread over a cube, in list order.
TriangleList scattered(int n) {
    TriangleList list;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(0, 10);
    for (int i = 0; i < n; ++i) {
        // Argument evaluation order is up to the compiler, so the fixed seed does not pin the
        // exact points on every platform. The test below therefore relies only on how many
        // triangles there are.
        const Vector p(at(rng), at(rng), at(rng));
        list.triangle(list.vertex(p), list.vertex(p + Vector(0.1f, 0, 0)), list.vertex(p + Vector(0, 0, 0.1f)));
    }
    return list;
}

// Gathers the subtree's triangle numbers, left side before right. A node without a left child
// counts as a leaf, so an inner node must have both children.
std::vector<int> trianglesBelow(const TriangleTree::Node* node) {
    if (!node->left) return node->triangles;
    std::vector<int> all = trianglesBelow(node->left.get());
    for (int t : trianglesBelow(node->right.get())) all.push_back(t);
    return all;
}

// The limit is checked from both sides: 16 triangles stay in a root that is itself the leaf, while
// 17 split by count into 17 / 2 = 8 on the left and the other 9 on the right.
TEST(TriangleTree, LeavesHoldSixteenAndSplitsHalveAlongTheLongestSideYFirst) {
    const TriangleList sixteen = scattered(16);
    const TriangleTree one(sixteen.vertices, sixteen.triangles);
    ASSERT_EQ(one.leaves().size(), 1u);
    EXPECT_EQ(one.root(), one.leaves()[0]);

    const TriangleList seventeen = scattered(17);
    const TriangleTree two(seventeen.vertices, seventeen.triangles);
    ASSERT_EQ(two.leaves().size(), 2u);
    EXPECT_EQ(two.root()->left->triangles.size(), 8u);
    EXPECT_EQ(two.root()->right->triangles.size(), 9u);

    // A cube of triangles: equal extents split on y, lower centroids left.
    TriangleList cube;
    // The 27 triangles each fill a unit cell, so the whole box is 3 x 3 x 3 and no side is
    // longest. Centroids lie at y - 1/6 in layers of nine, and halving 27 cuts through the middle
    // layer. Both sides can then share the centroid 5/6, which is why the check below allows
    // equality.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z)
                cube.triangle(cube.vertex({x - 0.5f, y - 0.5f, z - 0.5f}), cube.vertex({x + 0.5f, y + 0.5f, z - 0.5f}),
                              cube.vertex({x + 0.5f, y - 0.5f, z + 0.5f}));
    const TriangleTree split(cube.vertices, cube.triangles);
    auto centroidY = [&](int t) {
        const auto& tri = cube.triangles[t];
        return (cube.vertices[tri.a].y + cube.vertices[tri.b].y + cube.vertices[tri.c].y) / 3;
    };
    float leftMax = -1e9f, rightMin = 1e9f;
    for (int t : trianglesBelow(split.root()->left.get())) leftMax = std::max(leftMax, centroidY(t));
    for (int t : trianglesBelow(split.root()->right.get())) rightMin = std::min(rightMin, centroidY(t));
    EXPECT_LE(leftMax, rightMin);
}

TEST(TriangleTree, ASweepOutsideTheRootBoxTestsNoTriangle) {
    const TriangleList ground = engine3d_test::heightField(8, 1, 0.2f);
    const TriangleTree tree(ground.vertices, ground.triangles);
    // The counter is static, shared by all trees, so whatever earlier tests swept must be cleared
    // first.
    TriangleTree::resetTrianglesTested();
    CollisionHit hit;
    EXPECT_FALSE(tree.collide({{-5, 3, -5}, {-1, 0, 0}}, 0.5f, hit, Transform()));
    EXPECT_EQ(TriangleTree::trianglesTested(), 0u);
    // A sweep onto it visits leaves.
    EXPECT_TRUE(tree.collide({{4, 3, 4}, {0, -5, 0}}, 0.5f, hit, Transform()));
    // The counter still stood at 0 after the miss, so this is the second sweep's count alone.
    // Staying below the field's 128 triangles shows that the tree skipped some.
    EXPECT_GT(TriangleTree::trianglesTested(), 0u);
    EXPECT_LT(TriangleTree::trianglesTested(), ground.triangles.size());
}

TEST(TriangleTree, CornersOutsideTheVerticesLeaveTheirTriangleOut) {
    TriangleList list;
    list.quad({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    // The quad made vertices 0 to 3, so 7 lies past the end and -1 before the start. The tree must
    // drop both triangles instead of reading those corners.
    list.triangle(0, 1, 7);
    list.triangle(-1, 1, 2);
    const TriangleTree tree(list.vertices, list.triangles);
    EXPECT_EQ(tree.triangles().size(), 2u);
    CollisionHit hit;
    EXPECT_TRUE(tree.collide({{0.5f, 1, 0.5f}, {0, -2, 0}}, 0.25f, hit, Transform()));
}

TEST(TriangleTree, AnswersAsALoopOverItsTriangles) {
    const TriangleList shapes[] = {engine3d_test::uvSphere(12, 3), engine3d_test::heightField(24, 0.5f, 0.8f)};
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> unit(-1, 1);
    int hits = 0, cases = 0;
    for (const TriangleList& shape : shapes) {
        const TriangleTree tree(shape.vertices, shape.triangles);
        for (int i = 0; i < 300; ++i, ++cases) {
            SCOPED_TRACE(i);
            // Each scale factor lies between 0.5 and 1.5, so the shape is stretched unevenly but
            // never mirrored or flattened.
            const Transform placed = geom::composeTransform(
                geom::rotationQuat(unit(rng) * 3, unit(rng) * 3, unit(rng) * 3),
                {1 + 0.5f * unit(rng), 1 + 0.5f * unit(rng), 1 + 0.5f * unit(rng)}, {unit(rng) * 2, unit(rng), unit(rng) * 2});
            const Vector middle = placed * (tree.root()->box.a + tree.root()->box.b) * 0.5f;
            const Vector from = middle + Vector(unit(rng), unit(rng), unit(rng)) * 9;
            const Vector to = middle + Vector(unit(rng), unit(rng), unit(rng)) * 4;
            // The factor runs from 0.4 to 1.4, so some sweeps end short of the chosen point and
            // others go beyond it.
            const Ray ray{from, (to - from) * (0.4f + unit(rng) * 0.5f + 0.5f)};
            // Every third case is a plain ray; the others sweep a sphere of radius 0.05 to 1.05.
            const float radius = i % 3 == 0 ? 0 : 0.05f + std::abs(unit(rng));
            CollisionHit fromTree, fromLoop;
            const bool treeHit = tree.collide(ray, radius, fromTree, placed);
            ASSERT_EQ(treeHit, engine3d_test::sweepEveryTriangle(shape, ray, radius, fromLoop, placed));
            if (!treeHit) continue;
            ++hits;
            EXPECT_EQ(fromTree.time, fromLoop.time);
            // At equal times either triangle may be named: the tree's must
            // give that time on its own.
            const auto& tri = shape.triangles[fromTree.triangle];
            // Starting from a fresh hit makes the answer depend on this one triangle, with no
            // earlier time to compete against.
            CollisionHit alone;
            EXPECT_TRUE(alone.sweepTriangle(ray, radius, placed * shape.vertices[tri.a], placed * shape.vertices[tri.b],
                                            placed * shape.vertices[tri.c]));
            EXPECT_EQ(alone.time, fromTree.time);
        }
    }
    // Of the 600 cases, more than 150 and fewer than 540 must hit; otherwise the comparison would
    // mostly exercise one outcome.
    EXPECT_GT(hits, cases / 4);
    EXPECT_LT(hits, cases * 9 / 10);
}

TEST(TriangleTree, TreesIntersectWhenTheirTrianglesCross) {
    // Two blades in the plane y = 0 and x = 0, crossing like scissors.
    TriangleList flat, upright, beside;
    flat.quad({-1, 0, -1}, {0, 0, 2}, {2, 0, 0});
    upright.quad({0, -1, -0.5f}, {0, 2, 0}, {0, 0, 1});
    beside.quad({-1, 0, -1}, {0, 0, 2}, {2, 0, 0});
    const TriangleTree a(flat.vertices, flat.triangles), b(upright.vertices, upright.triangles),
        c(beside.vertices, beside.triangles);
    // The blades cross along the z axis from -0.5 to 0.5, and the answer must not depend on which
    // tree is asked. Below, a shift of 3 leaves a gap of 2 whichever blade moves, and a shift of 1
    // brings the flat one exactly to an edge of the upright one.
    EXPECT_TRUE(a.intersects(b, Transform()));
    EXPECT_TRUE(b.intersects(a, Transform()));
    // Coplanar and overlapping: no crossing.
    EXPECT_FALSE(a.intersects(c, Transform({}, {0.5f, 0, 0.5f})));
    // Moved apart.
    EXPECT_FALSE(a.intersects(b, Transform({}, {0, 3, 0})));
    // Touching at an end counts.
    EXPECT_TRUE(b.intersects(a, Transform({}, {0, 1, 0})));
}

}  // namespace
