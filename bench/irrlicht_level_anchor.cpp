/*
 * Loads a level into an octree node and draws it from a camera that is moved on each frame() call.
 * The constructor leaves the state null if the device or the level fails, and frame() and
 * trianglesDrawn() rely on it being set. Both the constructor and frame() end with no GLX context
 * current, whichever way they return.
 */
#include "bench/irrlicht_level_anchor.h"

// The window-system headers before Irrlicht's.
#include "bench/irrlicht_context.h"

#include <irrlicht/irrlicht.h>

#include <cmath>

#include "hostlayer/base/fpu_guard.h"

using namespace irr;

namespace {

// Irrlicht's reader keeps the file's x and exchanges y and z.
core::vector3df fromFile(const float v[3]) {
    // The point (1, 2, 3) in the file becomes (1, 3, 2) here; eye and target both need this to
    // match the loaded geometry.
    return core::vector3df(v[0], v[2], v[1]);
}

}  // namespace

struct IrrlichtLevelAnchor::State {
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* video = nullptr;
    scene::ICameraSceneNode* camera = nullptr;
};

IrrlichtLevelAnchor::IrrlichtLevelAnchor(const char* file, int width, int height, float farDistance) {
    host::DefaultFpuControl fpu;
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_OPENGL;
    params.WindowSize = core::dimension2d<u32>(width, height);
    params.Bits = 32;
    params.ZBufferBits = 24;
    params.Vsync = false;
    params.LoggingLevel = ELL_NONE;
    bench::releaseEglContext();
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device) return;
    scene::ISceneManager* smgr = device->getSceneManager();
    scene::IAnimatedMesh* level = smgr->getMesh(file);
    if (!level) {
        // No state exists yet for the destructor to clean up, so the device has to be dropped
        // here.
        device->drop();
        bench::releaseGlxContext();
        return;
    }
    state_ = new State;
    state_->device = device;
    state_->video = device->getVideoDriver();
    // The first mesh is split into an octree, which lets parts outside the view be skipped; 1024
    // is the minimum polygon count per octree node.
    smgr->addOctreeSceneNode(level->getMesh(0), nullptr, -1, 1024);
    state_->camera = smgr->addCameraSceneNode();
    state_->camera->setNearValue(1);
    state_->camera->setFarValue(farDistance);
    state_->camera->setAspectRatio(static_cast<float>(width) / height);
    // The vertical view of the engine's camera at zoom 1.
    state_->camera->setFOV(2 * std::atan(static_cast<float>(height) / width));
    bench::releaseGlxContext();
}

IrrlichtLevelAnchor::~IrrlichtLevelAnchor() {
    if (!state_) return;
    // Dropping the device also releases the scene, including the camera that the state points to.
    state_->device->drop();
    delete state_;
}

void IrrlichtLevelAnchor::frame(const float eye[3], const float target[3]) {
    host::DefaultFpuControl fpu;
    State& st = *state_;
    bench::releaseEglContext();
    const video::SExposedVideoData& data = st.video->getExposedVideoData();
    // Irrlicht's OpenGL calls act on the current context, so its own is bound again before
    // anything is drawn.
    glXMakeCurrent(static_cast<Display*>(data.OpenGLLinux.X11Display), data.OpenGLLinux.X11Window,
                   static_cast<GLXContext>(data.OpenGLLinux.X11Context));
    st.camera->setPosition(fromFile(eye));
    st.camera->setTarget(fromFile(target));
    st.device->run();
    st.video->beginScene(true, true, video::SColor(255, 0, 0, 0));
    st.device->getSceneManager()->drawAll();
    st.video->endScene();
    if (video::IImage* shot = st.video->createScreenShot()) shot->drop();
    bench::releaseGlxContext();
}

int IrrlichtLevelAnchor::trianglesDrawn() const {
    return static_cast<int>(state_->video->getPrimitiveCountDrawn());
}
