#include "game/ai/AllyAI.h"

#include "engine/core/Transform.h"

namespace stackup {

void AllyAI::Teleport(Vec3 point) { transform().SetPosition(point); }

}  // namespace stackup
