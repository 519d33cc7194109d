// Making meshes, reshaping them as a whole, and reaching their surfaces.
#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/core/lang/krstr.h"
#include "runtime/engine3d/entity/animator.h"
#include "runtime/engine3d/loader/mesh_loader.h"
#include "runtime/engine3d/mesh/mesh_collapse.h"
#include "runtime/engine3d/mesh/mesh_model.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/module/mesh_args.h"
#include "shared/run/command_thunk.h"

using geom::Matrix;
using geom::Transform;
using geom::Vector;

namespace {

// Shared gate of the creating commands. Callers declare parent without a value, so they may read
// it only after this has returned true.
bool creating(int parentHandle, Entity*& parent) {
    return need3D() && parentArg(parentHandle, parent);
}

// A segment count inside the range the generators are made for.
bool segmentsInRange(int segments, int minimum) {
    // Both ends are included: spheres pass a minimum of 2, cylinders and cones 3, the fewest sides
    // that enclose an area.
    if (segments >= minimum && segments <= 100) return true;
    debugFail("Illegal number of segments");
    return false;
}

int createMesh(int parentHandle) {
    Entity* parent;
    return creating(parentHandle, parent) ? createdEntity(new MeshModel, parent) : 0;
}

// One mesh in the loaded root's world space, without hierarchy or animation.
int loadMesh(krStr* file, int parentHandle) {
    // The file name is taken before any check, so the argument is consumed on the failing paths
    // too.
    const std::string name = krStr::take(file);
    Entity* parent;
    if (!creating(parentHandle, parent)) return 0;
    MeshModel* root = loadModel(name, MeshLoader::kStaticOnly);
    if (!root) return 0;
    // The loop below asks for the first child again each time, so it ends only because
    // collapseMesh removes the child it is given from root. A change there that leaves the child
    // attached would make this loop endless.
    MeshModel* mesh = new MeshModel;
    while (Entity* child = root->firstChild()) collapseMesh(*mesh, child);
    // With the children gone, only the root's own geometry is left. Its world transform is worked
    // into the vertices before add takes them over, because the new mesh does not receive the
    // root's transform.
    root->transform(root->getWorldTransform());
    mesh->add(*root);
    // The root only carried the loaded data and never got a handle, so it is deleted here. The
    // script sees just the collected mesh.
    delete root;
    return createdEntity(mesh, parent);
}

// The loaded hierarchy itself, with its animation.
int loadAnimMesh(krStr* file, int parentHandle) {
    const std::string name = krStr::take(file);
    Entity* parent;
    if (!creating(parentHandle, parent)) return 0;
    MeshModel* root = loadModel(name, 0);
    if (!root) return 0;
    // A model loaded without animation has no animator. Where there is one, it is set looping
    // before the script receives the handle.
    if (Animator* animator = root->getAnimator()) animator->animate(Animator::kLoop, 0, 0, 0);
    return createdEntity(root, parent);
}

int createCube(int parentHandle) {
    Entity* parent;
    return creating(parentHandle, parent) ? createdEntity(MeshModel::createCube(Brush()), parent) : 0;
}

int createSphere(int segments, int parentHandle) {
    Entity* parent;
    if (!creating(parentHandle, parent)) return 0;
    segmentsInRange(segments, 2);
    return createdEntity(MeshModel::createSphere(Brush(), segments), parent);
}

int createCylinder(int segments, int solid, int parentHandle) {
    Entity* parent;
    if (!creating(parentHandle, parent)) return 0;
    segmentsInRange(segments, 3);
    return createdEntity(MeshModel::createCylinder(Brush(), segments, solid != 0), parent);
}

int createCone(int segments, int solid, int parentHandle) {
    Entity* parent;
    if (!creating(parentHandle, parent)) return 0;
    segmentsInRange(segments, 3);
    return createdEntity(MeshModel::createCone(Brush(), segments, solid != 0), parent);
}

// The copy is a fresh mesh filled from the source. The source's position, rotation and scale as an
// entity are not transferred; the copy's place follows from the parent given here.
int copyMesh(int meshHandle, int parentHandle) {
    MeshModel* source = meshArg(meshHandle);
    Entity* parent;
    if (!source || !creating(parentHandle, parent)) return 0;
    MeshModel* copy = new MeshModel;
    copy->add(*source);
    return createdEntity(copy, parent);
}

// Changes the vertices and not the entity's scale, working about the mesh's origin because the
// translation is zero. With x = 2, a vertex at x = 3 moves to 6, and a second call scales the
// result again.
void scaleMesh(int mesh, float x, float y, float z) {
    if (MeshModel* m = meshArg(mesh)) m->transform(Transform(Matrix({x, 0, 0}, {0, y, 0}, {0, 0, z}), {}));
}

// Builds one matrix for each angle and applies their product to the vertices, so the entity's own
// rotation stays as it is and repeated calls add up.
void rotateMesh(int mesh, float pitch, float yaw, float roll) {
    MeshModel* m = meshArg(mesh);
    if (!m) return;
    const float p = pitch * geom::kDegToRad, y = yaw * geom::kDegToRad, r = roll * geom::kDegToRad;
    const Matrix P({1, 0, 0}, {0, std::cos(p), std::sin(p)}, {0, -std::sin(p), std::cos(p)});
    const Matrix Y({std::cos(y), 0, std::sin(y)}, {0, 1, 0}, {-std::sin(y), 0, std::cos(y)});
    const Matrix R({std::cos(r), std::sin(r), 0}, {-std::sin(r), std::cos(r), 0}, {0, 0, 1});
    // The matrices act from right to left: roll first, then pitch, then yaw. Matrix products do
    // not commute, so another order gives another orientation whenever more than one angle is set.
    const Matrix YP = Y * P;
    m->transform(Transform(YP * R, {}));
}

void positionMesh(int mesh, float x, float y, float z) {
    if (MeshModel* m = meshArg(mesh)) m->transform(Transform(Matrix(), {x, y, z}));
}

// Scales each axis by the ratio of target size to mesh size, then moves the mesh's centre onto the
// target's centre. With uniform set, the smallest ratio is used for all axes, so the mesh fits
// inside the target without distortion.
void fitMesh(int mesh, float x, float y, float z, float width, float height, float depth, int uniform) {
    MeshModel* m = meshArg(mesh);
    if (!m) return;
    geom::Box target;
    target.add({x, y, z});
    target.add({x + width, y + height, z + depth});
    const geom::Box box = m->getBox();
    // A mesh without extent on an axis keeps its size there, and that axis
    // sets no limit on a uniform scale: a flat mesh grows to fit as well.
    const float huge = std::numeric_limits<float>::infinity();
    // The guard on have avoids dividing by zero for a flat axis. It also catches the negative
    // extent of an empty box, which is dealt with further down.
    auto ratio = [](float want, float have, float flat) { return have > 0 ? want / have : flat; };
    float sx = ratio(target.b.x - target.a.x, box.b.x - box.a.x, huge);
    float sy = ratio(target.b.y - target.a.y, box.b.y - box.a.y, huge);
    float sz = ratio(target.b.z - target.a.z, box.b.z - box.a.z, huge);
    // Infinity never wins the minimum against a finite ratio. A 2 by 4 by 0 mesh fitted into a 10
    // by 10 by 10 box has the ratios 5, 2.5 and infinity, so the uniform scale is 2.5.
    if (uniform) sx = sy = sz = std::min({sx, sy, sz});
    // Any infinity still left becomes a scale of 1. This happens on flat axes without uniform, and
    // on all three axes with it when the mesh has no extent at all, such as a single point.
    if (sx == huge) sx = 1;
    if (sy == huge) sy = 1;
    if (sz == huge) sz = 1;
    // An empty box has no meaningful centre, so the mesh must be left alone before the centres are
    // computed.
    if (box.b.x < box.a.x) return;  // no vertices
    const Matrix S({sx, 0, 0}, {0, sy, 0}, {0, 0, sz});
    const Vector targetCentre = (target.a + target.b) * 0.5f, meshCentre = (box.a + box.b) * 0.5f;
    // The offset makes up for the scaling of the mesh's own centre. On one axis, a mesh from 0 to
    // 2 and a target from 10 to 14 give scale 2 and offset 12 - 2 * 1 = 10, so 0 goes to 10 and 2
    // goes to 14.
    m->transform(Transform(S, targetCentre - S * meshCentre));
}

void flipMesh(int mesh) {
    if (MeshModel* m = meshArg(mesh)) m->flip();
}

void paintMesh(int mesh, int brush) {
    MeshModel* m = meshArg(mesh);
    if (!m) return;
    if (Brush* b = brushArg(brush)) m->paint(*b);
}

// The source comes first and is only read, while the destination grows. Both handles are resolved
// before anything is added.
void addMesh(int sourceHandle, int destHandle) {
    MeshModel* source = meshArg(sourceHandle);
    if (!source) return;
    MeshModel* dest = meshArg(destHandle);
    if (!dest) return;
    if (source == dest) {
        debugFail("A mesh cannot be added to itself");
        // Without the debug flag the mesh is doubled, which the add does safely.
    }
    dest->add(*source);
}

void updateNormals(int mesh) {
    if (MeshModel* m = meshArg(mesh)) m->updateNormals();
}

// The command takes the range before the position, while light wants position, colour and range,
// so the arguments change order here. The colour is scaled by kByteToUnit from the byte range
// scripts use.
void lightMesh(int mesh, float r, float g, float b, float range, float x, float y, float z) {
    if (MeshModel* m = meshArg(mesh)) m->light({x, y, z}, Vector(r, g, b) * kByteToUnit, range);
}

// Measures the bounding box in the mesh's own space. ScaleMesh changes the result, while the scale
// of the entity does not enter into it.
template <float Vector::*Axis>
float meshExtent(int mesh) {
    MeshModel* m = meshArg(mesh);
    if (!m) return 0;
    const geom::Box& box = m->getBox();
    return box.b.*Axis - box.a.*Axis;
}

int meshesIntersect(int meshA, int meshB) {
    MeshModel* a = meshArg(meshA);
    if (!a) return 0;
    MeshModel* b = meshArg(meshB);
    return b && a->intersects(*b) ? 1 : 0;
}

int countSurfaces(int mesh) {
    MeshModel* m = meshArg(mesh);
    return m ? static_cast<int>(m->getSurfaces().size()) : 0;
}

// Surface numbers start at 1 while the vector starts at 0: with two surfaces, 1 returns
// surfaces[0], and 0 or 3 is refused.
int getSurface(int mesh, int index) {
    MeshModel* m = meshArg(mesh);
    if (!m) return 0;
    const auto& surfaces = m->getSurfaces();
    if (index < 1 || index > static_cast<int>(surfaces.size())) {
        debugFail("Surface Index out of range");
        return 0;
    }
    return toHandle(surfaces[index - 1]);
}

// A valid brush is required here, unlike in CreateSurface, where brush 0 has a meaning of its own.
int findSurface(int mesh, int brush) {
    MeshModel* m = meshArg(mesh);
    if (!m) return 0;
    Brush* b = brushArg(brush);
    return b ? toHandle(m->findSurface(*b)) : 0;
}

int createSurface(int mesh, int brush) {
    MeshModel* m = meshArg(mesh);
    if (!m) return 0;
    // Brush 0, the default, asks for a surface with a default-constructed Brush. It is handled
    // before brushArg, so only a non-zero handle that yields no brush makes the command return 0.
    if (!brush) return toHandle(m->createSurface(Brush()));
    Brush* b = brushArg(brush);
    return b ? toHandle(m->createSurface(*b)) : 0;
}

}  // namespace

// Segment counts default to 8, and cylinders and cones are solid unless told otherwise. LightMesh
// without its optional arguments passes range 0 and the mesh's origin.
void linkMeshCommands(SymbolAdder add) {
    registerCommand<&createMesh>(add, "%CreateMesh%parent=0");
    registerCommand<&loadMesh>(add, "%LoadMesh$file%parent=0");
    registerCommand<&loadAnimMesh>(add, "%LoadAnimMesh$file%parent=0");
    registerCommand<&createCube>(add, "%CreateCube%parent=0");
    registerCommand<&createSphere>(add, "%CreateSphere%segments=8%parent=0");
    registerCommand<&createCylinder>(add, "%CreateCylinder%segments=8%solid=1%parent=0");
    registerCommand<&createCone>(add, "%CreateCone%segments=8%solid=1%parent=0");
    registerCommand<&copyMesh>(add, "%CopyMesh%mesh%parent=0");
    registerCommand<&scaleMesh>(add, "ScaleMesh%mesh#x_scale#y_scale#z_scale");
    registerCommand<&rotateMesh>(add, "RotateMesh%mesh#pitch#yaw#roll");
    registerCommand<&positionMesh>(add, "PositionMesh%mesh#x#y#z");
    registerCommand<&fitMesh>(add, "FitMesh%mesh#x#y#z#width#height#depth%uniform=0");
    registerCommand<&flipMesh>(add, "FlipMesh%mesh");
    registerCommand<&paintMesh>(add, "PaintMesh%mesh%brush");
    registerCommand<&addMesh>(add, "AddMesh%source_mesh%dest_mesh");
    registerCommand<&updateNormals>(add, "UpdateNormals%mesh");
    registerCommand<&lightMesh>(add, "LightMesh%mesh#red#green#blue#range=0#x=0#y=0#z=0");
    registerCommand<&meshExtent<&Vector::x>>(add, "#MeshWidth%mesh");
    registerCommand<&meshExtent<&Vector::y>>(add, "#MeshHeight%mesh");
    registerCommand<&meshExtent<&Vector::z>>(add, "#MeshDepth%mesh");
    registerCommand<&meshesIntersect>(add, "%MeshesIntersect%mesh_a%mesh_b");
    registerCommand<&countSurfaces>(add, "%CountSurfaces%mesh");
    registerCommand<&getSurface>(add, "%GetSurface%mesh%surface_index");
    registerCommand<&findSurface>(add, "%FindSurface%mesh%brush");
    registerCommand<&createSurface>(add, "%CreateSurface%mesh%brush=0");
}
