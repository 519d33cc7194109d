/*
 * Binds a graphics to a drawing context of the 2D driver and remembers which buffer is current.
 * Setting the current buffer also hands its context to the driver, so the two change together. A
 * buffer that is destroyed while current withdraws itself first.
 */
#include "guiruntime/graphics/k2d_buffer.h"

#include "guiruntime/bank/launcher_bank.h"
#include "guiruntime/graphics/driver2d.h"
#include "guiruntime/graphics/krgraphics.h"

namespace {

K2DBuffer* current = nullptr;
const int32_t kBufferQueryId = queryId("K2DBuffer");

}  // namespace

int32_t bufferQueryId() {
    return kBufferQueryId;
}

K2DBuffer::K2DBuffer(KRGraphics* g) : lockBank(adopted(new KRBank)), graphics(retained(g)) {
    if (KRGrDriver2D* driver = current2DDriver()) context = retained(driver->createContext(g));
}

K2DBuffer::~K2DBuffer() {
    if (current == this) k2d::setBuffer(nullptr);
    // Nested locks share one graphics lock, so only the step from 1 to 0 unlocks it.
    while (lockCount > 0) {
        --lockCount;
        if (lockCount == 0) graphics->unlock();
    }
}

int32_t K2DBuffer::query(int32_t qid) {
    return qid == kBufferQueryId ? handleOf(this) : 0;
}

namespace k2d {

K2DBuffer* currentBuffer() {
    return current;
}

K2DBuffer* setBuffer(K2DBuffer* buffer) {
    K2DBuffer* before = current;
    current = buffer;
    if (KRGrDriver2D* driver = current2DDriver()) driver->setContext(buffer ? buffer->context : nullptr);
    return before;
}

K2DBuffer* bufferOf(int32_t handle) {
    if (!handle) return current;
    return liveHandle<K2DBuffer>(handle);
}

}  // namespace k2d
