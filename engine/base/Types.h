/*
 * Small value types for geometry, colour, blending and text alignment, copied freely and owning
 * nothing. Rect is built from Vec2 and Size, and Transform maps points and rectangles with double
 * coefficients before narrowing the result to float. Products of transforms read right to left,
 * and inverse() takes a mapped point back to where it came from.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    // A zero divisor isn't checked; with IEEE floats the result is infinite or NaN.
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison without a tolerance, so two positions that differ only by rounding are
    // unequal.
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    static const Size ZERO;
};

// Origin plus extent; the maximum edges are computed on demand. Width and height are expected to
// be non-negative: with a negative one the maximum lies below the minimum and containsPoint()
// rejects every point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }
    // All four edges count as inside.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True unless a gap separates the two on some axis. Touching edges count: x ranges 0..10 and
    // 10..15 intersect because 10 < 10 is false, although their intersection() has zero width.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The overlap of both rectangles; a zero-size rectangle at the nearer corner when apart.
    Rect intersection(const Rect& r) const {
        float x0 = std::fmax(getMinX(), r.getMinX()), y0 = std::fmax(getMinY(), r.getMinY());
        float x1 = std::fmin(getMaxX(), r.getMaxX()), y1 = std::fmin(getMaxY(), r.getMaxY());
        // Each axis is clamped by itself. For (0, 0, 10, 10) and (20, 0, 5, 5), x0 is 20 and x1 is
        // 10, so x1 becomes 20 and the width 0, while the height stays 5.
        if (x1 < x0) x1 = x0;
        if (y1 < y0) y1 = y0;
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }
    static const Rect ZERO;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK, ORANGE, YELLOW, RED, GREEN, BLUE, GRAY;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Joins an opaque-style colour with a separate alpha; the channels are copied, not multiplied
    // by it.
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
    static const Color4B WHITE, BLACK;
};

struct Color4F {
    // Channels are fractions, with 1 for full intensity where Color3B and Color4B use 255.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4F& o) const { return !(*this == o); }
    static const Color4F WHITE, BLACK;
};

namespace backend {
enum class BlendFactor { ZERO, ONE, SRC_ALPHA, ONE_MINUS_SRC_ALPHA, DST_ALPHA, ONE_MINUS_DST_ALPHA };
}

// Weights for the new colour (src) and the colour already in the target (dst); the weighted values
// are added. The default suits premultiplied colours.
struct BlendFunc {
    backend::BlendFactor src = backend::BlendFactor::ONE;
    backend::BlendFactor dst = backend::BlendFactor::ONE_MINUS_SRC_ALPHA;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    static const BlendFunc ALPHA_PREMULTIPLIED; // {ONE, ONE_MINUS_SRC_ALPHA}, the default
    static const BlendFunc ALPHA_NON_PREMULTIPLIED; // {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}
    static const BlendFunc DISABLE; // {ONE, ZERO}
};

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform {
    // The defaults form the identity, so a fresh Transform leaves points unchanged. Doubles keep
    // rounding small when many transforms are multiplied along a chain.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Transform identity() { return Transform(); }
    static Transform translation(double x, double y) { Transform t; t.tx = x; t.ty = y; return t; }
    // this * o : apply o first, then this.
    Transform operator*(const Transform& o) const {
        // Order matters: translation(10, 0) times a scale by 2 takes x = 3 to 6 and then 16, while
        // the reverse product gives (3 + 10) * 2 = 26.
        Transform r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }
    double determinant() const { return a * d - b * c; }
    // The determinant is the factor by which areas grow, so a uniform scale of 1e-7, with
    // determinant 1e-14, already counts as flat.
    bool isInvertible() const { return std::fabs(determinant()) > 1e-12; }
    // Inverse; a non-invertible transform inverts to one that maps every point to (+inf, +inf).
    Transform inverse() const {
        Transform r;
        double det = determinant();
        if (!isInvertible()) {
            // With zero coefficients and an infinite offset, any finite point lands at infinity,
            // so containsPoint() on a finite rectangle then says no and callers need no separate
            // check.
            const double inf = std::numeric_limits<double>::infinity();
            r.a = r.b = r.c = r.d = 0;
            r.tx = r.ty = inf;
            return r;
        }
        r.a = d / det;
        r.b = -b / det;
        r.c = -c / det;
        r.d = a / det;
        // The offset is undone through the inverted matrix. For scale 2 and tx = 10, det is 4 and
        // r.tx is -2 * 10 / 4 = -5, so 16 maps to 16 * 0.5 - 5 = 3.
        r.tx = (c * ty - d * tx) / det;
        r.ty = (b * tx - a * ty) / det;
        return r;
    }
    Vec2 apply(const Vec2& p) const {
        return Vec2(static_cast<float>(a * p.x + c * p.y + tx), static_cast<float>(b * p.x + d * p.y + ty));
    }
    // Axis-aligned bounds of a rectangle after this transform.
    Rect apply(const Rect& r) const {
        // All four corners are needed, since rotation or a negative scale can make any of them the
        // extreme. A quarter turn (a = 0, b = 1, c = -1, d = 0) takes (0, 0, 4, 2) to corners with
        // x from -2 to 0 and y from 0 to 4, giving (-2, 0, 2, 4).
        Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                     apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (int i = 1; i < 4; ++i) {
            x0 = std::fmin(x0, p[i].x); x1 = std::fmax(x1, p[i].x);
            y0 = std::fmin(y0, p[i].y); y1 = std::fmax(y1, p[i].y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

} // namespace engine
