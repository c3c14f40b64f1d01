#pragma once
// Every template the game builds objects from, registered in one place: each part loads its
// table from the content folder (through the content reader) and registers its builders. A
// table that does not load leaves its part on its built-in values and adds one line to
// `problems` (also written to the World's log).
#include <filesystem>
#include <string>
#include <vector>

namespace stackup {

class World;

// "Players/LocalPlayer" and "Players/PlayerHud" with content/player/player.json (carrying every
// gun of content/tables/guns.json), "Players/PlayerAvatar" with content/player/avatar.json, and
// the guns' effect templates; later parts (hostiles, furniture) add theirs here.
void RegisterGameTemplates(World& world, const std::filesystem::path& contentDir, std::vector<std::string>& problems);

}  // namespace stackup
