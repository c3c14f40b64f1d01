/*
 * Every read and write of the value goes through Constrain, so value() respects a range edited
 * after the last write, and listeners are called when that constrained result changes.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace stackup {

float Slider::Constrain(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // Infinity is treated like NaN here: even +infinity gives the low end.
  if (!std::isfinite(v)) v = lo;
  v = mathf::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  const float before = value();
  value_ = Constrain(v);
  if (value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const { return mathf::InverseLerp(minValue, maxValue, value()); }

void Slider::SetNormalizedValue(float t) { SetValue(mathf::LerpUnclamped(minValue, maxValue, mathf::Clamp01(t))); }

}  // namespace stackup
