// The frame pipeline: capture for tweening, then every camera's passes
// (through each mirror first), ordered models around the opaque and the
// translucent ones, and the listeners last.
#include <algorithm>

#include "runtime/engine3d/entity/camera.h"
#include "runtime/engine3d/entity/entity.h"
#include "runtime/engine3d/entity/light.h"
#include "runtime/engine3d/entity/listener.h"
#include "runtime/engine3d/entity/pivot.h"
#include "runtime/engine3d/model/model.h"
#include "runtime/engine3d/world/world.h"
#include "runtime/platform/graphics/gxscene.h"

using geom::Transform;

namespace {

gxTransform toScene(const Transform& t) {
    return {{{t.m.i.x, t.m.i.y, t.m.i.z},
             {t.m.j.x, t.m.j.y, t.m.j.z},
             {t.m.k.x, t.m.k.y, t.m.k.z},
             {t.v.x, t.v.y, t.v.z}}};
}

// A world-space model gets the null matrix, so its own transform is not applied to it.
void setWorldMatrix(gxScene* scene, Model* model) {
    if (model->isWorldSpace()) {
        scene->setWorldMatrix(nullptr);
        return;
    }
    const gxTransform t = toScene(model->getRenderTransform());
    scene->setWorldMatrix(&t);
}

// Heaps of (key, entry) pairs keep the highest key on top; equal keys come
// out as the heap yields them.
struct KeyLess {
    // Only the keys are compared, so entries with equal keys are never ordered by their pointers.
    template <class Pair>
    bool operator()(const Pair& a, const Pair& b) const {
        return a.first < b.first;
    }
};

// The reflection in a mirror's local x/z plane.
const Transform& mirrorReflection() {
    // Only y changes sign, so (1, 2, 3) becomes (1, -2, 3).
    static const Transform flip(geom::Matrix({1, 0, 0}, {0, -1, 0}, {0, 0, 1}), {});
    return flip;
}

}  // namespace

void World::capture() {
    gathered_.clear();
    for (Entity* e = Entity::rootHead(); e; e = e->nextSibling()) e->gatherVisible(gathered_);
    for (Object* o : gathered_) o->capture();
}

// Sorts the visible objects by kind into lists once, then runs the camera passes over those same
// lists. scene_ and graphics_ are set only for the length of the call, and the pass methods depend
// on them.
void World::render(gxScene* scene, gxGraphics* graphics, float tween) {
    scene_ = scene;
    graphics_ = graphics;
    ordered_.clear();
    unordered_.clear();
    gathered_.clear();
    lights_.clear();
    mirrors_.clear();
    listeners_.clear();
    cameras_.clear();
    for (Entity* e = Entity::rootHead(); e; e = e->nextSibling()) e->gatherVisible(gathered_);

    std::vector<std::pair<int, Model*>> orderHeap;
    for (Object* o : gathered_) {
        // An object that answers false is left out of the whole frame, whatever its kind.
        if (!o->beginRender(tween)) continue;
        if (Light* light = o->getLight()) {
            lights_.push_back(light->deviceLight());
        } else if (Camera* camera = o->getCamera()) {
            cameras_.emplace_back(camera->getOrder(), camera);
            std::push_heap(cameras_.begin(), cameras_.end(), KeyLess());
        } else if (Mirror* mirror = o->getMirror()) {
            mirrors_.push_back(mirror);
        } else if (Listener* listener = o->getListener()) {
            listeners_.push_back(listener);
        } else if (Model* model = o->getModel()) {
            if (model->getOrder() != 0) {
                orderHeap.emplace_back(model->getOrder(), model);
                std::push_heap(orderHeap.begin(), orderHeap.end(), KeyLess());
            } else {
                unordered_.push_back(model);
            }
        }
    }
    // Popping the heap leaves ordered_ sorted from high to low: orders 3, -2 and 5 come out as 5,
    // 3, -2. renderCamera needs this to split the list at zero.
    while (!orderHeap.empty()) {
        std::pop_heap(orderHeap.begin(), orderHeap.end(), KeyLess());
        ordered_.push_back(orderHeap.back().second);
        orderHeap.pop_back();
    }

    scene->begin(lights_);
    while (!cameras_.empty()) {
        std::pop_heap(cameras_.begin(), cameras_.end(), KeyLess());
        Camera* camera = cameras_.back().second;
        cameras_.pop_back();
        if (!camera->beginRenderFrame(scene)) continue;
        for (Mirror* mirror : mirrors_) renderCamera(camera, mirror);
        renderCamera(camera, nullptr);
    }
    scene->end();
    for (Listener* listener : listeners_) listener->update();
    scene_ = nullptr;
    graphics_ = nullptr;
}

void World::renderCamera(Camera* camera, Mirror* mirror) {
    Transform view = camera->getRenderTransform();
    if (mirror) {
        const Transform& m = mirror->getRenderTransform();
        // Read from right to left: into the mirror's space, flip y, back to the world. With an
        // unrotated mirror at height 0, a camera at height 10 looks from height -10.
        const Transform reflect = m * mirrorReflection() * m.inverse();
        view = reflect * view;
    }
    // A reflection reverses the winding of triangles, so mirror passes need the opposite facing.
    scene_->setFlippedTris(mirror != nullptr);
    // Must be set before any model is prepared or rendered, because both prepareRender and the
    // sorting distance use the eye of this pass.
    eye_ = view.v;
    const gxTransform inverse = toScene(view.inverse());
    scene_->setViewMatrix(&inverse);
    const RenderContext context(view, camera->getFrustum(), mirror != nullptr, graphics_);

    // Shared by both ordered loops. With orders 5, 3, -2 the first loop stops at n = 2 and the
    // last loop carries on there, so positive orders are drawn before the unordered models and
    // negative ones after them.
    size_t n = 0;
    scene_->setZMode(1);
    for (; n < ordered_.size() && ordered_[n]->getOrder() > 0; ++n) {
        if (!ordered_[n]->prepareRender(eye_)) continue;
        renderModel(ordered_[n], context);
        // Flushing after each ordered model keeps its translucent parts at its own place in the
        // order. Unordered models are flushed together instead, so that their translucent parts
        // are sorted against each other.
        flushAlpha();
    }
    scene_->setZMode(0);
    for (Model* model : unordered_)
        if (model->prepareRender(eye_)) renderModel(model, context);
    scene_->setZMode(2);
    flushAlpha();
    scene_->setZMode(1);
    for (; n < ordered_.size(); ++n) {
        if (!ordered_[n]->prepareRender(eye_)) continue;
        renderModel(ordered_[n], context);
        flushAlpha();
    }
}

// Queue 0 is drawn at once, while a model with anything in queue 1 waits in alpha_ until
// flushAlpha. The distance is measured to the model's origin, so a model is sorted as a whole and
// not by its triangles.
void World::renderModel(Model* model, const RenderContext& context) {
    model->render(context);
    if (!model->queueEmpty(0)) {
        setWorldMatrix(scene_, model);
        model->renderQueue(scene_, 0);
    }
    if (!model->queueEmpty(1)) {
        alpha_.emplace_back(eye_.distance(model->getRenderTransform().v), model);
        std::push_heap(alpha_.begin(), alpha_.end(), KeyLess());
    }
}

// Draws the waiting models farthest first and leaves alpha_ empty, so no distance measured from
// one eye reaches a pass with another. identitySet saves repeating the null matrix for
// neighbouring world-space models; it starts false because renderModel may have left another
// matrix set.
void World::flushAlpha() {
    bool identitySet = false;
    while (!alpha_.empty()) {
        std::pop_heap(alpha_.begin(), alpha_.end(), KeyLess());
        Model* model = alpha_.back().second;
        alpha_.pop_back();
        if (model->isWorldSpace()) {
            if (!identitySet) scene_->setWorldMatrix(nullptr);
            identitySet = true;
        } else {
            setWorldMatrix(scene_, model);
            identitySet = false;
        }
        model->renderQueue(scene_, 1);
    }
}
