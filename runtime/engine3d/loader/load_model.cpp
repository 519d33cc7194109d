// Dispatch of model files to their readers.
#include <cmath>

#include "runtime/core/lang/krstr.h"
#include "runtime/engine3d/loader/mesh_loader.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/texture/texture_store.h"
#include "shared/util/conversions.h"

namespace {

struct LoaderEntry {
    const char* extension;
    MeshLoader* (*reader)();
};

// Extensions are compared exactly, so entries must be lower case and carry no dot.
const LoaderEntry kLoaders[] = {
    {"x", &meshLoaderX},
    {"3ds", &meshLoader3DS},
    {"k3d", &meshLoaderK3D},
};

MeshLoader* readerFor(const std::string& extension) {
    for (const LoaderEntry& entry : kLoaders) {
        // A listed format whose reader function answers null ends up like an unknown extension:
        // loadModel returns null.
        if (extension == entry.extension) return entry.reader();
    }
    return nullptr;
}

// Clears the texture search path however the load ends.
struct TexturePathScope {
    explicit TexturePathScope(const std::string& path) { TextureStore::setTexturePath(path); }
    ~TexturePathScope() { TextureStore::setTexturePath(std::string()); }
};

}  // namespace

bool nearlyEqual(const geom::Vector& a, const geom::Vector& b) {
    // A NaN in either vector fails the comparison, so the two count as different.
    return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f && std::fabs(a.z - b.z) <= 1e-6f;
}

bool isConversionActive(const geom::Transform& conversion) {
    const geom::Matrix identity;
    return !(nearlyEqual(conversion.m.i, identity.i) && nearlyEqual(conversion.m.j, identity.j) &&
             nearlyEqual(conversion.m.k, identity.k) && nearlyEqual(conversion.v, geom::Vector()));
}

MeshModel* loadModel(krStr* file, int hint) {
    return loadModel(krStr::take(file), hint);
}

MeshModel* loadModel(const std::string& file, int hint) {
    const std::string name = toLower(file);
    // The last dot counts: "ship.v2.3DS" gives "3ds". With a dot only in a folder name, as in
    // "a.b/ship", the extension becomes "b/ship", which matches no reader.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return nullptr;
    const std::string extension = name.substr(dot + 1);
    MeshLoader* reader = readerFor(extension);
    if (!reader) return nullptr;
    // An extension without a loader matrix gets the identity.
    const geom::Transform conversion = k3d.loaderMatrices.emplace(extension, geom::Transform()).first->second;
    // A named object, so the path stays set until the reader has returned. The folder comes from
    // the lower-cased name, as does the file name the reader gets.
    TexturePathScope texturePath(pathPart(name));
    return reader->load(name, conversion, hint);
}
