/* Helpers for mesh, surface, texture and brush test programs. */
#ifndef KORVO_MESHES_H
#define KORVO_MESHES_H

#include "korvo_graphics.h"
#include "korvo_io.h"

static krStr* addMilli(krStr* s, const char* label, float v) {
    return addInt(s, label, milli(v));
}

/* Writes the text as the next line of report.txt and starts a new one. */
static krStr* line(krStr* s) {
    _fwriteline(io_report, s);
    return S("");
}

#endif
