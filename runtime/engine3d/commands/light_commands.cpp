// Lights, pivots, mirrors, the listener and EmitSound.
#include <algorithm>

#include "runtime/engine3d/entity/light.h"
#include "runtime/engine3d/entity/listener.h"
#include "runtime/engine3d/entity/pivot.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/platform/audio/audio_module.h"
#include "runtime/platform/audio/gxaudio.h"
#include "shared/run/command_thunk.h"

namespace {

int createLight(int type, int parentHandle) {
    Entity* parent = nullptr;
    if (!need3D() || !parentArg(parentHandle, parent)) return 0;
    return createdEntity(new Light(k3d.scene, type), parent);
}

// Channels on a 0 to 255 scale are divided down to 0 to 1, so 255 is full strength.
void lightColor(int light, float r, float g, float b) {
    if (Light* l = lightArg(light)) l->setColor(r / 255, g / 255, b / 255);
}

void lightRange(int light, float range) {
    if (Light* l = lightArg(light)) l->setRange(range);
}

// Keeps 0 <= inner <= outer <= pi for the light. Angles of 60 and 30 degrees both become pi/3,
// because the outer cone is raised to the inner one; 0 and 200 become 0 and pi.
void lightConeAngles(int light, float innerDeg, float outerDeg) {
    Light* l = lightArg(light);
    if (!l) return;
    const float pi = geom::kPi;
    const float inner = std::clamp(innerDeg * geom::kDegToRad, 0.0f, pi);
    float outer = outerDeg * geom::kDegToRad;
    outer = outer < inner ? inner : std::min(outer, pi);
    l->setConeAngles(inner, outer);
}

// Shared by CreatePivot and CreateMirror. Any further Kind needs a constructor that takes the
// parent.
template <typename Kind>
int createPlain(int parentHandle) {
    Entity* parent = nullptr;
    if (!need3D() || !parentArg(parentHandle, parent)) return 0;
    return createdEntity(new Kind(parent), parent);
}

// The new listener is stored in k3d.listener, which EmitSound checks. Its parent has no default in
// the command string, unlike those of the other creating commands here.
int createListener(int parentHandle, float rolloff, float doppler, float distance) {
    Entity* parent = nullptr;
    if (!need3D() || !parentArg(parentHandle, parent)) return 0;
    if (k3d.listener) debugFail("Listener already created");
    k3d.listener = new Listener(audioModuleAudio(), rolloff, doppler, distance);
    return createdEntity(k3d.listener, parent);
}

int emitSound(int sound, int entity) {
    Object* o = objectArg(entity);
    if (!o) return 0;
    // A missing listener is reported but does not end the call; the sound is still looked up and
    // emitted if debugFail returns.
    if (!k3d.listener) debugFail("No Listener created");
    gxAudio* audio = audioModuleAudio();
    gxSound* s = audio ? audio->sounds().find(sound) : nullptr;
    // Sound 0 quietly gives 0, so a script may pass the result of a failed load. Any other handle
    // that is not found is reported first, which includes every non-zero handle when there is no
    // audio.
    if (!s) {
        if (sound) debugFail("Sound does not exist");
        return 0;
    }
    return toHandle(o->emitSound(s));
}

}  // namespace

void linkLightCommands(SymbolAdder add) {
    registerCommand<&createLight>(add, "%CreateLight%type=1%parent=0");
    registerCommand<&lightColor>(add, "LightColor%light#red#green#blue");
    registerCommand<&lightRange>(add, "LightRange%light#range");
    registerCommand<&lightConeAngles>(add, "LightConeAngles%light#inner_angle#outer_angle");
    registerCommand<&createPlain<Pivot>>(add, "%CreatePivot%parent=0");
    registerCommand<&createPlain<Mirror>>(add, "%CreateMirror%parent=0");
    registerCommand<&createListener>(add, "%CreateListener%parent#rolloff_factor=1#doppler_scale=1#distance_scale=1");
    registerCommand<&emitSound>(add, "%EmitSound%sound%entity");
}
