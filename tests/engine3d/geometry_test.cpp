// The engine's geometry against glm.
//
// Convention mapping: a Matrix with columns i, j, k is the glm::mat3 with
// those columns (both map v to i*v.x + j*v.y + k*v.z). The engine's
// quaternion (w, x, y, z) turns by minus its angle in glm's sense, so its
// matrix is glm::mat3_cast(glm::quat(w, -x, -y, -z)). rotationQuat(pitch,
// yaw, roll) is therefore glm's angleAxis(-yaw, y) * angleAxis(pitch, x) *
// angleAxis(roll, z).
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "runtime/engine3d/geom/geom.h"

using namespace geom;

namespace {

constexpr float kTol = 1e-4f;

glm::mat3 toGlm(const Matrix& m) {
    return glm::mat3(glm::vec3(m.i.x, m.i.y, m.i.z), glm::vec3(m.j.x, m.j.y, m.j.z), glm::vec3(m.k.x, m.k.y, m.k.z));
}

glm::quat toGlm(const Quat& q) {
    return glm::quat(q.w, -q.v.x, -q.v.y, -q.v.z);
}

glm::quat glmRotation(float pitch, float yaw, float roll) {
    return glm::angleAxis(-yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0)) *
           glm::angleAxis(roll, glm::vec3(0, 0, 1));
}

void expectNear(const Vector& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, kTol);
    EXPECT_NEAR(v.y, y, kTol);
    EXPECT_NEAR(v.z, z, kTol);
}

void expectMatrixNear(const glm::mat3& a, const glm::mat3& b) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(a[c][r], b[c][r], kTol) << c << "," << r;
}

const float kDeg = kDegToRad;

TEST(Geometry, RightAnglesOfYawPitchAndRoll) {
    expectNear(rotationQuat(0, 90 * kDeg, 0).rotate({0, 0, 1}), -1, 0, 0);
    expectNear(rotationQuat(90 * kDeg, 0, 0).rotate({0, 0, 1}), 0, -1, 0);
    expectNear(rotationQuat(0, 0, 90 * kDeg).rotate({1, 0, 0}), 0, 1, 0);
}

TEST(Geometry, RotationsMatchGlm) {
    const float angles[][3] = {{0, 90, 0}, {90, 0, 0}, {0, 0, 90}, {30, 45, 60}, {-70, 170, -120}, {10, -100, 5}};
    for (const auto& a : angles) {
        const Quat q = rotationQuat(a[0] * kDeg, a[1] * kDeg, a[2] * kDeg);
        expectMatrixNear(toGlm(q.matrix()), glm::mat3_cast(glmRotation(a[0] * kDeg, a[1] * kDeg, a[2] * kDeg)));
        // The product composes like the matrices.
        const Quat r = rotationQuat(0.3f, -0.2f, 0.9f);
        expectMatrixNear(toGlm((q * r).matrix()), toGlm(q.matrix()) * toGlm(r.matrix()));
        expectMatrixNear(glm::mat3_cast(toGlm(q * r)), glm::mat3_cast(toGlm(q) * toGlm(r)));
    }
}

// An angle difference in degrees, within [-180, 180): 180 and -180 are one angle.
float wrapped(float d) {
    return d - 360 * std::floor((d + 180) / 360);
}

TEST(Geometry, AnglesComeBackFromTheirRotation) {
    for (float p = -85; p <= 85; p += 17)
        for (float y = -175; y <= 180; y += 35)
            for (float r = -170; r <= 180; r += 50) {
                const Quat q = rotationQuat(p * kDeg, y * kDeg, r * kDeg);
                EXPECT_NEAR(quatPitch(q) * kRadToDeg, p, 0.01) << p << " " << y << " " << r;
                EXPECT_NEAR(wrapped(quatYaw(q) * kRadToDeg - y), 0, 0.01) << p << " " << y << " " << r;
                EXPECT_NEAR(wrapped(quatRoll(q) * kRadToDeg - r), 0, 0.01) << p << " " << y << " " << r;
            }
}

TEST(Geometry, QuaternionOfAScaledMatrixIsItsRotation) {
    const Quat q = rotationQuat(0.4f, 1.2f, -0.7f);
    Matrix m = q.matrix();
    m.i = m.i * 2, m.j = m.j * 3, m.k = m.k * 0.5f;
    const Quat back = matrixQuat(m);
    // glm's conversion of the unscaled rotation, up to the sign of q.
    const glm::quat expected = glm::quat_cast(glm::mat3_cast(glmRotation(0.4f, 1.2f, -0.7f)));
    const float d = std::fabs(glm::dot(toGlm(back), expected));
    EXPECT_NEAR(d, 1, kTol);
    // Every branch of the conversion: rotations of nearly half a turn about each axis.
    for (const Quat& r : {Quat(0.01f, Vector(1, 0, 0)).normalized(), Quat(0.01f, Vector(0, 1, 0)).normalized(),
                          Quat(0.01f, Vector(0, 0, 1)).normalized(), Quat(0.5f, 0.5f, 0.5f, 0.5f)}) {
        EXPECT_NEAR(std::fabs(matrixQuat(r.matrix()).dot(r)), 1, kTol);
    }
}

TEST(Geometry, InversesOfShearedAndScaledTransforms) {
    const Transform sheared(Matrix({2, 0.5f, 0}, {0.3f, 1, 0.2f}, {0, -0.4f, 3}), {1, 2, 3});
    const Transform scaled(Matrix({2, 0, 0}, {0, 2, 0}, {0, 0, 2}), {4, 0, 0});
    for (const Transform& t : {sheared, scaled}) {
        glm::mat4 g(toGlm(t.m));
        g[3] = glm::vec4(t.v.x, t.v.y, t.v.z, 1);
        const glm::mat4 gi = glm::inverse(g);
        const Transform inv = t.inverse();
        expectMatrixNear(toGlm(inv.m), glm::mat3(gi));
        expectNear(inv.v, gi[3].x, gi[3].y, gi[3].z);
        expectNear((t * inv).v, 0, 0, 0);
    }
    // A true inverse: scale 2 halves distances.
    expectNear(scaled.inverse() * Vector(8, 2, 0), 2, 1, 0);
    // Normals go through the cofactor matrix, glm's inverse transpose up to scale.
    const glm::mat3 cof = toGlm(sheared.m.cofactor());
    const glm::mat3 it = glm::transpose(glm::inverse(toGlm(sheared.m))) * sheared.m.determinant();
    expectMatrixNear(cof, it);
}

TEST(Geometry, ResultRingsHoldSixtyFourResults) {
    const Matrix a({2, 0, 0}, {0, 2, 0}, {0, 0, 2});
    const Matrix& first = a * a;
    for (int n = 0; n < 63; ++n) (void)(Matrix() * Matrix());
    EXPECT_EQ(first.i.x, 4);  // the 64th result after it has not reached it
    (void)(Matrix() * Matrix());
    EXPECT_EQ(first.i.x, 1);  // the 65th has
}

TEST(Geometry, VectorOrderingHasATolerance) {
    EXPECT_FALSE(Vector(0, 0, 0) < Vector(0.0000005f, 0.0000005f, 0.0000005f));
    EXPECT_FALSE(Vector(0.0000005f, 0.0000005f, 0.0000005f) < Vector(0, 0, 0));
    EXPECT_TRUE(Vector(0, 5, 5) < Vector(0.000002f, 0, 0));
}

TEST(Geometry, ZeroVectorsAndZeroScaleGiveTheIdentityRotation) {
    const Quat z = Quat(0, 0, 0, 0).normalized();
    EXPECT_EQ(z.w, 1);
    EXPECT_EQ(z.v, Vector());
    const Quat fromZero = matrixQuat(Matrix(Vector(), Vector(), Vector()));
    EXPECT_TRUE(std::isfinite(fromZero.w) && std::isfinite(fromZero.v.x));
    EXPECT_NEAR(fromZero.w, 1, kTol);
    const Decomposed d = decompose(Transform(Matrix(Vector(), Vector(), Vector()), {}));
    EXPECT_NEAR(d.rotation.w, 1, kTol);
}

TEST(Geometry, SlerpTakesTheShorterArc) {
    const Quat a = rotationQuat(0, 0, 0), b = rotationQuat(0, 170 * kDeg, 0);
    // -b is the same rotation; the blend still turns through 85 degrees, not the long way.
    EXPECT_NEAR(quatYaw(slerp(a, -b, 0.5f)) * kRadToDeg, 85, 0.01);
    EXPECT_NEAR(quatYaw(slerp(a, rotationQuat(0, 90 * kDeg, 0), 0.5f)) * kRadToDeg, 45, 0.01);
}

TEST(Geometry, BoxesAndPlanes) {
    Box b;
    b.add({1, 2, 3});
    b.add({-1, 0, 5});
    expectNear(b.corner(0), -1, 0, 3);
    expectNear(b.corner(7), 1, 2, 5);
    expectNear(b.corner(5), 1, 0, 5);
    EXPECT_TRUE(b.overlaps(Box({1, 2, 5}, {3, 3, 6})));  // touching counts
    EXPECT_FALSE(b.overlaps(Box({1.1f, 0, 0}, {3, 3, 6})));
    const Plane p({0, 0, 0}, {0, 0, 1}, {1, 0, 0});  // y = 0, normal up
    expectNear(p.n, 0, 1, 0);
    EXPECT_NEAR(p.distance({3, 2, 1}), 2, kTol);
    expectNear(p.nearest({3, 2, 1}), 3, 0, 1);
    expectNear(p.intersect(Ray{{0, 4, 0}, {0, -8, 0}}), 0, 0, 0);
}

}  // namespace
