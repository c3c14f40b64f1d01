// A shot meets a real hostile where it is drawn: kneeling cuffed, its head is low and a shot
// at the standing head height passes over it.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "content/src/HostileTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyHealth.h"
#include "game/ai/HitBoxPose.h"
#include "game/ai/HostileKinds.h"
#include "game/ai/HostileTemplates.h"
#include "game/equipment/GunScript.h"
#include "tests/game/equipment/GunFixture.h"

namespace stackup::test {
namespace {

struct StanceShotCase {
  const char* name;
  const char* state;
  FigureStance stance;
  float lineOverFeet;  // the line of sight's height over the hostile's feet
  float damageTimesGunDamage;
};
void PrintTo(const StanceShotCase& c, std::ostream* os) { *os << c.name; }

// Heads: standing at 1.7 m (its box), kneeling drawn at 1.2215 m.
constexpr float kKneelingHead = 1.2215f;
constexpr float kStandingHead = 1.7f;

class StanceShot : public ::testing::TestWithParam<StanceShotCase> {};

TEST_P(StanceShot, DamageIsWhereTheHostileIsDrawn) {
  const StanceShotCase& c = GetParam();
  GunScene s;
  s.BuildGuns();
  GunScript& g = s.Ready(kRifle);
  auto kinds = std::make_shared<HostileKindTable>(HostileKindTable::Defaults());
  const LoadStatus loaded = LoadHostileKinds(std::string(STACKUP_CONTENT_DIR) + "/tables/hostiles.json", *kinds);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  RegisterHostileTemplates(s.world, kinds);
  const Vec3 e = s.eye();
  GameObject* root = nullptr;
  {
    auto scope = s.world.Construct();
    root = s.world.Instantiate(std::string(kHostileResourcePrefix) + kinds->templates[1].name,
                               {e.x, e.y - c.lineOverFeet, e.z + 8}, Quat::Euler(0, 180, 0));
  }
  ASSERT_NE(root, nullptr);
  EnemyAI& ai = *root->GetComponent<EnemyAI>();
  s.Frame();
  ai.SetEnabled(false);  // it stays as the test puts it
  ai.hp->Health = 10000;  // counts damage without dying
  ai.anim->Play(c.state, 0, 0);
  s.Frame();
  ASSERT_EQ(ai.hp->gameObject().GetComponent<HitBoxPose>()->stance(), c.stance);
  ASSERT_NEAR(root->transform().position().y, e.y - c.lineOverFeet, 1e-5f) << "the hostile was moved";
  const float before = ai.hp->Health;
  s.Fire1(true);
  s.Frame();
  s.Fire1(false);
  EXPECT_NEAR(before - ai.hp->Health, c.damageTimesGunDamage * g.GunDamage, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, StanceShot,
    ::testing::Values(StanceShotCase{"KneelingAtItsDrawnHead", "Handcuffed", FigureStance::Kneeling, kKneelingHead, 15},
                      StanceShotCase{"KneelingAtTheStandingHead", "Handcuffed", FigureStance::Kneeling, kStandingHead, 0},
                      StanceShotCase{"StandingAtItsHead", "Idle", FigureStance::Standing, kStandingHead, 15},
                      StanceShotCase{"StandingAtTheKneelingHead", "Idle", FigureStance::Standing, kKneelingHead, 1}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace stackup::test
