#pragma once
// A whole level read from a level file: its node tree and leaves in engine
// axes, its faces grouped into one device mesh per (texture, lightmap) pair,
// curved patches tessellated, lightmaps made textures through a gamma
// table, and the solid faces in one triangle tree for collisions. Built
// completely by the constructor; afterwards only the ambient colour and the
// lighting flag change. Each draw walks the tree front to back with cluster
// visibility and frustum culling and draws every visible face once.
#include <memory>
#include <string>
#include <vector>

#include "runtime/engine3d/brush/brush.h"
#include "runtime/engine3d/geom/geom.h"
#include "runtime/engine3d/texture/texture.h"

class BspFile;
class TriangleTree;
class gxGraphics;
class gxMesh;
class gxScene;

class BspLevel {
public:
    struct Surface;
    struct Face {
        Surface* surface = nullptr;  // cleared while the face is queued
        int firstVertex = 0, vertexCount = 0;
        int firstTriangle = 0, triangleCount = 0;
    };
    struct Surface {
        Brush brush;
        gxMesh* mesh = nullptr;
        std::vector<Face*> queue;
        int texture = -1, lightmap = -1;
    };
    struct Leaf {
        int cluster = -1;
        geom::Box box;
        std::vector<Face*> faces;
    };
    struct Node {
        geom::Box box;
        geom::Plane plane;
        Node* child[2] = {nullptr, nullptr};
        Leaf* leaf[2] = {nullptr, nullptr};
    };

    // Device meshes and textures are made through `graphics`; without one
    // the level is built all the same but draws nothing.
    BspLevel(const std::string& file, float gammaAdjust, gxGraphics* graphics);
    // The same from the file's bytes.
    BspLevel(const std::vector<uint8_t>& bytes, float gammaAdjust, gxGraphics* graphics);
    ~BspLevel();
    BspLevel(const BspLevel&) = delete;
    BspLevel& operator=(const BspLevel&) = delete;

    bool isLoaded() const { return root_ != nullptr; }
    // Components 0 to 1.
    void setAmbient(const geom::Vector& rgb) { ambient_ = rgb; }
    const geom::Vector& getAmbient() const { return ambient_; }
    void setLighting(bool useLightmaps);
    bool getLighting() const { return useLightmaps_; }

    // Draws what a camera at `eye` sees through `frustum` (both in level
    // space); `world` places the level. A null scene walks without drawing.
    void render(gxScene* scene, const geom::Vector& eye, const class ViewFrustum& frustum, const geom::Transform& world);
    // Faces drawn by the latest render.
    int facesDrawn() const { return facesDrawn_; }

    const Node* root() const { return root_; }
    const std::vector<Face*>& faces() const { return faces_; }
    const std::vector<Surface*>& surfaces() const { return surfaces_; }
    const std::vector<Texture>& lightmaps() const { return lightmaps_; }
    const TriangleTree* collider() const { return collider_.get(); }
    // The cluster of the leaf holding a level-space point; -1 for none.
    int clusterAt(const geom::Vector& p) const;

private:
    class Builder;

    void build(const BspFile& file, float gammaAdjust, gxGraphics* graphics);
    void freeTree();
    bool clusterVisible(int from, int to) const;
    void renderNode(const Node* node, int mask);
    void renderLeaf(const Leaf* leaf, int mask);

    Node* root_ = nullptr;
    geom::Vector ambient_;
    std::vector<Node*> nodes_;
    std::vector<Leaf*> leaves_;
    std::vector<Face*> faces_;
    std::vector<Surface*> surfaces_;
    std::vector<Surface*> visibleSurfaces_;
    std::vector<Texture> textures_;
    std::vector<Texture> lightmaps_;
    int clusterCount_ = 0, rowBytes_ = 0;
    std::vector<uint8_t> visibility_;
    bool useLightmaps_ = true;
    std::unique_ptr<TriangleTree> collider_;
    gxGraphics* graphics_ = nullptr;

    // Of the draw in progress.
    geom::Vector eye_;
    int eyeCluster_ = -1;
    const ViewFrustum* frustum_ = nullptr;
    int facesDrawn_ = 0;
};
