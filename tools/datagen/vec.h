#pragma once

// Small maths for the data generator: colours and directions as three doubles.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace obramka::datagen {

struct Vec3 {
  double x = 0;
  double y = 0;
  double z = 0;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
constexpr Vec3 operator*(double k, Vec3 a) { return a * k; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }

constexpr double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Normalize(Vec3 a) {
  double len = std::sqrt(Dot(a, a));
  return len > 0 ? a * (1.0 / len) : Vec3{0, 0, 1};
}

constexpr double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
constexpr double Mix(double a, double b, double t) { return a + (b - a) * t; }
constexpr Vec3 Mix(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }
inline double Fract(double v) { return v - std::floor(v); }
inline double SmoothStep(double e0, double e1, double v) {
  double t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
constexpr double kPi = 3.14159265358979323846;

// sRGB byte value to linear light and back; shading works in linear light.
inline double SrgbToLinear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double LinearToSrgb(double c) {
  c = Clamp01(c);
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// A colour written as 0xRRGGBB, in linear light.
inline Vec3 Rgb(std::uint32_t hex) {
  return {SrgbToLinear(((hex >> 16) & 0xFF) / 255.0), SrgbToLinear(((hex >> 8) & 0xFF) / 255.0),
          SrgbToLinear((hex & 0xFF) / 255.0)};
}

// Linear colour to an opaque pixel ($FFRRGGBB).
inline std::uint32_t ToPixel(Vec3 c) {
  auto byte = [](double v) {
    return static_cast<std::uint32_t>(std::lround(LinearToSrgb(v) * 255.0));
  };
  return 0xFF000000u | (byte(c.x) << 16) | (byte(c.y) << 8) | byte(c.z);
}

// Highlights above 0.8 roll off instead of clipping, as film does.
inline double SoftClip(double v) {
  if (v <= 0.8) return std::max(0.0, v);
  return 0.8 + 0.2 * (1 - std::exp(-(v - 0.8) / 0.2));
}
inline Vec3 SoftClip(Vec3 c) { return {SoftClip(c.x), SoftClip(c.y), SoftClip(c.z)}; }

}  // namespace obramka::datagen
