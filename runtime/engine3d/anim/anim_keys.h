#pragma once
// The keyframes of one object: scale, rotation and position keys at integer
// frames, each list sorted by frame with at most one key per frame. Sets are
// shared by reference and copied only when a key is written, so copies of a
// model and extracted sequences cost nothing until they change.
#include <vector>

#include "runtime/engine3d/geom/geom.h"

struct AnimKey {
    int frame = 0;
    // Rotation keys use all four as a quaternion (w first); scale and
    // position keys use x, y, z and keep w at 0.
    float w = 1, x = 0, y = 0, z = 0;
};

class AnimKeySet {
public:
    AnimKeySet();
    AnimKeySet(const AnimKeySet& other);
    // The keys of `source` whose frame lies in [first, last], moved to
    // start at frame 0.
    AnimKeySet(const AnimKeySet& source, int first, int last);
    AnimKeySet& operator=(const AnimKeySet& other);
    ~AnimKeySet();

    void setScaleKey(int frame, const geom::Vector& scale);
    void setPositionKey(int frame, const geom::Vector& position);
    void setRotationKey(int frame, const geom::Quat& rotation);

    int scaleKeyCount() const { return count(kScale); }
    int rotationKeyCount() const { return count(kRotation); }
    int positionKeyCount() const { return count(kPosition); }
    const std::vector<AnimKey>& scaleKeys() const { return record_->keys[kScale]; }
    const std::vector<AnimKey>& rotationKeys() const { return record_->keys[kRotation]; }
    const std::vector<AnimKey>& positionKeys() const { return record_->keys[kPosition]; }

    // The interpolated value at `time` in frames; (1, 1, 1), (0, 0, 0) and
    // the identity without keys.
    geom::Vector getScale(float time) const;
    geom::Vector getPosition(float time) const;
    geom::Quat getRotation(float time) const;

    // True when both handles share one record.
    bool sharesWith(const AnimKeySet& other) const { return record_ == other.record_; }

private:
    enum Kind { kScale, kRotation, kPosition };
    struct Record {
        int refs = 1;
        std::vector<AnimKey> keys[3];
    };

    int count(Kind kind) const { return static_cast<int>(record_->keys[kind].size()); }
    void makePrivate();
    void setKey(Kind kind, const AnimKey& key);
    geom::Vector vectorAt(Kind kind, float time, const geom::Vector& none) const;
    void release();

    Record* record_;
};
