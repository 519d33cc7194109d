#pragma once
// Where the 3D command module hooks into graphics modes: it opens after every
// successful Graphics3D and closes before every other mode change, at
// EndGraphics and when the console reopens the default window. The 3D module
// registers its two steps when it is created (after the graphics module) and
// clears them when it is destroyed (before it); in between only, the graphics
// module calls them.
using Engine3DStep = void (*)();

void setEngine3DHooks(Engine3DStep open, Engine3DStep close);

// For the graphics module.
void openEngine3D();
void closeEngine3D();
