#pragma once
// The level benchmark's anchor: a level file loaded by Irrlicht's own
// reader of the format and drawn by its OpenGL driver into a window, each
// frame read back into memory. Irrlicht's headers stay in the .cpp, which
// builds as C++17.
class IrrlichtLevelAnchor {
public:
    IrrlichtLevelAnchor(const char* file, int width, int height, float farDistance);
    ~IrrlichtLevelAnchor();
    IrrlichtLevelAnchor(const IrrlichtLevelAnchor&) = delete;
    IrrlichtLevelAnchor& operator=(const IrrlichtLevelAnchor&) = delete;

    // False when no device could be made or the file did not load.
    bool ok() const { return state_ != nullptr; }
    // One frame from `eye` looking at `target`, both in the file's axes.
    void frame(const float eye[3], const float target[3]);
    // Primitives drawn in the last frame.
    int trianglesDrawn() const;

private:
    struct State;
    State* state_ = nullptr;
};
