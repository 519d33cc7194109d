// Keyframe animation of objects: sequences, play, times and keys.
#include "runtime/core/lang/krstr.h"
#include "runtime/engine3d/entity/animator.h"
#include "runtime/engine3d/entity/object.h"
#include "runtime/engine3d/loader/mesh_loader.h"
#include "runtime/engine3d/mesh/mesh_model.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "shared/run/command_thunk.h"
#include "shared/run/errors.h"

namespace {

// The animator of a live object, or null (after the handle checks).
Animator* animatorOf(int entity, Object*& object) {
    // The object goes out separately so that callers can tell a refused handle (object null) from
    // a live object that merely has no animator.
    object = objectArg(entity);
    return object ? object->getAnimator() : nullptr;
}

Animator* animatorOf(int entity) {
    Object* object;
    return animatorOf(entity, object);
}

// The commands that play raise their error in every run.
Animator* requireAnimator(int entity, const char* message) {
    Object* object;
    Animator* animator = animatorOf(entity, object);
    // Panics only for a live object without an animator; a refused handle just returns null, and
    // the calling command then does nothing.
    if (object && !animator) runtimePanic(message);
    return animator;
}

// Appends the sequences of a model file to the entity's animator, matched
// by entity names.
int loadAnimSeq(int entity, krStr* file) {
    Object* o;
    Animator* a = animatorOf(entity, o);
    if (!a) {
        // Freed here because this path never reaches loadModel, which is otherwise handed the
        // string.
        krStr::free(file);
        // The convention of the integer commands here: -1 for an object without an animator, 0 for
        // a refused handle.
        return o ? -1 : 0;
    }
    // The loaded model only supplies sequences: they are appended to the entity's animator before
    // the model is deleted, and it never becomes an entity of its own.
    if (MeshModel* loaded = loadModel(file, MeshLoader::kAnimationOnly)) {
        if (const Animator* other = loaded->getAnimator()) a->loadSeq(*other);
        delete loaded;
    }
    // The index of the last sequence, counted from 0: an animator that now holds three gives 2.
    return a->seqCount() - 1;
}

void setAnimTime(int entity, float time, int seq) {
    if (Animator* a = requireAnimator(entity, "Entity has not animation")) a->setAnimTime(time, seq);
}

void animate(int entity, int mode, float speed, int seq, float transition) {
    if (Animator* a = requireAnimator(entity, "Entity has no animation")) a->animate(mode, speed, seq, transition);
}

void setAnimKey(int entity, int frame, int positionKey, int rotationKey, int scaleKey) {
    Object* o = objectArg(entity);
    if (!o) return;
    // Works on a local key set that is handed back at the end, so keys at other frames are kept.
    // Each nonzero flag records the object's present local position, rotation or scale as the key
    // at this frame.
    AnimKeySet keys = o->getAnimKeys();
    if (positionKey) keys.setPositionKey(frame, o->getLocalPosition());
    if (rotationKey) keys.setRotationKey(frame, o->getLocalRotation());
    if (scaleKey) keys.setScaleKey(frame, o->getLocalScale());
    o->setAnimKeys(keys);
}

int extractAnimSeq(int entity, int first, int last, int seq) {
    Object* o;
    Animator* a = animatorOf(entity, o);
    if (!o) return 0;
    if (!a) return -1;
    // The new sequence goes to the end, so its index is the count less one.
    a->extractSeq(first, last, seq);
    return a->seqCount() - 1;
}

int addAnimSeq(int entity, int length) {
    Object* o;
    Animator* a = animatorOf(entity, o);
    if (!o) return 0;
    if (a) {
        a->addSeq(length);
    } else {
        // An object without an animator gets its first one here, built with the given length;
        // later calls append to it.
        a = new Animator(o, length);
        o->setAnimator(a);
    }
    return a->seqCount() - 1;
}

int animSeq(int entity) {
    Object* o;
    Animator* a = animatorOf(entity, o);
    return a ? a->getSeq() : o ? -1 : 0;
}

float animTime(int entity) {
    Object* o;
    Animator* a = animatorOf(entity, o);
    // The float form of the same convention: -1 without an animator, 0 for a refused handle.
    return a ? a->getTime() : o ? -1.0f : 0;
}

int animLength(int entity) {
    Object* o;
    Animator* a = animatorOf(entity, o);
    return a ? a->getLength() : o ? -1 : 0;
}

int animating(int entity) {
    Animator* a = animatorOf(entity);
    return a && a->animating() ? 1 : 0;
}

}  // namespace

// The mark before each parameter gives its type: % for int, # for float, $ for a string. A mark
// before the command's name gives its result type, no mark means no result, and = sets a default.
// Parameters stand in the order of the C++ function's.
void linkAnimationCommands(SymbolAdder add) {
    registerCommand<&loadAnimSeq>(add, "%LoadAnimSeq%entity$file");
    registerCommand<&setAnimTime>(add, "SetAnimTime%entity#time%anim_seq=0");
    registerCommand<&animate>(add, "Animate%entity%mode=1#speed=1%sequence=0#transition=0");
    registerCommand<&setAnimKey>(add, "SetAnimKey%entity%frame%pos_key=1%rot_key=1%scale_key=1");
    registerCommand<&extractAnimSeq>(add, "%ExtractAnimSeq%entity%first_frame%last_frame%anim_seq=0");
    registerCommand<&addAnimSeq>(add, "%AddAnimSeq%entity%length");
    registerCommand<&animSeq>(add, "%AnimSeq%entity");
    registerCommand<&animTime>(add, "#AnimTime%entity");
    registerCommand<&animLength>(add, "%AnimLength%entity");
    registerCommand<&animating>(add, "%Animating%entity");
}
