#pragma once
// The swept-sphere tests on which collisions, picks and line of sight rest: a
// sphere of radius r moving along a ray (times 0 to 1) against a sphere, a
// triangle (face, edges and corners) and an axis-aligned box. Each test
// improves the hit in place and keeps only contacts no later than the one it
// holds, so many tests can share one hit and the earliest wins.
#include <cstdint>

#include "runtime/engine3d/geom/geom.h"

class Surface;

struct CollisionHit {
    static constexpr uint16_t kNoTriangle = 0xffff;

    float time = 1;        // of the best contact so far; 1 is none yet
    geom::Vector normal;   // of the touched surface, towards the moving sphere
    Surface* surface = nullptr;  // set by triangle trees over mesh surfaces
    uint16_t triangle = kNoTriangle;

    // The acceptance rule of every test: a contact at time t with normal n
    // is taken when it is no later than the held one, the sweep moves
    // against the surface, and it lies at most 0.001 behind the start along
    // the normal. Non-finite times and normals are refused.
    bool update(const geom::Ray& ray, float t, const geom::Vector& n);

    bool sweepSphere(const geom::Ray& ray, float r, const geom::Vector& centre, float radius);
    // Back faces and sweeps parallel to the plane never hit; zero-area
    // triangles are skipped.
    bool sweepTriangle(const geom::Ray& ray, float r, const geom::Vector& a, const geom::Vector& b,
                       const geom::Vector& c);
    // One edge of a triangle: its cylinder, and the corner at `a` when the
    // contact would lie before it (the corner at `b` starts the next edge).
    bool sweepEdge(const geom::Vector& a, const geom::Vector& b, const geom::Ray& ray, float r);
    // The box rounded by r: faces approached from outside, edges and
    // corners. A sphere whose centre starts inside the box does not hit it.
    bool sweepBox(const geom::Ray& ray, float r, const geom::Box& box);
};
