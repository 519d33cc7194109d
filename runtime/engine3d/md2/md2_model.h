#pragma once
// A model entity showing a vertex-animated MD2 model: it plays a range of
// the file's frames in a loop, back and forth, or once, blending between
// neighbouring frames, with an optional transition from the pose shown when
// a new range starts. Copies share the file's data.
#include <string>
#include <vector>

#include "runtime/engine3d/model/model.h"

class Md2Data;
class gxGraphics;
namespace host::d3d {
struct Vertex;
}

class Md2Model : public Model {
public:
    enum Mode { kStopped = 0, kLoop = 1, kPingPong = 2, kOneShot = 3, kTransition = 0x8000 };

    Md2Model(const std::string& file, gxGraphics* graphics);
    explicit Md2Model(Md2Data* data);  // takes one reference
    // Shares the data; the play state starts afresh.
    Md2Model(const Md2Model& other);
    ~Md2Model() override;

    Entity* clone() override { return new Md2Model(*this); }
    Md2Model* getMd2() override { return this; }
    void animate(float elapsed) override;
    void render(const RenderContext& context) override;

    void startAnim(int mode, float speed, int first, int last, float transition);
    bool isLoaded() const;
    int getAnimLength() const;
    float getAnimTime() const { return time_; }
    bool animating() const { return mode_ != kStopped; }
    const Md2Data& data() const { return *data_; }

    // Writes the pose shown now: one vertex per output vertex of the data.
    void writePose(host::d3d::Vertex* out) const;

private:
    struct PoseVertex {
        geom::Vector position, normal;
    };
    // Frame f clamped to the file's frames.
    int clampFrame(int f) const;
    int frameOfTime() const;
    void fillBlendFromShownPose();

    Md2Data* data_;
    int mode_ = kStopped;
    float time_ = 0;
    float speed_ = 0;
    int first_ = 0, last_ = 0, length_ = 0;
    float renderFraction_ = 0;
    int frameA_ = 0, frameB_ = 0;
    float transitionTime_ = 0, transitionSpeed_ = 0;
    std::vector<PoseVertex> blend_;  // made at the first transition
};
