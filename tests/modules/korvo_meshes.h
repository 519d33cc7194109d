/* Mesh, surface, texture and brush commands for test programs, by their link names. */
#ifndef KORVO_MESHES_H
#define KORVO_MESHES_H

#include "korvo_graphics.h"
#include "korvo_io.h"

int KR_CALL _fcreatemesh(int parent);
int KR_CALL _fcreatecube(int parent);
int KR_CALL _fcreatesphere(int segments, int parent);
int KR_CALL _fcreatecylinder(int segments, int solid, int parent);
int KR_CALL _fcreatecone(int segments, int solid, int parent);
int KR_CALL _fcopymesh(int mesh, int parent);
void KR_CALL _faddmesh(int source, int dest);
void KR_CALL _fscalemesh(int mesh, float x, float y, float z);
void KR_CALL _frotatemesh(int mesh, float pitch, float yaw, float roll);
void KR_CALL _fpositionmesh(int mesh, float x, float y, float z);
void KR_CALL _ffitmesh(int mesh, float x, float y, float z, float w, float h, float d, int uniform);
void KR_CALL _fflipmesh(int mesh);
void KR_CALL _fpaintmesh(int mesh, int brush);
void KR_CALL _fupdatenormals(int mesh);
void KR_CALL _flightmesh(int mesh, float r, float g, float b, float range, float x, float y, float z);
float KR_CALL _fmeshwidth(int mesh);
float KR_CALL _fmeshheight(int mesh);
float KR_CALL _fmeshdepth(int mesh);
int KR_CALL _fmeshesintersect(int mesh_a, int mesh_b);
int KR_CALL _fcountsurfaces(int mesh);
int KR_CALL _fgetsurface(int mesh, int index);
int KR_CALL _ffindsurface(int mesh, int brush);
int KR_CALL _fcreatesurface(int mesh, int brush);

void KR_CALL _fclearsurface(int surface, int vertices, int triangles);
void KR_CALL _fpaintsurface(int surface, int brush);
int KR_CALL _faddvertex(int surface, float x, float y, float z, float u, float v, float w);
int KR_CALL _faddtriangle(int surface, int v0, int v1, int v2);
void KR_CALL _fvertexcoords(int surface, int index, float x, float y, float z);
void KR_CALL _fvertexnormal(int surface, int index, float x, float y, float z);
void KR_CALL _fvertexcolor(int surface, int index, float r, float g, float b, float a);
void KR_CALL _fvertextexcoords(int surface, int index, float u, float v, float w, int set);
int KR_CALL _fcountvertices(int surface);
int KR_CALL _fcounttriangles(int surface);
float KR_CALL _fvertexx(int surface, int index);
float KR_CALL _fvertexy(int surface, int index);
float KR_CALL _fvertexz(int surface, int index);
float KR_CALL _fvertexnx(int surface, int index);
float KR_CALL _fvertexny(int surface, int index);
float KR_CALL _fvertexnz(int surface, int index);
float KR_CALL _fvertexred(int surface, int index);
float KR_CALL _fvertexgreen(int surface, int index);
float KR_CALL _fvertexblue(int surface, int index);
float KR_CALL _fvertexalpha(int surface, int index);
float KR_CALL _fvertexu(int surface, int index, int set);
float KR_CALL _fvertexv(int surface, int index, int set);
float KR_CALL _fvertexw(int surface, int index, int set);
int KR_CALL _ftrianglevertex(int surface, int index, int corner);

int KR_CALL _floadtexture(krStr* file, int flags);
int KR_CALL _floadanimtexture(krStr* file, int flags, int width, int height, int first, int count);
int KR_CALL _fcreatetexture(int width, int height, int flags, int frames);
void KR_CALL _ffreetexture(int texture);
void KR_CALL _fscaletexture(int texture, float u, float v);
int KR_CALL _ftexturewidth(int texture);
int KR_CALL _ftextureheight(int texture);
krStr* KR_CALL _ftexturename(int texture);
int KR_CALL _ftexturebuffer(int texture, int frame);
int KR_CALL _factivetextures(void);
void KR_CALL _fcleartexturefilters(void);
void KR_CALL _ftexturefilter(krStr* text, int flags);
void KR_CALL _fclearworld(int entities, int brushes, int textures);
int KR_CALL _fcreatebrush(float r, float g, float b);
int KR_CALL _floadbrush(krStr* file, int flags, float u, float v);
void KR_CALL _ffreebrush(int brush);
void KR_CALL _fbrushcolor(int brush, float r, float g, float b);
void KR_CALL _fbrushtexture(int brush, int texture, int frame, int index);
int KR_CALL _fgetbrushtexture(int brush, int index);
int KR_CALL _fgetentitybrush(int entity);
int KR_CALL _fgetsurfacebrush(int surface);
void KR_CALL _fpaintentity(int entity, int brush);
void KR_CALL _fentitytexture(int entity, int texture, int frame, int index);
void KR_CALL _fentitycolor(int entity, float r, float g, float b);

int KR_CALL _fcreatecamera(int parent);
void KR_CALL _fpositionentity(int entity, float x, float y, float z, int global);
int KR_CALL _fentityinview(int entity, int camera);

static krStr* addMilli(krStr* s, const char* label, float v) {
    return addInt(s, label, milli(v));
}

/* Writes the text as the next line of report.txt and starts a new one. */
static krStr* line(krStr* s) {
    _fwriteline(io_report, s);
    return S("");
}

#endif
