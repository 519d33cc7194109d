#pragma once
// Opening, presenting and closing graphics modes: the one place that decides
// where the front and back surfaces of a mode come from and where flipped
// frames go. Flags: 1 window, 2 scaled window, 4 3D.
class gxGraphics;

// The device of a new mode; null when the mode cannot be set (bad size or
// depth, or a device is already open).
gxGraphics* openGraphicsMode(int width, int height, int depth, int driver, int flags);
void closeGraphicsMode(gxGraphics* graphics);

// Presents the back canvas (the device's flip).
void presentGraphics(gxGraphics& graphics, bool vwait);
void waitForVerticalBlank(gxGraphics& graphics);
