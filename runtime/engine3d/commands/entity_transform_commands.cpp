// Entity position, rotation and scale, in local (parent) or world space.
// Angles cross the command interface in degrees.
#include <cmath>

#include "runtime/engine3d/entity/object.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "shared/run/command_thunk.h"

using geom::kDegToRad;
using geom::kRadToDeg;
using geom::Quat;
using geom::Vector;

namespace {

// Returns a reference, so a caller that still needs the old value after changing the entity has to
// copy it first.
const Vector& positionOf(Entity* e, int global) {
    return global ? e->getWorldPosition() : e->getLocalPosition();
}

const Quat& rotationOf(Entity* e, int global) {
    return global ? e->getWorldRotation() : e->getLocalRotation();
}

template <int Axis>
float entityCoordinate(int entity, int global) {
    Entity* e = entityArg(entity);
    if (!e) return 0;
    const Vector& p = positionOf(e, global);
    return Axis == 0 ? p.x : Axis == 1 ? p.y : p.z;
}

// The template argument chooses which angle is extracted from the quaternion. It comes out in
// radians and is converted last, so pi/2 is reported as 90.
template <float (*Angle)(const Quat&)>
float entityAngle(int entity, int global) {
    Entity* e = entityArg(entity);
    return e ? Angle(rotationOf(e, global)) * kRadToDeg : 0;
}

// Reads the world transform only. Rows 0 to 2 select an axis vector of the matrix, and a higher
// row selects the position, so row 3 with column 1 is the world y coordinate.
float getMatElement(int entity, int row, int column) {
    Entity* e = entityArg(entity);
    // Only the nine matrix entries and the position exist.
    if (!e || row < 0 || column < 0 || column > 2) return 0;
    const geom::Transform& t = e->getWorldTransform();
    const Vector& v = row > 2 ? t.v : t.m.column(row);
    return column == 0 ? v.x : column == 1 ? v.y : v.z;
}

void placeEntity(Entity* e, const Vector& p, int global) {
    if (global) e->setWorldPosition(p);
    else e->setLocalPosition(p);
}

void positionEntity(int entity, float x, float y, float z, int global) {
    if (Entity* e = entityArg(entity)) placeEntity(e, {x, y, z}, global);
}

// The offset runs along the axes of the chosen space, world or parent, whatever way the entity
// itself is facing. MoveEntity is the one that follows the entity's own axes.
void translateEntity(int entity, float x, float y, float z, int global) {
    if (Entity* e = entityArg(entity)) placeEntity(e, positionOf(e, global) + Vector(x, y, z), global);
}

// The step is turned by the local rotation into the parent's space, where the local position
// lives. Only the rotation is applied, so the entity's own scale does not stretch the step.
void moveEntity(int entity, float x, float y, float z) {
    if (Entity* e = entityArg(entity))
        e->setLocalPosition(e->getLocalPosition() + e->getLocalRotation().rotate({x, y, z}));
}

void scaleEntity(int entity, float x, float y, float z, int global) {
    Entity* e = entityArg(entity);
    if (!e) return;
    if (global) e->setWorldScale({x, y, z});
    else e->setLocalScale({x, y, z});
}

Quat degreesQuat(float pitch, float yaw, float roll) {
    return geom::rotationQuat(pitch * kDegToRad, yaw * kDegToRad, roll * kDegToRad);
}

void rotateEntity(int entity, float pitch, float yaw, float roll, int global) {
    Entity* e = entityArg(entity);
    if (!e) return;
    const Quat q = degreesQuat(pitch, yaw, roll);
    if (global) e->setWorldRotation(q);
    else e->setLocalRotation(q);
}

// The side of the product decides the axes. Multiplying on the left turns about the world axes,
// and on the right about the entity's own axes, so swapping them changes the result as soon as the
// entity is already rotated.
void turnEntity(int entity, float pitch, float yaw, float roll, int global) {
    Entity* e = entityArg(entity);
    if (!e) return;
    const Quat t = degreesQuat(pitch, yaw, roll);
    if (global) e->setWorldRotation(t * e->getWorldRotation());
    else e->setLocalRotation(e->getLocalRotation() * t);
}

// Pitch and yaw come from the direction between the two world positions and are already in
// radians, so only the roll is converted. The old rotation is replaced entirely, and setting it in
// world space makes the parent's rotation irrelevant.
void pointEntity(int entity, int target, float roll) {
    Entity* e = entityArg(entity);
    Entity* t = e ? entityArg(target) : nullptr;
    if (!t) return;
    const Vector d = t->getWorldPosition() - e->getWorldPosition();
    e->setWorldRotation(geom::rotationQuat(geom::vectorPitch(d), geom::vectorYaw(d), roll * kDegToRad));
}

// Turns the chosen axis of the entity towards a world direction: 1 is x, 2 is y, and any other
// value is z. The rate is the share of the remaining angle covered by this call, so 1 aligns at
// once and smaller values approach gradually over repeated calls.
void alignToVector(int entity, float vx, float vy, float vz, int axis, float rate) {
    Entity* e = entityArg(entity);
    if (!e) return;
    Vector v(vx, vy, vz);
    const float len = v.length();
    // A vector this short has no usable direction. Written as a negation, the test also turns away
    // NaN, which fails every comparison.
    if (!(len > 0.000001f)) return;
    v = v / len;
    const Quat q = e->getWorldRotation();
    const geom::Matrix m = q.matrix();
    const Vector a = axis == 1 ? m.i : axis == 2 ? m.j : m.k;
    const float d = a.dot(v);
    // Already aligned, so there is nothing to turn. Leaving here also avoids normalizing a cross
    // product of almost zero length, and keeps a dot product that rounding pushed above 1 away
    // from acos.
    if (d >= 0.999999f) return;
    Vector turnAxis;
    float angle;
    if (d > -0.999999f) {
        // A quaternion of these conventions turns by minus its angle about
        // its axis, so the axis v x a turns a towards v.
        turnAxis = v.cross(a).normalized();
        // For perpendicular vectors d is 0 and acos gives pi/2; a rate of 0.5 then turns by pi/4,
        // which is 45 degrees.
        angle = rate * std::acos(d);
    } else {
        // Opposite vectors also have a vanishing cross product, so any perpendicular axis has to
        // do. The next axis of the entity's own frame is one: y for x, z for y, x for z. The angle
        // is then a half turn times the rate.
        turnAxis = axis == 1 ? m.j : axis == 2 ? m.k : m.i;
        turnAxis = turnAxis.normalizedOr({0, 1, 0});
        angle = rate * geom::kPi;
    }
    // A quaternion holds the cosine and sine of half the angle. The turn axis is in world space,
    // so t goes on the left of the old rotation.
    const Quat t(std::cos(angle / 2), turnAxis * std::sin(angle / 2));
    e->setWorldRotation(t * q);
}

}  // namespace

// Position, rotation and scale commands work in the parent's space unless global is given.
// AlignToVector has a default rate of 1 but requires its axis.
void linkEntityTransformCommands(SymbolAdder add) {
    registerCommand<&entityCoordinate<0>>(add, "#EntityX%entity%global=0");
    registerCommand<&entityCoordinate<1>>(add, "#EntityY%entity%global=0");
    registerCommand<&entityCoordinate<2>>(add, "#EntityZ%entity%global=0");
    registerCommand<&entityAngle<&geom::quatPitch>>(add, "#EntityPitch%entity%global=0");
    registerCommand<&entityAngle<&geom::quatYaw>>(add, "#EntityYaw%entity%global=0");
    registerCommand<&entityAngle<&geom::quatRoll>>(add, "#EntityRoll%entity%global=0");
    registerCommand<&getMatElement>(add, "#GetMatElement%entity%row%column");
    registerCommand<&positionEntity>(add, "PositionEntity%entity#x#y#z%global=0");
    registerCommand<&translateEntity>(add, "TranslateEntity%entity#x#y#z%global=0");
    registerCommand<&moveEntity>(add, "MoveEntity%entity#x#y#z");
    registerCommand<&scaleEntity>(add, "ScaleEntity%entity#x_scale#y_scale#z_scale%global=0");
    registerCommand<&rotateEntity>(add, "RotateEntity%entity#pitch#yaw#roll%global=0");
    registerCommand<&turnEntity>(add, "TurnEntity%entity#pitch#yaw#roll%global=0");
    registerCommand<&pointEntity>(add, "PointEntity%entity%target#roll=0");
    registerCommand<&alignToVector>(add, "AlignToVector%entity#vector_x#vector_y#vector_z%axis#rate=1");
}
