#pragma once
// The mesh entity: surfaces in a MeshData that copies of the entity share,
// with the bounds and normals derived from them rebuilt only after the
// geometry changed, and per surface the brush it is drawn with (its own
// brush combined with the entity's appearance).
#include <vector>

#include "runtime/engine3d/mesh/mesh_data.h"
#include "runtime/engine3d/mesh/surface.h"
#include "runtime/engine3d/model/model.h"

// One triangle of a mesh with where it came from.
struct MeshTriangle {
    geom::Vector corners[3];
    Surface* surface;
    int index;  // within the surface
};

class MeshModel : public Model {
public:
    explicit MeshModel(Entity* parent = nullptr);
    // Shares the geometry.
    MeshModel(const MeshModel& other);
    ~MeshModel() override;

    Entity* clone() override { return new MeshModel(*this); }
    MeshModel* getMesh() override { return this; }
    void setRenderBrush(const Brush& brush) override;
    // Queues every surface when the bounds meet the view, skinned surfaces
    // carried into world space by their bones first.
    void render(const RenderContext& context) override;

    MeshData& data() { return *data_; }
    Surface* createSurface(const Brush& brush);
    const std::vector<Surface*>& getSurfaces() const { return data_->surfaces; }
    // The first surface whose brush equals `brush`, or null.
    Surface* findSurface(const Brush& brush) const;
    void paint(const Brush& brush);
    // Negates the normals and reverses the winding of every triangle.
    void flip();
    // Positions through t; normals through the cofactor of its 3 x 3 part.
    void transform(const geom::Transform& t);
    // Appends the source's surfaces, merged into surfaces of equal brushes.
    // Safe when the source is this mesh or shares its data.
    void add(MeshModel& source);
    void updateNormals();
    // Of every vertex position; empty (minimum above maximum) without vertices.
    const geom::Box& getBox();
    // Every triangle whose corners exist, through t (the local space with the
    // identity), surface after surface.
    void listTriangles(const geom::Transform& t, std::vector<MeshTriangle>& out) const;
    // The collision tree of every whole triangle, rebuilt after the geometry
    // changed; its triangles name their surface and index in it.
    const TriangleTree& getCollider();
    // The sphere sweep against the triangles placed by `transform`.
    bool collide(const geom::Ray& ray, float radius, CollisionHit& hit, const geom::Transform& transform) override;
    // Whether a triangle of this mesh crosses one of the other's, each where
    // its world transform puts it.
    bool intersects(MeshModel& other);
    // Makes the mesh skinned against the objects of its animator (entry 0 is
    // the mesh itself), bound where they are now; the mesh is then drawn in
    // world space. Without an animator nothing changes.
    void bindBones();
    bool isSkinned() const { return !data_->boneBinds.empty(); }
    // Per animated object, its render transform times its bind, with the
    // matrix that carries normals; empty when the mesh is not skinned.
    void boneMatrices(std::vector<BoneMatrix>& out);

    // Per surface, its brush combined with the model's render brush.
    const std::vector<Brush>& surfaceBrushes();

    // The primitives, centred on the origin and spanning -1 to 1.
    static MeshModel* createCube(const Brush& brush);
    static MeshModel* createSphere(const Brush& brush, int segments);
    static MeshModel* createCylinder(const Brush& brush, int segments, bool solid);
    static MeshModel* createCone(const Brush& brush, int segments, bool solid);
    // Adds a light's colour to every vertex colour (mesh space).
    void light(const geom::Vector& position, const geom::Vector& rgb, float range);

private:
    // visit(surface, index, triangle) for each triangle whose corners exist.
    template <class Visit>
    void forEachWholeTriangle(Visit visit) const;

    MeshData* data_;
    int brushStamp_;
    Brush queueBrush_;
    std::vector<Brush> surfaceBrushes_;
};
