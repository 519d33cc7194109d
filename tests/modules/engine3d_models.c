/* Loads every model named in models.txt (one name a line) with LoadMesh and
 * writes one line a model to report.txt: whether it loaded, its surfaces,
 * vertices and triangles, and its width, height and depth in thousandths. */
#include "korvo_collide3d.h"
#include "korvo_meshes.h"

void __MAIN(void) {
    krStr* name = 0;
    krStr* s;
    int list, mesh, n, vertices, triangles, surface;
    _fgraphics3d(160, 120, 32, 2);
    io_report_open();
    list = _freadfile(S("models.txt"));
    while (!_feof(list)) {
        __krStrStore(&name, _freadline(list));
        mesh = _floadmesh(__krStrLoad(&name), 0);
        s = addInt(S(""), "loaded=", mesh != 0);
        if (mesh) {
            vertices = triangles = 0;
            for (n = 1; n <= _fcountsurfaces(mesh); ++n) {
                surface = _fgetsurface(mesh, n);
                vertices += _fcountvertices(surface);
                triangles += _fcounttriangles(surface);
            }
            s = addInt(s, " surfaces=", _fcountsurfaces(mesh));
            s = addInt(s, " vertices=", vertices);
            s = addInt(s, " triangles=", triangles);
            s = addInt(s, " size=", milli(_fmeshwidth(mesh)));
            s = addInt(s, ",", milli(_fmeshheight(mesh)));
            s = addInt(s, ",", milli(_fmeshdepth(mesh)));
            _ffreeentity(mesh);
        }
        _fwriteline(io_report, s);
    }
    _fclosefile(list);
    io_report_close();
}
