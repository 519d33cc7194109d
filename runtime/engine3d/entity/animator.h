#pragma once
// Plays keyframe sequences over a fixed list of objects (usually a model's
// root and its descendants): one sequence at a time, looped, ping-ponged or
// played once, with an optional blend from the current pose into the start
// of the next sequence. It writes the objects' local position, scale and
// rotation; world transforms follow through the hierarchy.
#include <functional>
#include <vector>

#include "runtime/engine3d/anim/anim_keys.h"

class Object;

class Animator {
public:
    enum Mode { kStopped = 0, kLoop = 1, kPingPong = 2, kOneShot = 3, kTransition = 0x8000 };

    // Over the root and its descendant objects, depth first in child order.
    // Sequence 0 of `frames` takes each object's key set, which becomes empty.
    Animator(Object* root, int frames);
    // Over the given objects, in their order.
    Animator(const std::vector<Object*>& objects, int frames);
    // Shares the sequences of `other`; each object becomes `copyOf(object)`
    // (an object without a copy is no longer animated). Play is stopped.
    Animator(const Animator& other, const std::function<Object*(Object*)>& copyOf);
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;
    ~Animator();

    // Appends a sequence made of each object's key set (which becomes empty).
    void addSeq(int length);
    // Appends every sequence of `other`; each object takes the keys of the
    // first object of `other` with the same name, or none.
    void loadSeq(const Animator& other);
    // Appends frames first to last of sequence `seq`, moved to start at 0;
    // false (nothing appended) when `seq` names no sequence.
    bool extractSeq(int first, int last, int seq);
    void setAnimTime(float time, int seq);
    void animate(int mode, float speed, int seq, float transition);
    // Advances play by the elapsed time of a world update.
    void update(float elapsed);
    // Every animator stops animating an object that is going away.
    static void forgetEverywhere(const Object* object);

    int seqCount() const { return static_cast<int>(lengths_.size()); }
    int getSeq() const { return seq_; }
    float getTime() const { return time_; }
    int getLength() const { return length_; }
    bool animating() const { return mode_ != kStopped; }
    const std::vector<Object*>& getObjects() const { return objects_; }

private:
    struct Track {
        std::vector<AnimKeySet> keys;  // one per sequence
        bool setsPosition = false, setsScale = false, setsRotation = false;
        geom::Vector startPosition, endPosition;
        geom::Vector startScale, endScale;
        geom::Quat startRotation, endRotation;
    };

    void enlist();
    void takeKeysAsSeq(int length);
    void setFrame();
    void captureTransition();
    void blend(float t);

    std::vector<int> lengths_;
    std::vector<Track> tracks_;
    std::vector<Object*> objects_;
    int seq_ = 0;
    int mode_ = kStopped;
    int length_ = 0;
    float time_ = 0;
    float speed_ = 0;
    float transitionTime_ = 0;
    float transitionSpeed_ = 0;
};
