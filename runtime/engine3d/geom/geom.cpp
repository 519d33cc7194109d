/*
 * Provides the arithmetic behind the engine's value types: matrix and transform products and
 * inverses, quaternion blending, and conversion between angles, quaternions, matrices and whole
 * transforms. Matrix and transform results are written into per-type rings and returned by
 * reference, so a caller that keeps one across further products must copy it. Quaternions become
 * matrices before angles are read from them, and matrixQuat goes the other way after removing
 * scale. composeTransform and decompose join these pieces to build a local transform and take it
 * apart again.
 */
#include "runtime/engine3d/geom/geom.h"

#include <algorithm>

namespace geom {

const float kPi = 3.14159274f;
const float kHalfPi = kPi / 2;
const float kQuarterPi = kPi / 4;
const float kTwoPi = kPi * 2;
const float kDegToRad = 0.0174532924f;
const float kRadToDeg = 1 / kDegToRad;

namespace {

constexpr float kEpsilon = 0.000001f;

// Results returned by reference live in these rings (process-wide; the engine
// runs on the program thread only).
template <typename T>
T& nextInRing() {
    // Each T has its own ring and counter. The mask wraps the index, so call 65 reuses the slot of
    // call 1.
    static T ring[64];
    static unsigned counter = 0;
    return ring[counter++ & 63];
}

}  // namespace

bool Vector::operator<(const Vector& q) const {
    if (std::fabs(x - q.x) > kEpsilon) return x < q.x;
    if (std::fabs(y - q.y) > kEpsilon) return y < q.y;
    if (std::fabs(z - q.z) > kEpsilon) return z < q.z;
    return false;
}

Vector Vector::normalizedOr(const Vector& fallback) const {
    const float len = length();
    // Written as !(len > 0) so that a NaN length takes the fallback too.
    if (!(len > 0) || !std::isfinite(len)) return fallback;
    return *this / len;
}

const Matrix& Matrix::operator*(const Matrix& m) const {
    Matrix& r = nextInRing<Matrix>();
    // Each column of the product is this matrix applied to a column of m, so m acts first on a
    // vector.
    r = Matrix(*this * m.i, *this * m.j, *this * m.k);
    return r;
}

const Matrix& Matrix::transposed() const {
    Matrix& r = nextInRing<Matrix>();
    r = Matrix({i.x, j.x, k.x}, {i.y, j.y, k.y}, {i.z, j.z, k.z});
    return r;
}

float Matrix::determinant() const {
    return i.x * (j.y * k.z - k.y * j.z) - i.y * (j.x * k.z - k.x * j.z) + i.z * (j.x * k.y - k.x * j.y);
}

const Matrix& Matrix::cofactor() const {
    // The rows of the inverse are the cross products of column pairs over the
    // determinant; the cofactor matrix is that inverse's transpose times it.
    Matrix& r = nextInRing<Matrix>();
    r = Matrix(j.cross(k), k.cross(i), i.cross(j));
    return r;
}

const Matrix& Matrix::inverse() const {
    const float inv = 1 / determinant();
    // r0, r1 and r2 are the rows of the inverse. The constructor takes columns, hence the
    // regrouping by component below.
    const Vector r0 = j.cross(k) * inv, r1 = k.cross(i) * inv, r2 = i.cross(j) * inv;
    Matrix& r = nextInRing<Matrix>();
    r = Matrix({r0.x, r1.x, r2.x}, {r0.y, r1.y, r2.y}, {r0.z, r1.z, r2.z});
    return r;
}

Quat Quat::normalized() const {
    const float len = length();
    if (!(len > 0) || !std::isfinite(len)) return Quat();
    const float inv = 1 / len;
    return {w * inv, v * inv};
}

// The signs pair with the operand order of Quat's product, so (a * b).matrix() equals a.matrix() *
// b.matrix(). With w and y both 0.7071, the z axis maps to (-1, 0, 0), a quarter turn to the left.
// The quaternion must be of unit length.
Matrix Quat::matrix() const {
    const float x = v.x, y = v.y, z = v.z;
    return Matrix({1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                  {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                  {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)});
}

Quat slerp(const Quat& a, const Quat& b0, float t) {
    Quat b = b0;
    float d = a.dot(b);
    // b and -b are the same rotation; the one with the positive dot product gives the shorter arc.
    if (d < 0) {
        b = -b;
        d = -d;
    }
    // Nearly equal rotations make sin(theta) approach 0, so they are blended linearly instead. The
    // test also keeps acos away from a dot product rounded above 1. For d = 0.5 and t = 0.5, theta
    // is 60 degrees and both weights are 0.577.
    if (d < 1 - kEpsilon) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        return a * (std::sin((1 - t) * theta) / s) + b * (std::sin(t * theta) / s);
    }
    return a * (1 - t) + b * t;
}

const Transform& Transform::operator*(const Transform& t) const {
    Transform& r = nextInRing<Transform>();
    const Matrix& mm = m * t.m;
    r = Transform(mm, m * t.v + v);
    return r;
}

const Transform& Transform::inverse() const {
    Transform& r = nextInRing<Transform>();
    const Matrix& mi = m.inverse();
    // Solving p = m * q + v for q gives mi * p - mi * v, so the translation is the negated one
    // carried through the inverse matrix.
    r = Transform(mi, mi * -v);
    return r;
}

// A cleared box has its corners inside out, so the first point added becomes both corners.
void Box::add(const Vector& p) {
    a = {std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z)};
    b = {std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z)};
}

bool Box::overlaps(const Box& o) const {
    // Boxes that merely touch count as overlapping.
    return a.x <= o.b.x && b.x >= o.a.x && a.y <= o.b.y && b.y >= o.a.y && a.z <= o.b.z && b.z >= o.a.z;
}

Plane::Plane(const Vector& p0, const Vector& p1, const Vector& p2) {
    // Three points on one line have no normal and give non-finite components.
    n = (p1 - p0).cross(p2 - p0).normalized();
    d = -n.dot(p0);
}

// Roll acts first, then pitch, then yaw. Pitch and roll are negated here, and the angle readers
// below undo those signs.
Quat rotationQuat(float pitch, float yaw, float roll) {
    const Quat p(std::cos(-pitch / 2), std::sin(-pitch / 2), 0, 0);
    const Quat y(std::cos(yaw / 2), 0, std::sin(yaw / 2), 0);
    const Quat r(std::cos(-roll / 2), 0, 0, std::sin(-roll / 2));
    return y * p * r;
}

float quatPitch(const Quat& q) {
    const Vector k = q.matrix().k;
    return -std::atan2(k.y, std::sqrt(k.x * k.x + k.z * k.z));
}

float quatYaw(const Quat& q) {
    const Vector k = q.matrix().k;
    return -std::atan2(k.x, k.z);
}

float quatRoll(const Quat& q) {
    const Matrix m = q.matrix();
    // Yaw leaves heights alone and pitch scales both by its cosine, so the ratio of the x and y
    // axes' heights gives the roll.
    return std::atan2(m.i.y, m.j.y);
}

float vectorYaw(const Vector& v) {
    return -std::atan2(v.x, v.z);
}

float vectorPitch(const Vector& v) {
    return -std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z));
}

Quat matrixQuat(const Matrix& m) {
    // Orthonormalise first so that scale does not enter; degenerate columns
    // fall back to the axes, so a zero scale gives a rotation, never NaN.
    const Vector k = m.k.normalizedOr({0, 0, 1});
    // Taking i from j and k ignores the matrix's own x axis, so a mirrored matrix still yields a
    // proper rotation. The x axis is used only when j and k give no direction.
    Vector i = m.j.cross(k).normalizedOr(Vector());
    if (i == Vector()) i = m.i.normalizedOr({1, 0, 0});
    // An i almost parallel to k would vanish in the next step, so a world axis well away from k
    // replaces it.
    if (std::fabs(i.dot(k)) > 0.999f) i = (std::fabs(k.x) < 0.9f ? Vector(1, 0, 0) : Vector(0, 1, 0));
    i = (i - k * i.dot(k)).normalized();
    const Vector j = k.cross(i);
    Quat q;
    const float trace = i.x + j.y + k.z;
    // The branches divide by a component that is large enough. A half turn about y has a trace of
    // -1 and j.y = 1, so s = 4 and the result is (0, 0, 1, 0).
    if (trace > kEpsilon) {
        const float s = 2 * std::sqrt(trace + 1);
        q = Quat(s / 4, (k.y - j.z) / s, (i.z - k.x) / s, (j.x - i.y) / s);
    } else if (i.x > j.y && i.x > k.z) {
        const float s = 2 * std::sqrt(1 + i.x - j.y - k.z);
        q = Quat((k.y - j.z) / s, s / 4, (i.y + j.x) / s, (i.z + k.x) / s);
    } else if (j.y > k.z) {
        const float s = 2 * std::sqrt(1 + j.y - i.x - k.z);
        q = Quat((i.z - k.x) / s, (i.y + j.x) / s, s / 4, (j.z + k.y) / s);
    } else {
        const float s = 2 * std::sqrt(1 + k.z - i.x - j.y);
        q = Quat((j.x - i.y) / s, (i.z + k.x) / s, (j.z + k.y) / s, s / 4);
    }
    return q;
}

// Scaling the columns applies the scale along the object's own axes, before the rotation.
Transform composeTransform(const Quat& rotation, const Vector& scale, const Vector& position) {
    Matrix m = rotation.matrix();
    m.i = m.i * scale.x;
    m.j = m.j * scale.y;
    m.k = m.k * scale.z;
    return Transform(m, position);
}

Decomposed decompose(const Transform& t) {
    // Scales are column lengths and so never negative; a mirroring does not show in the result.
    return {t.v, {t.m.i.length(), t.m.j.length(), t.m.k.length()}, matrixQuat(t.m)};
}

}  // namespace geom
