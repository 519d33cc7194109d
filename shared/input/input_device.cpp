/*
 * Turns press, release and axis events into state that is queried later. Events fill the down
 * flags, hit counts, axes and a ring of queued entries. Queries such as keyDown, keyHit and getKey
 * call the virtual update first, so a subclass can feed in new events before the answer is read.
 */
#include "shared/input/input_device.h"

#include <algorithm>
#include <iterator>

InputDevice::InputDevice() {
    reset();
}

void InputDevice::reset() {
    std::fill(std::begin(axes_), std::end(axes_), 0.0f);
    std::fill(std::begin(hits_), std::end(hits_), 0);
    std::fill(std::begin(down_), std::end(down_), 0);
    std::fill(std::begin(queue_), std::end(queue_), 0);
    put_ = get_ = 0;
}

// The key takes the low 16 bits and the modifiers the bits above: key 65 with modifiers 1 queues
// 65601. The 15-bit mask keeps entries non-negative, so getKey's shift returns the modifiers
// unchanged.
void InputDevice::downEvent(int key, int modifiers) {
    if (!validKey(key)) return;
    press(key);
    // A press beyond a full queue still counts as a hit.
    queue(key | (modifiers & 0x7FFF) << 16);
}

void InputDevice::press(int key) {
    if (!validKey(key)) return;
    down_[key] = 1;
    ++hits_[key];
}

void InputDevice::queue(int entry) {
    // Unsigned counters may wrap, since 32 divides 2^32. With put_ 33 and get_ 2, 31 entries wait
    // and the next goes to slot 1.
    if (put_ - get_ < kQueueSize) queue_[put_++ % kQueueSize] = entry;
}

void InputDevice::upEvent(int key) {
    if (!validKey(key)) return;
    down_[key] = 0;
}

void InputDevice::setDownState(int key, bool isDown) {
    if (!validKey(key) || (down_[key] != 0) == isDown) return;
    if (isDown)
        downEvent(key);
    else
        upEvent(key);
}

void InputDevice::flush() {
    // Events taken in here are discarded too instead of surfacing after the flush.
    update();
    std::fill(std::begin(hits_), std::end(hits_), 0);
    put_ = get_ = 0;
}

void InputDevice::releaseAll() {
    std::fill(std::begin(down_), std::end(down_), 0);
}

bool InputDevice::keyDown(int key) {
    update();
    return validKey(key) && down_[key];
}

int InputDevice::keyHit(int key) {
    update();
    if (!validKey(key)) return 0;
    const int n = hits_[key];
    hits_[key] = 0;
    return n;
}

int InputDevice::getKey() {
    int modifiers;
    return getKey(&modifiers);
}

int InputDevice::getKey(int* modifiers) {
    const int entry = nextEntry();
    *modifiers = entry >> 16;
    return entry & 0xFFFF;
}

int InputDevice::nextEntry(bool updateFirst) {
    if (updateFirst) update();
    return get_ == put_ ? 0 : queue_[get_++ % kQueueSize];
}

int InputDevice::lastQueuedModifiers() const {
    if (get_ == put_) return -1;
    return queue_[(put_ - 1) % kQueueSize] >> 16;
}

void InputDevice::setLastQueuedModifiers(int modifiers) {
    if (get_ == put_) return;
    // The newest entry sits just before put_; its key half is kept.
    int& entry = queue_[(put_ - 1) % kQueueSize];
    entry = (entry & 0xFFFF) | (modifiers & 0x7FFF) << 16;
}

float InputDevice::getAxisState(int axis) {
    update();
    return this->axis(axis);
}

void InputDevice::setAxis(int axis, float value) {
    if (validAxis(axis)) axes_[axis] = value;
}

float InputDevice::axis(int axis) const {
    return validAxis(axis) ? axes_[axis] : 0.0f;
}
