// The 3D module registers its commands under their exact signatures, each
// one of the engine's command set, and no two commands share a link key.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/core/run/modules.h"
#include "shared/host/link_keys.h"
#include "tests/support/registered_commands.h"

namespace {

// Every command of the 3D engine, as compiled programs name it.
const char* const kEngineCommands[] = {
    "#AnimTime%entity",
    "#CollisionNX%entity%collision_index",
    "#CollisionNY%entity%collision_index",
    "#CollisionNZ%entity%collision_index",
    "#CollisionTime%entity%collision_index",
    "#CollisionX%entity%collision_index",
    "#CollisionY%entity%collision_index",
    "#CollisionZ%entity%collision_index",
    "#DeltaPitch%src_entity%dest_entity",
    "#DeltaYaw%src_entity%dest_entity",
    "#EntityDistance%source_entity%destination_entity",
    "#EntityPitch%entity%global=0",
    "#EntityRoll%entity%global=0",
    "#EntityX%entity%global=0",
    "#EntityY%entity%global=0",
    "#EntityYaw%entity%global=0",
    "#EntityZ%entity%global=0",
    "#GetMatElement%entity%row%column",
    "#MD2AnimTime%md2",
    "#MeshDepth%mesh",
    "#MeshHeight%mesh",
    "#MeshWidth%mesh",
    "#PickedNX",
    "#PickedNY",
    "#PickedNZ",
    "#PickedTime",
    "#PickedX",
    "#PickedY",
    "#PickedZ",
    "#ProjectedX",
    "#ProjectedY",
    "#ProjectedZ",
    "#Stats3D%type",
    "#TFormedX",
    "#TFormedY",
    "#TFormedZ",
    "#TerrainHeight%terrain%terrain_x%terrain_z",
    "#TerrainX%terrain#world_x#world_y#world_z",
    "#TerrainY%terrain#world_x#world_y#world_z",
    "#TerrainZ%terrain#world_x#world_y#world_z",
    "#VectorPitch#x#y#z",
    "#VectorYaw#x#y#z",
    "#VertexAlpha%surface%index",
    "#VertexBlue%surface%index",
    "#VertexGreen%surface%index",
    "#VertexNX%surface%index",
    "#VertexNY%surface%index",
    "#VertexNZ%surface%index",
    "#VertexRed%surface%index",
    "#VertexU%surface%index%coord_set=0",
    "#VertexV%surface%index%coord_set=0",
    "#VertexW%surface%index%coord_set=0",
    "#VertexX%surface%index",
    "#VertexY%surface%index",
    "#VertexZ%surface%index",
    "$EntityClass%entity",
    "$EntityName%entity",
    "$TextureName%texture",
    "%ActiveTextures",
    "%AddAnimSeq%entity%length",
    "%AddTriangle%surface%v0%v1%v2",
    "%AddVertex%surface#x#y#z#u=0#v=0#w=1",
    "%AnimLength%entity",
    "%AnimSeq%entity",
    "%Animating%entity",
    "%CameraPick%camera#viewport_x#viewport_y",
    "%CollisionEntity%entity%collision_index",
    "%CollisionSurface%entity%collision_index",
    "%CollisionTriangle%entity%collision_index",
    "%CopyEntity%entity%parent=0",
    "%CopyMesh%mesh%parent=0",
    "%CountChildren%entity",
    "%CountCollisions%entity",
    "%CountSurfaces%mesh",
    "%CountTriangles%surface",
    "%CountVertices%surface",
    "%CreateBrush#red=255#green=255#blue=255",
    "%CreateCamera%parent=0",
    "%CreateCone%segments=8%solid=1%parent=0",
    "%CreateCube%parent=0",
    "%CreateCylinder%segments=8%solid=1%parent=0",
    "%CreateLight%type=1%parent=0",
    "%CreateListener%parent#rolloff_factor=1#doppler_scale=1#distance_scale=1",
    "%CreateMesh%parent=0",
    "%CreateMirror%parent=0",
    "%CreatePivot%parent=0",
    "%CreatePlane%segments=1%parent=0",
    "%CreateSphere%segments=8%parent=0",
    "%CreateSprite%parent=0",
    "%CreateSurface%mesh%brush=0",
    "%CreateTerrain%grid_size%parent=0",
    "%CreateTexture%width%height%flags=0%frames=1",
    "%EmitSound%sound%entity",
    "%EntityCollided%entity%type",
    "%EntityInView%entity%camera",
    "%EntityPick%entity#range",
    "%EntityVisible%src_entity%dest_entity",
    "%ExtractAnimSeq%entity%first_frame%last_frame%anim_seq=0",
    "%FindChild%entity$name",
    "%FindSurface%mesh%brush",
    "%GetBrushTexture%brush%index=0",
    "%GetChild%entity%index",
    "%GetEntityBrush%entity",
    "%GetEntityType%entity",
    "%GetParent%entity",
    "%GetSurface%mesh%surface_index",
    "%GetSurfaceBrush%surface",
    "%GfxDriverCaps3D",
    "%HWTexUnits",
    "%LinePick#x#y#z#dx#dy#dz#radius=0",
    "%LoadAnimMesh$file%parent=0",
    "%LoadAnimSeq%entity$file",
    "%LoadAnimTexture$file%flags%width%height%first%count",
    "%LoadBSP$file#gamma_adj=0%parent=0",
    "%LoadBrush$file%texture_flags=1#u_scale=1#v_scale=1",
    "%LoadMD2$file%parent=0",
    "%LoadMesh$file%parent=0",
    "%LoadSprite$file%texture_flags=1%parent=0",
    "%LoadTerrain$heightmap_file%parent=0",
    "%LoadTexture$file%flags=1",
    "%MD2AnimLength%md2",
    "%MD2Animating%md2",
    "%MeshesIntersect%mesh_a%mesh_b",
    "%PickedEntity",
    "%PickedSurface",
    "%PickedTriangle",
    "%TerrainSize%terrain",
    "%TextureBuffer%texture%frame=0",
    "%TextureHeight%texture",
    "%TextureWidth%texture",
    "%TriangleVertex%surface%index%vertex",
    "%TrisRendered",
    "AddMesh%source_mesh%dest_mesh",
    "AlignToVector%entity#vector_x#vector_y#vector_z%axis#rate=1",
    "AmbientLight#red#green#blue",
    "Animate%entity%mode=1#speed=1%sequence=0#transition=0",
    "AnimateMD2%md2%mode=1#speed=1%first_frame=0%last_frame=9999#transition=0",
    "AntiAlias%enable",
    "BSPAmbientLight%bsp#red#green#blue",
    "BSPLighting%bsp%use_lightmaps",
    "BrushAlpha%brush#alpha",
    "BrushBlend%brush%blend",
    "BrushColor%brush#red#green#blue",
    "BrushFX%brush%fx",
    "BrushShininess%brush#shininess",
    "BrushTexture%brush%texture%frame=0%index=0",
    "CameraClsColor%camera#red#green#blue",
    "CameraClsMode%camera%cls_color%cls_zbuffer",
    "CameraFogColor%camera#red#green#blue",
    "CameraFogMode%camera%mode",
    "CameraFogRange%camera#near#far",
    "CameraProjMode%camera%mode",
    "CameraProject%camera#x#y#z",
    "CameraRange%camera#near#far",
    "CameraViewport%camera%x%y%width%height",
    "CameraZoom%camera#zoom",
    "CaptureWorld",
    "ClearCollisions",
    "ClearSurface%surface%clear_vertices=1%clear_triangles=1",
    "ClearTextureFilters",
    "ClearWorld%entities=1%brushes=1%textures=1",
    "Collisions%source_type%destination_type%method%response",
    "Dither%enable",
    "EntityAlpha%entity#alpha",
    "EntityAutoFade%entity#near#far",
    "EntityBlend%entity%blend",
    "EntityBox%entity#x#y#z#width#height#depth",
    "EntityColor%entity#red#green#blue",
    "EntityFX%entity%fx",
    "EntityOrder%entity%order",
    "EntityParent%entity%parent%global=1",
    "EntityPickMode%entity%pick_geometry%obscurer=1",
    "EntityRadius%entity#x_radius#y_radius=0",
    "EntityShininess%entity#shininess",
    "EntityTexture%entity%texture%frame=0%index=0",
    "EntityType%entity%collision_type%recursive=0",
    "FitMesh%mesh#x#y#z#width#height#depth%uniform=0",
    "FlipMesh%mesh",
    "FreeBrush%brush",
    "FreeEntity%entity",
    "FreeTexture%texture",
    "HWMultiTex%enable",
    "HandleSprite%sprite#x_handle#y_handle",
    "HideEntity%entity",
    "LightColor%light#red#green#blue",
    "LightConeAngles%light#inner_angle#outer_angle",
    "LightMesh%mesh#red#green#blue#range=0#x=0#y=0#z=0",
    "LightRange%light#range",
    "LoaderMatrix$file_ext#xx#xy#xz#yx#yy#yz#zx#zy#zz",
    "ModifyTerrain%terrain%terrain_x%terrain_z#height%realtime=0",
    "MoveEntity%entity#x#y#z",
    "NameEntity%entity$name",
    "PaintEntity%entity%brush",
    "PaintMesh%mesh%brush",
    "PaintSurface%surface%brush",
    "PointEntity%entity%target#roll=0",
    "PositionEntity%entity#x#y#z%global=0",
    "PositionMesh%mesh#x#y#z",
    "PositionTexture%texture#u_offset#v_offset",
    "RenderWorld#tween=1",
    "ResetEntity%entity",
    "RotateEntity%entity#pitch#yaw#roll%global=0",
    "RotateMesh%mesh#pitch#yaw#roll",
    "RotateSprite%sprite#angle",
    "RotateTexture%texture#angle",
    "ScaleEntity%entity#x_scale#y_scale#z_scale%global=0",
    "ScaleMesh%mesh#x_scale#y_scale#z_scale",
    "ScaleSprite%sprite#x_scale#y_scale",
    "ScaleTexture%texture#u_scale#v_scale",
    "SetAnimKey%entity%frame%pos_key=1%rot_key=1%scale_key=1",
    "SetAnimTime%entity#time%anim_seq=0",
    "SetCubeFace%texture%face",
    "SetCubeMode%texture%mode",
    "ShowEntity%entity",
    "SpriteViewMode%sprite%view_mode",
    "TFormNormal#x#y#z%source_entity%dest_entity",
    "TFormPoint#x#y#z%source_entity%dest_entity",
    "TFormVector#x#y#z%source_entity%dest_entity",
    "TerrainDetail%terrain%detail_level%morph=0",
    "TerrainShading%terrain%enable",
    "TextureBlend%texture%blend",
    "TextureCoords%texture%coords",
    "TextureFilter$match_text%texture_flags=0",
    "TranslateEntity%entity#x#y#z%global=0",
    "TurnEntity%entity#pitch#yaw#roll%global=0",
    "UpdateNormals%mesh",
    "UpdateWorld#elapsed_time=1",
    "VertexColor%surface%index#red#green#blue#alpha=1",
    "VertexCoords%surface%index#x#y#z",
    "VertexNormal%surface%index#nx#ny#nz",
    "VertexTexCoords%surface%index#u#v#w=1%coord_set=0",
    "WBuffer%enable",
    "WireFrame%enable",
};

// The link callback has no argument through which a test could hand it a list, so the signatures
// travel through this one. korvo3dSignatures empties it, lets korvo3d_link fill it through
// capture, and returns a copy. The list is created on first use and lives until the process ends,
// so whatever one run leaves in it is still there for the next.
std::vector<std::string>& captured() {
    static std::vector<std::string> signatures;
    return signatures;
}

// The calling convention is part of the callback's type. On 32-bit x86 a stdcall function removes
// its own arguments from the stack, so a plain function here would not match what korvo3d_link
// calls through. The second pointer is ignored, as these tests look only at signatures.
void __attribute__((stdcall)) capture(const char* signature, void*) {
    // The text is copied into a std::string, so the list does not depend on how long the caller
    // keeps its pointer valid. The signature must not be null.
    captured().push_back(signature);
}

std::vector<std::string> korvo3dSignatures() {
    // Without this a second call would append to the first call's result. Every signature would
    // then appear twice, and the size comparison in EveryRegistrationIsAnEngineCommand would fail
    // depending on the order in which the tests ran.
    captured().clear();
    korvo3d_link(&capture);
    // The result is a copy, so a later call that clears the shared list leaves earlier results
    // intact.
    return captured();
}

// Three checks together prove that the registered list is exactly the command table in some order:
// nothing registered is unknown, nothing known is missing, and nothing is registered twice. Whole
// strings are compared, so parameter names, type marks and default values count as well as the
// command name.
TEST(Engine3DSignatures, EveryRegistrationIsAnEngineCommand) {
    const std::set<std::string> known(std::begin(kEngineCommands), std::end(kEngineCommands));
    // A set drops repeats, so this count notices a duplicated table entry as well as one added or
    // lost. It has to be changed along with the table. The test stops here on a mismatch, because
    // the comparisons below would then be made against a wrong reference.
    ASSERT_EQ(known.size(), 233u);
    const std::vector<std::string> registered = korvo3dSignatures();
    // A changed default shows up twice. Registering %CreatePivot%parent=1 would be reported here
    // as unknown, and the loop below would report %CreatePivot%parent=0 as missing. Both loops use
    // EXPECT, so one run lists every difference.
    for (const std::string& s : registered) EXPECT_TRUE(known.count(s)) << s;
    // Every engine command is there.
    const std::set<std::string> unique(registered.begin(), registered.end());
    for (const std::string& s : known) EXPECT_TRUE(unique.count(s)) << "missing: " << s;
    // Neither loop can see a repeat: a command registered twice is still known and still present.
    // Here it gives 233 distinct entries against 234 registered.
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()).size(), registered.size());
}

// Distinct signatures are not enough, since linkKey could map two of them to the same key and a
// lookup by key could not tell them apart. The test looks for such clashes first within the table
// and then across everything the runtime lists.
TEST(Engine3DSignatures, NoTwoCommandsShareALinkKey) {
    std::map<std::string, std::string> byKey;
    for (const char* s : kEngineCommands) {
        // emplace does not overwrite. When the key is already taken, added is false and it points
        // to the earlier entry, so the failure message can name both signatures of the clash.
        const auto [it, added] = byKey.emplace(linkKey(s), s);
        EXPECT_TRUE(added) << s << " and " << it->second;
    }
    // Nor with the commands of the other modules.
    std::map<std::string, std::string> all;
    // The second map starts empty on purpose. The runtime's list is expected to contain the 3D
    // commands too, so adding it to byKey would report each of them as clashing with itself.
    Runtime* rt = runtimeGetRuntime();
    // Each call yields the next signature and a null pointer ends the list, so the walk needs no
    // count.
    while (const char* sig = rt->nextSym()) {
        const auto [it, added] = all.emplace(linkKey(sig), sig);
        EXPECT_TRUE(added) << sig << " and " << it->second;
    }
    // This gives the walk above its meaning for the 3D module. If its commands were absent from
    // the runtime's list, no clash with them could have been noticed and the loop would have
    // passed for nothing. The signatures are only looked up here, not inserted, so their presence
    // in both lists does not count as a clash.
    for (const std::string& s : korvo3dSignatures()) EXPECT_TRUE(all.count(linkKey(s.c_str()))) << s;
}

}  // namespace
