#pragma once
// The audio command module's audio object, through which the 3D engine's
// listener and emitters reach the listener settings and 3D sounds.
class gxAudio;

// Null while the module is not created or audio could not be opened.
gxAudio* audioModuleAudio();
