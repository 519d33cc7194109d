/*
 * Collects vertices and triangles in one open build and turns them into surfaces when it ends. The
 * static methods act on the current build and do nothing, or return zero or null, when none is
 * open. Triangles refer to the common vertex pool until finish copies what they use into surfaces
 * and renumbers them. The open build and the stack of suspended ones are globals without locking,
 * so one thread at a time may build.
 */
#include "runtime/engine3d/mesh/mesh_builder.h"

#include <unordered_map>

#include "runtime/engine3d/mesh/mesh_model.h"

namespace {

MeshBuilder* current = nullptr;
std::vector<MeshBuilder*> suspended;

}  // namespace

void MeshBuilder::begin() {
    // The outermost build pushes null, which its end restores as "no open build".
    suspended.push_back(current);
    current = new MeshBuilder;
}

void MeshBuilder::end(MeshModel* mesh) {
    if (!current) return;
    if (mesh) current->finish(*mesh);
    delete current;
    current = nullptr;
    if (!suspended.empty()) {
        current = suspended.back();
        suspended.pop_back();
    }
}

int MeshBuilder::vertexCount() {
    return current ? static_cast<int>(current->vertices_.size()) : 0;
}

void MeshBuilder::addVertex(const SurfaceVertex& v) {
    if (current) current->vertices_.push_back(v);
}

// The pointer goes into a growing vector, so it must not be kept across addVertex.
SurfaceVertex* MeshBuilder::getVertex(int index) {
    if (!current || index < 0 || index >= static_cast<int>(current->vertices_.size())) return nullptr;
    return &current->vertices_[index];
}

// Indices are not checked here, so a triangle may come before its vertices; finish drops those
// still out of range.
void MeshBuilder::addTriangle(int v0, int v1, int v2, const Brush& brush) {
    if (!current) return;
    BrushList* list = nullptr;
    for (BrushList& l : current->lists_) {
        if (l.brush == brush) {
            list = &l;
            break;
        }
    }
    if (!list) {
        current->lists_.push_back({brush, {}});
        list = &current->lists_.back();
    }
    list->corners.insert(list->corners.end(), {v0, v1, v2});
}

void MeshBuilder::addBone(int vertex, float weight, int bone) {
    SurfaceVertex* v = getVertex(vertex);
    if (!v) return;
    int slot = 0;
    while (slot < 4 && v->bones[slot] != 255 && !(v->weights[slot] < weight)) ++slot;
    if (slot == 4) return;
    for (int n = 3; n > slot; --n) {
        v->bones[n] = v->bones[n - 1];
        v->weights[n] = v->weights[n - 1];
    }
    v->bones[slot] = static_cast<uint8_t>(bone);
    v->weights[slot] = weight;
}

void MeshBuilder::finish(MeshModel& mesh) {
    for (SurfaceVertex& v : vertices_) {
        if (v.bones[0] == 255) continue;
        float sum = 0;
        for (int n = 0; n < 4 && v.bones[n] != 255; ++n) sum += v.weights[n];
        // Weights that sum to nothing stay as they are.
        if (sum == 0) continue;
        // Scales the weights to add up to 1: 6 and 2 become 0.75 and 0.25.
        for (float& w : v.weights) w *= 1 / sum;
    }
    const int vertexTotal = static_cast<int>(vertices_.size());
    for (const BrushList& list : lists_) {
        Surface* surface = mesh.findSurface(list.brush);
        if (!surface) surface = mesh.createSurface(list.brush);
        std::unordered_map<int, int> mapped;
        for (size_t t = 0; t + 2 < list.corners.size(); t += 3) {
            const int* corners = &list.corners[t];
            bool valid = true;
            int fresh = 0;
            for (int c = 0; c < 3; ++c) {
                if (corners[c] < 0 || corners[c] >= vertexTotal) valid = false;
                // A new vertex named twice by one triangle counts twice, so the estimate can be
                // too high but never too low.
                if (!mapped.count(corners[c])) ++fresh;
            }
            if (!valid) continue;
            // 16-bit indices: a full surface is continued in a new one.
            if (surface->vertexCount() + fresh > Surface::kMaxVertices) {
                surface = mesh.createSurface(list.brush);
                // The stored indices belong to the full surface; vertices shared across the break
                // are copied again into the new one.
                mapped.clear();
            }
            int index[3];
            for (int c = 0; c < 3; ++c) {
                auto it = mapped.find(corners[c]);
                if (it == mapped.end()) it = mapped.emplace(corners[c], surface->addVertex(vertices_[corners[c]])).first;
                index[c] = it->second;
            }
            surface->addTriangle(index[0], index[1], index[2]);
        }
    }
}
