/*
 * Turns a handle into a canvas, passing the caller's word for it on to castHandle.
 */
#include "guiruntime/graphics/krcanvas.h"

KRCanvas* castCanvas(int32_t handle, const char* word) {
    return castHandle<KRCanvas>(handle, word);
}
