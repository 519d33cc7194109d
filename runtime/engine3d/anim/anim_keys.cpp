/*
 * Stores keyframes in reference-counted records and computes values between them. Copying or
 * assigning a set only raises the count of its record; every key written passes through setKey,
 * which first separates the set from its other holders. A query picks the keys around the time
 * with spanAt, then blends them linearly for scale and position or by slerp for rotation. The
 * search relies on the lists staying sorted, which setKey and the extracting constructor both
 * preserve.
 */
#include "runtime/engine3d/anim/anim_keys.h"

#include <algorithm>
#include <limits>

using geom::Quat;
using geom::Vector;

namespace {

// The pair of keys around `time` and the factor between them; a single key,
// a time outside the keys or a time that is not a number gives one key with
// factor 0, so the answer never comes from past the list.
struct Span {
    const AnimKey* before;
    const AnimKey* after;
    float m;
};

Span spanAt(const std::vector<AnimKey>& keys, float time) {
    const AnimKey& first = keys.front();
    const AnimKey& last = keys.back();
    // The negated comparison is deliberate: it is also true when time is not a number, where time
    // <= first.frame would be false.
    if (keys.size() == 1 || !(time > static_cast<float>(first.frame))) return {&first, &first, 0};
    if (time >= static_cast<float>(last.frame)) return {&last, &last, 0};
    // Both ends are dealt with above, so the first key later than time is neither the first in the
    // list nor past its end, and the key before it exists.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const AnimKey& k) { return t < static_cast<float>(k.frame); });
    const AnimKey& a = *after;
    const AnimKey& b = *(after - 1);
    // Keys at 10 and 20 with time 12.5 give 0.25. The search compared the same float conversions,
    // so a.frame is above time and b.frame is not, and the divisor cannot be 0.
    const float m = (time - static_cast<float>(b.frame)) / (static_cast<float>(a.frame) - static_cast<float>(b.frame));
    return {&b, &a, m};
}

}  // namespace

AnimKeySet::AnimKeySet() : record_(new Record) {}

AnimKeySet::AnimKeySet(const AnimKeySet& other) : record_(other.record_) {
    ++record_->refs;
}

AnimKeySet::AnimKeySet(const AnimKeySet& source, int first, int last) : record_(new Record) {
    for (int kind = 0; kind < 3; ++kind)
        for (AnimKey key : source.record_->keys[kind])
            if (key.frame >= first && key.frame <= last) {
                // Frames moved past the range of int (a span wider than it) are dropped.
                const long long moved = static_cast<long long>(key.frame) - first;
                // The list is sorted, so all later keys of this kind would be out of range too;
                // the break leaves the other kinds to be copied.
                if (moved > std::numeric_limits<int>::max()) break;
                key.frame = static_cast<int>(moved);
                record_->keys[kind].push_back(key);
            }
}

AnimKeySet& AnimKeySet::operator=(const AnimKeySet& other) {
    // Counting the new record before releasing the old one keeps it alive when a set is assigned
    // to itself.
    ++other.record_->refs;
    release();
    record_ = other.record_;
    return *this;
}

AnimKeySet::~AnimKeySet() {
    release();
}

void AnimKeySet::release() {
    if (--record_->refs == 0) delete record_;
}

// Must run before any write to the record. The old record still has at least one holder after the
// decrement, so it is not deleted here.
void AnimKeySet::makePrivate() {
    if (record_->refs <= 1) return;
    Record* own = new Record(*record_);
    // The copy constructor of Record copied the shared count as well; the new record has one
    // holder.
    own->refs = 1;
    --record_->refs;
    record_ = own;
}

void AnimKeySet::setKey(Kind kind, const AnimKey& key) {
    makePrivate();
    std::vector<AnimKey>& keys = record_->keys[kind];
    // Finds the first key not before the frame: either the key to overwrite or the place where
    // inserting keeps the order.
    auto at = std::lower_bound(keys.begin(), keys.end(), key.frame,
                               [](const AnimKey& k, int frame) { return k.frame < frame; });
    if (at != keys.end() && at->frame == key.frame) *at = key;
    else keys.insert(at, key);
}

void AnimKeySet::setScaleKey(int frame, const Vector& scale) {
    setKey(kScale, {frame, 0, scale.x, scale.y, scale.z});
}

void AnimKeySet::setPositionKey(int frame, const Vector& position) {
    setKey(kPosition, {frame, 0, position.x, position.y, position.z});
}

void AnimKeySet::setRotationKey(int frame, const Quat& rotation) {
    setKey(kRotation, {frame, rotation.w, rotation.v.x, rotation.v.y, rotation.v.z});
}

Vector AnimKeySet::vectorAt(Kind kind, float time, const Vector& none) const {
    const std::vector<AnimKey>& keys = record_->keys[kind];
    if (keys.empty()) return none;
    const Span s = spanAt(keys, time);
    const Vector a(s.before->x, s.before->y, s.before->z);
    // Equal pointers are how spanAt reports that a single key decides the value.
    if (s.before == s.after) return a;
    const Vector b(s.after->x, s.after->y, s.after->z);
    return a + (b - a) * s.m;
}

Vector AnimKeySet::getScale(float time) const {
    return vectorAt(kScale, time, {1, 1, 1});
}

Vector AnimKeySet::getPosition(float time) const {
    return vectorAt(kPosition, time, {0, 0, 0});
}

// Kept apart from vectorAt because all four components count and turning needs slerp instead of a
// linear blend.
Quat AnimKeySet::getRotation(float time) const {
    const std::vector<AnimKey>& keys = record_->keys[kRotation];
    if (keys.empty()) return {};
    const Span s = spanAt(keys, time);
    const Quat a(s.before->w, s.before->x, s.before->y, s.before->z);
    if (s.before == s.after) return a;
    return geom::slerp(a, Quat(s.after->w, s.after->x, s.after->y, s.after->z), s.m);
}
