// Small vector, colour and rotation types shared by the whole game.
#pragma once
#include <algorithm>
#include <cmath>

namespace racer {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed wherever a Vec3 is expected and lands on the z = 0
  // plane.
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr bool operator==(const Vec3&) const = default;
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // A vector no longer than 1e-6 gives the zero vector, which avoids dividing by almost nothing.
  // Callers must therefore be ready for a result whose length is 0, not 1.
  Vec3 Normalized() const { float l = Length(); return l > 1e-6f ? *this / l : Vec3{}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: Cross(Right(), Up()) is (0, 0, 1), which is Forward(),
// and swapping them gives (0, 0, -1).
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// t is not clamped, so values outside 0..1 extrapolate: Lerp(2, 6, 1.5) is 8. Use Clamp01 on t
// first where that is unwanted.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  // Tints channel by channel, alpha included. White() leaves a colour as it was, and Clear() turns
  // anything into Clear().
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // 0xRRGGBB or 0xRRGGBBAA written as hex digits.
  static constexpr Color Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
  }
};
inline Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

struct Quat {
  // The default is the rotation that changes nothing. The operators below expect unit length,
  // which this value has.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quat&) const = default;
  // The axis may have any length since it is normalised here. Half the angle is used because a
  // quaternion acts on a vector twice: 90 degrees about y gives (0, 0.7071, 0, 0.7071). A zero
  // axis leaves x, y and z at 0, and such a value turns no vector.
  static Quat AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  // Applied as z, then x, then y, the usual order for game engines.
  static Quat Euler(Vec3 deg) {
    // The rightmost factor acts first, so reordering this product changes the meaning of every
    // stored angle triple and breaks the match with ToEuler().
    return AngleAxis(deg.y, {0, 1, 0}) * AngleAxis(deg.x, {1, 0, 0}) * AngleAxis(deg.z, {0, 0, 1});
  }
  // a * b rotates by b first and then by a. The product is not commutative.
  Quat operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Rotates v with two cross products instead of the full q * v * q^-1, which is equal only for a
  // unit quaternion. For 90 degrees about y and v = (0, 0, 1): t = (1.4142, 0, 0), t * w = (1, 0,
  // 0), Cross(u, t) = (0, 0, -1), so the result is (1, 0, 0).
  Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
  }
  // This is the conjugate, which equals the inverse only at unit length.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Vec3 ToEuler() const;  // degrees, each in [0, 360)
};

inline Vec3 Quat::ToEuler() const {
  // Inverse of Euler() above (y * x * z order).
  float sinx = 2.0f * (w * x - y * z);
  // Rounding can push the value slightly past 1, and asin would then return NaN.
  sinx = std::clamp(sinx, -1.0f, 1.0f);
  // asin yields only -90 to 90 degrees, so a steeper pitch comes back as another triple for the
  // same rotation: Euler({100, 0, 0}) reads as about (80, 180, 180). Compare rotations, not
  // triples.
  float ex = std::asin(sinx);
  float ey, ez;
  // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same line and
  // only their combination can be recovered. The other branch gives all of it to yaw and sets roll
  // to 0: Euler({90, 30, 10}) reads as about (90, 20, 0).
  if (std::fabs(sinx) < 0.9999f) {
    ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  } else {
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  }
  // fmod keeps the sign of its input, hence the extra turn for negatives: -30 becomes 330, and 370
  // becomes 10.
  auto wrap = [](float d) { d = std::fmod(d, 360.0f); return d < 0 ? d + 360.0f : d; };
  return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

// Column-major 4x4 matrix, as GL expects it.
struct Mat4 {
  // Starts as the identity. TRS, Perspective and Ortho rely on this and write only the entries
  // that differ.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Columns are contiguous, so the translation at(0..2, 3) sits in m[12], m[13] and m[14].
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  // a * b applied to a point acts as b first, then a. The sum goes into a separate matrix, so
  // either operand may also be the target of the assignment.
  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
        r.at(rr, c) = s;
      }
    return r;
  }
  Vec3 MultiplyPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // Divides by w so that projection matrices give normalised coordinates. With w = 0 there is no
    // finite point, and the undivided values are returned.
    return w != 0 && w != 1 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
  }
  // Leaves out the translation column and the w divide, which suits directions and offsets.
  // AffineInverse uses it for the same reason.
  Vec3 MultiplyVector(Vec3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
  }
  // Each column is a scaled axis after rotation, so a point is scaled first, then rotated, then
  // moved by t.
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s) {
    Mat4 M;
    Vec3 cx = r * Vec3{s.x, 0, 0}, cy = r * Vec3{0, s.y, 0}, cz = r * Vec3{0, 0, s.z};
    M.at(0, 0) = cx.x; M.at(1, 0) = cx.y; M.at(2, 0) = cx.z;
    M.at(0, 1) = cy.x; M.at(1, 1) = cy.y; M.at(2, 1) = cy.z;
    M.at(0, 2) = cz.x; M.at(1, 2) = cz.y; M.at(2, 2) = cz.z;
    M.at(0, 3) = t.x; M.at(1, 3) = t.y; M.at(2, 3) = t.z;
    return M;
  }
  // The camera looks down -z, and depth maps to -1 at nearZ and 1 at farZ. With near 1 and far 3
  // the depth entries are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1. aspect
  // must not be 0, nor nearZ equal farZ.
  static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    Mat4 M;
    float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    M.at(0, 0) = f / aspect; M.at(1, 1) = f;
    M.at(2, 2) = (farZ + nearZ) / (nearZ - farZ); M.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
    // Copies -z into w, so the later divide by w shrinks distant things. The identity's 1 in the
    // corner has to be cleared for that.
    M.at(3, 2) = -1; M.at(3, 3) = 0;
    return M;
  }
  // Maps the box to -1..1 on each axis without changing w. For l = 0 and r = 800 the x scale is
  // 0.0025 and the offset -1, so x = 800 lands on 1. Opposite sides must differ, or the divisions
  // blow up.
  static Mat4 Ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 M;
    M.at(0, 0) = 2 / (r - l); M.at(1, 1) = 2 / (t - b); M.at(2, 2) = -2 / (f - n);
    M.at(0, 3) = -(r + l) / (r - l); M.at(1, 3) = -(t + b) / (t - b); M.at(2, 3) = -(f + n) / (f - n);
    return M;
  }
  Mat4 AffineInverse() const;  // inverse of a rotation+translation(+uniform-ish scale) matrix
};

// Assumes the bottom row is 0, 0, 0, 1 and never reads it. A projection matrix needs the general
// Inverse() instead.
inline Mat4 Mat4::AffineInverse() const {
  // General 3x3 inverse of the linear part, then translation.
  float a = at(0, 0), b = at(0, 1), c = at(0, 2), d = at(1, 0), e = at(1, 1), f = at(1, 2),
        g = at(2, 0), h = at(2, 1), i = at(2, 2);
  // Cofactors of the first row, used twice: for the determinant and as the first column of the
  // inverse.
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  Mat4 R;
  // A flattened matrix, such as one with a zero scale on some axis, yields the identity, so
  // callers get no sign of failure.
  if (std::fabs(det) < 1e-12f) return R;
  float inv = 1.0f / det;
  R.at(0, 0) = A * inv; R.at(0, 1) = -(b * i - c * h) * inv; R.at(0, 2) = (b * f - c * e) * inv;
  R.at(1, 0) = B * inv; R.at(1, 1) = (a * i - c * g) * inv; R.at(1, 2) = -(a * f - c * d) * inv;
  R.at(2, 0) = C * inv; R.at(2, 1) = -(a * h - b * g) * inv; R.at(2, 2) = (a * e - b * d) * inv;
  Vec3 t{at(0, 3), at(1, 3), at(2, 3)};
  // From p' = L * p + t follows p = L^-1 * p' - L^-1 * t. With scale 2 and t.x = 5, the inverse
  // scale is 0.5 and the stored offset -2.5, so 5 maps back to 0.
  Vec3 it = R.MultiplyVector(t);
  R.at(0, 3) = -it.x; R.at(1, 3) = -it.y; R.at(2, 3) = -it.z;
  return R;
}

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vec4&) const = default;
};

// General 4x4 inverse (projections included); identity when singular.
Mat4 Inverse(const Mat4& m);
Vec4 Multiply(const Mat4& m, Vec4 v);

// Builds the matrix of signed 3x3 minors, already transposed, and divides it by the determinant.
// The flat indices work for row-major or column-major storage alike, because inverting a transpose
// gives the transposed inverse.
inline Mat4 Inverse(const Mat4& a) {
  const float* m = a.m;
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Reuses four of the minors above, so those entries must be filled before this line.
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  Mat4 r;
  if (std::fabs(det) < 1e-20f) return r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

// Keeps the resulting w and does no divide, unlike MultiplyPoint. Pass w = 1 for a position and w
// = 0 for a direction that translation must not move.
inline Vec4 Multiply(const Mat4& m, Vec4 v) {
  return {m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z + m.at(0, 3) * v.w,
          m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z + m.at(1, 3) * v.w,
          m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z + m.at(2, 3) * v.w,
          m.at(3, 0) * v.x + m.at(3, 1) * v.y + m.at(3, 2) * v.z + m.at(3, 3) * v.w};
}

}  // namespace racer
