#pragma once
// The class preview of the menu: health label and two ability slots (label and picture) for
// the class being browsed. The menu calls it whenever the class shown changes.
#include <string>

#include "engine/core/Ref.h"
#include "game/mission/ClassObject.h"
#include "game/mission/GadgetKind.h"

namespace stackup {

class Image;
class Manager;
class Text;

struct ClassPreviewView {
  Ref<Text> health;
  Ref<Text> ability1Label;
  Ref<Image> ability1Image;
  Ref<Text> ability2Label;
  Ref<Image> ability2Image;
};

// The icon (sprite name) that `icons` holds for the kind.
const std::string& GadgetIcon(const Manager& icons, GadgetKind kind);

// Health label, then the carried kinds in menu order: the first fills slot 1, each later one
// overwrites slot 2. A slot no kind writes keeps what it showed; missing widgets are skipped.
void ShowClassPreview(const ClassObject& c, const Manager& icons, const ClassPreviewView& view);

}  // namespace stackup
