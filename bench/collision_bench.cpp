// Moves 1,000 spheres with the slide response over a walled level of bumpy
// ground for 100 world updates, at about 5,000, 50,000 and 500,000
// triangles, and prints updates per second, the time per sphere move and
// the triangles each move tested: the triangle tree keeps the cost growing
// far more slowly than the level. Then, for each level, rounds alternate
// sphere moves through the tree and the same moves through a plain loop
// over every triangle, and print the ratio of their rates (tree / loop) as
// min, median and max.
//
//   collision_bench [updates, default 100] [rounds, default 5]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/alternating_rounds.h"
#include "runtime/engine3d/entity/pivot.h"
#include "runtime/engine3d/world/world.h"
#include "tests/engine3d/triangle_geometry.h"

namespace {

using engine3d_test::TriangleList;
using geom::Vector;

constexpr int kSpheres = 1000;
constexpr float kSide = 200;  // the level is kSide x kSide

// Ground of about `triangles` triangles with four walls facing in.
TriangleList level(int triangles) {
    const int cells = static_cast<int>(std::sqrt(triangles / 2.0));
    TriangleList list = engine3d_test::heightField(cells, kSide / cells, 1.5f);
    const float h = 20;
    list.quad({0, -5, 0}, {0, h, 0}, {0, 0, kSide});          // x = 0, facing +x
    list.quad({kSide, -5, 0}, {0, 0, kSide}, {0, h, 0});      // x = side, facing -x
    list.quad({0, -5, 0}, {kSide, 0, 0}, {0, h, 0});          // z = 0, facing +z
    list.quad({0, -5, kSide}, {0, h, 0}, {kSide, 0, 0});      // z = side, facing -z
    return list;
}

// The level as sweeps see it: through a tree, or every triangle each time.
class LoopLevel : public Object {
public:
    explicit LoopLevel(const TriangleList& list) : list_(list) {}
    Entity* clone() override { return nullptr; }
    bool collide(const geom::Ray& ray, float radius, CollisionHit& hit, const geom::Transform& t) override {
        return engine3d_test::sweepEveryTriangle(list_, ray, radius, hit, t);
    }

private:
    const TriangleList& list_;
};

struct Mover {
    Pivot* pivot;
    Vector step;
};

// Every world update walks all entities, so scenes that live side by side
// use collision types of their own.
class Scene {
public:
    Scene(const TriangleList& list, bool tree, int spheres)
        : sphereType_(tree ? 1 : 3), levelType_(sphereType_ + 1) {
        if (tree) target_.reset(new engine3d_test::TriangleListObject(list));
        else target_.reset(new LoopLevel(list));
        target_->setCollisionType(levelType_);
        world_.addCollision(sphereType_, levelType_, CollisionRule::kPolygon, CollisionRule::kSlide);
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> at(10, kSide - 10), turn(0, geom::kTwoPi);
        for (int i = 0; i < spheres; ++i) {
            auto* p = new Pivot;
            p->setLocalPosition({at(rng), 3, at(rng)});
            p->setCollisionType(sphereType_);
            p->setCollisionRadii({0.5f, 0.5f, 0.5f});
            p->reset();
            const float a = turn(rng);
            movers_.push_back({p, Vector(std::cos(a), -0.6f, std::sin(a)) * 0.5f});
        }
        world_.update(1);  // settle onto the ground
    }
    ~Scene() {
        for (Mover& m : movers_) delete m.pivot;
    }

    void update() {
        for (Mover& m : movers_) m.pivot->setLocalPosition(m.pivot->getLocalPosition() + m.step);
        world_.update(1);
    }

private:
    const int sphereType_, levelType_;
    World world_;
    std::unique_ptr<Object> target_;
    std::vector<Mover> movers_;
};

}  // namespace

int main(int argc, char** argv) {
    const int updates = argc > 1 ? std::atoi(argv[1]) : 100;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    for (int size : {5000, 50000, 500000}) {
        const TriangleList list = level(size);
        {
            Scene scene(list, true, kSpheres);
            unsigned long tested = 0;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < updates; ++i) {
                scene.update();
                tested += TriangleTree::trianglesTested();
            }
            const double seconds = bench::secondsSince(start);
            std::printf("%7zu triangles: %.1f updates/s, %.2f us per sphere move, %.0f triangles tested per move\n",
                        list.triangles.size(), updates / seconds, seconds * 1e6 / (double(updates) * kSpheres),
                        double(tested) / (double(updates) * kSpheres));
        }
        // The plain loop is far slower: few spheres, one update per round.
        constexpr int kLoopSpheres = 20;
        Scene tree(list, true, kLoopSpheres), loop(list, false, kLoopSpheres);
        auto rate = [](Scene& scene) {
            const auto start = std::chrono::steady_clock::now();
            scene.update();
            return kLoopSpheres / bench::secondsSince(start);
        };
        char what[64];
        std::snprintf(what, sizeof what, "sphere moves, tree / loop, %zu triangles", list.triangles.size());
        bench::print(what, bench::alternate(rounds, [&] { return rate(tree); }, [&] { return rate(loop); }), 10);
    }
    return 0;
}
