// Directions between entities and transformations between entity spaces;
// entity 0 stands for world space.
#include <cmath>

#include "runtime/engine3d/entity/entity.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "shared/run/command_thunk.h"

using geom::kRadToDeg;
using geom::Vector;

namespace {

float vectorYaw(float x, float y, float z) {
    // The geom functions answer in radians, while scripts work in degrees.
    return geom::vectorYaw({x, y, z}) * kRadToDeg;
}

float vectorPitch(float x, float y, float z) {
    return geom::vectorPitch({x, y, z}) * kRadToDeg;
}

// Degrees wrapped into [-180, 180).
float wrapDegrees(float a) {
    // Whole turns are taken off: 190 becomes -170 and -190 becomes 170. The upper end is left out,
    // so 180 itself becomes -180.
    return a - 360 * std::floor((a + 180) / 360);
}

template <float (*Angle)(const Vector&)>
float deltaAngle(int src, int dest) {
    Entity* s = entityArg(src);
    // The second handle is looked up only if the first is live, so testing d alone covers both.
    Entity* d = s ? entityArg(dest) : nullptr;
    if (!d) return 0;
    const Vector to = d->getWorldPosition() - s->getWorldPosition();
    // The angle towards the target minus the angle of the source's own k axis is the turn still
    // needed. Wrapping picks the short way round: a target at -170 seen from a heading of 170
    // gives -340, which becomes 20.
    return wrapDegrees((Angle(to) - Angle(s->getWorldTransform().m.k)) * kRadToDeg);
}

float entityDistance(int src, int dest) {
    Entity* s = entityArg(src);
    Entity* d = s ? entityArg(dest) : nullptr;
    return d ? s->getWorldPosition().distance(d->getWorldPosition()) : 0;
}

// The two spaces of a TForm command; false when a non-zero handle is not live.
bool spaces(int src, int dest, Entity*& s, Entity*& d) {
    // A null that comes with a true result means world space, so the callers skip that half of the
    // conversion.
    s = d = nullptr;
    if (src && !(s = entityArg(src))) return false;
    if (dest && !(d = entityArg(dest))) return false;
    return true;
}

void store(const Vector& v) {
    // The result is kept in the shared state for TFormedX, TFormedY and TFormedZ, and stays until
    // the next TForm command. One that fails in spaces returns before this, leaving the earlier
    // result in place.
    k3d.tformed[0] = v.x, k3d.tformed[1] = v.y, k3d.tformed[2] = v.z;
}

void tformPoint(float x, float y, float z, int src, int dest) {
    Entity *s, *d;
    if (!spaces(src, dest, s, d)) return;
    Vector p(x, y, z);
    // The way leads through world space: out of the source by its world transform, then into the
    // destination by the inverse of that one's.
    if (s) p = s->getWorldTransform() * p;
    if (d) p = d->getWorldTransform().inverse() * p;
    store(p);
}

void tformVector(float x, float y, float z, int src, int dest) {
    Entity *s, *d;
    if (!spaces(src, dest, s, d)) return;
    Vector v(x, y, z);
    // Only the matrix part is used, so an entity's rotation and scale affect a direction, but its
    // position does not.
    if (s) v = s->getWorldTransform().m * v;
    if (d) v = d->getWorldTransform().m.inverse() * v;
    store(v);
}

void tformNormal(float x, float y, float z, int src, int dest) {
    Entity *s, *d;
    if (!spaces(src, dest, s, d)) return;
    Vector n(x, y, z);
    // Normals need the cofactor matrix to stay perpendicular to their surface under unequal
    // scales. With a scale of 2, 1, 1 the cofactors are 1, 2, 2, so the normal 1, 1, 0 becomes 1,
    // 2, 0, which still meets the scaled tangent 2, -1, 0 at a right angle.
    if (s) n = s->getWorldTransform().m.cofactor() * n;
    if (d) n = d->getWorldTransform().m.inverse().cofactor() * n;
    // Cofactors change the length as well, so it is brought back to 1 before storing; Vector() is
    // the fallback for a result that cannot be normalized.
    store(n.normalizedOr(Vector()));
}

float tformedX() {
    return k3d.tformed[0];
}

float tformedY() {
    return k3d.tformed[1];
}

float tformedZ() {
    return k3d.tformed[2];
}

}  // namespace

void linkTFormCommands(SymbolAdder add) {
    registerCommand<&vectorYaw>(add, "#VectorYaw#x#y#z");
    registerCommand<&vectorPitch>(add, "#VectorPitch#x#y#z");
    // The geom:: prefix matters: the function of the same name in this file takes three floats and
    // answers in degrees, while deltaAngle converts to degrees itself.
    registerCommand<&deltaAngle<&geom::vectorYaw>>(add, "#DeltaYaw%src_entity%dest_entity");
    registerCommand<&deltaAngle<&geom::vectorPitch>>(add, "#DeltaPitch%src_entity%dest_entity");
    registerCommand<&entityDistance>(add, "#EntityDistance%source_entity%destination_entity");
    registerCommand<&tformPoint>(add, "TFormPoint#x#y#z%source_entity%dest_entity");
    registerCommand<&tformVector>(add, "TFormVector#x#y#z%source_entity%dest_entity");
    registerCommand<&tformNormal>(add, "TFormNormal#x#y#z%source_entity%dest_entity");
    registerCommand<&tformedX>(add, "#TFormedX");
    registerCommand<&tformedY>(add, "#TFormedY");
    registerCommand<&tformedZ>(add, "#TFormedZ");
}
