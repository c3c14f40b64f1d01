#pragma once
// A UI label.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace stackup {

class Text : public Behaviour<Text> {
 public:
  std::string text;
  Color color = Color::Black();
  int fontSize = 14;
  bool raycastTarget = false;  // labels let touches through by default
};

}  // namespace stackup
