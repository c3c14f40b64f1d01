// People as the window draws them: a real hostile built from its template stands in front of a
// camera in each animator state, and its silhouette on screen has the pose's shape; a dead
// hostile's ragdoll is a body whose limbs follow its bodies; helper volumes are not drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "apps/stackup/window/FigureRenderer.h"
#include "apps/stackup/window/SceneRenderer.h"
#include "apps/stackup/window/Screenshot.h"
#include "content/src/HostileTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/TextMesh.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyHealth.h"
#include "game/ai/EnemyRagdoll.h"
#include "game/ai/HostileTemplates.h"
#include "game/player/AvatarTemplate.h"
#include "tests/window/WindowTestSupport.h"

namespace stackup::test {
namespace {

constexpr int kW = 640, kH = 480;

// Where the drawn pixels differ from the empty view: the silhouette's box (pixels, from the
// top-left) and its area.
struct Silhouette {
  int left = kW, right = -1, top = kH, bottom = -1;
  long area = 0;
  bool empty() const { return area == 0; }
  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
};

Silhouette Differing(const gl::Capture& shot, const gl::Capture& empty) {
  Silhouette s;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const std::uint8_t *a = shot.at(x, y), *b = empty.at(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 24) continue;
      s.left = std::min(s.left, x);
      s.right = std::max(s.right, x);
      s.top = std::min(s.top, y);
      s.bottom = std::max(s.bottom, y);
      ++s.area;
    }
  return s;
}

// Mean x of the near-black pixels (the gun) in the capture, or -1.
double DarkCentreX(const gl::Capture& shot) {
  double sum = 0;
  long n = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const std::uint8_t* p = shot.at(x, y);
      if (p[0] < 40 && p[1] < 40 && p[2] < 40) {
        sum += x;
        ++n;
      }
    }
  return n ? sum / static_cast<double>(n) : -1;
}

// The game's World (content and templates loaded) in a real window, with a camera 4 m in front
// of the origin looking at it, and our own scene renderer drawing it into a 640 x 480 corner.
class FigureScene : public ::testing::Test {
 protected:
  void SetUp() override {
    client = OpenTestWindow();
    ASSERT_TRUE(client);
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    World& w = world();
    GameObject& cam = w.CreateObject("Eye");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>().fieldOfView = 50;
    cam.transform().SetPosition({0, 0.9f, -4});
    GameObject& sun = w.CreateObject("Sun");
    sun.AddComponent<Light>().type = LightType::Directional;
    sun.transform().SetRotation(Quat::Euler(50, 30, 0));
    empty = Draw();
  }

  World& world() { return client->world(); }

  gl::Capture Draw() {
    renderer.Draw(world(), kW, kH);
    return gl::ReadFramebuffer(kW, kH);
  }

  // A shotgun hostile from its template at the origin turned by `yaw`, its behaviour off so
  // only the test moves its animator.
  GameObject& Hostile(float yaw = 180, const char* kind = "EnemyShotgun") {
    GameObject* h = world().Instantiate(std::string(kHostileResourcePrefix) + kind, {0, 0, 0}, Quat::Euler(0, yaw, 0));
    EXPECT_TRUE(h);
    for (EnemyAI* ai : h->GetComponentsInChildren<EnemyAI>()) ai->SetEnabled(false);
    return *h;
  }

  // Play `state` and let the animator take it.
  void Pose(GameObject& hostile, const char* state, float at = 0) {
    Animator* a = hostile.GetComponent<Animator>();
    ASSERT_TRUE(a);
    a->Play(state, 0, at);
    ASSERT_TRUE(client->Frame());
    ASSERT_EQ(a->GetCurrentStateInfo(0).name(), std::string(state));
  }

  std::unique_ptr<gl::WindowClient> client;
  gl::SceneRenderer renderer;
  gl::Capture empty;
};

TEST_F(FigureScene, EachAnimatorStateShowsItsPose) {
  GameObject& h = Hostile();
  struct Shot {
    const char* state;
    Silhouette s;
  } shots[] = {{"Idle", {}}, {"TakeCover", {}}, {"Surrender", {}}, {"Handcuffed", {}}};
  for (Shot& shot : shots) {
    Pose(h, shot.state);
    const gl::Capture c = Draw();
    KeepShot(c, std::string("figure_") + shot.state);
    shot.s = Differing(c, empty);
    ASSERT_FALSE(shot.s.empty()) << shot.state << ": nothing drawn";
  }
  const Silhouette &stand = shots[0].s, &cover = shots[1].s, &hands = shots[2].s, &cuffed = shots[3].s;
  // All stand on the same floor (in cover the planted foot is 0.4 m nearer, so lower on screen).
  for (const Silhouette* s : {&hands, &cuffed}) EXPECT_NEAR(s->bottom, stand.bottom, 6);
  EXPECT_NEAR(cover.bottom, stand.bottom + 10, 6);
  EXPECT_LT(cover.height(), 0.82 * stand.height()) << "in cover the head is not lower";
  EXPECT_GT(cover.height(), 0.55 * stand.height()) << "in cover the figure lies down";
  EXPECT_GT(hands.height(), 1.04 * stand.height()) << "surrendered hands are not above the head";
  EXPECT_LT(cuffed.height(), 0.82 * stand.height()) << "a cuffed hostile is not kneeling";
  // Nothing of the standing figure's hit boxes shows: its silhouette is a person's width.
  EXPECT_LT(stand.width(), 0.6 * stand.height());
}

TEST_F(FigureScene, AWalkSwingsTheLegsAndTheFigureFacesWhereItsTransformFaces) {
  GameObject& h = Hostile();
  Pose(h, "Walk", 0.0f);
  const gl::Capture a = Draw();
  Pose(h, "Walk", 0.25f);
  const gl::Capture b = Draw();
  KeepShot(b, "figure_walk");
  const Silhouette s = Differing(a, empty);
  // The legs (the lower half) move between the two phases; the head does not.
  const int waist = s.top + s.height() / 2;
  EXPECT_GT(DifferingFraction(a, b, s.left, waist, s.right + 1, s.bottom + 1), 0.05);
  EXPECT_LT(DifferingFraction(a, b, s.left, s.top, s.right + 1, s.top + s.height() / 8), 0.02);

  // Turned to face the view's right, the gun points right; to its left, left.
  Pose(h, "Idle");
  h.transform().SetRotation(Quat::Euler(0, 90, 0));
  const double right = DarkCentreX(Draw());
  h.transform().SetRotation(Quat::Euler(0, -90, 0));
  const double left = DarkCentreX(Draw());
  ASSERT_GE(right, 0);
  ASSERT_GE(left, 0);
  EXPECT_GT(right, kW / 2 + 10);
  EXPECT_LT(left, kW / 2 - 10);
}

TEST_F(FigureScene, ADownedFigureLiesWideAndLow) {
  GameObject& h = Hostile(90);
  Pose(h, "Idle");
  const Silhouette stand = Differing(Draw(), empty);
  // No hostile state lies down: an animator of our own plays "Downed".
  std::shared_ptr<const AnimatorController> graph;
  ASSERT_TRUE(AnimatorController::Parse(
      R"({"name": "Body", "layers": [{"name": "Base", "default": "Downed", "states": [{"name": "Downed", "length": 1}]}]})",
      "body.json", graph));
  h.GetComponent<Animator>()->SetRuntimeAnimatorController(graph);
  ASSERT_TRUE(client->Frame());
  const gl::Capture c = Draw();
  KeepShot(c, "figure_downed");
  const Silhouette down = Differing(c, empty);
  ASSERT_FALSE(down.empty());
  EXPECT_GT(down.width(), 2 * down.height());
  EXPECT_LT(down.height(), 0.35 * stand.height());
  EXPECT_NEAR(down.bottom, stand.bottom, 12);
}

TEST_F(FigureScene, TheShielderCarriesItsShield) {
  GameObject& plain = Hostile(180, "EnemySMG");
  Pose(plain, "Idle");
  const Silhouette smg = Differing(Draw(), empty);
  world().Destroy(plain);
  ASSERT_TRUE(client->Frame());
  GameObject& shielder = Hostile(180, "EnemyShielder");
  Pose(shielder, "Idle");
  const gl::Capture c = Draw();
  KeepShot(c, "figure_shielder");
  const Silhouette shield = Differing(c, empty);
  // The plate in front covers more of the figure than a gun does.
  EXPECT_GT(shield.area, smg.area * 11 / 10);
}

TEST_F(FigureScene, ARagdollIsABodyWhoseLimbsFollowItsBodies) {
  GameObject* rag = world().Instantiate(std::string(kEnemyRagdollTemplate), {0, 0, 0}, Quat::Euler(0, 180, 0));
  ASSERT_TRUE(rag);
  // Held still where it was built (there is no floor to fall on), then looked at.
  for (Rigidbody* body : rag->GetComponentsInChildren<Rigidbody>()) body->SetIsKinematic(true);
  ASSERT_TRUE(client->Frame());
  gl::FigureRenderer probe;
  probe.Scan(world(), nullptr);
  GameObject* legL = nullptr;
  GameObject* head = nullptr;
  for (const auto& o : world().objects()) {
    if (o->transform().parent() != &rag->transform()) continue;
    const gl::RagdollLimb* limb = probe.LimbOf(*o);
    ASSERT_TRUE(limb) << o->name() << " is not a limb";
    if (*limb == gl::RagdollLimb::Leg && !legL) legL = o.get();
    if (*limb == gl::RagdollLimb::Head) head = o.get();
  }
  ASSERT_TRUE(legL);
  ASSERT_TRUE(head);
  const gl::Capture before = Draw();
  KeepShot(before, "ragdoll");
  const Silhouette body = Differing(before, empty);
  ASSERT_FALSE(body.empty());
  // Drawn as a person, not as its five boxes: arms hang beside the chest (the chest box is
  // 0.42 m of the 1.8 m body) and a foot ends each leg.
  EXPECT_GT(body.width(), body.height() * 0.42 / 1.8 * 1.5);
  EXPECT_GT(body.height(), 1.5 * body.width());

  // Swing one leg out sideways: its pixels move, the head's stay.
  legL->transform().SetPosition(legL->transform().position() + Vec3{0.6f, 0.3f, 0});
  legL->transform().SetRotation(Quat::Euler(0, 0, 70));
  const gl::Capture after = Draw();
  KeepShot(after, "ragdoll_leg");
  const Silhouette moved = Differing(after, empty);
  EXPECT_GT(DifferingFraction(before, after, body.left, body.top + body.height() / 2, body.right + 1, body.bottom + 1), 0.01);
  EXPECT_LT(DifferingFraction(before, after, body.left, body.top, body.right + 1, body.top + body.height() / 8), 0.002);
  EXPECT_GT(moved.width(), body.width() + 10);

  // Frozen (joints and bodies gone, colliders off) it still lies there as the same body.
  rag->GetComponent<EnemyRagdoll>()->DisableRB();
  ASSERT_TRUE(client->Frame());
  EXPECT_LT(DifferingFraction(Draw(), after), 0.002) << "the frozen ragdoll is not drawn as it was";
}

// Pixels of `shot` within 12 a channel of `colour` (its most common figure colour, say).
long PixelsNear(const gl::Capture& shot, const std::uint8_t* colour) {
  long n = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const std::uint8_t* p = shot.at(x, y);
      if (std::abs(p[0] - colour[0]) <= 12 && std::abs(p[1] - colour[1]) <= 12 && std::abs(p[2] - colour[2]) <= 12) ++n;
    }
  return n;
}

TEST_F(FigureScene, AHostileShotDeadFallsAsABodyInItsOwnClothes) {
  GameObject& floor = world().CreateObject("Floor");
  floor.SetLayer(world().layers().NameToLayer("Floor"));
  floor.AddComponent<BoxCollider>(Vec3{0, -0.05f, 0}, Vec3{20, 0.1f, 20});
  const gl::Capture bare = Draw();
  GameObject& h = Hostile();
  Pose(h, "Idle");
  const gl::Capture alive = Draw();
  const Silhouette stand = Differing(alive, bare);
  ASSERT_FALSE(stand.empty());
  // The shirt: the middle of the chest.
  const int cx = (stand.left + stand.right) / 2, cy = stand.top + stand.height() / 4;
  std::uint8_t shirt[3];
  std::copy(alive.at(cx + 12, cy), alive.at(cx + 12, cy) + 3, shirt);

  h.GetComponentInChildren<EnemyHealth>()->GetDamage(10000);
  // Drawn every frame as the window does, through the fall and past the freeze.
  for (int i = 0; i < 240; ++i) {
    ASSERT_TRUE(client->Frame());
    Draw();
  }
  const gl::Capture dead = Draw();
  KeepShot(dead, "figure_shot_dead");
  const Silhouette body = Differing(dead, bare);
  ASSERT_FALSE(body.empty()) << "the dead hostile left nothing";
  EXPECT_LT(body.height(), 0.5 * stand.height()) << "the body did not fall";
  EXPECT_GT(PixelsNear(dead, shirt), 40) << "the body changed clothes as it fell";
}

TEST_F(FigureScene, SquadMatesAreFiguresDressedByTheirNames) {
  Silhouette seen[2];
  gl::Capture shots[2];
  const char* names[] = {"Alpha", "Bravo"};
  for (int i = 0; i < 2; ++i) {
    GameObject* avatar = world().Instantiate(kAvatarTemplate, {0, 1.0f, 0}, Quat::Euler(0, 180, 0));
    ASSERT_TRUE(avatar);
    ASSERT_TRUE(client->Frame());
    // Seen from another peer: the body and its hit capsule are live.
    for (CapsuleCollider* c : avatar->GetComponentsInChildren<CapsuleCollider>(true)) c->SetEnabled(true);
    avatar->GetComponentInChildren<TextMesh>(true)->text = names[i];
    ASSERT_TRUE(client->Frame());
    shots[i] = Draw();
    KeepShot(shots[i], std::string("avatar_") + names[i]);
    seen[i] = Differing(shots[i], empty);
    world().Destroy(*avatar);
    ASSERT_TRUE(client->Frame());
  }
  for (const Silhouette& s : seen) {
    ASSERT_FALSE(s.empty());
    // A person's outline: none of the avatar's stand-in boxes (body, weapons) around it.
    EXPECT_LT(s.width(), 0.6 * s.height());
  }
  const int cx = (seen[0].left + seen[0].right) / 2 + 12, cy = seen[0].top + seen[0].height() / 4;
  const std::uint8_t *a = shots[0].at(cx, cy), *b = shots[1].at(cx, cy);
  EXPECT_GT(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]), 40) << "both squad-mates wear the same";
}

TEST_F(FigureScene, MarkersNothingBumpsIntoAreNotDrawn) {
  // A patrol node's marker: a solid sphere on a layer that collides with no layer.
  GameObject& node = world().CreateObject("PatrolNode");
  node.SetLayer(world().layers().NameToLayer("NodeMovement"));
  node.AddComponent<SphereCollider>(Vec3{}, 0.3f);
  node.transform().SetPosition({0, 1, 0});
  EXPECT_TRUE(Differing(Draw(), empty).empty()) << "the patrol marker is drawn";
  node.SetLayer(world().layers().NameToLayer("Props"));
  EXPECT_FALSE(Differing(Draw(), empty).empty()) << "a prop ball is not drawn";
}

}  // namespace
}  // namespace stackup::test
