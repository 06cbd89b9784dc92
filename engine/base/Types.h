// Small value types shared by every part of the engine: points, sizes, rectangles, colours, 4x4 matrices.
#pragma once

#include <cmath>
#include <cstdint>

namespace eng {

// A point, an offset or a scale in 2D; a default one is (0, 0).
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison, without tolerance; fuzzyEquals suits computed coordinates better.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared: (3, 4) gives 25 where length gives 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Same direction at length 1: (3, 4) becomes (0.6, 0.8).
    Vec2 getNormalized() const;
    // The tolerance applies to each axis separately and includes its limit: with a variance of 1,
    // a point off by (1, 1) still matches although it is about 1.41 away.
    bool fuzzyEquals(const Vec2& o, float variance) const;

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};
// Lets the factor stand on the left as well, as in `2.f * v`.
constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Vec3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y + z * z); }

    static const Vec3 ZERO;
};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};

// The origin is the corner with the smallest coordinates, provided the size is not negative.
// Nothing sorts the edges: a negative width puts getMaxX below getMinX, and containsPoint is then
// false for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height * 0.5f; }

    // Edges count as inside, so a tap exactly on a button's border still hits it.
    bool containsPoint(const Vec2& p) const;
    // Rectangles that merely share an edge or a corner intersect as well.
    bool intersectsRect(const Rect& r) const;
    // The smallest rectangle that covers both, including any gap between them.
    Rect unionWithRect(const Rect& r) const;
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }

    static const Rect ZERO;
};

// Opaque colour with 0 to 255 per channel; a default one is white, which leaves a colour unchanged
// when multiplied with it as a fraction.
struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t ar, uint8_t ag, uint8_t ab) : r(ar), g(ag), b(ab) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B GRAY;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t ar, uint8_t ag, uint8_t ab, uint8_t aa) : r(ar), g(ag), b(ab), a(aa) {}
    // Attaches an alpha and keeps the colour channels as they are, not multiplied by it.
    constexpr Color4B(const Color3B& c, uint8_t aa) : r(c.r), g(c.g), b(c.b), a(aa) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE;
    static const Color4B BLACK;
    static const Color4B TRANSPARENT_BLACK;
};

// Channels as fractions, where 1 is full intensity. Nothing clamps them, so values outside 0 to 1
// are kept.
struct Color4F {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;

    constexpr Color4F() = default;
    constexpr Color4F(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}
    // Dividing by 255 makes the full byte exactly 1, while 128 becomes about 0.502. Being
    // explicit, the conversion has to be written out at the call.
    constexpr explicit Color4F(const Color4B& c)
        : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    // Only the bytes are divided; `aa` is already a fraction, so half transparent is 0.5 and not
    // 128.
    constexpr Color4F(const Color3B& c, float aa) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(aa) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    static const Color4F WHITE;
    static const Color4F BLACK;
};

// Column-major 4x4 matrix, laid out as OpenGL expects (m[12..14] is the translation).
struct Mat4 {
    // Row r of column c is m[c * 4 + r], so m[4] is the top of the second column, not the start of
    // the second row.
    float m[16];

    Mat4();  // identity
    // Copies 16 floats, so the pointer must lead to at least that many, column after column.
    explicit Mat4(const float* columnMajor16);

    // The right-hand matrix reaches a point first. Translation by (10, 0) times scale by (2, 2)
    // takes (1, 1) to (12, 2); the other order gives (22, 2).
    Mat4 operator*(const Mat4& o) const;
    Mat4& operator*=(const Mat4& o);
    bool operator==(const Mat4& o) const;

    static Mat4 createTranslation(float x, float y, float z = 0.f);
    // The default of 1 keeps z unchanged in 2D use; a 0 would make the matrix impossible to
    // invert.
    static Mat4 createScale(float x, float y, float z = 1.f);
    // The rotations take radians, unlike the field of view in createPerspective; degreesToRadians
    // converts.
    static Mat4 createRotationX(float radians);
    static Mat4 createRotationY(float radians);
    static Mat4 createRotationZ(float radians);
    // The angle is the full vertical one, and `aspect` is width over height. zNear and zFar are
    // distances in front of the camera, which looks along negative z; both must be positive and
    // different.
    static Mat4 createPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    static Mat4 createOrthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    static Mat4 createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up);

    // In-place post-multiplication: the new transform applies before the existing one.
    void multiply(const Mat4& o) { *this *= o; }
    void translate(float x, float y, float z = 0.f);
    void scale(float x, float y, float z = 1.f);
    // Because of that order, a rotation turns about the current local origin: after translate(10,
    // 0), rotateZ spins things around (10, 0), not around (0, 0).
    void rotateX(float radians);
    void rotateY(float radians);
    void rotateZ(float radians);

    // False (and identity in `out`) when the matrix cannot be inverted.
    bool inverse(Mat4& out) const;
    // Gives the identity when there is no inverse, which looks like a genuine result; call inverse
    // where the difference matters.
    Mat4 getInversed() const;

    // Divides by w only when the matrix yields something other than 0 or 1, as a perspective one
    // does.
    Vec3 transformPoint(const Vec3& p) const;   // w = 1, with the perspective divide
    // Drops the resulting z, so a transform that tilts the plane loses its depth here.
    Vec2 transformPoint(const Vec2& p) const;   // z = 0, w = 1
    Vec3 transformVector(const Vec3& v) const;  // w = 0

    static const Mat4 IDENTITY;
};

// The factor is pi / 180, so 180 gives about 3.14159.
constexpr float degreesToRadians(float d) { return d * 0.017453292519943295f; }
constexpr float radiansToDegrees(float r) { return r * 57.29577951308232f; }

}  // namespace eng
