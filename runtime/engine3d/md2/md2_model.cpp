/*
 * Plays frame ranges of shared MD2 data and writes the interpolated pose into the mesh when drawn.
 * startAnim sets the range and mode, animate advances the time and picks two neighbouring frames
 * and a fraction, and writePose mixes them. With a transition, a saved pose is first mixed towards
 * the range's starting frame while time stands still. Play state belongs to each model; the data
 * and its mesh are shared by reference count.
 */
#include "runtime/engine3d/md2/md2_model.h"

#include <algorithm>
#include <cmath>

#include "hostlayer/base/byte_reader.h"
#include "hostlayer/d3d/device_types.h"
#include "runtime/engine3d/entity/frustum.h"
#include "runtime/engine3d/md2/md2_data.h"
#include "runtime/platform/graphics/gxmesh.h"

using geom::Vector;

Md2Model::Md2Model(const std::string& file, gxGraphics* graphics) : data_(new Md2Data(file, graphics)) {}

Md2Model::Md2Model(Md2Data* data) : data_(data) {}

Md2Model::Md2Model(const Md2Model& other) : Model(other), data_(other.data_) {
    data_->retain();
}

Md2Model::~Md2Model() {
    data_->release();
}

bool Md2Model::isLoaded() const {
    return data_->frameCount > 0;
}

int Md2Model::getAnimLength() const {
    return data_->frameCount;
}

// The inner max keeps the upper limit at 0 for data without frames, since std::clamp needs its
// limits in order.
int Md2Model::clampFrame(int f) const {
    return std::clamp(f, 0, std::max(data_->frameCount - 1, 0));
}

int Md2Model::frameOfTime() const {
    return clampFrame(host::floatToInt(time_));
}

// Saves the pose on screen as the start of a new transition. If one is already running, the saved
// pose is moved on in place by the share already shown, so interrupting a blend causes no jump.
void Md2Model::fillBlendFromShownPose() {
    for (int v = 0; v < data_->vertexCount; ++v) {
        PoseVertex& b = blend_[v];
        if (mode_ & kTransition) {
            const float t = transitionTime_;
            const int f = frameOfTime();
            b.position = b.position + (data_->position(f, v) - b.position) * t;
            b.normal = b.normal + (data_->normal(f, v) - b.normal) * t;
        } else {
            const Vector pa = data_->position(frameA_, v), na = data_->normal(frameA_, v);
            b.position = pa + (data_->position(frameB_, v) - pa) * renderFraction_;
            b.normal = na + (data_->normal(frameB_, v) - na) * renderFraction_;
        }
    }
}

void Md2Model::startAnim(int mode, float speed, int first, int last, float transition) {
    if (!isLoaded()) return;
    if (last < first) std::swap(first, last);
    first = clampFrame(first);
    last = clampFrame(last);
    // A speed that is not a number holds the frame.
    if (std::isnan(speed)) speed = 0;

    int transitionBit = 0;
    if (transition > 0) {
        if (blend_.empty()) blend_.resize(static_cast<size_t>(data_->vertexCount));
        // Must come before the assignments below: it reads the mode, time and transition progress
        // of the animation being replaced.
        fillBlendFromShownPose();
        transitionTime_ = 0;
        transitionSpeed_ = 1 / transition;
        transitionBit = kTransition;
    }
    speed_ = speed;
    first_ = first;
    last_ = last;
    length_ = last - first;
    // Backward play starts at the last frame, except in a loop, which starts at the first and
    // wraps on its next step.
    time_ = static_cast<float>(mode != kLoop && speed < 0 ? last : first);
    mode_ = mode | transitionBit;
    // A still pose needs no stepping, so only a transition bit survives. This also keeps zero
    // lengths away from the divisions in animate.
    if (speed == 0 || length_ == 0) {
        frameA_ = frameB_ = frameOfTime();
        renderFraction_ = 0;
        mode_ &= kTransition;
    }
}

// Past either end of the range, a loop wraps and back-and-forth play turns
// as often as the step needs, so that no step leaves the range; other
// modes stop at the end.
void Md2Model::animate(float elapsed) {
    Object::animate(elapsed);
    if (mode_ == kStopped) return;
    if (mode_ & kTransition) {
        // Progress goes by calls and not by elapsed time: a transition of 4 adds 0.25 per call and
        // ends on the fourth.
        transitionTime_ += transitionSpeed_;
        if (transitionTime_ < 1) return;
        mode_ &= ~kTransition;
        if (mode_ == kStopped) return;
    }
    time_ += elapsed * speed_;
    const double first = first_, last = last_, length = length_;
    if (!std::isfinite(time_)) {
        time_ = first_;
    } else if (time_ < first || time_ >= last) {
        const double s = time_ - first;
        if (mode_ == kLoop) {
            // fmod keeps the sign of its first operand, hence the correction. With range 0 to 10,
            // time 12 becomes 2, and time -3 becomes -3 + 10 = 7.
            double r = std::fmod(s, length);
            if (r < 0) r += length;
            time_ = static_cast<float>(first + r);
        } else if (mode_ == kPingPong) {
            // Turns at each end passed: an odd count of turns plays backwards.
            const double turns = std::floor(s / length);
            // With range 0 to 10, time 12 has one turn and a rest of 2, so it plays backwards from
            // 8. Time -3 has -1 turns and a rest of 7, which gives 3 with the speed reversed.
            const double r = s - turns * length;
            const bool odd = std::fmod(std::fabs(turns), 2) == 1;
            time_ = static_cast<float>(odd ? last - r : first + r);
            if (odd) speed_ = -speed_;
        } else {
            time_ = time_ < first ? first_ : last_;
            mode_ = kStopped;
        }
        time_ = std::clamp(time_, static_cast<float>(first_), static_cast<float>(last_));
        // Rounding may land a wrapped time on the range's end.
        if (mode_ == kLoop && time_ >= last) time_ = static_cast<float>(first_);
    }
    frameA_ = clampFrame(host::floatToInt(std::floor(time_)));
    frameB_ = frameA_ + 1;
    // A loop treats its last frame as the first: playing 0 to 10 blends frame 9 into frame 0, and
    // frame 10 itself is not shown.
    if (mode_ == kLoop && frameB_ == last_) frameB_ = first_;
    frameB_ = clampFrame(frameB_);
    renderFraction_ = time_ - static_cast<float>(frameA_);
}

void Md2Model::writePose(host::d3d::Vertex* out) const {
    const bool blending = (mode_ & kTransition) && !blend_.empty();
    const int end = blending ? frameOfTime() : frameB_;
    const float t = blending ? transitionTime_ : renderFraction_;
    for (int v = 0; v < data_->vertexCount; ++v) {
        Vector p0, n0;
        if (blending) {
            p0 = blend_[v].position;
            n0 = blend_[v].normal;
        } else {
            p0 = data_->position(frameA_, v);
            n0 = data_->normal(frameA_, v);
        }
        const Vector p = p0 + (data_->position(end, v) - p0) * t;
        const Vector n = n0 + (data_->normal(end, v) - n0) * t;
        const auto [u, w] = data_->texCoords[v];
        out[v] = {p.x, p.y, p.z, n.x, n.y, n.z, 0xFFFFFFFF, u, w, 0, 0};
    }
}

void Md2Model::render(const RenderContext& context) {
    gxMesh* mesh = data_->mesh;
    if (!mesh) return;
    const ViewFrustum local(context.frustum, getRenderTransform().inverse());
    // Poses mixed from two frames lie between them, so the box around all frames also holds every
    // blended pose.
    if (!local.cull(data_->bounds)) return;
    mesh->lock(true);
    writePose(reinterpret_cast<host::d3d::Vertex*>(mesh->lockedVertices()));
    mesh->unlock();
    enqueue(mesh, 0, data_->vertexCount, 0, data_->triangleCount);
}
