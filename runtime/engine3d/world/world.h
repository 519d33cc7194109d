#pragma once
// The one 3D world: the collision rules between the 1000 collision types,
// the per-frame update that moves, sweeps and answers collisions, and the
// picks and line-of-sight tests that share its sweeps.
#include <unordered_set>
#include <utility>
#include <vector>

#include "runtime/engine3d/collision/collision_record.h"

class Entity;
class Object;
class Camera;
class Mirror;
class Listener;
class Model;
class gxScene;
class gxGraphics;
class gxLight;
struct RenderContext;

struct CollisionRule {
    enum Method { kSphere = 1, kPolygon = 2, kBox = 3 };
    enum Response { kStop = 1, kSlide = 2, kSlideNoDescent = 3 };
    int destination = 0, method = 0, response = 0;
};

class World {
public:
    static constexpr int kTypes = 1000;

    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void clearCollisions();
    // One rule per (source, destination); a second replaces the method and
    // response. Types outside 0 to 999 are ignored.
    void addCollision(int source, int destination, int method, int response);
    const std::vector<CollisionRule>& rulesOf(int source) const { return rules_[source]; }

    // Animates every enabled object, sweeps each moved one that has a
    // collision type against the targets its rules name, and records the
    // collisions on both parties.
    void update(float elapsed);

    // One sweep of a sphere of `radius` along `ray` against one target placed
    // by `transform`, by collision method (1 sphere, 2 polygons, 3 box).
    static bool hitTest(const geom::Ray& ray, float radius, Object* target, const geom::Transform& transform,
                        int method, CollisionHit& hit);

    struct PickResult {
        Object* entity = nullptr;
        geom::Vector position;  // written only when something was picked
        CollisionHit hit;       // all of it replaced by a pick; only the time by a miss
    };
    // The nearest enabled object with a pick mode along the ray.
    void pick(const geom::Ray& ray, float radius, PickResult& result);
    // No enabled obscurer with a pick mode lies between the two positions.
    bool checkVisible(Entity* source, Entity* destination);

    // The state tweening starts from, of every visible object.
    void capture();
    // Draws every visible model through every camera (mirror passes first),
    // opaque before translucent; tween 1 interpolates nothing.
    void render(gxScene* scene, gxGraphics* graphics, float tween);

    // Freed entities: the records of the last update stop naming them.
    void forgetEntities(const std::unordered_set<Entity*>& gone) { records_.forget(gone); }

private:
    void gatherEnabled();
    void collide(Object* object);
    void renderCamera(Camera* camera, Mirror* mirror);
    void renderModel(Model* model, const RenderContext& context);
    void flushAlpha();

    std::vector<CollisionRule> rules_[kTypes];
    std::vector<Object*> objects_[kTypes];  // targets by type, during an update
    std::vector<Object*> enabled_;
    CollisionRecordPool records_;

    // Render lists, rebuilt by every render; the pointers live for one call.
    std::vector<Object*> gathered_;
    std::vector<gxLight*> lights_;
    std::vector<std::pair<int, Camera*>> cameras_;  // max-heap by order
    std::vector<Mirror*> mirrors_;
    std::vector<Listener*> listeners_;
    std::vector<Model*> ordered_;    // order not 0, highest first
    std::vector<Model*> unordered_;  // order 0, gathered order
    std::vector<std::pair<float, Model*>> alpha_;  // max-heap by distance
    gxScene* scene_ = nullptr;
    gxGraphics* graphics_ = nullptr;
    geom::Vector eye_;  // of the current pass
};
