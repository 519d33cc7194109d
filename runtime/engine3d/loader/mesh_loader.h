#pragma once
// The model readers and the one way in to them. loadModel picks a reader by
// the lower-cased extension, hands it the loader matrix of that extension and
// a hint, and answers the root of the hierarchy the reader built (or null).
// Textures named by a model are looked for beside it first (the texture
// store's search path holds the model's folder during the load).
#include <string>

#include "runtime/engine3d/geom/geom.h"

class MeshModel;
struct krStr;

class MeshLoader {
public:
    // Hint bits.
    static constexpr int kStaticOnly = 1;     // geometry, no animation
    static constexpr int kAnimationOnly = 2;  // keys, no geometry

    virtual ~MeshLoader() = default;
    // The root of the file's hierarchy, or null when the file does not load.
    virtual MeshModel* load(const std::string& file, const geom::Transform& conversion, int hint) = 0;
};

// Whether two vectors agree within 1e-6 in every component.
bool nearlyEqual(const geom::Vector& a, const geom::Vector& b);
// A reader applies its conversion unless it is the identity within 1e-6.
bool isConversionActive(const geom::Transform& conversion);

// The readers, one instance each for the life of the process; null while a
// format has no reader.
MeshLoader* meshLoaderX();
MeshLoader* meshLoader3DS();
MeshLoader* meshLoaderK3D();

// Frees the string object.
MeshModel* loadModel(krStr* file, int hint);
MeshModel* loadModel(const std::string& file, int hint);
