// Loading and playing MD2 models.
#include "runtime/core/lang/krstr.h"
#include "runtime/engine3d/md2/md2_model.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/module/mesh_args.h"
#include "shared/run/command_thunk.h"

namespace {

// A live MD2 model, else the kind errors in debug runs and null.
Md2Model* md2Arg(int handle) {
    return kindArg(modelArg(handle), &Model::getMd2, "Entity is not an MD2 Model");
}

// A file that yields no frames gives back 0 like the failed checks above it; deleting the model
// then also releases its data, since no copy exists yet.
int loadMD2(krStr* file, int parentHandle) {
    const std::string name = krStr::take(file);
    Entity* parent;
    if (!need3D() || !parentArg(parentHandle, parent)) return 0;
    Md2Model* model = new Md2Model(name, k3d.graphics);
    if (!model->isLoaded()) {
        delete model;
        return 0;
    }
    return createdEntity(model, parent);
}

void animateMD2(int handle, int mode, float speed, int first, int last, float transition) {
    if (Md2Model* md2 = md2Arg(handle)) md2->startAnim(mode, speed, first, last, transition);
}

// During a transition this stays at the starting frame of the new range, because time moves only
// once the blend is over.
float md2AnimTime(int handle) {
    Md2Model* md2 = md2Arg(handle);
    return md2 ? md2->getAnimTime() : 0;
}

// Counts the frames of the whole file, whatever range is playing.
int md2AnimLength(int handle) {
    Md2Model* md2 = md2Arg(handle);
    return md2 ? md2->getAnimLength() : 0;
}

// A running transition counts as animating, even one towards a single held frame.
int md2Animating(int handle) {
    Md2Model* md2 = md2Arg(handle);
    return md2 && md2->animating() ? 1 : 0;
}

}  // namespace

void linkMd2Commands(SymbolAdder add) {
    registerCommand<&loadMD2>(add, "%LoadMD2$file%parent=0");
    // The default last frame of 9999 means "to the end": startAnim clamps both ends to the file's
    // frames, so a 40-frame model plays 0 to 39.
    registerCommand<&animateMD2>(add, "AnimateMD2%md2%mode=1#speed=1%first_frame=0%last_frame=9999#transition=0");
    registerCommand<&md2AnimTime>(add, "#MD2AnimTime%md2");
    registerCommand<&md2AnimLength>(add, "%MD2AnimLength%md2");
    registerCommand<&md2Animating>(add, "%MD2Animating%md2");
}
