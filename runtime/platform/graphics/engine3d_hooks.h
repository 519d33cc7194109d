#pragma once
// Where the 3D command module hooks into graphics modes: it opens after every
// successful Graphics3D and closes before every other mode change, at
// EndGraphics, when the console reopens the default window, and when the
// graphics module is created or destroyed. The 3D module registers its two
// steps when it is created; until then, and after it clears them, the
// graphics module calls nothing.
using Engine3DStep = void (*)();

void setEngine3DHooks(Engine3DStep open, Engine3DStep close);

// For the graphics module.
void openEngine3D();
void closeEngine3D();
