#pragma once
// A UI picture: a sprite by name tinted with a colour (alpha fades it), optionally only
// partly filled (bars, cooldown rings).
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"

namespace stackup {

class Image : public Behaviour<Image> {
 public:
  Color color = Color::White();
  std::string sprite;         // sprite name; empty draws a plain rectangle
  bool raycastTarget = true;  // receives touches

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float f) { fillAmount_ = mathf::Clamp01(f); }

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace stackup
