#pragma once
// The engine's value types: vectors, matrices (columns i, j, k: the images
// of the x, y and z axes), quaternions, transforms, boxes, planes and rays.
// Coordinates are left-handed (x right, y up, z forward); angles are radians.
// Matrix and transform products and inverses return references into rings
// of 64 temporaries: a result stays valid until 64 more of its kind are made.
#include <cmath>

namespace geom {

extern const float kPi, kHalfPi, kQuarterPi, kTwoPi;
extern const float kDegToRad;  // 0.0174532924
extern const float kRadToDeg;  // 1 / kDegToRad

struct Vector {
    float x = 0, y = 0, z = 0;
    Vector() = default;
    Vector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vector operator-() const { return {-x, -y, -z}; }
    Vector operator+(const Vector& q) const { return {x + q.x, y + q.y, z + q.z}; }
    Vector operator-(const Vector& q) const { return {x - q.x, y - q.y, z - q.z}; }
    Vector operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector operator*(const Vector& q) const { return {x * q.x, y * q.y, z * q.z}; }  // component-wise
    Vector operator/(const Vector& q) const { return {x / q.x, y / q.y, z / q.z}; }
    Vector& operator+=(const Vector& q) { return *this = *this + q; }
    Vector& operator-=(const Vector& q) { return *this = *this - q; }
    bool operator==(const Vector& q) const { return x == q.x && y == q.y && z == q.z; }
    bool operator!=(const Vector& q) const { return !(*this == q); }
    // Ordering with a tolerance of 0.000001 per component (x, then y, then z).
    bool operator<(const Vector& q) const;

    float dot(const Vector& q) const { return x * q.x + y * q.y + z * q.z; }
    Vector cross(const Vector& q) const { return {y * q.z - z * q.y, z * q.x - x * q.z, x * q.y - y * q.x}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const Vector& q) const { return (*this - q).length(); }
    // Divides by the length; a zero vector gives non-finite components.
    Vector normalized() const { return *this / length(); }
    // The unit vector, or `fallback` for a vector too short to have a direction.
    Vector normalizedOr(const Vector& fallback) const;
};

struct Matrix {
    Vector i{1, 0, 0}, j{0, 1, 0}, k{0, 0, 1};
    Matrix() = default;
    Matrix(const Vector& i_, const Vector& j_, const Vector& k_) : i(i_), j(j_), k(k_) {}

    Vector operator*(const Vector& v) const { return i * v.x + j * v.y + k * v.z; }
    const Matrix& operator*(const Matrix& m) const;
    const Matrix& transposed() const;
    // The adjugate over the determinant: a true inverse of scaled and sheared
    // matrices; a singular one gives non-finite entries.
    const Matrix& inverse() const;
    // The cofactor matrix: carries normals through this matrix (up to scale).
    const Matrix& cofactor() const;
    float determinant() const;
    const Vector& column(int n) const { return n == 0 ? i : n == 1 ? j : k; }
};

struct Quat {
    float w = 1;
    Vector v;
    Quat() = default;
    Quat(float w_, const Vector& v_) : w(w_), v(v_) {}
    Quat(float w_, float x, float y, float z) : w(w_), v(x, y, z) {}

    Quat operator*(const Quat& q) const { return {w * q.w - v.dot(q.v), q.v * w + v * q.w + q.v.cross(v)}; }
    Quat operator+(const Quat& q) const { return {w + q.w, v + q.v}; }
    Quat operator*(float s) const { return {w * s, v * s}; }
    Quat operator-() const { return {-w, -v}; }
    Quat conjugate() const { return {w, -v}; }
    float dot(const Quat& q) const { return w * q.w + v.dot(q.v); }
    float length() const { return std::sqrt(dot(*this)); }
    // Divides by the 4-component length; a zero quaternion gives the identity.
    Quat normalized() const;
    Matrix matrix() const;
    // The rotation of a point or direction.
    Vector rotate(const Vector& p) const { return matrix() * p; }
};

Quat slerp(const Quat& a, const Quat& b, float t);

struct Transform {
    Matrix m;
    Vector v;
    Transform() = default;
    Transform(const Matrix& m_, const Vector& v_) : m(m_), v(v_) {}

    Vector operator*(const Vector& p) const { return m * p + v; }
    const Transform& operator*(const Transform& t) const;
    const Transform& inverse() const;
};

struct Box {
    Vector a{10000000, 10000000, 10000000};
    Vector b{-10000000, -10000000, -10000000};
    Box() = default;
    Box(const Vector& a_, const Vector& b_) : a(a_), b(b_) {}

    void clear() { *this = Box(); }
    void add(const Vector& p);
    // Bit 0 picks b.x over a.x, bit 1 b.y, bit 2 b.z.
    Vector corner(int n) const { return {(n & 1) ? b.x : a.x, (n & 2) ? b.y : a.y, (n & 4) ? b.z : a.z}; }
    bool overlaps(const Box& o) const;
};

struct Ray {
    Vector o, d;
    Vector pointAt(float t) const { return o + d * t; }
};

struct Plane {
    Vector n;
    float d = 0;
    Plane() = default;
    Plane(const Vector& n_, float d_) : n(n_), d(d_) {}
    // Through three points; the normal is (p1 - p0) x (p2 - p0), normalized.
    Plane(const Vector& p0, const Vector& p1, const Vector& p2);

    float distance(const Vector& p) const { return n.dot(p) + d; }
    float intersectTime(const Ray& r) const { return -(n.dot(r.o) + d) / n.dot(r.d); }
    Vector intersect(const Ray& r) const { return r.pointAt(intersectTime(r)); }
    Vector nearest(const Vector& p) const { return p - n * distance(p); }
};

// Y * P * R: a positive yaw turns left, a positive pitch tips the nose down,
// a positive roll lifts the right side.
Quat rotationQuat(float pitch, float yaw, float roll);
float quatPitch(const Quat& q);
float quatYaw(const Quat& q);
float quatRoll(const Quat& q);
// Direction angles of a vector, in radians.
float vectorYaw(const Vector& v);
float vectorPitch(const Vector& v);
// The unit rotation of a matrix that may carry scale.
Quat matrixQuat(const Matrix& m);

// The local transform of a rotation, scale and position.
Transform composeTransform(const Quat& rotation, const Vector& scale, const Vector& position);
struct Decomposed {
    Vector position, scale;
    Quat rotation;
};
Decomposed decompose(const Transform& t);

}  // namespace geom
