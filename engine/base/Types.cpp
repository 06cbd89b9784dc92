/*
 * Defines the shared constants and the larger operations of the value types, above all the matrix
 * arithmetic. The matrix factories start from the identity and overwrite the elements that differ,
 * except the perspective one, which clears it first. The in-place transforms build such a matrix
 * and multiply it on the right. Points and vectors are treated as columns to the right of the
 * matrix, and the index arithmetic throughout depends on that together with the column-major
 * layout.
 */
#include "engine/base/Types.h"

#include <algorithm>
#include <cstring>

namespace eng {

const Vec2 Vec2::ZERO{0.f, 0.f};
const Vec2 Vec2::ONE{1.f, 1.f};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.f, 0.f};
const Vec3 Vec3::ZERO{0.f, 0.f, 0.f};
const Size Size::ZERO{0.f, 0.f};
const Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4B Color4B::TRANSPARENT_BLACK{0, 0, 0, 0};
const Color4F Color4F::WHITE{1.f, 1.f, 1.f, 1.f};
const Color4F Color4F::BLACK{0.f, 0.f, 0.f, 1.f};

// Filled by a constructor that runs at start-up, while the constants above have constexpr
// constructors and are ready before any code runs. A static object in another source file that
// needs an identity matrix during its own construction should use Mat4() instead.
const Mat4 Mat4::IDENTITY{};

Vec2 Vec2::getNormalized() const {
    float len = length();
    // A zero vector comes back unchanged, which avoids dividing by zero, so the result has length
    // 1 or 0.
    return len > 0.f ? Vec2(x / len, y / len) : *this;
}

bool Vec2::fuzzyEquals(const Vec2& o, float variance) const {
    return std::fabs(x - o.x) <= variance && std::fabs(y - o.y) <= variance;
}

bool Rect::containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
    // Tests for a gap on either axis and negates it. Touching edges leave no gap: spans 0 to 10
    // and 10 to 20 intersect, because 10 < 10 is false.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
}

// An empty rectangle still counts with its origin: the union of Rect::ZERO and (5, 5, 2, 2) is (0,
// 0, 7, 7), not the second rectangle alone.
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Mat4::Mat4() {
    std::memset(m, 0, sizeof(m));
    m[0] = m[5] = m[10] = m[15] = 1.f;
}

Mat4::Mat4(const float* columnMajor16) { std::memcpy(m, columnMajor16, sizeof(m)); }

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.f;
            // Row `row` of this matrix times column `col` of `o`. The sums go into a separate
            // matrix because the operands are still being read, which also makes `a *= a` work.
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    }
    return r;
}

Mat4& Mat4::operator*=(const Mat4& o) {
    *this = *this * o;
    return *this;
}

// Compares bytes, so 0 and -0 differ here, although the == of the vector types treats them as
// equal.
bool Mat4::operator==(const Mat4& o) const { return std::memcmp(m, o.m, sizeof(m)) == 0; }

Mat4 Mat4::createTranslation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::createScale(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

// A positive angle turns the y axis towards z.
Mat4 Mat4::createRotationX(float a) {
    Mat4 r;
    float c = std::cos(a), s = std::sin(a);
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
}

// A positive angle turns the z axis towards x, which is why the minus sign sits in the first
// column here and not in the third.
Mat4 Mat4::createRotationY(float a) {
    Mat4 r;
    float c = std::cos(a), s = std::sin(a);
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
}

// A positive angle turns the x axis towards y: a quarter turn takes (1, 0) to (0, 1).
Mat4 Mat4::createRotationZ(float a) {
    Mat4 r;
    float c = std::cos(a), s = std::sin(a);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

Mat4 Mat4::createPerspective(float fovyDegrees, float aspect, float zNear, float zFar) {
    Mat4 r;
    // The cotangent of half the angle: 90 degrees gives tan 45 = 1, so f is 1, and a narrower
    // angle gives a larger f and so a larger picture.
    float f = 1.f / std::tan(degreesToRadians(fovyDegrees) * 0.5f);
    // The identity's 1 in m[15] has to go, so that w depends on z alone.
    std::memset(r.m, 0, sizeof(r.m));
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    // Makes w equal to -z, so the later divide shrinks things with distance. Together with m[10]
    // and m[14] it takes z = -zNear to -1 and z = -zFar to 1.
    r.m[11] = -1.f;
    r.m[14] = 2.f * zFar * zNear / (zNear - zFar);
    return r;
}

// Maps the box to -1..1 on each axis. With l = 0 and rgt = 800, m[0] is 0.0025 and m[12] is -1, so
// x = 800 lands on 1. Opposite sides must differ, or the divisions are by zero.
Mat4 Mat4::createOrthographic(float l, float rgt, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0] = 2.f / (rgt - l);
    r.m[5] = 2.f / (t - b);
    r.m[10] = -2.f / (f - n);
    r.m[12] = -(rgt + l) / (rgt - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
    auto normalize = [](Vec3 v) {
        float len = v.length();
        return len > 0.f ? Vec3(v.x / len, v.y / len, v.z / len) : v;
    };
    auto cross = [](const Vec3& a, const Vec3& b) {
        return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    };
    auto dot = [](const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    // Points from the target back to the eye, so the camera looks along its own negative z: with
    // the eye at (0, 0, 10) and the target at the origin, the target lands at z = -10.
    Vec3 zAxis = normalize(eye - target);
    // `up` need not be perpendicular to the view, but must not be parallel to it: the cross
    // product would be zero, and yAxis with it.
    Vec3 xAxis = normalize(cross(up, zAxis));
    Vec3 yAxis = cross(zAxis, xAxis);
    Mat4 r;
    r.m[0] = xAxis.x; r.m[4] = xAxis.y; r.m[8] = xAxis.z;
    r.m[1] = yAxis.x; r.m[5] = yAxis.y; r.m[9] = yAxis.z;
    r.m[2] = zAxis.x; r.m[6] = zAxis.y; r.m[10] = zAxis.z;
    // The axes fill the rows, which undoes the camera's rotation; these dot products then bring
    // the eye itself to the origin.
    r.m[12] = -dot(xAxis, eye);
    r.m[13] = -dot(yAxis, eye);
    r.m[14] = -dot(zAxis, eye);
    return r;
}

void Mat4::translate(float x, float y, float z) { *this *= createTranslation(x, y, z); }
void Mat4::scale(float x, float y, float z) { *this *= createScale(x, y, z); }
void Mat4::rotateX(float a) { *this *= createRotationX(a); }
void Mat4::rotateY(float a) { *this *= createRotationY(a); }
void Mat4::rotateZ(float a) { *this *= createRotationZ(a); }

// Divides the transposed cofactors by the determinant. They are collected in a local array first,
// so `out` may be this same matrix.
bool Mat4::inverse(Mat4& out) const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing the cofactors already computed.
    double det = double(a[0]) * inv[0] + double(a[1]) * inv[4] + double(a[2]) * inv[8] + double(a[3]) * inv[12];
    // The limit is absolute, so tiny scales count as singular too: 0.00005 on all three axes gives
    // a determinant of 1.25e-13 and fails.
    if (std::fabs(det) < 1e-12) {
        out = Mat4();
        return false;
    }
    float invDet = static_cast<float>(1.0 / det);
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] * invDet;
    return true;
}

Mat4 Mat4::getInversed() const {
    Mat4 r;
    inverse(r);
    return r;
}

Vec3 Mat4::transformPoint(const Vec3& p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Affine matrices give w = 1 and skip the divide. With w = 0 there is no finite point, and the
    // undivided coordinates are returned.
    if (w != 0.f && w != 1.f) return Vec3(x / w, y / w, z / w);
    return Vec3(x, y, z);
}

Vec2 Mat4::transformPoint(const Vec2& p) const {
    Vec3 r = transformPoint(Vec3(p.x, p.y, 0.f));
    return Vec2(r.x, r.y);
}

// Leaves out m[12..14], so moving the matrix does not change a direction. Scale still applies, so
// a unit vector may come back with another length.
Vec3 Mat4::transformVector(const Vec3& v) const {
    return Vec3(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

}  // namespace eng
