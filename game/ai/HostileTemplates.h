#pragma once
// The hostiles' templates: the four kinds (registered under "Spawnables/EnemySubPrefabs/"
// + name, which scene placements and waves both use), their ragdoll, the hostile bullet, the
// melee strike ("meleePrefab"), the squad-mate tracer ("bulletPrefabAlly"), the security camera
// and the decoy. Values come from the hostile table (content/tables/hostiles.json).
#include <memory>
#include <string_view>

namespace stackup {

class GameObject;
class World;
struct HostileKindTable;

inline constexpr std::string_view kEnemyBulletTemplate = "EnemyBullet";
inline constexpr std::string_view kMeleeStrikeTemplate = "meleePrefab";
inline constexpr std::string_view kAllyBulletTemplate = "bulletPrefabAlly";
inline constexpr std::string_view kEnemyRagdollTemplate = "EnemyRagdoll";
inline constexpr std::string_view kEnemyCamTemplate = "EnemyCam";
inline constexpr std::string_view kEnemyDecoyTemplate = "EnemyDecoy";

// Build one hostile of kind index 0..3 (shotgun, SMG, melee, shielder).
GameObject& BuildHostile(World& world, std::shared_ptr<const HostileKindTable> table, int kind);
// Register every template above with `table` (shared by every hostile made from them).
void RegisterHostileTemplates(World& world, std::shared_ptr<const HostileKindTable> table);

}  // namespace stackup
