/*
 * Loads the content tables and registers the templates built from them. A failed load is reported
 * and the work goes on, so the registrations run in any case. Each table is read before the
 * registration that uses it, and the player's values also feed the avatar and gun effect
 * templates.
 */
#include "game/setup/GameTemplates.h"

#include "engine/core/World.h"
#include "game/ai/HostileKinds.h"
#include "game/ai/HostileTemplates.h"
#include "game/equipment/GunTemplates.h"
#include "game/player/AvatarTemplate.h"
#include "game/player/MovementValues.h"
#include "game/player/PlayerTemplate.h"
#include "game/player/PlayerValues.h"

namespace stackup {

void RegisterGameTemplates(World& world, const std::filesystem::path& contentDir, std::vector<std::string>& problems) {
  auto problem = [&](std::string line) {
    // Logged first, because the next statement moves the text away.
    world.log().Error(line);
    problems.push_back(std::move(line));
  };

  PlayerValues values;
  if (const LoadStatus loaded = LoadPlayerValues(contentDir / "player/player.json", values); !loaded)
    problem("Player: using the built-in values: " + loaded.message);
  // Movement and guns go into the same values object, so both must be read before it is passed on
  // below.
  if (const LoadStatus moves = LoadMovementValues(contentDir / "player/movement.json", values.movement); !moves)
    problem("Player: using the built-in movement values: " + moves.message);
  if (const LoadStatus guns = LoadGunTable(contentDir / kGunTableFile, values.guns); !guns)
    problem("Guns: the player carries none: " + guns.message);
  RegisterGunEffectTemplates(world, values.guns);
  RegisterPlayerTemplates(world, values);
  AvatarValues avatar;
  if (const LoadStatus loaded = LoadAvatarValues(contentDir / "player/avatar.json", avatar); !loaded)
    problem("Player avatar: using the built-in values: " + loaded.message);
  RegisterAvatarTemplate(world, values, avatar);

  // The file is read over the default table before the shared table is handed to the builders.
  auto hostiles = std::make_shared<HostileKindTable>(HostileKindTable::Defaults());
  if (const LoadStatus loaded = LoadHostileKinds(contentDir / "tables/hostiles.json", *hostiles); !loaded)
    problem("Hostiles: using the built-in table: " + loaded.message);
  RegisterHostileTemplates(world, hostiles);
}

}  // namespace stackup
