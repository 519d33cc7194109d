// Collisions and picks as programs see them, run as processes that write
// one report line per scenario (numbers in thousandths).
#include <gtest/gtest.h>

#include "tests/support/process_runner.h"

namespace {

// The report's lines (WriteLine ends each with CR LF).
std::string lines(std::initializer_list<const char*> each) {
    std::string text;
    for (const char* line : each) text += std::string(line) + "\r\n";
    return text;
}

std::string runReport(const std::string& program) {
    const std::string report = makeTempDir() + "/report.txt";
    ProcessResult r = runProcess({modulePath(program), report});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    return readFile(report);
}

TEST(CollisionPrograms, SpheresSlideStopClimbAndRest) {
    EXPECT_EQ(runReport("engine3d_collisions"),
              lines({
                  // A skin of 0.001 short of the wall, the move along it kept.
                  "slide at=3999,0,5000 count=1 contact=5000,0,2000 normal=-1000,0,0 time=400 triangle=65535 "
                  "collided=1 wall_saw=1 wall_contact=5000,0,2000",
                  "corner at=3999,0,3999",
                  // Pushed along x, (1, 0, 0) less its part along the ramp's
                  // normal; dropped, response 3 stays and response 2 slides.
                  "ramp climb=750,433,0 stay=0,0,0 stay_again=0,0,0 slide_down=-433,-250,0",
                  "step y=1301 past=1",
                  "ellipsoid at=20000,2002,0",
                  "sphere normal=600,-800,0 time=667 at=1500,7999,0",
                  "pipe short_hits=2 rose=1 long_hits=9 back=1",
              }));
}

TEST(CollisionPrograms, PicksFindTheNearestSurfaceAlongTheirRays) {
    EXPECT_EQ(runReport("engine3d_picks"),
              lines({
                  "box picked=1 at=500,500,9000 normal=0,0,-1000 time=450",
                  "box_radius picked=1 at=0,0,9000 normal=0,0,-1000 time=425",
                  // 10 - sqrt(3) along x, at height 1 on a sphere of radius 2.
                  "sphere picked=1 at=8268,1000,0 normal=-866,500,0 time=413",
                  // A miss leaves the position and normal of the last pick.
                  "miss picked=0 entity=0 at=8268,1000,0 normal=-866,500,0 time=1000",
                  "turned picked=1 at=300,0,8886 normal=707,0,-707 time=444",
                  "entity_pick picked=1 time=450 itself=1 z=-25000",
                  // The corner ray (100, 75, 100) meets a sphere at half its
                  // length less the radius; the orthographic one runs along z.
                  "camera_centre picked=1 at=0,0,49000 normal=0,0,-1000 time=490 corner=1 time=494 ortho=1 time=495",
                  "visible blocked=0 not_obscurer=1 no_pick_mode=1 aside=1 sphere_between=0 picked_time=495",
              }));
}

TEST(CollisionPrograms, MeshesAreMetAtTheirTrianglesAsTheyAreNow) {
    EXPECT_EQ(runReport("engine3d_mesh_colliders"),
              lines({
                  // The box wall's answers, with the triangle of the cube's -x
                  // face that holds the contact; after ScaleMesh the face has
                  // moved from x = 5 to 4.5.
                  "wall at=3999,0,5000 count=1 contact=5000,0,2000 normal=-1000,0,0 time=400 surface=1 "
                  "triangle=7 wall_saw=1 scaled_at=3499,0,5000 time=350",
                  // Met at its lowest vertex, (0, 8, 0).
                  "sphere_stop count=1 normal=0,-1000,0 time=583 at=0,7499,0",
                  "cube picked=1 at=500,250,9000 normal=0,0,-1000 time=450 surface=1 triangle=0 other_half=1 "
                  "triangle=1",
                  "cube_radius picked=1 at=500,250,9000 normal=0,0,-1000 time=425 surface=1 triangle=0",
                  "cube_turned picked=1 at=300,0,8886 normal=707,0,-707 time=444 surface=1 triangle=1",
                  "sphere picked=1 surface=1 on_triangle=1 within=1",
                  "others entity_pick=1 time=450 camera_pick=1 z=9000 visible=0 not_obscurer=1",
                  // Crossing, apart, an edge dipping in, nested, turned in place.
                  "intersect 1/1,0/0,1/1,0/0,1/1",
              }));
}

TEST(CollisionPrograms, PlanesStopWhatComesFromAboveTheirOwnSide) {
    EXPECT_EQ(runReport("engine3d_planes"),
              lines({
                  "fall at=0,1001,0 count=1 normal=0,1000,0 time=400",
                  "rise at=0,5000,0 count=0",
                  "upside_down at=0,999,0 count=1 normal=0,-1000,0 time=400",
                  "pick picked=1 at=3000,0,4000 normal=0,1000,0 time=500 from_below=0",
                  // Brought into range while the debug flag is clear.
                  "segments made=1",
              }));
}

}  // namespace
