#pragma once
// The handle checks of the appearance, mesh and surface commands.
class Model;
class MeshModel;
class Surface;
class Brush;

// Colour bytes 0 to 255 to the scene's 0 to 1.
constexpr float kByteToUnit = 0.003921569f;

// A live entity that is a model, else "Entity is not a model" in debug runs.
Model* modelArg(int handle);
// A live entity that is a mesh, else "Entity is not a mesh" in debug runs.
MeshModel* meshArg(int handle);
// A surface that exists; null (without a message) otherwise.
Surface* surfaceArg(int handle);
// The handle of a new brush sharing `brush`, entered in the brush set.
int brushHandleOf(const Brush& brush);
