/*
 * Builds a scene of textured, lit cubes and spheres once in the constructor, then turns and
 * redraws it on each frame() call. The constructor and, for OpenGL, frame() first let go of the
 * thread's EGL context and finish by letting go of GLX, so the two interfaces can alternate on one
 * thread. The state is allocated only after a device exists, and frame() and trianglesDrawn() use
 * it unchecked, so ok() has to be true before either is called.
 */
#include "bench/irrlicht_anchor.h"

// The window-system headers before Irrlicht's, as they were always taken.
#include "bench/irrlicht_context.h"

#include <irrlicht/irrlicht.h>

#include <cmath>

#include "hostlayer/base/fpu_guard.h"

using namespace irr;
using bench::releaseEglContext;
using bench::releaseGlxContext;

struct IrrlichtAnchor::State {
    Driver driver;
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* video = nullptr;
    // Borrowed pointers: the scene manager owns the nodes, and they live until the device is
    // dropped.
    std::vector<scene::IMeshSceneNode*> nodes;
    int spinPerFrame = 0;
    int frame = 0;
};

IrrlichtAnchor::IrrlichtAnchor(Driver driver, const Scene& s) {
    host::DefaultFpuControl fpu;
    SIrrlichtCreationParameters params;
    params.DriverType = driver == kOpenGL ? video::EDT_OPENGL : video::EDT_BURNINGSVIDEO;
    params.WindowSize = core::dimension2d<u32>(s.width, s.height);
    params.Bits = 32;
    params.ZBufferBits = 24;
    params.Vsync = false;
    params.LoggingLevel = ELL_NONE;
    releaseEglContext();
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device) return;
    state_ = new State;
    state_->driver = driver;
    state_->device = device;
    state_->video = device->getVideoDriver();
    state_->spinPerFrame = s.spinPerFrame;

    scene::ISceneManager* smgr = device->getSceneManager();
    video::IImage* image =
        state_->video->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(s.textureSide, s.textureSide));
    for (int y = 0; y < s.textureSide; ++y)
        for (int x = 0; x < s.textureSide; ++x) image->setPixel(x, y, video::SColor(s.texel(x, y)));
    video::ITexture* texture = state_->video->addTexture("checker", image);
    // The create call gave this function a reference, which ends here; the texture belongs to the
    // driver and is not dropped.
    image->drop();
    for (const Mesh& m : s.meshes) {
        // Spheres like the engine's of 12 segments: 24 around, 12 down.
        scene::IMeshSceneNode* node = nullptr;
        if (m.cube) {
            // An edge of 2 spans -1 to 1 on each axis, the same extent as the sphere of radius 1.
            node = smgr->addCubeSceneNode(2);
        } else {
            scene::IMesh* sphere = smgr->getGeometryCreator()->createSphereMesh(1, 24, 12);
            node = smgr->addMeshSceneNode(sphere);
            // The node holds its own reference to the mesh, so this one is given back.
            sphere->drop();
        }
        node->setPosition(core::vector3df(m.x, m.y, m.z));
        node->setMaterialTexture(0, texture);
        node->setMaterialFlag(video::EMF_LIGHTING, true);
        if (m.translucent) {
            // The material takes its opacity from the vertices, so both calls are needed; 128 of
            // 255 is about half opaque.
            smgr->getMeshManipulator()->setVertexColorAlpha(node->getMesh(), 128);
            node->setMaterialType(video::EMT_TRANSPARENT_VERTEX_ALPHA);
        }
        state_->nodes.push_back(node);
    }
    // A pitch of 30 degrees puts the target at about (0, -0.5, 0.87) from the eye, ahead along z
    // and below it.
    const float pitch = s.eyePitch * core::DEGTORAD;
    const core::vector3df eye(s.eye[0], s.eye[1], s.eye[2]);
    scene::ICameraSceneNode* camera =
        smgr->addCameraSceneNode(nullptr, eye, eye + core::vector3df(0, -std::sin(pitch), std::cos(pitch)));
    camera->setNearValue(1);
    camera->setFarValue(200);
    // Without the cast, 640 / 480 would divide as integers and give 1 instead of 1.33.
    camera->setAspectRatio(static_cast<float>(s.width) / s.height);
    // The vertical view of the engine's camera at zoom 1: a half-height of
    // 0.75 at distance 1.
    camera->setFOV(2 * std::atan(static_cast<float>(s.height) / s.width));
    scene::ILightSceneNode* sun = smgr->addLightSceneNode();
    video::SLight& light = sun->getLightData();
    light.Type = video::ELT_DIRECTIONAL;
    light.DiffuseColor = video::SColorf(1, 1, 1);
    // A directional light shines along its node's rotated z axis, so its position does not matter.
    sun->setRotation(core::vector3df(s.sunPitch, s.sunYaw, 0));
    smgr->setAmbientLight(video::SColorf(0.3f, 0.3f, 0.3f));
    releaseGlxContext();
}

IrrlichtAnchor::~IrrlichtAnchor() {
    if (!state_) return;
    state_->device->drop();
    delete state_;
}

void IrrlichtAnchor::frame() {
    host::DefaultFpuControl fpu;
    State& st = *state_;
    if (st.driver == kOpenGL) {
        // Irrlicht makes its context current only once, at start.
        releaseEglContext();
        const video::SExposedVideoData& data = st.video->getExposedVideoData();
        glXMakeCurrent(static_cast<Display*>(data.OpenGLLinux.X11Display), data.OpenGLLinux.X11Window,
                       static_cast<GLXContext>(data.OpenGLLinux.X11Context));
    }
    // The angle comes from the frame count, not from adding to the last rotation: with a spin of
    // 3, the tenth frame stands at 30 degrees.
    ++st.frame;
    for (scene::IMeshSceneNode* node : st.nodes)
        node->setRotation(core::vector3df(0, static_cast<float>(st.frame * st.spinPerFrame), 0));
    st.device->run();
    st.video->beginScene(true, true, video::SColor(255, 0, 0, 0));
    st.device->getSceneManager()->drawAll();
    st.video->endScene();
    // The screenshot is a new reference or null; only a real one is dropped.
    if (video::IImage* shot = st.video->createScreenShot()) shot->drop();
    if (st.driver == kOpenGL) releaseGlxContext();
}

int IrrlichtAnchor::trianglesDrawn() const {
    return static_cast<int>(state_->video->getPrimitiveCountDrawn());
}
