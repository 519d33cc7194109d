#pragma once
// Flattening a loaded hierarchy into one mesh.
class Entity;
class MeshModel;

// Moves the geometry of the entity and its subtree into `root` in world
// space, children before parents, and deletes them.
void collapseMesh(MeshModel& root, Entity* entity);
