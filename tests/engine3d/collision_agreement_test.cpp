// The sweep tests against an independent answer over thousands of seeded
// random cases: the sphere is stepped along its path in double precision,
// its distance to the target taken by closest points, and the first touch
// found by bisection. Rays (radius 0) are checked against a ray-triangle
// intersection of the textbook kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "runtime/engine3d/collision/collision_hit.h"

using geom::Box;
using geom::Ray;
using geom::Vector;

namespace {

struct D3 {
    double x = 0, y = 0, z = 0;
    D3() = default;
    D3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    D3(const Vector& v) : x(v.x), y(v.y), z(v.z) {}
    D3 operator+(const D3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    D3 operator-(const D3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    D3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const D3& o) const { return x * o.x + y * o.y + z * o.z; }
    D3 cross(const D3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double length() const { return std::sqrt(dot(*this)); }
};

// The point of triangle abc nearest p, by the regions of its corners,
// edges and face.
D3 closestOnTriangle(const D3& p, const D3& a, const D3& b, const D3& c) {
    const D3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const D3 bp = p - b;
    const double d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const D3 cp = p - c;
    const double d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

D3 closestOnBox(const D3& p, const Box& box) {
    return {std::clamp(p.x, double(box.a.x), double(box.b.x)), std::clamp(p.y, double(box.a.y), double(box.b.y)),
            std::clamp(p.z, double(box.a.z), double(box.b.z))};
}

// The first touch of a sphere moving from o by d, found by stepping the
// path and bisecting the step where the distance first falls to r. The
// distance along the path is convex, so its minimum tells a clear miss or
// a clear touch from a graze that neither answer can be held to.
struct Expected {
    enum Kind { kMiss, kHit, kUnclear } kind = kMiss;
    double time = 1;
    D3 normal;

    static Expected miss() { return {}; }
    static Expected unclear() { return {kUnclear, 1, {}}; }
    static Expected hit(double t, const D3& n) { return {kHit, t, n}; }
};

template <typename Closest>
Expected bruteSweep(const D3& o, const D3& d, double r, Closest closest) {
    auto distance = [&](double t) {
        const D3 p = o + d * t;
        return (p - closest(p)).length();
    };
    // The deepest point of the path, by ternary search over the convex distance.
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (distance(m1) < distance(m2)) hi = m2;
        else lo = m1;
    }
    const double deepest = distance((lo + hi) / 2);
    const double margin = 0.01 * (1 + r);
    if (deepest > r + margin) return Expected::miss();
    if (deepest > r - margin) return Expected::unclear();
    constexpr int kSteps = 64;
    double before = 0;
    for (int step = 1; step <= kSteps; ++step) {
        const double t = double(step) / kSteps;
        if (distance(t) <= r) {
            double a = before, b = t;
            for (int i = 0; i < 50; ++i) {
                const double m = (a + b) / 2;
                (distance(m) <= r ? b : a) = m;
            }
            const D3 p = o + d * b;
            const D3 away = p - closest(p);
            Expected e = Expected::hit(b, away * (1 / away.length()));
            // Touches at the very end of the path can fall either way.
            if (b > 1 - 1e-3) e.kind = Expected::kUnclear;
            return e;
        }
        before = t;
    }
    return Expected::unclear();
}

float uniform(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

Vector randomVector(std::mt19937& rng, float extent) {
    return {uniform(rng, -extent, extent), uniform(rng, -extent, extent), uniform(rng, -extent, extent)};
}

// A motion from o roughly towards a target's middle, ending short of it or
// beyond, so that many sweeps touch it and many graze or miss.
Vector towards(std::mt19937& rng, const Vector& o, const Vector& middle) {
    return (middle + randomVector(rng, 1.5f) - o) * uniform(rng, 0.3f, 1.5f);
}

struct Tally {
    int hits = 0, misses = 0, unclear = 0;
};

void expectAgreement(const CollisionHit& hit, bool swept, const Expected& e, Tally& tally, int seed) {
    if (e.kind == Expected::kUnclear) {
        ++tally.unclear;
        return;
    }
    SCOPED_TRACE(seed);
    if (e.kind == Expected::kMiss) {
        ++tally.misses;
        EXPECT_FALSE(swept) << hit.time << " " << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
        return;
    }
    ++tally.hits;
    ASSERT_TRUE(swept);
    EXPECT_NEAR(hit.time, e.time, 2e-4);
    EXPECT_NEAR(hit.normal.x, e.normal.x, 2e-3);
    EXPECT_NEAR(hit.normal.y, e.normal.y, 2e-3);
    EXPECT_NEAR(hit.normal.z, e.normal.z, 2e-3);
}

// Most cases must decide something for the agreement to mean much.
void expectDecisive(const Tally& tally, int cases) {
    EXPECT_GT(tally.hits, cases / 10);
    EXPECT_GT(tally.misses, cases / 10);
    EXPECT_LT(tally.unclear, cases / 10);
}

TEST(CollisionAgreement, SphereAgainstTriangle) {
    constexpr int kCases = 5000;
    std::mt19937 rng(1234);
    Tally tally;
    for (int seed = 0; seed < kCases; ++seed) {
        const Vector a = randomVector(rng, 2), b = randomVector(rng, 2), c = randomVector(rng, 2);
        const float r = uniform(rng, 0.05f, 1.5f);
        const Vector o = randomVector(rng, 5), d = towards(rng, o, (a + b + c) * (1.0f / 3));
        const D3 n = (D3(b) - D3(a)).cross(D3(c) - D3(a));
        auto closest = [&](const D3& p) { return closestOnTriangle(p, a, b, c); };
        // Starts that already touch are the acceptance rule's business, and
        // slivers have no trustworthy normal.
        if ((D3(o) - closest(D3(o))).length() < r + 0.01 || n.length() < 0.05) {
            --seed;
            continue;
        }
        CollisionHit hit;
        const bool swept = hit.sweepTriangle({o, d}, r, a, b, c);
        // Back faces and parallel sweeps never hit.
        const Expected e = n.dot(D3(d)) >= 0 ? Expected::miss() : bruteSweep(o, d, r, closest);
        expectAgreement(hit, swept, e, tally, seed);
    }
    expectDecisive(tally, kCases);
}

TEST(CollisionAgreement, SphereAgainstBox) {
    constexpr int kCases = 3000;
    std::mt19937 rng(5678);
    Tally tally;
    for (int seed = 0; seed < kCases; ++seed) {
        Box box;
        box.add(randomVector(rng, 2));
        box.add(randomVector(rng, 2));
        const float r = uniform(rng, 0.05f, 1.5f);
        const Vector o = randomVector(rng, 5), d = towards(rng, o, (box.a + box.b) * 0.5f);
        auto closest = [&](const D3& p) { return closestOnBox(p, box); };
        if ((D3(o) - closest(D3(o))).length() < r + 0.01) {
            --seed;
            continue;
        }
        CollisionHit hit;
        const bool swept = hit.sweepBox({o, d}, r, box);
        expectAgreement(hit, swept, bruteSweep(o, d, r, closest), tally, seed);
    }
    expectDecisive(tally, kCases);
}

// Ray against triangle with barycentric coordinates (u, v) and time t,
// front faces only; kUnclear near the triangle's border or the ray's ends.
Expected rayTriangle(const D3& o, const D3& d, const D3& a, const D3& b, const D3& c) {
    const D3 e1 = b - a, e2 = c - a;
    const D3 n = e1.cross(e2);
    if (n.dot(d) >= 0) return Expected::miss();
    const D3 p = d.cross(e2);
    const double det = e1.dot(p);
    const D3 s = o - a;
    const double u = s.dot(p) / det;
    const D3 q = s.cross(e1);
    const double v = d.dot(q) / det;
    const double t = e2.dot(q) / det;
    constexpr double kBorder = 1e-4;
    const bool inside = u >= 0 && v >= 0 && u + v <= 1 && t >= 0 && t <= 1;
    const bool near = std::fabs(u) < kBorder || std::fabs(v) < kBorder || std::fabs(1 - u - v) < kBorder ||
                      std::fabs(t) < kBorder || std::fabs(1 - t) < kBorder;
    if (near) return Expected::unclear();
    if (!inside) return Expected::miss();
    return Expected::hit(t, n * (1 / n.length()));
}

TEST(CollisionAgreement, RadiusZeroIsARayTest) {
    constexpr int kCases = 3000;
    std::mt19937 rng(91011);
    Tally tally;
    for (int seed = 0; seed < kCases; ++seed) {
        const Vector a = randomVector(rng, 2), b = randomVector(rng, 2), c = randomVector(rng, 2);
        if ((D3(b) - D3(a)).cross(D3(c) - D3(a)).length() < 0.05) {
            --seed;
            continue;
        }
        // Through a point near the middle, and on past it.
        const Vector o = randomVector(rng, 4);
        const Vector d = ((a + b + c) * (1.0f / 3) + randomVector(rng, 0.7f) - o) * uniform(rng, 1.1f, 3);
        CollisionHit hit;
        const bool swept = hit.sweepTriangle({o, d}, 0, a, b, c);
        expectAgreement(hit, swept, rayTriangle(o, d, a, b, c), tally, seed);
    }
    expectDecisive(tally, kCases);
}

}  // namespace
