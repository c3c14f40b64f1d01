#pragma once
// A UI slider between minValue and maxValue, optionally in whole steps.
#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace stackup {

class Slider : public Behaviour<Slider> {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = true;
  UiEvent<float> onValueChanged;

  // The value, kept within the range (and whole when wholeNumbers).
  float value() const { return Constrain(value_); }
  // Set the value (constrained); onValueChanged runs when it changed.
  void SetValue(float v);
  // Set the value (constrained) without running onValueChanged (restoring saved settings).
  void SetValueWithoutNotify(float v) { value_ = Constrain(v); }
  // The value as a fraction 0..1 of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

 private:
  float Constrain(float v) const;
  float value_ = 0.0f;
};

}  // namespace stackup
