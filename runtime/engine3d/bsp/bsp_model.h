#pragma once
// The entity that shows a level. Copies share the level, which goes with the
// last of them. It draws through the scene itself during its render, so it
// queues nothing; its own brush, colour, alpha and effects do not change how
// the level looks. Polygon collisions and picks meet the level's solid faces.
#include <string>

#include "runtime/engine3d/bsp/bsp_level.h"
#include "runtime/engine3d/model/model.h"

class gxScene;

class BspModel : public Model {
public:
    BspModel(const std::string& file, float gammaAdjust, gxGraphics* graphics, gxScene* scene);
    BspModel(const BspModel& other);
    ~BspModel() override;

    Entity* clone() override { return new BspModel(*this); }
    BspModel* getBsp() override { return this; }
    bool collide(const geom::Ray& ray, float radius, CollisionHit& hit, const geom::Transform& transform) override;
    void render(const RenderContext& context) override;

    bool isLoaded() const { return shared_->level.isLoaded(); }
    void setAmbient(const geom::Vector& rgb) { shared_->level.setAmbient(rgb); }
    void setLighting(bool on) { shared_->level.setLighting(on); }
    BspLevel& level() { return shared_->level; }

private:
    struct Shared {
        Shared(const std::string& file, float gammaAdjust, gxGraphics* graphics)
            : level(file, gammaAdjust, graphics) {}
        BspLevel level;
        int references = 1;
    };
    Shared* shared_;
    gxScene* scene_;
};
