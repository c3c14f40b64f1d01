#pragma once
// The look of an on-screen touch button: the sprite its picture shows while the button is
// at rest. The ability buttons change theirs to the icon of the gadget on their key.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class Image;

class ButtonSpriteAnimator : public Behaviour<ButtonSpriteAnimator> {
 public:
  // Find the button's picture on this object (unless one was given) and show the neutral sprite.
  void Awake() override;
  // Rest on `sprite` from now on, shown at once.
  void SetNeutralSprite(std::string sprite);

  std::string neutralSprite;
  Ref<Image> image;  // the button's picture
};

}  // namespace stackup
