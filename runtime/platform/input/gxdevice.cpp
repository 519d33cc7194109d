/*
 * Holds the state of one input device: axis values, held keys, press counts and a ring of queued
 * presses. Down and up events change the key state, and getKey() and keyHit() consume it
 * separately. Those reads, like keyDown() and getAxisState(), call update() first, while axis()
 * and lastQueuedModifiers() take the state as it stands.
 */
#include "runtime/platform/input/gxdevice.h"

#include <algorithm>
#include <iterator>

gxDevice::gxDevice() {
    reset();
}

void gxDevice::reset() {
    std::fill(std::begin(axes_), std::end(axes_), 0.0f);
    std::fill(std::begin(hits_), std::end(hits_), 0);
    std::fill(std::begin(down_), std::end(down_), 0);
    std::fill(std::begin(queue_), std::end(queue_), 0);
    put_ = get_ = 0;
}

// put_ and get_ count up until a reset or flush, and their remainder by kQueueSize picks the slot.
// Key 30 with modifiers 1 is queued as 65566; the 15-bit mask keeps entries from going negative.
void gxDevice::downEvent(int key, int modifiers) {
    if (!validKey(key)) return;
    down_[key] = 1;
    ++hits_[key];
    // A press beyond a full queue still counts as a hit.
    if (put_ - get_ < kQueueSize) queue_[put_++ % kQueueSize] = key | (modifiers & 0x7FFF) << 16;
}

void gxDevice::upEvent(int key) {
    if (!validKey(key)) return;
    down_[key] = 0;
}

void gxDevice::setDownState(int key, bool isDown) {
    // An unchanged state is dropped, so a key reported down repeatedly counts one hit.
    if (!validKey(key) || (down_[key] != 0) == isDown) return;
    if (isDown)
        downEvent(key);
    else
        upEvent(key);
}

void gxDevice::flush() {
    // Updating first lets waiting presses be discarded too; down_ stays, so held keys still read
    // as down.
    update();
    std::fill(std::begin(hits_), std::end(hits_), 0);
    put_ = get_ = 0;
}

bool gxDevice::keyDown(int key) {
    update();
    return validKey(key) && down_[key];
}

int gxDevice::keyHit(int key) {
    update();
    if (!validKey(key)) return 0;
    const int n = hits_[key];
    hits_[key] = 0;
    return n;
}

int gxDevice::getKey() {
    int modifiers;
    return getKey(&modifiers);
}

int gxDevice::getKey(int* modifiers) {
    update();
    *modifiers = 0;
    if (get_ == put_) return 0;
    const int entry = queue_[get_++ % kQueueSize];
    *modifiers = entry >> 16;
    return entry & 0xFFFF;
}

int gxDevice::lastQueuedModifiers() const {
    if (get_ == put_) return -1;
    return queue_[(put_ - 1) % kQueueSize] >> 16;
}

void gxDevice::setLastQueuedModifiers(int modifiers) {
    if (get_ == put_) return;
    int& entry = queue_[(put_ - 1) % kQueueSize];
    entry = (entry & 0xFFFF) | (modifiers & 0x7FFF) << 16;
}

float gxDevice::getAxisState(int axis) {
    update();
    return this->axis(axis);
}

void gxDevice::setAxis(int axis, float value) {
    if (validAxis(axis)) axes_[axis] = value;
}

float gxDevice::axis(int axis) const {
    return validAxis(axis) ? axes_[axis] : 0.0f;
}
