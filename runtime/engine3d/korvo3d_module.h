#pragma once
// Opening and closing the 3D command module with the 3D graphics modes.
class gxGraphics;

// Opens the module over a new scene of `graphics`; "Unable to create 3D
// Scene" when the device cannot make one.
void korvo3d_open(gxGraphics* graphics);
// Frees every 3D object and the scene; does nothing while none is open.
void korvo3d_close();
