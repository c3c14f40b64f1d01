/*
 * Adds, subtracts, scales and measures float pairs by value; the operators leave their operands
 * unchanged.
 */
#pragma once
// Two-component vector for screen and UI positions.
#include <cmath>

namespace stackup {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // Compares components exactly, so rounding differences count and a vector holding NaN is unequal
  // even to itself.
  constexpr bool operator==(const Vec2& o) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
};

}  // namespace stackup
