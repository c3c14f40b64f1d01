/*
 * Awake leaves the picture's own sprite alone when neutralSprite is empty, while SetNeutralSprite
 * writes even an empty one; with no picture only the field changes.
 */
#include "game/shared/ButtonSpriteAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace stackup {

void ButtonSpriteAnimator::Awake() {
  if (!image) image = gameObject().GetComponent<Image>();
  if (Image* i = image.get(); i && !neutralSprite.empty()) i->sprite = neutralSprite;
}

void ButtonSpriteAnimator::SetNeutralSprite(std::string sprite) {
  neutralSprite = std::move(sprite);
  if (Image* i = image.get()) i->sprite = neutralSprite;
}

}  // namespace stackup
