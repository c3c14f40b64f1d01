#pragma once
// Text shown in the 3D scene (labels, staging-room boards).
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace stackup {

class TextMesh : public Behaviour<TextMesh> {
 public:
  std::string text;
  Color color = Color::White();
  int fontSize = 0;            // 0 = the font's own size
  float characterSize = 1.0f;  // metres per character cell at font size
};

}  // namespace stackup
