// A hostile's hit boxes go where its figure is drawn: crouched in cover, kneeling cuffed or
// lying, a shot at the drawn head hits the head box and one at the standing head height
// passes over; they come back exactly when it stands, move only when the stance changes, and
// the ragdoll starts from them.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "content/src/GameLayers.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyHealth.h"
#include "game/ai/EnemyRagdoll.h"
#include "game/ai/HitBoxPose.h"
#include "tests/game/ai/HostileFixture.h"

namespace stackup::test {
namespace {

void Quiet(EnemyAI& a) { a.MagSize = 0; }

// The hostiles' graphs have no lying state; a downed body plays one of this graph.
constexpr const char* kDownedGraph =
    R"({"name": "Downed", "parameters": [], "layers": [{"name": "Base", "default": "Idle",
        "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Downed", "length": 1, "loop": true}]}]})";

class HitBoxes : public HostileArena {
 protected:
  // An SMG hostile at the origin facing +z, its behaviour stopped so only the test drives its
  // animator.
  EnemyAI& Still() {
    EnemyAI& ai = Spawn(kSMG, {0, 0, 0}, 0, Quiet);
    Frames(1);
    ai.SetEnabled(false);
    feet_ = ai.transform().position();  // the agent stands on the baked floor, a little above 0
    return ai;
  }
  // Puts the base layer into `state` (holding `param` true, when named) and runs one frame.
  void Enter(EnemyAI& ai, const char* state, const char* param = "") {
    if (*param) ai.anim->SetBool(param, true);
    ai.anim->Play(state, 0, 0);
    Frames(1);
  }
  // What a ray across the hostile (from +x, towards -x) at height `y` over its feet and `z`
  // ahead of them meets first among the hit boxes.
  const Collider* Across(float y, float z) {
    const auto hit = world.Get<PhysicsWorld>()->Raycast(feet_ + Vec3{3, y, z}, {-1, 0, 0}, 6,
                                                        1u << GameLayerIndex("EnemyCollider"));
    return hit ? hit->collider : nullptr;
  }
  static std::string Name(const Collider* c) { return c ? c->gameObject().name() : ""; }
  static bool IsHead(const Collider* c) { return c && c->gameObject().CompareTag("EnemyHeadCollider"); }

  Vec3 feet_;
};

struct StanceCase {
  const char* name;
  const char* state;
  const char* param;  // held true so the graph stays in the state ("" none)
  bool downedGraph;
  FigureStance stance;
  float headY, headZ;  // centre of the drawn head
  float topY, topZ;    // top of the head box, on the vertical through its centre
  bool standingHeadHit;
};
void PrintTo(const StanceCase& c, std::ostream* os) { *os << c.name; }

class HitBoxStance : public HitBoxes, public ::testing::WithParamInterface<StanceCase> {};

TEST_P(HitBoxStance, TheDrawnHeadIsTheHeadBox) {
  const StanceCase& c = GetParam();
  EnemyAI& ai = Still();
  if (c.downedGraph) {
    std::shared_ptr<const AnimatorController> graph;
    ASSERT_TRUE(AnimatorController::Parse(kDownedGraph, "downed.json", graph));
    ai.anim->SetRuntimeAnimatorController(graph);
    Frames(1);
  }
  Enter(ai, c.state, c.param);
  const HitBoxPose* pose = ai.hp->gameObject().GetComponent<HitBoxPose>();
  ASSERT_NE(pose, nullptr);
  EXPECT_EQ(pose->stance(), c.stance);
  EXPECT_TRUE(IsHead(Across(c.headY, c.headZ))) << "a shot at the drawn head misses it";
  EXPECT_TRUE(IsHead(Across(c.topY - 1e-3f, c.topZ))) << "just under the top of the head";
  EXPECT_EQ(Name(Across(c.topY + 1e-3f, c.topZ)), "") << "just over the top of the head";
  const Collider* standingHead = Across(1.7f, 0);
  if (c.standingHeadHit) EXPECT_TRUE(IsHead(standingHead));
  else EXPECT_EQ(standingHead, nullptr) << "a shot at the standing head height hits a lowered hostile";
}

// Heights from the figure layout: the hips drop to 0.5 m (0.05 m back crouching, 0.02 m
// kneeling) and the upper body leans 12 (8) degrees about them; lying, the body turns onto
// its back along its forward axis and rests on its deepest box (0.13 m).
INSTANTIATE_TEST_SUITE_P(
    Hostiles, HitBoxStance,
    ::testing::Values(
        StanceCase{"Standing", "Idle", "", false, FigureStance::Standing, 1.66f, 0.01f, 1.83f, 0, true},
        StanceCase{"Crouching", "TakeCover", "TakeCover", false, FigureStance::Crouching, 1.21197f, 0.11156f, 1.38608f,
                   0.11009f, false},
        StanceCase{"Surrendered", "Surrender", "Surrender", false, FigureStance::Surrendered, 1.66f, 0.01f, 1.83f, 0,
                   true},
        StanceCase{"Kneeling", "Handcuffed", "", false, FigureStance::Kneeling, 1.2215f, 0.0915f, 1.39378f, 0.08716f,
                   false},
        StanceCase{"Lying", "Downed", "", true, FigureStance::Lying, 0.1475f, -0.76f, 0.26f, -0.8f, false},
        StanceCase{"Blinded", "Flashed", "IsFlashed", false, FigureStance::Blinded, 1.66f, 0.01f, 1.83f, 0, true}),
    [](const auto& p) { return std::string(p.param.name); });

// A box turns the way the body it rides on leans, and lies the way the body lies.
TEST(FigureStanceLayout, BoxesTurnWithTheBody) {
  for (FigureStance stance : {FigureStance::Standing, FigureStance::Crouching, FigureStance::Kneeling}) {
    const Vec3 spine = (UpperBodyPoint(stance, {0, 1.5f, 0}) - UpperBodyPoint(stance, {0, 1.0f, 0})).Normalized();
    EXPECT_LT(Distance(UpperBodyTurn(stance) * Vec3::Up(), spine), 1e-5f) << static_cast<int>(stance);
  }
  const Vec3 lying = (LieDown({0, 1.5f, 0}) - LieDown({0, 1.0f, 0})).Normalized();
  EXPECT_LT(Distance(LyingTurn() * Vec3::Up(), lying), 1e-5f);
  EXPECT_LT(Distance(lying, Vec3::Back()), 1e-5f) << "lies with the head behind where the feet stood";
  EXPECT_LT(Distance(LyingTurn() * Vec3::Forward(), Vec3::Up()), 1e-5f) << "lies on its back";
}

struct BonePlace {
  Vec3 position;
  Quat rotation;
  Vec3 size;
  std::uint32_t version;
};

std::vector<BonePlace> Places(const EnemyHealth& hp) {
  std::vector<BonePlace> out;
  for (const Ref<GameObject>& b : hp.ragdollCollider) {
    const Transform& t = b->transform();
    out.push_back({t.localPosition(), t.localRotation(), b->GetComponent<BoxCollider>()->size(), t.version()});
  }
  return out;
}

TEST_F(HitBoxes, StandingAgainPutsEveryBoxBackExactly) {
  EnemyAI& ai = Still();
  const std::vector<BonePlace> standing = Places(*ai.hp);
  for (const char* lowered : {"Handcuffed", "TakeCover"}) {
    Enter(ai, lowered);
    EXPECT_NE(Places(*ai.hp)[2].position, standing[2].position) << lowered << ": the head did not move";
    EXPECT_NE(Places(*ai.hp)[3].size, standing[3].size) << lowered << ": the leg did not fold";
    Enter(ai, "Idle");
    const std::vector<BonePlace> back = Places(*ai.hp);
    for (std::size_t i = 0; i < standing.size(); ++i) {
      EXPECT_EQ(back[i].position, standing[i].position) << lowered << " bone " << i;
      EXPECT_EQ(back[i].rotation, standing[i].rotation) << lowered << " bone " << i;
      EXPECT_EQ(back[i].size, standing[i].size) << lowered << " bone " << i;
    }
    EXPECT_TRUE(IsHead(Across(1.83f - 1e-3f, 0)));
  }
}

TEST_F(HitBoxes, BoxesMoveOnlyWhenTheStanceChanges) {
  EnemyAI& ai = Still();
  auto versions = [&] {
    std::vector<std::uint32_t> v;
    for (const BonePlace& p : Places(*ai.hp)) v.push_back(p.version);
    return v;
  };
  const auto standing = versions();
  Frames(5);
  EXPECT_EQ(versions(), standing) << "standing still";
  Enter(ai, "Walk");  // another state, the same stance
  EXPECT_EQ(versions(), standing) << "walking";
  Enter(ai, "TakeCover", "TakeCover");
  const auto crouched = versions();
  EXPECT_NE(crouched, standing);
  Frames(5);
  EXPECT_EQ(versions(), crouched) << "crouching still";
  Enter(ai, "TakeCoverLeft", "TakeCoverLeft");  // still crouching
  EXPECT_EQ(versions(), crouched) << "crouched behind the other side of cover";
}

TEST_F(HitBoxes, AHandcuffedHostileKilledLeavesARagdollKneelingWhereItsBoxesWere) {
  EnemyAI& ai = Spawn(kSMG, {2, 0, 3}, 0, Quiet);
  Frames(1);
  ai.surrenderLikelihood = 1.0f;
  ai.Surrender(3);
  Seconds(0.5f);  // hands up
  EXPECT_EQ(ai.hp->gameObject().GetComponent<HitBoxPose>()->stance(), FigureStance::Surrendered);
  ai.SurrenderHandCuff();
  ASSERT_TRUE(StepUntil([&] { return ai.hp->gameObject().GetComponent<HitBoxPose>()->stance() == FigureStance::Kneeling; }, 120));
  std::vector<std::pair<Vec3, Vec3>> live;  // world position and box size of each bone
  for (const Ref<GameObject>& b : ai.hp->ragdollCollider)
    live.emplace_back(b->transform().position(), b->GetComponent<BoxCollider>()->size());
  ai.hp->GetDamage(500);
  ASSERT_TRUE(ai.hp->Dead);
  EnemyRagdoll* rag = nullptr;
  for (const auto& o : world.objects())
    if (o && !o->destroyRequested())
      if (EnemyRagdoll* r = o->GetComponent<EnemyRagdoll>()) rag = r;
  ASSERT_NE(rag, nullptr);
  ASSERT_EQ(rag->RagdollColliders.size(), live.size());
  for (std::size_t i = 0; i < live.size(); ++i) {
    const GameObject& bone = *rag->RagdollColliders[i].get();
    EXPECT_LT(Distance(bone.transform().position(), live[i].first), 1e-4f) << "bone " << i;
    EXPECT_EQ(bone.GetComponent<BoxCollider>()->size(), live[i].second) << "bone " << i;
  }
}

}  // namespace
}  // namespace stackup::test
